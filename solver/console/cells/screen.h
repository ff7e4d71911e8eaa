// The output position and the writing of cells, for the console's writers
// (cprintf, and the program's constant formats in format.h). Text goes
// straight into the cells as whole runs; only the end of a row and a line
// feed below the last row need care.
#pragma once

#include "console.h"

#include <cstring>

// The output position, 0-based. A writer works on a local copy: a cell
// store could alias the global and would make the compiler reload it. The
// inline writers below change the copy in place; what is out of line takes
// and gives it by value, so that it stays in registers.
struct screen_position {
    int row;
    int col;
};

// The global one is one word, row * 256 + col, read and written in one
// move: two halves stored apart and then read as one stall the processor.
extern int output_word;
inline screen_position output_position() { return {output_word >> 8, output_word & 255}; }
inline void keep_output_position(screen_position at) { output_word = at.row << 8 | at.col; }

// Moves the rows up one, the last row blank.
void scroll_up();

// One row down from row; below the last row the screen scrolls up.
inline int line_feed(int row)
{
    if (row + 1 < screen_rows)
        return row + 1;
    scroll_up();
    return screen_rows - 1;
}

// Writes n cells (no line breaks among them) from at on, wrapping after
// column 80 exactly as cell after cell would; gives the new position.
screen_position put_cells_wrapping(screen_position at, const cell *cells, int n);
screen_position put_chars_wrapping(screen_position at, const char *text, int n);

// The usual case, a run that ends before column 80, is a plain copy; with n
// known where it is inlined, a few wide moves.
inline void put_cells(screen_position &at, const cell *cells, int n)
{
    if (at.col + n >= screen_cols) [[unlikely]] {
        at = put_cells_wrapping(at, cells, n);
        return;
    }
    memcpy(&TextScreen[at.row * screen_cols + at.col], cells, n * sizeof(cell));
    at.col += n;
}

// The same for characters, in the normal colour.
inline void put_chars(screen_position &at, const char *text, int n)
{
    if (at.col + n >= screen_cols) [[unlikely]] {
        at = put_chars_wrapping(at, text, n);
        return;
    }
    cell *to = &TextScreen[at.row * screen_cols + at.col];
    for (int k = 0; k < n; k++)
        to[k] = cell{(unsigned char)text[k], normal_attr};
    at.col += n;
}

// A row of blanks in the normal colour.
struct blank_row {
    cell cells[screen_cols];
};

constexpr blank_row make_blank_row()
{
    blank_row r{};
    for (cell &c : r.cells)
        c = cell{' ', normal_attr};
    return r;
}

inline constexpr blank_row blanks = make_blank_row();
inline constexpr const cell *blank_cells = blanks.cells;

// n blanks; none when n < 1.
screen_position put_blanks(screen_position at, int n);
