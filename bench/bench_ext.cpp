// The extended operations one at a time, on the solver's kind of values:
// the software type and, where there is one, the x87. Each loop is a chain
// of dependent operations, so the figure is the latency of one.
#include "soft_ext.h"

#include <benchmark/benchmark.h>

#include <cfloat>

template <typename T> static void add(benchmark::State &state)
{
    T x = 0.5f, step = 0.1;
    for (auto _ : state) {
        for (int k = 0; k < 100; k++)
            x = x + step;
        benchmark::DoNotOptimize(x);
        x = (float)x;
    }
    state.SetItemsProcessed(state.iterations() * 100);
}

template <typename T> static void mul(benchmark::State &state)
{
    T x = 0.5f, up = 1.00797, down = 1 / 1.00797;
    for (auto _ : state) {
        for (int k = 0; k < 50; k++)
            x = x * up * down;
        benchmark::DoNotOptimize(x);
    }
    state.SetItemsProcessed(state.iterations() * 100);
}

template <typename T> static void div(benchmark::State &state)
{
    T x = 0.5f, up = 1.00797, down = 1 / 1.00797;
    for (auto _ : state) {
        for (int k = 0; k < 50; k++)
            x = x / up / down;
        benchmark::DoNotOptimize(x);
    }
    state.SetItemsProcessed(state.iterations() * 100);
}

// A float widened, a product with a double, rounded back to float: the
// solver's sums of counts.
template <typename T> static void float_round_trip(benchmark::State &state)
{
    float f = 1.5f;
    for (auto _ : state) {
        for (int k = 0; k < 100; k++)
            f = (float)((T)f * 1.00797 + f);
        benchmark::DoNotOptimize(f);
        f = 1.5f;
    }
    state.SetItemsProcessed(state.iterations() * 100);
}

BENCHMARK(add<soft_ext>);
BENCHMARK(mul<soft_ext>);
BENCHMARK(div<soft_ext>);
BENCHMARK(float_round_trip<soft_ext>);
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
BENCHMARK(add<long double>);
BENCHMARK(mul<long double>);
BENCHMARK(div<long double>);
BENCHMARK(float_round_trip<long double>);
#endif

BENCHMARK_MAIN();
