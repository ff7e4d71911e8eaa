// A 1000 x 100 search on the in-memory console, every trial written in
// full; and one line of the trial display through cprintf's formatter and
// through vsnprintf.
#include "format.h"
#include "search_in_memory.h"

#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdio>

static void BM_search(benchmark::State &state) { run_search(state); }
BENCHMARK(BM_search)->Unit(benchmark::kMillisecond);

static int format_line(char *buf, int size, bool plain, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int n = plain ? vsnprintf(buf, size, format, ap) : format_text(buf, size, format, ap);
    va_end(ap);
    return n;
}

static void format(benchmark::State &state, bool plain)
{
    char buf[256];
    double v = 92.2573;
    for (auto _ : state) {
        benchmark::DoNotOptimize(v);
        benchmark::DoNotOptimize(format_line(buf, sizeof buf, plain, "Percent C = %6.2f%%\r\n", v));
    }
}

static void BM_format_line(benchmark::State &state) { format(state, false); }
static void BM_format_line_vsnprintf(benchmark::State &state) { format(state, true); }
BENCHMARK(BM_format_line);
BENCHMARK(BM_format_line_vsnprintf);

BENCHMARK_MAIN();
