// For the tests that run the solver on the in-memory console: its screen
// read back as text, and an end hook that gives the test control back.
#pragma once

#include "console.h"

#include <string>

// len characters of 1-based row from 1-based col, a character 0 (what
// clearing the work area leaves) as the blank that the screen shows.
inline std::string screen_text(int col, int row, int len)
{
    std::string s;
    for (int c = col; c < col + len && c <= screen_cols; c++) {
        unsigned char ch = TextScreen[(row - 1) * screen_cols + (c - 1)].ch;
        s += ch == 0 ? ' ' : (char)ch;
    }
    return s;
}

// The 80 characters of 1-based row.
inline std::string screen_row(int row) { return screen_text(1, row, screen_cols); }

// The same without the trailing blanks.
inline std::string trimmed_row(int row)
{
    std::string s = screen_row(row);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// Thrown when the program ends, with its status (0 when it quits), or when
// the key script has run dry (mem_out_of_keys).
struct program_end {
    int status;
};

// The end hook (mem_end_hook) of a test that wants control back.
[[noreturn]] inline void throw_program_end(int status) { throw program_end{status}; }
