// The cell screen and the output position, shared by both backends.
#include "console.h"
#include "format.h"

#include <cstdarg>
#include <cstdio>

cell TextScreen[screen_rows * screen_cols];

static int out_row; // 0-based
static int out_col;

static void scroll_up()
{
    for (int i = 0; i < (screen_rows - 1) * screen_cols; i++)
        TextScreen[i] = TextScreen[i + screen_cols];
    for (int i = (screen_rows - 1) * screen_cols; i < screen_rows * screen_cols; i++)
        TextScreen[i] = cell{' ', normal_attr};
}

static void line_feed()
{
    if (++out_row == screen_rows) {
        scroll_up();
        out_row = screen_rows - 1;
    }
}

void clrscr()
{
    for (cell &c : TextScreen)
        c = cell{' ', normal_attr};
    out_row = 0;
    out_col = 0;
    console_wrote();
}

void set_output_position(int col, int row)
{
    if (col < 1 || col > screen_cols || row < 1 || row > screen_rows)
        return;
    out_col = col - 1;
    out_row = row - 1;
}

void set_hardware_cursor(int row, int col)
{
    set_output_position(col + 1, row + 1);
}

int output_col() { return out_col + 1; }
int output_row() { return out_row + 1; }

void console_put(const char *text, int n)
{
    for (int k = 0; k < n; k++) {
        unsigned char ch = (unsigned char)text[k];
        if (ch == '\r') {
            out_col = 0;
        } else if (ch == '\n') {
            line_feed();
        } else {
            TextScreen[out_row * screen_cols + out_col] = cell{ch, normal_attr};
            if (++out_col == screen_cols) {
                out_col = 0;
                line_feed();
            }
        }
    }
}

// A formatted text longer than the whole screen would only scroll off it.
static int vput(const char *format, va_list ap)
{
    char buf[4096];
    int n = format_with_vsnprintf ? vsnprintf(buf, sizeof buf, format, ap)
                                  : format_text(buf, sizeof buf, format, ap);
    if (n < 0)
        return n;
    console_put(buf, n < (int)sizeof buf ? n : (int)sizeof buf - 1);
    console_wrote();
    return n;
}

int cprintf(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int n = vput(format, ap);
    va_end(ap);
    return n;
}

int console::printf(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int n = vput(format, ap);
    va_end(ap);
    return n;
}
