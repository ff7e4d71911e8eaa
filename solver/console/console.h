// The solver's text screen and keyboard. This is all the solver knows of the
// console: a 25 x 80 page of cells, one output position that is also the
// hardware cursor, and key codes in the PC's convention. Behind it stands
// either the real terminal (terminal.cpp) or the in-memory console of the
// tests (memory.cpp).
#pragma once

struct cell {
    unsigned char ch;
    unsigned char attr;
};

constexpr int screen_rows = 25;
constexpr int screen_cols = 80;
constexpr unsigned char normal_attr = 7; // light grey on black

// Cell of 0-based row r and column c is TextScreen[r * 80 + c], at byte
// offset r * 160 + c * 2. Read and written directly.
extern cell TextScreen[screen_rows * screen_cols];

// Blanks every cell in the normal colour; output position to (1,1).
void clrscr();
// 1-based column and row; also moves the hardware cursor. Positions off the
// screen are ignored.
void set_output_position(int col, int row);
// printf formatting, written from the output position in the normal colour;
// wraps after column 80, "\r" and "\n" move the position, scrolls below row 25.
int cprintf(const char *format, ...) __attribute__((format(printf, 1, 2)));
// 0-based; moves the blinking cursor and with it the output position.
void set_hardware_cursor(int row, int col);
// The output position, 1-based (column 1..80, row 1..25).
int output_col();
int output_row();

// PC scan codes of the extended keys, the second code getch gives after 0.
enum {
    scan_shift_tab = 15,
    scan_f1 = 59, // F2 to F10 follow: 60 .. 68
    scan_f9 = 67,
    scan_f10 = 68,
    scan_home = 71,
    scan_up = 72,
    scan_pgup = 73,
    scan_left = 75,
    scan_center = 76, // keypad 5
    scan_right = 77,
    scan_end = 79,
    scan_down = 80,
    scan_pgdn = 81,
    scan_ins = 82,
    scan_del = 83,
    scan_f11 = 133,
    scan_f12 = 134,
};

// Waits for a key: its code, or 0 and then the scan code of an extended key.
int getch();
// Non-zero when a key is waiting; consumes nothing.
int key_waiting();

namespace console {
// Standard output of the solver: it shows at the output position, exactly as
// cprintf does.
int printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
}

// Takes the console (the real backend checks and sets up the terminal; it
// writes one line to standard error and exits 1 when it cannot, the line
// beginning with the last part of name, the path the program was run by).
void console_start(const char *name);
// Restores the terminal and ends the program with this status.
[[noreturn]] void console_exit(int status);

// Called by the screen after every formatted write, so that a backend can
// show frames during long bursts of output. Cheap; never blocks.
void console_wrote();

// Writes n bytes from the output position as cprintf does, without
// formatting.
void console_put(const char *text, int n);
