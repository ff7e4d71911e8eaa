// The search of bench_search with every write of a trial through
// vsnprintf: this binary builds the search against the reference writer in
// reference/format.h.
#include "memory_console.h"
#include "search_problem.h"

#include <benchmark/benchmark.h>

static void BM_search_vsnprintf(benchmark::State &state)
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
BENCHMARK(BM_search_vsnprintf)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
