#include "format.h"

#include <charconv>
#include <cstdio>
#include <cstring>

bool format_with_vsnprintf = false;

// Widest double in fixed notation: 309 digits, a sign, a point, the decimals.
constexpr int precision_max = 60;
constexpr int width_max = 400;

struct output {
    char *at;
    char *end; // room for the NUL stays beyond end
};

// Writes text right-aligned in width; false when it does not fit.
static bool put_field(output *out, const char *text, int len, int width)
{
    int pad = width > len ? width - len : 0;
    if (out->end - out->at < pad + len)
        return false;
    memset(out->at, ' ', pad);
    memcpy(out->at + pad, text, len);
    out->at += pad + len;
    return true;
}

static int read_number(const char **p)
{
    int n = 0;
    while (**p >= '0' && **p <= '9' && n <= width_max)
        n = n * 10 + (*(*p)++ - '0');
    return n;
}

// One conversion after its '%'; false for anything it does not do exactly
// as printf would (flags, '*', length modifiers, other conversions).
static bool convert(output *out, const char **p, va_list *ap)
{
    if (**p == '%') {
        (*p)++;
        return put_field(out, "%", 1, 0);
    }
    int width = 0;
    if (**p >= '1' && **p <= '9')
        width = read_number(p);
    int precision = -1;
    if (**p == '.') {
        (*p)++;
        precision = read_number(p);
    }
    if (width > width_max || precision > precision_max)
        return false;
    char tmp[width_max];
    switch (*(*p)++) {
    case 'f': {
        double v = va_arg(*ap, double);
        std::to_chars_result r = std::to_chars(tmp, tmp + sizeof tmp, v, std::chars_format::fixed,
                                               precision < 0 ? 6 : precision);
        return r.ec == std::errc() && put_field(out, tmp, r.ptr - tmp, width);
    }
    case 'd': {
        if (precision >= 0)
            return false;
        std::to_chars_result r = std::to_chars(tmp, tmp + sizeof tmp, va_arg(*ap, int));
        return put_field(out, tmp, r.ptr - tmp, width);
    }
    case 's': {
        const char *s = va_arg(*ap, const char *);
        if (!s)
            return false;
        int len = 0;
        while (s[len] && (precision < 0 || len < precision))
            len++;
        return put_field(out, s, len, width);
    }
    default:
        return false;
    }
}

// Gives the length, or -1 when the format needs vsnprintf.
static int fast_format(char *buf, int size, const char *format, va_list *ap)
{
    if (size < 1)
        return -1;
    output out = {buf, buf + size - 1};
    const char *p = format;
    while (*p) {
        if (*p != '%') {
            const char *run = p;
            while (*p && *p != '%')
                p++;
            if (!put_field(&out, run, p - run, 0))
                return -1;
            continue;
        }
        p++;
        if (!convert(&out, &p, ap))
            return -1;
    }
    *out.at = '\0';
    return out.at - buf;
}

int format_text(char *buf, int size, const char *format, va_list ap)
{
    // Each try reads the arguments from the start.
    va_list args;
    va_copy(args, ap);
    int n = fast_format(buf, size, format, &args);
    va_end(args);
    if (n < 0)
        n = vsnprintf(buf, size, format, ap);
    return n;
}
