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

// One row down from row; below the last row the screen scrolls up.
static int line_feed(int row)
{
    if (row + 1 < screen_rows)
        return row + 1;
    scroll_up();
    return screen_rows - 1;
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

// The position is kept in locals while the text is written: a cell store
// could alias the globals and would make the compiler reload them.
void console_put(const char *text, int n)
{
    int row = out_row;
    int col = out_col;
    for (int k = 0; k < n; k++) {
        unsigned char ch = (unsigned char)text[k];
        if (ch == '\r') {
            col = 0;
        } else if (ch == '\n') {
            row = line_feed(row);
        } else {
            TextScreen[row * screen_cols + col] = cell{ch, normal_attr};
            if (++col == screen_cols) {
                col = 0;
                row = line_feed(row);
            }
        }
    }
    out_row = row;
    out_col = col;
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
