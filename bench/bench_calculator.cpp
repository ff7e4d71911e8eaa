// zylomet: one formula of the longest length through the evaluator, and a
// piped session of 3000 formulas through the program.
#include "evaluator.h"
#include "program.h"

#include <benchmark/benchmark.h>

#include <string>

static void weigh_longest_formula(benchmark::State &state)
{
    static const char formula[] = "(((((CH3)2)2)2)2)2Fe2(SO4)3(H2O)9K4(Fe(CN)6)C6H12O6H2(CO2)3CoCl2UO2Yb";
    static_assert(sizeof formula == formula_size);
    for (auto _ : state) {
        weighing w = weigh(formula);
        benchmark::DoNotOptimize(w);
    }
}
BENCHMARK(weigh_longest_formula);

static void piped_session_3000_formulas(benchmark::State &state)
{
    const char *formulas[] = {"H2O", "C6H12O6", "H2(CO2)3", "Fe2(SO4)3(H2O)9", "K4(Fe(CN)6)", "Ch"};
    std::string input;
    for (int k = 0; k < 3000; k++)
        input += std::string(formulas[k % 6]) + (k < 2999 ? "\nc" : "\nq");
    for (auto _ : state) {
        program_run run = run_program(ZYLOMET_PATH, input);
        if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0)
            state.SkipWithError("zylomet failed");
        benchmark::DoNotOptimize(run.out.size());
    }
}
BENCHMARK(piped_session_3000_formulas)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
