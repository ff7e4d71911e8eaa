// The formatting of the solver's texts, with printf's output byte for byte.
// cprintf's formatter does "%%", "%s", "%d" and "%w.pf" itself and hands
// any other conversion to vsnprintf. The program's constant formats are
// parsed at compile time instead (write_format below): their literal text
// becomes ready-made runs of cells, their "%w.pf" fields are written by the
// same fixed-point code as cprintf's.
#pragma once

#include "fixed.h"
#include "screen.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

// vsnprintf's contract: writes at most size - 1 bytes and a NUL into buf,
// gives the length of the whole text (or a negative value on an error).
// Allocates nothing on the conversions it does itself; from the first
// other one on, the rest of the format goes to vsnprintf.
int format_text(char *buf, int size, const char *format, va_list ap);

constexpr int width_max = 400;
constexpr int precision_max = 60;

// ---- Fixed point (fixed.h), in cells -------------------------------------

inline constexpr auto digit_pair_cells = [] {
    struct {
        cell cells[200]; // "00" "01" ... "99" in cells of the normal colour
    } t{};
    for (int i = 0; i < 200; i++)
        t.cells[i] = cell{(unsigned char)digit_pair_text.chars[i], normal_attr};
    return t;
}();

inline void put_unit(cell *at, char ch) { *at = cell{(unsigned char)ch, normal_attr}; }
inline const cell *pair_of(const cell *, uint32_t x) { return &digit_pair_cells.cells[2 * x]; }

// ---- The program's constant formats -------------------------------------

// A format text as a template argument.
template <int N> struct format_literal {
    char text[N];
    consteval format_literal(const char (&s)[N])
    {
        for (int i = 0; i < N; i++)
            text[i] = s[i];
    }
};

enum piece_kind : unsigned char { piece_run, piece_return, piece_line_feed, piece_fixed };

struct format_piece {
    piece_kind kind = piece_run;
    short start = 0, len = 0;       // piece_run: the cells start .. start + len - 1
    short width = 0, precision = 0; // piece_fixed; width 0: none
    short value = 0;                // piece_fixed: which argument
};

template <int N> struct parsed_format {
    cell cells[N];
    format_piece pieces[N];
    int count = 0;
    int fields = 0;
    bool fine = true; // false: a conversion other than "%%" and "%w.pf"
};

constexpr int read_format_number(const char *text, int *i)
{
    int n = 0;
    while (text[*i] >= '0' && text[*i] <= '9' && n <= width_max)
        n = n * 10 + (text[(*i)++] - '0');
    return n;
}

template <int N> consteval parsed_format<N> parse_format(const char (&text)[N])
{
    parsed_format<N> f{};
    int cells = 0;
    int i = 0;
    while (text[i]) {
        char ch = text[i++];
        if (ch == '\r' || ch == '\n') {
            f.pieces[f.count++] = {.kind = ch == '\r' ? piece_return : piece_line_feed};
            continue;
        }
        if (ch == '%' && text[i] != '%') {
            int width = text[i] >= '1' && text[i] <= '9' ? read_format_number(text, &i) : 0;
            int precision = 6;
            if (text[i] == '.') {
                i++;
                precision = read_format_number(text, &i);
            }
            if (text[i] != 'f' || width > width_max || precision > precision_max) {
                f.fine = false;
                return f;
            }
            i++;
            f.pieces[f.count++] = {.kind = piece_fixed,
                                   .width = (short)width,
                                   .precision = (short)precision,
                                   .value = (short)f.fields++};
            continue;
        }
        if (ch == '%')
            i++; // "%%"
        f.cells[cells] = cell{(unsigned char)ch, normal_attr};
        format_piece *last = f.count ? &f.pieces[f.count - 1] : nullptr;
        if (last && last->kind == piece_run)
            last->len++;
        else
            f.pieces[f.count++] = {.kind = piece_run, .start = (short)cells, .len = 1};
        cells++;
    }
    return f;
}

template <format_literal F> inline constexpr auto parsed = parse_format(F.text);

// A field of any value or precision that split_fixed does not do.
screen_position put_fixed_wide(screen_position at, double v, int width, int precision);

// The smallest whole part that makes the text of a "%<width>.<precision>f"
// field longer than its width (a minus sign takes one more place).
constexpr uint32_t overflowing_whole(int width, int precision)
{
    int places = width - 1 - (precision > 0 ? precision + 1 : 0); // beyond the first digit
    uint32_t limit = 10;
    for (int k = 0; k < places && limit < 1000000000; k++)
        limit *= 10;
    return places < 0 ? 0 : places > 9 ? UINT32_MAX : limit;
}

// A field in the usual case, as wide as its width and within its row, goes
// straight into the cells: blanks over its width, then the text written over
// them from its end. This and the writing of the pieces are inlined in every
// case, so that the widths, the precisions and the runs are constants and
// the position stays in registers.
template <int width, int precision>
[[gnu::always_inline]] inline void put_fixed(screen_position &at, double v)
{
    constexpr uint32_t too_wide = overflowing_whole(width, precision);
    constexpr uint32_t too_wide_negative = overflowing_whole(width - 1, precision);
    fixed_parts parts;
    if (!split_fixed(v, precision, &parts)) [[unlikely]] {
        at = put_fixed_wide(at, v, width, precision);
        return;
    }
    if (parts.whole >= (parts.negative ? too_wide_negative : too_wide)
        || at.col + width >= screen_cols) [[unlikely]] {
        cell text[fixed_parts_max];
        cell *end = text + fixed_parts_max;
        cell *start = put_fixed_parts(end, parts, precision);
        at = put_blanks(at, width - (int)(end - start));
        at = put_cells_wrapping(at, start, (int)(end - start));
        return;
    }
    cell *to = &TextScreen[at.row * screen_cols + at.col];
    if constexpr (width < screen_cols) // a wider field never gets here
        memcpy(to, blank_cells, width * sizeof(cell));
    put_fixed_parts(to + width, parts, precision);
    at.col += width;
}

template <format_literal F, int I>
[[gnu::always_inline]] inline void put_piece(screen_position &at,
                                             [[maybe_unused]] const double *values)
{
    constexpr format_piece p = parsed<F>.pieces[I];
    if constexpr (p.kind == piece_run)
        put_cells(at, &parsed<F>.cells[p.start], p.len);
    else if constexpr (p.kind == piece_return)
        at.col = 0;
    else if constexpr (p.kind == piece_line_feed)
        at.row = line_feed(at.row);
    else
        put_fixed<p.width, p.precision>(at, values[p.value]);
}

template <format_literal F, int... I>
[[gnu::always_inline]] inline void put_pieces(screen_position &at,
                                              [[maybe_unused]] const double *values,
                                              std::integer_sequence<int, I...>)
{
    (put_piece<F, I>(at, values), ...);
}

// cprintf of a constant format with "%%" and "%w.pf" only, one double for
// each field: write_format<"Percent C = %6.2f%%\r\n">(percent). The same
// cells and output position as cprintf; a format it cannot do does not
// compile.
template <format_literal F, class... V> [[gnu::always_inline]] inline void write_format(V... values)
{
    static_assert(parsed<F>.fine, "write_format does \"%%\" and \"%w.pf\"; cprintf the rest");
    static_assert(sizeof...(V) == parsed<F>.fields, "one value for each field");
    static_assert((std::is_same_v<V, double> && ...), "the values are doubles");
    const double v[] = {values..., 0.0};
    screen_position at = output_position();
    put_pieces<F>(at, v, std::make_integer_sequence<int, parsed<F>.count>());
    keep_output_position(at);
    console_wrote();
}
