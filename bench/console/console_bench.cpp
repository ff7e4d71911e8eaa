// The terminal console under a burst of output, as the search writes it: a
// pseudo-terminal stands in for the user's terminal, and a thread reads all
// that is sent to it.
#include "console.h"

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

// Thirteen formatted writes, one trial of the search.
static void write_trial(float salt, float solvate)
{
    set_output_position(1, 14);
    cprintf("Salt factor = %5.1f     ", salt);
    cprintf("Solvate factor = %5.1f     ", solvate);
    cprintf("Hit any key to stop...\r\n");
    cprintf("\r\nFormula weight  = %8.2f\r\n\r\n", 300.0 + salt);
    cprintf("Percent C = %6.2f%%\r\n", 60.0);
    cprintf("Percent H = %6.2f%%\r\n", 7.0);
    cprintf("Percent N = %6.2f%%\r\n", 9.0);
    set_output_position(32, 16);
    cprintf("Freebase = %6.2f%% by weight", 80.0);
    set_output_position(32, 17);
    cprintf("Salt     = %6.2f%% by weight", 20.0 * salt);
    set_output_position(32, 18);
    cprintf("Solvate  = %6.2f%% by weight", 0.0);
    set_output_position(32, 20);
    cprintf("C diff = %5.2f", 1.0);
    cprintf("   H diff = %5.2f", 0.5);
    cprintf("   N diff = %5.2f", 0.25);
}

static void BM_trials_on_terminal(benchmark::State &state)
{
    long before = bytes_sent;
    float salt = 0;
    for (auto _ : state) {
        write_trial(salt, 0);
        salt += 0.1f;
    }
    key_waiting(); // the last frame
    usleep(50000);
    state.SetItemsProcessed(state.iterations());
    state.counters["bytes_per_trial"] =
        benchmark::Counter((double)(bytes_sent - before) / (double)state.iterations());
}
BENCHMARK(BM_trials_on_terminal);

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

    std::ofstream results("/dev/fd/" + std::to_string(out));
    benchmark::Initialize(&argc, argv);
    benchmark::ConsoleReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    reporter.SetOutputStream(&results);
    reporter.SetErrorStream(&results);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    results.flush();
    console_exit(0);
}
