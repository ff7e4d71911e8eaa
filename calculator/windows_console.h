// The calculator's console on Windows: the formula read with the console's
// own line input, which edits and keeps a history; the continue key read as
// one whole key, unechoed. Ctrl-C and closing the window end the program
// with the console's input mode as it was.
#pragma once

// Standard input and output carry their bytes untranslated, as on other
// systems. in_console, out_console: whether each is the console.
void line_console_start(int *in_console, int *out_console);
// Blanks the console's screen buffer; the cursor goes to the top-left.
void line_console_clear();
// One line typed at the console, as UTF-8 without its line end; a longer
// line keeps its first size - 1 bytes. Gives 0 at the end of input (Ctrl-Z
// at the start of a line, or the console gone), 1 otherwise.
int line_console_read(char *line, int size);
// One key pressed at the console: its character (0 for a key that types
// none, 0x80 for one beyond ASCII); -1 when the console is gone.
int line_console_key();
// The console's input mode as it was found.
void line_console_restore();
