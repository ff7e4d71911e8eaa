// A 1000 x 100 search on the in-memory console, every trial written in
// full: once with the fast formatting, once with every write through
// vsnprintf.
#include "calculation.h"
#include "format.h"
#include "global.h"
#include "memory_console.h"
#include "parser.h"

#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

static void set_up_search()
{
    mem_reset();
    parse_status = 'g';
    interrupted = 'n';
    strcpy(freebase_text, "c17h19n1o3");
    strcpy(salt_text, "h1cl1");
    strcpy(solvate_text, "h2o1");
    exp_c = 10;
    exp_h = 1;
    exp_n = 1;
    // 1000 salt factors (0 to 99.9) by 100 solvate factors (0 to 9.9); no
    // trial comes near the experimental values.
    salt_lower = 0;
    salt_upper = 99.9f;
    solvate_lower = 0;
    solvate_upper = 9.9f;
    accuracy = 0.4f;
}

static void search(benchmark::State &state, bool plain)
{
    format_with_vsnprintf = plain;
    int polls = 0;
    for (auto _ : state) {
        set_up_search();
        run_calculation();
        polls = mem_polls();
    }
    format_with_vsnprintf = false;
    if (polls != 100)
        state.SkipWithError("the search did not run 100 sweeps");
    state.SetItemsProcessed(state.iterations() * 1000 * 100);
    state.SetLabel("items = trials");
}

static void BM_search(benchmark::State &state) { search(state, false); }
static void BM_search_vsnprintf(benchmark::State &state) { search(state, true); }

// One line of the trial display, formatted without the screen.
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

BENCHMARK(BM_search)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_search_vsnprintf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_format_line);
BENCHMARK(BM_format_line_vsnprintf);

BENCHMARK_MAIN();
