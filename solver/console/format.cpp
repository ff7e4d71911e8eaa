#include "format.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>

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
    if (room > 0)
        memcpy(out->buf + out->len, text, n < room ? n : room);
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
    int n =
        room > 0 ? vsnprintf(out->buf + out->len, room, rest, ap) : vsnprintf(nullptr, 0, rest, ap);
    if (n < 0)
        return n;
    out->len += n;
    return finish(out);
}

// The text of one conversion, built in a buffer of the caller.
struct field {
    const char *text;
    int len;
};

static field fixed_field(char *text, int size, double v, int precision)
{
    int len;
    const char *start = fixed_text(text, size, v, precision < 0 ? 6 : precision, &len);
    return {start, len};
}

screen_position put_fixed_wide(screen_position at, double v, int width, int precision)
{
    char text[fixed_text_max];
    field f = fixed_field(text, sizeof text, v, precision);
    at = put_blanks(at, width - f.len);
    put_chars(at, f.text, f.len);
    return at;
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
            int run = (int)strcspn(p, "%");
            put(&out, p, run);
            p += run;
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
        char text[fixed_text_max];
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

// A formatted text longer than the whole screen would only scroll off it.
int cprintf(const char *format, ...)
{
    char buf[4096];
    va_list ap;
    va_start(ap, format);
    int n = format_text(buf, sizeof buf, format, ap);
    va_end(ap);
    if (n < 0)
        return n;
    console_put(buf, n < (int)sizeof buf ? n : (int)sizeof buf - 1);
    console_wrote();
    return n;
}

// The same function under its second name (cprintf as the C++ compilers
// name it).
int console::printf(const char *format, ...) __attribute__((alias("_Z7cprintfPKcz")));
