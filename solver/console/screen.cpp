// The cell screen and the output position, shared by both backends.
#include "screen.h"

cell TextScreen[screen_rows * screen_cols];
int output_word;

void scroll_up()
{
    memmove(TextScreen, TextScreen + screen_cols, (screen_rows - 1) * screen_cols * sizeof(cell));
    for (int i = (screen_rows - 1) * screen_cols; i < screen_rows * screen_cols; i++)
        TextScreen[i] = cell{' ', normal_attr};
}

screen_position put_cells_wrapping(screen_position at, const cell *cells, int n)
{
    while (n > 0) {
        int k = n < screen_cols - at.col ? n : screen_cols - at.col;
        memcpy(&TextScreen[at.row * screen_cols + at.col], cells, k * sizeof(cell));
        cells += k;
        n -= k;
        at.col += k;
        if (at.col == screen_cols) {
            at.col = 0;
            at.row = line_feed(at.row);
        }
    }
    return at;
}

screen_position put_chars_wrapping(screen_position at, const char *text, int n)
{
    while (n > 0) {
        int k = n < screen_cols - at.col ? n : screen_cols - at.col;
        cell *to = &TextScreen[at.row * screen_cols + at.col];
        for (int i = 0; i < k; i++)
            to[i] = cell{(unsigned char)text[i], normal_attr};
        text += k;
        n -= k;
        at.col += k;
        if (at.col == screen_cols) {
            at.col = 0;
            at.row = line_feed(at.row);
        }
    }
    return at;
}

screen_position put_blanks(screen_position at, int n)
{
    for (; n > screen_cols; n -= screen_cols)
        put_cells(at, blank_cells, screen_cols);
    if (n > 0)
        put_cells(at, blank_cells, n);
    return at;
}

void clrscr()
{
    for (cell &c : TextScreen)
        c = cell{' ', normal_attr};
    keep_output_position({0, 0});
    console_wrote();
}

void set_output_position(int col, int row)
{
    if (col < 1 || col > screen_cols || row < 1 || row > screen_rows)
        return;
    keep_output_position({row - 1, col - 1});
}

void set_hardware_cursor(int row, int col) { set_output_position(col + 1, row + 1); }

int output_col() { return output_position().col + 1; }
int output_row() { return output_position().row + 1; }

// The text between two line breaks goes in as one run.
void console_put(const char *text, int n)
{
    screen_position at = output_position();
    const char *end = text + n;
    while (text < end) {
        const char *run_end = text;
        while (run_end < end && *run_end != '\r' && *run_end != '\n')
            run_end++;
        put_chars(at, text, (int)(run_end - text));
        if (run_end == end)
            break;
        if (*run_end == '\r')
            at.col = 0;
        else
            at.row = line_feed(at.row);
        text = run_end + 1;
    }
    keep_output_position(at);
}
