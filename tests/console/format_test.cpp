// The fast formatting must give exactly what vsnprintf gives.
#include "console.h"
#include "ext.h"
#include "format.h"
#include "memory_console.h"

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
    memset(buf, '@', sizeof buf);
    va_list ap;
    va_start(ap, format);
    int n = format_text(buf, size, format, ap);
    va_end(ap);
    return std::string(buf, size > 0 ? strlen(buf) : 0) + "|" + std::to_string(n);
}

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
        v.push_back(k / 8.0);
        v.push_back(k / 2.0);
        v.push_back(k / 1024.0);
        v.push_back(k * 0.01);
        v.push_back(k * 0.05);
    }
    std::mt19937_64 rng(20261222);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int k = 0; k < 4000; k++) {
        v.push_back(unit(rng) * std::pow(10.0, k % 12 - 3));
        uint64_t bits = rng();
        double d;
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
        double boundary = ((double)(rng() % 2000000) - 1000000 + 0.5) / scale;
        v.push_back(boundary);
        v.push_back(std::nextafter(boundary, 1e300));
        v.push_back(std::nextafter(boundary, -1e300));
    }
    // Floats near tenths, as the factors drift off them.
    float f = -100;
    for (int k = 0; k < 3000; k++)
        v.push_back(f = (float)((ext)f + 0.1));
    return v;
}

TEST(Format, FixedPointMatchesVsnprintf)
{
    const char *formats[] = {"%5.1f",    "%8.2f",     "%6.2f",   "%5.2f",
                             "%f",       "%.0f",      "%.3f",    "%1.1f",
                             "%12.8f",   "%.17f",     "%40.20f", "%.60f",
                             "%3f",      "%.f",       "%.9f",    "%.10f",    "%20.9f",       "%9.f",    "Percent C = %6.2f%%\r\n",
                             "%-8.2f",   "%08.2f",    "%+5.1f",  "% 6.2f",
                             "%#.0f",    "%e",        "%g",      "%lf",
                             "%.61f",    "%400.1f",   "%401.1f", "C diff = %5.2f   "};
    int compared = 0;
    for (double v : table_of_doubles()) {
        for (const char *f : formats) {
            ASSERT_EQ(fast(1024, f, v), libc(1024, f, v)) << f << " of " << v;
            compared++;
        }
    }
    EXPECT_GT(compared, 1000000);
}

TEST(Format, IntegersStringsAndPercent)
{
    const int ints[] = {0, 1, -1, 9, 10, 99, -99, 12345, -12345, INT_MAX, INT_MIN};
    const char *int_formats[] = {"%d", "%1d", "%5d", "%12d", "%-5d", "%05d", "%+d", "%.3d", "%x", "%c", "%*d"};
    for (int i : ints)
        for (const char *f : int_formats) {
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
    const char *null_string = nullptr; // no caller does it; the C library's text for it
    for (const char *f : {"%s", "%.3s", "%.6s", "%8s", "%8.2s"})
        EXPECT_EQ(fast(1024, f, null_string), libc(1024, f, null_string)) << f;
    EXPECT_EQ(fast(1024, "100%%"), "100%|4");
    EXPECT_EQ(fast(1024, "%%%d%%%s%%", 5, "x"), libc(1024, "%%%d%%%s%%", 5, "x"));
    EXPECT_EQ(fast(1024, ""), "|0");
}

TEST(Format, FallbackAfterFastConversionsReadsArgumentsFromTheStart)
{
    EXPECT_EQ(fast(1024, "%5.1f %s %x %d", 1.25, "ab", 255, -7), libc(1024, "%5.1f %s %x %d", 1.25, "ab", 255, -7));
    EXPECT_EQ(fast(1024, "%d %-4d|%6.2f", 3, 4, 2.5), libc(1024, "%d %-4d|%6.2f", 3, 4, 2.5));
}

TEST(Format, TruncatesAsVsnprintf)
{
    for (int size : {0, 1, 2, 5, 13, 14, 15, 24, 25, 26, 200}) {
        EXPECT_EQ(fast(size, "Salt factor = %5.1f     ", 2.5), libc(size, "Salt factor = %5.1f     ", 2.5)) << size;
        EXPECT_EQ(fast(size, "%s%d", "abcdef", 12345), libc(size, "%s%d", "abcdef", 12345)) << size;
        EXPECT_EQ(fast(size, "%12.3f|", -1e10), libc(size, "%12.3f|", -1e10)) << size;
    }
}

TEST(Format, CprintfWritesTheSameEitherWay)
{
    cell fast_screen[screen_rows * screen_cols];
    for (bool plain : {false, true}) {
        mem_reset();
        format_with_vsnprintf = plain;
        set_output_position(70, 3);
        int n = cprintf("Percent C = %6.2f%%\r\n%s %d %x", 92.2573, "ab", -4, 255);
        EXPECT_EQ(n, 29);
        console::printf("%8.2f", -0.001);
        if (!plain)
            memcpy(fast_screen, TextScreen, sizeof TextScreen);
    }
    format_with_vsnprintf = false;
    EXPECT_EQ(memcmp(fast_screen, TextScreen, sizeof TextScreen), 0);
    EXPECT_EQ(TextScreen[2 * screen_cols + 69].ch, 'P');
}

} // namespace
