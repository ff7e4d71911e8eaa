// Stands in for the solver's format.h where the search is built for
// bench_search_vsnprintf: the same write_format, every text formatted
// by vsnprintf and then put on the screen.
#pragma once

#include "console.h"

#include <cstdarg>
#include <cstdio>

template <int N> struct format_literal {
    char text[N];
    consteval format_literal(const char (&s)[N])
    {
        for (int i = 0; i < N; i++)
            text[i] = s[i];
    }
};

inline void write_with_vsnprintf(const char *format, ...)
{
    char buf[4096];
    va_list ap;
    va_start(ap, format);
    int n = vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    if (n >= 0)
        console_put(buf, n < (int)sizeof buf ? n : (int)sizeof buf - 1);
    console_wrote();
}

template <format_literal F, class... V> inline void write_format(V... values)
{
    write_with_vsnprintf(F.text, values...);
}
