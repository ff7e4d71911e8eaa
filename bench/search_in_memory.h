// The benchmarks' search run on the in-memory console.
#pragma once

#include "console_memory.h"
#include "search_problem.h"

#include <benchmark/benchmark.h>

// The search over and over, counted in trials.
inline void run_search(benchmark::State &state)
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
