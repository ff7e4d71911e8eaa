// build/zylomet as the foreground job of a terminal, signals sent to it a
// few microseconds apart: whatever the interleaving, it is never left
// stopped after a SIGCONT, a SIGTERM always ends it, and the terminal is left
// in the modes it found.
#include "foreground_job.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {

const char formula_prompt[] = "Enter a chemical formula.";
const char continue_prompt[] = "Hit any key to continue; hit Q to quit.";

// Where the program waits when the signals come.
enum class at { formula, key };

const char *name(at where) { return where == at::formula ? "at the formula" : "at the key"; }

// Starts the program and brings it to its wait at the formula prompt or at
// the continue prompt, idle there.
bool bring(foreground_job &job, at where)
{
    if (job.pid() <= 0 || !job.wait_output(formula_prompt))
        return false;
    if (where == at::key) {
        size_t from = job.written();
        job.type("H2O\r");
        if (!job.wait_output(continue_prompt, from))
            return false;
    }
    return job.wait_state('S');
}

// What went wrong in a try, or "" when nothing did: the program must have
// ended by the SIGTERM, the terminal in line mode with echo.
std::string ended_by_term(foreground_job &job)
{
    int status = job.wait_end();
    if (status == -1)
        return "alive after SIGTERM (state " + std::string(1, job.state()) + ")";
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGTERM)
        return "status " + std::to_string(status);
    if ((job.local_modes() & (ICANON | ECHO)) != (ICANON | ECHO))
        return "terminal left without line mode or echo";
    return "";
}

// 0 to 100 us: the way from the SIGTSTP to the stop.
const int stop_gaps_us[] = {0,  5,  10, 15, 20, 25, 30, 35, 40, 45, 50,
                            55, 60, 65, 70, 75, 80, 85, 90, 95, 100};
// 0 to 60 us: the way back from a stop.
const int cont_gaps_us[] = {0,  2,  4,  6,  8,  10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30,
                            32, 34, 36, 38, 40, 42, 44, 46, 48, 50, 52, 54, 56, 58, 60};
const int term_gaps_us[] = {0, 10, 20, 40, 80, 200};

// SIGTSTP and at once SIGCONT: the program goes on, in the same process,
// try after try.
TEST(ZylometSignals, ContinueRightAfterStopNeverLeavesItStopped)
{
    for (at where : {at::formula, at::key}) {
        SCOPED_TRACE(name(where));
        foreground_job job(ZYLOMET_PATH);
        ASSERT_TRUE(bring(job, where)) << job.output();
        tally t;
        int tries = signal_tries(400);
        for (int k = 0; k < tries; k++) {
            int gap = stop_gaps_us[k % std::size(stop_gaps_us)];
            signals_apart(job.pid(), SIGTSTP, gap, SIGCONT);
            bool going_on = job.wait_state('S');
            t.add(going_on ? "" : std::string("left in state ") + job.state(),
                  "TSTP " + std::to_string(gap) + " us CONT");
            if (!going_on)
                kill(job.pid(), SIGCONT);
            ASSERT_TRUE(job.wait_state('S')) << t.text();
        }
        EXPECT_TRUE(t.failures.empty()) << t.text();
        // Still reading its keys.
        size_t from = job.written();
        job.type(where == at::formula ? "CO2\r" : "c");
        EXPECT_TRUE(job.wait_output(where == at::formula ? "44.009" : formula_prompt, from))
            << job.output().substr(from);
    }
}

// SIGTSTP, SIGCONT and SIGTERM close together: the SIGTERM ends the program,
// with the terminal as it was.
TEST(ZylometSignals, TermAfterStopAndContinueEndsItAndRestoresTheTerminal)
{
    tally t;
    int tries = signal_tries(300);
    for (int k = 0; k < tries; k++) {
        at where = k % 2 ? at::key : at::formula;
        int stop_gap = stop_gaps_us[k / 2 % std::size(stop_gaps_us)];
        int term_gap = term_gaps_us[k % std::size(term_gaps_us)];
        foreground_job job(ZYLOMET_PATH);
        ASSERT_TRUE(bring(job, where)) << job.output();
        signals_apart(job.pid(), SIGTSTP, stop_gap, SIGCONT);
        signals_apart(job.pid(), SIGCONT, term_gap, SIGTERM);
        t.add(ended_by_term(job), std::string(name(where)) + ", TSTP " + std::to_string(stop_gap) +
                                      " us CONT " + std::to_string(term_gap) + " us TERM");
    }
    EXPECT_TRUE(t.failures.empty()) << t.text();
}

// Stopped, then SIGCONT and SIGTERM close together: the way back from the
// stop never leaves the terminal in the program's own modes.
TEST(ZylometSignals, TermRightAfterContinueFromAStopRestoresTheTerminal)
{
    tally t;
    int tries = signal_tries(300);
    for (int k = 0; k < tries; k++) {
        at where = k % 2 ? at::key : at::formula;
        int gap = cont_gaps_us[k / 2 % std::size(cont_gaps_us)];
        foreground_job job(ZYLOMET_PATH);
        ASSERT_TRUE(bring(job, where)) << job.output();
        kill(job.pid(), SIGTSTP);
        ASSERT_TRUE(job.wait_state('T')) << job.output();
        signals_apart(job.pid(), SIGCONT, gap, SIGTERM);
        t.add(ended_by_term(job), std::string(name(where)) + ", CONT " + std::to_string(gap) + " us TERM");
    }
    EXPECT_TRUE(t.failures.empty()) << t.text();
}

// A pager that does not read: the program sleeps in a write to its full
// output pipe, and an ending signal still ends it.
TEST(ZylometSignals, EndingSignalEndsItWhileItsOutputPipeIsFull)
{
    std::string input;
    for (int k = 0; k < 3000; k++)
        input += "Fe2(SO4)3(H2O)9\nc";
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        int in = -1, out = -1;
        child_program program = start_on_full_pipe(ZYLOMET_PATH, input, &in, &out);
        ASSERT_TRUE(program) << pipe_bytes(out) << " bytes in the pipe";
        kill(program.pid(), sig);
        int status = program.wait(2000);
        close(out);
        close(in);
        ASSERT_NE(status, -1) << "alive after the signal";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;
    }
}

} // namespace
