// The formatting behind cprintf. A trial of the search writes thirteen
// formatted lines, so the conversions the solver uses ("%%", "%s", "%d",
// "%w.pf") are done here without the C library's general machinery, with the
// same output byte for byte; any other conversion goes to vsnprintf.
#pragma once

#include <cstdarg>

// vsnprintf's contract: writes at most size - 1 bytes and a NUL into buf,
// gives the length of the whole text (or a negative value on an error).
// Allocates nothing on the conversions it does itself; from the first
// other one on, the rest of the format goes to vsnprintf.
int format_text(char *buf, int size, const char *format, va_list ap);

// When true, cprintf formats everything with vsnprintf (the benchmark
// measures both ways).
extern bool format_with_vsnprintf;
