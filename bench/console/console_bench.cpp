// The terminal console under the search's burst of output: a
// pseudo-terminal stands in for the user's terminal, and a thread reads all
// that is sent to it.
#include "console.h"
#include "search_problem.h"

#include <benchmark/benchmark.h>

#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

static std::atomic<long> bytes_sent;

static void drain(int master)
{
    char buf[65536];
    for (;;) {
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0)
            return;
        bytes_sent += n;
    }
}

// The search of bench_search, its trials drawn on the terminal.
static void BM_search_on_terminal(benchmark::State &state)
{
    long before = bytes_sent;
    for (auto _ : state) {
        set_up_search();
        run_calculation();
    }
    key_waiting(); // the last frame
    usleep(50000);
    double trials = (double)state.iterations() * search_trials;
    state.SetItemsProcessed((int64_t)trials);
    state.counters["bytes_per_3M_trials"] =
        benchmark::Counter((double)(bytes_sent - before) / trials * 3e6);
}
BENCHMARK(BM_search_on_terminal)->Unit(benchmark::kMillisecond);

static void BM_console_wrote(benchmark::State &state)
{
    for (auto _ : state)
        console_wrote();
}
BENCHMARK(BM_console_wrote);

int main(int argc, char **argv)
{
    // The results go to the real standard output; the console takes a
    // pseudo-terminal of 80 x 25.
    int out = dup(STDOUT_FILENO);
    struct winsize ws = {25, 80, 0, 0};
    int master, slave;
    if (out < 0 || openpty(&master, &slave, nullptr, nullptr, &ws) != 0) {
        perror("openpty");
        return 1;
    }
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    std::thread(drain, master).detach();
    console_start();

    // Appending: standard output may be a file that holds the results of
    // the benchmarks run before this one.
    std::ofstream results("/dev/fd/" + std::to_string(out), std::ios::app);
    benchmark::Initialize(&argc, argv);
    benchmark::ConsoleReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    reporter.SetOutputStream(&results);
    reporter.SetErrorStream(&results);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    results.flush();
    console_exit(0);
}
