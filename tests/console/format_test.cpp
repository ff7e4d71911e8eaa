// The fast formatting must give exactly what vsnprintf gives.
#include "console.h"
#include "ext.h"
#include "format.h"
#include "console_memory.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The text and the returned length, as one string for a readable failure.
std::string fast(int size, const char *format, ...)
{
    char buf[1024];
    // The filler shows up in the compared text wherever the formatter counts a character but never
    // writes it.
    memset(buf, '@', sizeof buf);
    va_list ap;
    va_start(ap, format);
    int n = format_text(buf, size, format, ap);
    va_end(ap);
    // With size 0 nothing is written, not even the terminator, so strlen would find no end among
    // the filler; the text is taken as empty. The count after the bar is the length the whole text
    // would have: size 2 with "%s%d", "abcdef" and 12345 gives "a|11".
    return std::string(buf, size > 0 ? strlen(buf) : 0) + "|" + std::to_string(n);
}

// Builds its string exactly as fast does, so that one comparison of the two covers the text and
// the returned length together.
std::string libc(int size, const char *format, ...)
{
    char buf[1024];
    memset(buf, '@', sizeof buf);
    va_list ap;
    va_start(ap, format);
    int n = vsnprintf(buf, size, format, ap);
    va_end(ap);
    return std::string(buf, size > 0 ? strlen(buf) : 0) + "|" + std::to_string(n);
}

// Gives 64043 values: 38 picked by hand, 40005 from the loop over ties, 12000 random, 9000 around
// rounding boundaries and 3000 drifting floats. The tests below expect minimum numbers of
// comparisons that depend on this size.
std::vector<double> table_of_doubles()
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> v = {0.0, -0.0, inf, -inf, nan, -nan, DBL_MAX, -DBL_MAX, DBL_MIN,
                             DBL_TRUE_MIN, -DBL_TRUE_MIN, 1e300, -1e300, 1e22, 1e23, 9.5e15,
                             0.05, 0.15, 0.25, 0.35, 0.45, 1.005, 2.675, 1.115, 99.995, 99.9949999,
                             -0.004, -0.005, -0.0049, 0.0050000001, 4.35, 3.0, 2.9999992847442627,
                             2097152.0, 2097151.125, 78.1147232055664, 92.2573, 1e-300};
    // Exact ties of every printed precision, both signs.
    for (int k = -4000; k <= 4000; k++) {
        // An eighth such as 0.125 lies exactly halfway at two decimals, a half at none, and 1/1024
        // = 0.0009765625 at nine.
        v.push_back(k / 8.0);
        v.push_back(k / 2.0);
        v.push_back(k / 1024.0);
        // These two are not exact in binary: the product lies slightly above or below the decimal
        // it stands for, and the rounding must follow the value really stored.
        v.push_back(k * 0.01);
        v.push_back(k * 0.05);
    }
    // The seed is fixed so that a failing value comes back on the next run.
    std::mt19937_64 rng(20261222);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int k = 0; k < 4000; k++) {
        // The exponent runs from -3 to 8, so these stay in the range of ordinary printed numbers.
        v.push_back(unit(rng) * std::pow(10.0, k % 12 - 3));
        uint64_t bits = rng();
        double d;
        // Any bit pattern may come up here, so the table also gets huge and tiny magnitudes and
        // NaNs with odd payloads.
        memcpy(&d, &bits, sizeof d);
        v.push_back(d);
        uint32_t fbits = (uint32_t)rng();
        float f;
        memcpy(&f, &fbits, sizeof f);
        v.push_back(f);
    }
    // Next to the rounding boundaries of one to three decimals.
    for (int k = 0; k < 3000; k++) {
        double scale = std::pow(10.0, 1 + k % 3);
        // A whole number and a half, divided by the scale, falls midway between two printable
        // values: a draw of 1000123 with scale 100 gives 123.5 / 100 = 1.235, between 1.23 and
        // 1.24. The quotient is itself rounded, so its two neighbours are added to have both sides
        // of the boundary.
        double boundary = ((double)(rng() % 2000000) - 1000000 + 0.5) / scale;
        v.push_back(boundary);
        v.push_back(std::nextafter(boundary, 1e300));
        v.push_back(std::nextafter(boundary, -1e300));
    }
    // Floats near tenths, as the factors drift off them.
    float f = -100;
    // Each sum is rounded back to float before the next step, so the error builds up while f
    // climbs from -100 through zero to about 200.
    for (int k = 0; k < 3000; k++)
        v.push_back(f = (float)((ext)f + 0.1));
    return v;
}

TEST(Format, FixedPointMatchesVsnprintf)
{
    // Flags, %e, %g and %lf stand beside the plain forms because format_text must give the right
    // text for them too. %.60f with %.61f, and %400.1f with %401.1f, lie on either side of the
    // limits that parse_format keeps below. The longest result is 401 characters, so nothing is
    // cut at 1024.
    const char *formats[] = {"%5.1f",    "%8.2f",     "%6.2f",   "%5.2f",
                             "%f",       "%.0f",      "%.3f",    "%1.1f",
                             "%12.8f",   "%.17f",     "%40.20f", "%.60f",
                             "%3f",      "%.f",       "%.9f",    "%.10f",    "%20.9f",       "%9.f",    "Percent C = %6.2f%%\r\n",
                             "%-8.2f",   "%08.2f",    "%+5.1f",  "% 6.2f",
                             "%#.0f",    "%e",        "%g",      "%lf",
                             "%.61f",    "%400.1f",   "%401.1f", "C diff = %5.2f   "};
    int compared = 0;
    for (double v : table_of_doubles()) {
#ifdef _WIN32
        if (std::isnan(v) && std::signbit(v))
            continue; // its C library prints "nan": see NonFiniteAsOnEverySystem
#endif
        for (const char *f : formats) {
            // An ASSERT, not an EXPECT: one wrong rounding could otherwise print thousands of
            // failures.
            ASSERT_EQ(fast(1024, f, v), libc(1024, f, v)) << f << " of " << v;
            compared++;
        }
    }
    EXPECT_GT(compared, 1000000);
}

// Fixed texts, the same on every system, where C libraries differ.
TEST(Format, NonFiniteAsOnEverySystem)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each expected text carries the bar and length that fast appends. A width only pads: -nan
    // under %3f still takes four characters.
    struct {
        const char *format;
        double value;
        const char *text;
    } cases[] = {
        {"%f", -nan, "-nan|4"},     {"%5.1f", -nan, " -nan|5"}, {"%6.2f%%", -nan, "  -nan%|7"},
        {"%.0f", -nan, "-nan|4"},   {"%8.2f", nan, "     nan|8"}, {"%f", inf, "inf|3"},
        {"%5.2f", -inf, " -inf|5"}, {"%3f", -nan, "-nan|4"},   {"%10.3f", -inf, "      -inf|10"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fast(1024, c.format, c.value), c.text) << c.format << " of " << c.value;
}

TEST(Format, IntegersStringsAndPercent)
{
    // INT_MIN has no positive counterpart in int, so a formatter that negates the int to get its
    // digits would overflow on it.
    const int ints[] = {0, 1, -1, 9, 10, 99, -99, 12345, -12345, INT_MAX, INT_MIN};
    const char *int_formats[] = {"%d", "%1d", "%5d", "%12d", "%-5d", "%05d", "%+d", "%.3d", "%x", "%c", "%*d"};
    for (int i : ints)
        for (const char *f : int_formats) {
            // %*d takes two arguments, the width (7 here) and then the value, and %c needs a
            // printable letter, which i & 15 keeps between 'a' and 'p'. Passing the bare value to
            // either would be wrong.
            if (strcmp(f, "%*d") == 0)
                EXPECT_EQ(fast(1024, f, 7, i), libc(1024, f, 7, i));
            else if (strcmp(f, "%c") == 0)
                EXPECT_EQ(fast(1024, f, 'a' + (i & 15)), libc(1024, f, 'a' + (i & 15)));
            else
                EXPECT_EQ(fast(1024, f, i), libc(1024, f, i)) << f << " of " << i;
        }
    const char *strings[] = {"", "a", "abc", "Error... coefficient with no atom?"};
    const char *string_formats[] = {"%s", "%10s", "%.3s", "%8.3s", "%.0s", "%1s", "%-8s", "[%s]"};
    for (const char *s : strings)
        for (const char *f : string_formats)
            EXPECT_EQ(fast(1024, f, s), libc(1024, f, s)) << f << " of \"" << s << "\"";
    // No caller does it; the text glibc gives for it, fixed here since other
    // C libraries cut "(null)" short instead.
    const char *null_string = nullptr;
    // A precision below six gives no text at all rather than a part of "(null)", yet the width
    // still applies: %8.2s is eight blanks.
    const char *null_texts[][2] = {
        {"%s", "(null)|6"}, {"%.3s", "|0"}, {"%.6s", "(null)|6"}, {"%8s", "  (null)|8"}, {"%8.2s", "        |8"}};
    for (const auto &t : null_texts)
        EXPECT_EQ(fast(1024, t[0], null_string), t[1]) << t[0];
    EXPECT_EQ(fast(1024, "100%%"), "100%|4");
    // Percent signs have to be paired from the left: this reads as %%, %d, %%, %s, %% and gives
    // "%5%x%".
    EXPECT_EQ(fast(1024, "%%%d%%%s%%", 5, "x"), libc(1024, "%%%d%%%s%%", 5, "x"));
    EXPECT_EQ(fast(1024, ""), "|0");
}

TEST(Format, FallbackAfterFastConversionsReadsArgumentsFromTheStart)
{
    // The %x comes after conversions that have already taken 1.25 and "ab" from the argument list.
    // A va_list cannot be wound back, so handing the whole format over needs a copy made before
    // the first argument was read; otherwise %5.1f would get the wrong one.
    EXPECT_EQ(fast(1024, "%5.1f %s %x %d", 1.25, "ab", 255, -7), libc(1024, "%5.1f %s %x %d", 1.25, "ab", 255, -7));
    EXPECT_EQ(fast(1024, "%d %-4d|%6.2f", 3, 4, 2.5), libc(1024, "%d %-4d|%6.2f", 3, 4, 2.5));
}

TEST(Format, TruncatesAsVsnprintf)
{
    // The salt text is 24 characters long, so size 24 loses its last blank and 25 just holds it;
    // 13 to 15 cut around the end of the 14 literal characters before the number. The returned
    // length must be 24 at every size.
    for (int size : {0, 1, 2, 5, 13, 14, 15, 24, 25, 26, 200}) {
        EXPECT_EQ(fast(size, "Salt factor = %5.1f     ", 2.5), libc(size, "Salt factor = %5.1f     ", 2.5)) << size;
        EXPECT_EQ(fast(size, "%s%d", "abcdef", 12345), libc(size, "%s%d", "abcdef", 12345)) << size;
        EXPECT_EQ(fast(size, "%12.3f|", -1e10), libc(size, "%12.3f|", -1e10)) << size;
    }
}

// The text from vsnprintf, put on the screen as it stands.
int put_with_vsnprintf(const char *format, ...)
{
    char buf[4096];
    va_list ap;
    va_start(ap, format);
    int n = vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    if (n >= (int)sizeof buf)
        ADD_FAILURE() << "a longer text than the test takes";
    // vsnprintf returns the full length even when it cuts the text, so the count is held to the
    // characters that are really in buf, one less than its size for the terminator.
    console_put(buf, n < (int)sizeof buf ? n : (int)sizeof buf - 1);
    return n;
}

TEST(Format, CprintfWritesWhatVsnprintfGives)
{
    cell fast_screen[screen_rows * screen_cols];
    mem_reset();
    set_output_position(70, 3);
    int n = cprintf("Percent C = %6.2f%%\r\n%s %d %x", 92.2573, "ab", -4, 255);
    // 19 characters up to the percent sign, 2 for the line end and 8 for "ab -4 ff".
    EXPECT_EQ(n, 29);
    console::printf("%8.2f", -0.001);
    memcpy(fast_screen, TextScreen, sizeof TextScreen);
    int col = output_col(), row = output_row();

    mem_reset();
    set_output_position(70, 3);
    EXPECT_EQ(put_with_vsnprintf("Percent C = %6.2f%%\r\n%s %d %x", 92.2573, "ab", -4, 255), 29);
    put_with_vsnprintf("%8.2f", -0.001);
    EXPECT_EQ(memcmp(fast_screen, TextScreen, sizeof TextScreen), 0);
    // Positions count from 1 and cells from 0, so (70, 3) is this cell. Without this check the
    // test would also pass if both ways wrote nothing.
    EXPECT_EQ(TextScreen[2 * screen_cols + 69].ch, 'P');
    EXPECT_EQ(output_col(), col);
    EXPECT_EQ(output_row(), row);
}

// Constant formats: what they take, and what does not compile.
static_assert(parse_format("Percent C = %6.2f%%\r\n").fine);
static_assert(parse_format("%f %.f %9.f %.60f %400.1f").fine);
// The literal text and %% are not counted as fields, only the conversions that take a value.
static_assert(parse_format("%f %.f %9.f %.60f %400.1f").fields == 5);
static_assert(parse_format("100%% \r\n").fields == 0);
static_assert(!parse_format("%-8.2f").fine);
static_assert(!parse_format("%08.2f").fine);
static_assert(!parse_format("%+5.1f").fine);
static_assert(!parse_format("%e").fine);
// For printf %lf means the same as %f, but the parser takes only the bare f.
static_assert(!parse_format("%lf").fine);
static_assert(!parse_format("%d").fine);
static_assert(!parse_format("%.61f").fine);
static_assert(!parse_format("%401.1f").fine);
static_assert(!parse_format("%5.1").fine);

void blank_screen()
{
    // Both runs must start from equal cells; text left by the first would hide a character that
    // the second fails to write.
    for (cell &c : TextScreen)
        c = cell{' ', normal_attr};
}

// The screen and the position after write_format from (col, row), against
// those after the text of vsnprintf put there.
template <format_literal F, class... V>
testing::AssertionResult writes_as_vsnprintf(int col, int row, V... values)
{
    // Static, to keep a whole screen off the stack. Each call overwrites it, so nothing carries
    // over from one call to the next.
    static cell written[screen_rows * screen_cols];
    blank_screen();
    set_output_position(col, row);
    write_format<F>(values...);
    memcpy(written, TextScreen, sizeof TextScreen);
    int written_col = output_col(), written_row = output_row();
    blank_screen();
    set_output_position(col, row);
    put_with_vsnprintf(F.text, values...);
    for (int i = 0; i < screen_rows * screen_cols; i++) {
        // The cells are compared one by one, not with memcmp, so that the failure can show the
        // row; the attribute counts as much as the character.
        if (written[i].ch != TextScreen[i].ch || written[i].attr != TextScreen[i].attr) {
            int r = i / screen_cols;
            std::string got, want;
            for (int c = 0; c < screen_cols; c++) {
                got += (char)written[r * screen_cols + c].ch;
                want += (char)TextScreen[r * screen_cols + c].ch;
            }
            return testing::AssertionFailure() << "\"" << F.text << "\" from (" << col << "," << row
                                               << ") row " << r + 1 << "\n got  [" << got << "]\n want ["
                                               << want << "]";
        }
    }
    // Equal screens are not enough: a final line end changes only the position, and the next
    // output would then start in the wrong place.
    if (written_col != output_col() || written_row != output_row())
        return testing::AssertionFailure() << "\"" << F.text << "\": position " << written_col << ","
                                           << written_row << " instead of " << output_col() << ","
                                           << output_row();
    return testing::AssertionSuccess();
}

TEST(Format, ConstantFormatsWriteWhatVsnprintfGives)
{
    mem_reset();
    int compared = 0;
    for (double v : table_of_doubles()) {
#ifdef _WIN32
        if (std::isnan(v))
            continue; // its C library prints "nan" for -v too: see NonFiniteAsOnEverySystem
#endif
        // The failure message gives the format and the position but not the value, so the trace
        // adds it.
        SCOPED_TRACE(v);
        // The trial display, where the search writes it.
        ASSERT_TRUE(writes_as_vsnprintf<"Salt factor = %5.1f     ">(1, 14, v));
        ASSERT_TRUE(writes_as_vsnprintf<"Solvate factor = %5.1f     ">(25, 14, v));
        ASSERT_TRUE(writes_as_vsnprintf<"\r\nFormula weight  = %8.2f\r\n\r\n">(1, 15, v));
        ASSERT_TRUE(writes_as_vsnprintf<"Percent C = %6.2f%%\r\n">(1, 18, v));
        ASSERT_TRUE(writes_as_vsnprintf<"Freebase = %6.2f%% by weight">(32, 16, v));
        ASSERT_TRUE(writes_as_vsnprintf<"C diff = %5.2f">(32, 20, v));
        ASSERT_TRUE(writes_as_vsnprintf<"   H diff = %5.2f">(49, 20, v));
        // Other precisions and widths, the wide ones past the fast digits.
        ASSERT_TRUE(writes_as_vsnprintf<"%f|%.0f|%.f|%.3f|%1.1f">(1, 1, v, v, -v, v, v));
        ASSERT_TRUE(writes_as_vsnprintf<"%12.8f %.9f %20.9f %9.f">(1, 1, v, v, v, v));
        ASSERT_TRUE(writes_as_vsnprintf<"%.10f %.17f %40.20f">(1, 1, v, v, v));
        ASSERT_TRUE(writes_as_vsnprintf<"%.60f">(1, 1, v));
        ASSERT_TRUE(writes_as_vsnprintf<"%400.1f">(1, 1, v));
        // Across the end of a row, and scrolling below the last one.
        ASSERT_TRUE(writes_as_vsnprintf<"Percent N = %6.2f%%\r\n">(72, 10, v));
        ASSERT_TRUE(writes_as_vsnprintf<"%8.2f%5.1f">(76, 25, v, v));
        ASSERT_TRUE(writes_as_vsnprintf<"C diff = %5.2f\n\n%5.2f">(78, 24, v, v));
        // The number of ASSERTs in this loop; keep it in step when one is added or removed.
        compared += 15;
    }
    const double values[] = {0.0, -0.0, 2.5, -1e300, 92.2573};
    for (int col : {1, 40, 79, 80})
        for (double v : values) {
            // An empty format must leave both the cells and the position alone, even in the last
            // column.
            ASSERT_TRUE(writes_as_vsnprintf<"">(col, 25));
            ASSERT_TRUE(writes_as_vsnprintf<"Hit any key to stop...\r\n">(col, 25));
            ASSERT_TRUE(writes_as_vsnprintf<"\r\n\r\nIf there is no freebase, enter a lower limit greater "
                                             "than zero, and a line long enough to wrap twice%%">(col, 24));
            // With 2.5 this writes "%  2.5%%  2.50%": literal percent signs directly before,
            // between and after the fields.
            ASSERT_TRUE(writes_as_vsnprintf<"%%%5.1f%%%%%6.2f%%">(col, 12, v, v));
        }
    EXPECT_GT(compared, 500000);
}

} // namespace
