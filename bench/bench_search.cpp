// A 1000 x 100 search on the in-memory console, every trial written in
// full; and one line of the trial display through cprintf's formatter and
// through vsnprintf.
#include "format.h"
#include "memory_console.h"
#include "search_problem.h"

#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdio>

static void BM_search(benchmark::State &state)
{
    int polls = 0;
    for (auto _ : state) {
        mem_reset();
        set_up_search();
        run_calculation();
        polls = mem_polls();
    }
    if (polls != search_sweeps)
        state.SkipWithError("the search did not run all its sweeps");
    state.SetItemsProcessed(state.iterations() * search_trials);
    state.SetLabel("items = trials");
}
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
