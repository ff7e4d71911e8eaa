// The solver's text screen and keyboard. This is all the solver knows of the
// console: a screen of 25 x 80 cells, one output position that is also the
// hardware cursor, and key codes in the PC's convention. Behind it stands
// a backend (backend.h): the real terminal or the in-memory console of the
// tests.
#pragma once

#include "backend.h"

#include <cstdarg>

// Blanks every cell in the normal colour; output position to (1,1).
void clrscr();
// 1-based column and row; also moves the hardware cursor. Positions off the
// screen are ignored.
void set_output_position(int col, int row);
// printf formatting, written from the output position in the normal colour;
// wraps after column 80, "\r" and "\n" move the position, scrolls below row 25.
int cprintf(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The same with the arguments in a va_list.
int vcprintf(const char *format, va_list ap) __attribute__((format(printf, 1, 0)));
// 0-based; moves the blinking cursor and with it the output position.
void set_hardware_cursor(int row, int col);

namespace console {
// Standard output of the solver: it shows at the output position, exactly as
// cprintf does.
int printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
}

// Writes n bytes from the output position as cprintf does, without
// formatting.
void console_put(const char *text, int n);
