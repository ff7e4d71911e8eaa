// Drawing the screen on the terminal through ncursesw. Kept apart from
// console.h because curses has a getch of its own.
#pragma once

// Takes the terminal: full screen, no echo, keys unbuffered, flow control
// off, the terminal's own Ctrl-C, Ctrl-Z and Ctrl-\ kept. utf8: the locale
// is UTF-8, so glyphs can be shown; otherwise ASCII stand-ins. Returns 0, or
// a short text naming the problem when the terminal cannot be used.
const char *display_start(bool utf8);
// Brings the terminal up to date with the screen (25 x 80 cells of character
// and attribute bytes) and puts the cursor at 0-based (row, col). Sends only
// what changed since the last frame.
void display_draw(const unsigned char *page, int row, int col);
// The terminal has a new size (rows, cols); the next frame draws all.
void display_resize(int rows, int cols);
// True while the terminal is smaller than 80 x 25 and shows the notice.
bool display_too_small();
// Gives the terminal back as it was (also before a suspension).
void display_leave();
// The same, leaving the terminal's screen blank with the cursor at the
// top-left: the way the program quits.
void display_leave_cleared();
// After a suspension or a stop: the next frame restores the program's
// terminal modes and draws the whole screen.
void display_resume();
