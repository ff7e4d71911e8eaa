// Reading the in-memory screen back as text, for the chemistry tests.
#pragma once

#include "console.h"

#include <string>

// len characters of 1-based row from 1-based col.
inline std::string screen_text(int col, int row, int len)
{
    std::string s;
    for (int c = col; c < col + len && c <= screen_cols; c++)
        s += (char)TextScreen[(row - 1) * screen_cols + (c - 1)].ch;
    return s;
}

inline std::string screen_row(int row) { return screen_text(1, row, screen_cols); }

// The row without its trailing blanks.
inline std::string row_trimmed(int row)
{
    std::string s = screen_row(row);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}
