// What the C++ library of Debian's emscripten (libc++ 14) lacks of C++20
// and the engines use: std::bit_cast, and <charconv> for float and double.
// Included ahead of every source of the page's build (-include), so that
// the engines compile there unchanged. The C library beneath (musl)
// converts exactly and knows no locale but "C", as <charconv> requires.
#pragma once

#include <version>

#if defined(_LIBCPP_VERSION) && !defined(__cpp_lib_bit_cast)
#include <type_traits>
namespace std {
template <class To, class From>
constexpr To bit_cast(const From &from) noexcept
{
    static_assert(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
                  is_trivially_copyable_v<From>);
    return __builtin_bit_cast(To, from);
}
} // namespace std
#endif

#if defined(_LIBCPP_VERSION) && !defined(__cpp_lib_to_chars)
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <system_error>

namespace libcxx_compat {

inline bool digit(char c) { return c >= '0' && c <= '9'; }

// The length of the number at [first, last) as from_chars reads it: an
// optional '-', digits with an optional point, an exponent unless fixed;
// 0 when there is none. inf, infinity and nan (any case) count too.
inline size_t number_length(const char *first, const char *last, std::chars_format fmt)
{
    const char *p = first;
    if (p < last && *p == '-')
        p++;
    const char *words[] = {"infinity", "inf", "nan"};
    for (const char *w : words) {
        size_t n = strlen(w);
        if ((size_t)(last - p) >= n && strncasecmp(p, w, n) == 0)
            return (size_t)(p + n - first);
    }
    const char *start = p;
    while (p < last && digit(*p))
        p++;
    bool digits = p > start;
    if (p < last && *p == '.') {
        const char *fraction = ++p;
        while (p < last && digit(*p))
            p++;
        digits = digits || p > fraction;
    }
    if (!digits)
        return 0;
    if (fmt != std::chars_format::fixed && p < last && (*p == 'e' || *p == 'E')) {
        const char *q = p + 1;
        if (q < last && (*q == '+' || *q == '-'))
            q++;
        if (q < last && digit(*q)) {
            while (q < last && digit(*q))
                q++;
            p = q;
        }
    }
    return (size_t)(p - first);
}

template <class T>
std::from_chars_result from_chars_float(const char *first, const char *last, T &value,
                                        std::chars_format fmt)
{
    size_t n = number_length(first, last, fmt);
    char text[1024];
    if (n == 0 || n >= sizeof text)
        return {first, std::errc::invalid_argument};
    memcpy(text, first, n);
    text[n] = 0;
    errno = 0;
    T v = sizeof(T) == sizeof(float) ? (T)strtof(text, nullptr) : (T)strtod(text, nullptr);
    if (errno == ERANGE && std::isinf(v))
        return {first + n, std::errc::result_out_of_range};
    value = v;
    return {first + n, std::errc()};
}

// The shortest text that reads back as v, in fixed or scientific notation,
// whichever is shorter (fixed on a tie), as printf's %f or %e would write it.
template <class T>
std::to_chars_result to_chars_shortest(char *first, char *last, T v)
{
    char out[64];
    size_t len = 0;
    if (std::isnan(v) || std::isinf(v)) {
        len = (size_t)snprintf(out, sizeof out, "%s%s", std::signbit(v) ? "-" : "",
                               std::isnan(v) ? "nan" : "inf");
    } else if (v == 0) {
        len = (size_t)snprintf(out, sizeof out, "%s0", std::signbit(v) ? "-" : "");
    } else {
        char e[40];
        int most = sizeof(T) == sizeof(float) ? 9 : 17;
        for (int p = 1; p <= most; p++) {
            snprintf(e, sizeof e, "%.*e", p - 1, (double)v);
            T back = sizeof(T) == sizeof(float) ? (T)strtof(e, nullptr) : (T)strtod(e, nullptr);
            if (back == v)
                break;
        }
        // e: [-]d[.ddd]e[+-]xx
        const char *s = e;
        bool negative = *s == '-';
        if (negative)
            s++;
        char d[24];
        int nd = 0;
        for (; *s != 'e'; s++)
            if (digit(*s))
                d[nd++] = *s;
        int exponent = atoi(s + 1);
        char sci[64], fix[400];
        int ls = snprintf(sci, sizeof sci, "%s%c%s%.*se%c%02d", negative ? "-" : "", d[0],
                          nd > 1 ? "." : "", nd - 1, d + 1, exponent < 0 ? '-' : '+',
                          exponent < 0 ? -exponent : exponent);
        int lf = 0;
        if (negative)
            fix[lf++] = '-';
        if (exponent >= 0) {
            for (int k = 0; k <= exponent || k < nd; k++) {
                if (k == exponent + 1)
                    fix[lf++] = '.';
                fix[lf++] = k < nd ? d[k] : '0';
            }
        } else {
            fix[lf++] = '0';
            fix[lf++] = '.';
            for (int k = 0; k < -exponent - 1; k++)
                fix[lf++] = '0';
            for (int k = 0; k < nd; k++)
                fix[lf++] = d[k];
        }
        fix[lf] = 0;
        const char *pick = lf <= ls ? fix : sci;
        len = strlen(pick);
        if (len < sizeof out)
            memcpy(out, pick, len + 1);
    }
    if ((size_t)(last - first) < len)
        return {last, std::errc::value_too_large};
    memcpy(first, out, len);
    return {first + len, std::errc()};
}

// printf's "%.<precision>f" or another conversion, into [first, last).
inline std::to_chars_result to_chars_printf(char *first, char *last, const char *format,
                                            int precision, double v)
{
    char text[1024];
    int n = snprintf(text, sizeof text, format, precision, v);
    if (n < 0 || (size_t)n >= sizeof text || (size_t)n > (size_t)(last - first))
        return {last, std::errc::value_too_large};
    memcpy(first, text, (size_t)n);
    return {first + n, std::errc()};
}

} // namespace libcxx_compat

namespace std {
inline from_chars_result from_chars(const char *first, const char *last, double &value,
                                    chars_format fmt = chars_format::general)
{
    return libcxx_compat::from_chars_float(first, last, value, fmt);
}
inline from_chars_result from_chars(const char *first, const char *last, float &value,
                                    chars_format fmt = chars_format::general)
{
    return libcxx_compat::from_chars_float(first, last, value, fmt);
}
inline to_chars_result to_chars(char *first, char *last, double value)
{
    return libcxx_compat::to_chars_shortest(first, last, value);
}
inline to_chars_result to_chars(char *first, char *last, float value)
{
    return libcxx_compat::to_chars_shortest(first, last, value);
}
inline to_chars_result to_chars(char *first, char *last, double value, chars_format fmt, int precision)
{
    const char *format = fmt == chars_format::fixed ? "%.*f" : fmt == chars_format::scientific ? "%.*e" : "%.*g";
    return libcxx_compat::to_chars_printf(first, last, format, precision, value);
}
} // namespace std
#endif
