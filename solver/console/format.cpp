#include "format.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

bool format_with_vsnprintf = false;

constexpr int width_max = 400;
constexpr int precision_max = 60;

// The text so far: len counts every byte of it, as vsnprintf's result does;
// the first size - 1 of them are in buf.
struct output {
    char *buf;
    int size;
    long long len;
};

static void put(output *out, const char *text, int n)
{
    long long room = out->size - 1 - out->len;
    if (room > 0) {
        long long k = n < room ? n : room;
        char *to = out->buf + out->len;
        if (k > 16) {
            memcpy(to, text, k);
        } else { // the usual short piece: cheaper than the call
            for (long long i = 0; i < k; i++)
                to[i] = text[i];
        }
    }
    out->len += n;
}

static void put_spaces(output *out, int n)
{
    for (; n > 0; n--) {
        if (out->len < out->size - 1)
            out->buf[out->len] = ' ';
        out->len++;
    }
}

static int finish(output *out)
{
    if (out->size > 0)
        out->buf[out->len < out->size ? out->len : out->size - 1] = '\0';
    if (out->len > INT_MAX) {
        errno = EOVERFLOW;
        return -1;
    }
    return (int)out->len;
}

// The rest of the format from a conversion not done here, with the
// arguments not yet read: vsnprintf gives the same text for it as for the
// whole format.
static int finish_with_vsnprintf(output *out, const char *rest, va_list ap)
{
    long long room = out->size - out->len;
    int n = room > 0 ? vsnprintf(out->buf + out->len, room, rest, ap) : vsnprintf(nullptr, 0, rest, ap);
    if (n < 0)
        return n;
    out->len += n;
    return finish(out);
}

static const uint64_t powers_of_ten[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000,
                                         100000000, 1000000000};
constexpr int small_decimals_max = 9;

// digits = round(mantissa * 10^decimals / 2^shift), ties to even.
static uint64_t scaled_digits(uint64_t mantissa, int decimals, int shift)
{
    if (decimals <= 3) { // mantissa * 1000 < 2^63: plain 64-bit arithmetic
        uint64_t scaled = mantissa * powers_of_ten[decimals];
        if (shift >= 64)
            return 0; // far below half a unit
        uint64_t whole = scaled >> shift;
        uint64_t rest = scaled - (whole << shift);
        uint64_t half = UINT64_C(1) << (shift - 1);
        return whole + (rest > half || (rest == half && (whole & 1)));
    }
    unsigned __int128 scaled = (unsigned __int128)mantissa * powers_of_ten[decimals];
    if (shift >= 100)
        return 0; // scaled < 2^83 is far below half a unit
    unsigned __int128 whole = scaled >> shift;
    unsigned __int128 rest = scaled - (whole << shift);
    unsigned __int128 half = (unsigned __int128)1 << (shift - 1);
    return (uint64_t)whole + (rest > half || (rest == half && (whole & 1)));
}

// The fixed-point text of v with these decimals, exactly as printf gives it
// (the binary value rounded half to even, the sign of a negative zero kept),
// for |v| < 1e9 and up to 9 decimals: the numbers of the trial display.
// Written to end just before text_end; gives its start, or nullptr for any
// other value (std::to_chars does those).
static char *small_fixed(char *text_end, double v, int decimals)
{
    if (!(v > -1e9 && v < 1e9) || decimals > small_decimals_max)
        return nullptr;
    uint64_t bits;
    memcpy(&bits, &v, sizeof bits);
    int biased = (int)(bits >> 52) & 0x7ff;
    uint64_t mantissa = bits & ((UINT64_C(1) << 52) - 1);
    if (biased == 0)
        biased = 1; // subnormal
    else
        mantissa |= UINT64_C(1) << 52;
    // v = mantissa / 2^shift; below 1e9 the shift is at least 23.
    uint64_t digits = scaled_digits(mantissa, decimals, 1075 - biased);

    char *at = text_end;
    for (int k = 0; k < decimals; k++) {
        *--at = (char)('0' + digits % 10);
        digits /= 10;
    }
    if (decimals > 0)
        *--at = '.';
    do {
        *--at = (char)('0' + digits % 10);
        digits /= 10;
    } while (digits);
    if (bits >> 63)
        *--at = '-';
    return at;
}

// The text of one conversion, built in a buffer of the caller.
struct field {
    const char *text;
    int len;
};

static field fixed_field(char *text, int size, double v, int precision)
{
    int decimals = precision < 0 ? 6 : precision;
    char *text_end = text + size;
    if (char *start = small_fixed(text_end, v, decimals))
        return {start, (int)(text_end - start)};
    std::to_chars_result r = std::to_chars(text, text_end, v, std::chars_format::fixed, decimals);
    return {text, (int)(r.ptr - text)};
}

static field int_field(char *text, int size, int v)
{
    std::to_chars_result r = std::to_chars(text, text + size, v);
    return {text, (int)(r.ptr - text)};
}

static field string_field(const char *s, int precision)
{
    if (!s) // what the C library prints for it
        s = precision < 0 || precision >= 6 ? "(null)" : "";
    int len = 0;
    while (s[len] && (precision < 0 || len < precision))
        len++;
    return {s, len};
}

static int read_number(const char **p)
{
    int n = 0;
    while (**p >= '0' && **p <= '9' && n <= width_max)
        n = n * 10 + (*(*p)++ - '0');
    return n;
}

struct conversion {
    int width;     // 0: none
    int precision; // -1: none
    char type;     // 'f', 'd' or 's'
};

// Reads the conversion after its '%' into c; gives what follows it, or
// nullptr for anything not done here exactly as printf would do it (flags,
// '*', length modifiers, other conversions, huge widths).
static const char *read_conversion(const char *p, conversion *c)
{
    c->width = 0;
    if (*p >= '1' && *p <= '9')
        c->width = read_number(&p);
    c->precision = -1;
    if (*p == '.') {
        p++;
        c->precision = read_number(&p);
    }
    if (c->width > width_max || c->precision > precision_max)
        return nullptr;
    c->type = *p;
    if (c->type == 'f' || c->type == 's' || (c->type == 'd' && c->precision < 0))
        return p + 1;
    return nullptr;
}

int format_text(char *buf, int size, const char *format, va_list ap)
{
    if (size < 0)
        size = 0;
    output out = {buf, size, 0};
    const char *p = format;
    while (*p) {
        if (*p != '%') {
            const char *run_end = p + strcspn(p, "%");
            put(&out, p, run_end - p);
            p = run_end;
            continue;
        }
        if (p[1] == '%') {
            put(&out, "%", 1);
            p += 2;
            continue;
        }
        conversion c;
        const char *next = read_conversion(p + 1, &c);
        if (!next)
            return finish_with_vsnprintf(&out, p, ap);
        // Widest fixed double: a sign, 309 digits, the point, the decimals.
        char text[width_max];
        field f;
        if (c.type == 'f')
            f = fixed_field(text, sizeof text, va_arg(ap, double), c.precision);
        else if (c.type == 'd')
            f = int_field(text, sizeof text, va_arg(ap, int));
        else
            f = string_field(va_arg(ap, const char *), c.precision);
        put_spaces(&out, c.width - f.len);
        put(&out, f.text, f.len);
        p = next;
    }
    return finish(&out);
}
