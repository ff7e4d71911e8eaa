// What a backend of the solver's console must provide, and what it shows. A
// new backend needs this header, and pacing.h if it draws on a device: the
// screen (screen.cpp) writes the cells and keeps the output position; the
// backend shows them and the cursor on its device, delivers the keys, and
// takes and gives back the console. When to draw is the pacer's
// (pacing.cpp), the same for every device.
// console_terminal.cpp is the real terminal, console_windows.cpp the
// Windows console, console_memory.cpp the scripted console of the tests.
#pragma once

// The screen: 25 x 80 cells, character then attribute byte, row after row.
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

// The output position, which is also the hardware cursor, 1-based (column
// 1..80, row 1..25).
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

// ---- provided by the backend ----

// Waits for a key: its code, or 0 and then the scan code of an extended key.
int getch();
// Non-zero when a key is waiting; consumes nothing. (From the pacer, for a
// backend that draws on a device.)
int key_waiting();

// Takes the console (the real backend checks and sets up the terminal; it
// writes one line to standard error and exits 1 when it cannot, the line
// beginning with the program's name: the last part of name, the path the
// program was run by, where the system gives no better).
void console_start(const char *name);
// Restores the terminal and ends the program with this status.
[[noreturn]] void console_exit(int status);

// Called by the screen after every formatted write, so that a backend can
// show frames during long bursts of output. Cheap; never blocks. (From the
// pacer, for a backend that draws on a device.)
void console_wrote();
