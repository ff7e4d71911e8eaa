// The search of bench_search with every write of a trial through
// vsnprintf: this binary builds the search against the reference writer in
// reference/format.h.
#include "search_in_memory.h"

#include <benchmark/benchmark.h>

static void BM_search_vsnprintf(benchmark::State &state) { run_search(state); }
BENCHMARK(BM_search_vsnprintf)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
