// A formula line out of what a console read: shared by the implementations
// of line_console.h. A line keeps its first size - 1 bytes; *whole becomes
// 'n' when it had more or held a zero byte.
#pragma once

#include <stdio.h>
#include <string.h>

// From a line that an editor gave, ended by its zero byte.
inline void keep_line(char *formula, int size, const char *line, char *whole)
{
    size_t n = strlen(line);
    *whole = 'y';
    if (n > (size_t)size - 1) {
        n = size - 1;
        *whole = 'n';
    }
    memcpy(formula, line, n);
    formula[n] = '\0';
}

// The next line of the input bytes, which next_byte gives (EOF at the
// end); the rest of a line that does not fit is read and dropped. Returns 0
// when the input ends before a line.
inline int plain_line(char *formula, int size, char *whole, int (*next_byte)())
{
    int c;
    int n = 0;
    int got = 0;
    *whole = 'y';
    while ((c = next_byte()) != EOF && c != '\n') {
        got = 1;
        if (c == '\0' || n == size - 1)
            *whole = 'n';
        else
            formula[n++] = (char)c;
    }
    formula[n] = '\0';
    return c == '\n' || got;
}
