// build/quindrel as the foreground job of a terminal, signals sent to it a
// few microseconds apart, at the form and during a search that runs for
// hours: no wake-up is lost (no spin, no frozen search), it is never left
// stopped after a SIGCONT, a SIGTERM always ends it, and the terminal is
// left in the modes it found.
#include "foreground_job.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {

const char status_line[] = "F1 - Help    F9 - Calculate NOW!    ESC - Quit";
const char title[] = "Quindrel for DOS"; // drawn again only when the whole screen is
const char stop_text[] = "Hit any key to stop...";

enum class at { form, search };

const char *name(at where) { return where == at::form ? "at the form" : "in a search"; }

// Starts the program and brings it to the form, idle, or into a search
// whose solvate factor goes up to 1e9 in sweeps of 101 trials.
bool bring(foreground_job &job, at where)
{
    if (job.pid() <= 0 || !job.wait_output(status_line))
        return false;
    if (where == at::form)
        return job.wait_state('S');
    size_t from = job.written();
    job.type("c6h6\rh1cl1\rh2o1\r\r\r\r10\r1e9\r\r\r\r");
    return job.wait_output(stop_text, from);
}

// What went wrong after the signals, or "" when nothing did. At the form the
// program is idle again; in the search it has drawn the whole screen again
// and goes on writing.
std::string going_on(foreground_job &job, at where, size_t from)
{
    if (where == at::form)
        return job.wait_state('S') ? "" : std::string("left in state ") + job.state();
    if (!job.wait_output(title, from))
        return std::string("not drawn again, state ") + job.state();
    if (!job.wait_write_calls(job.write_calls()))
        return std::string("search frozen, state ") + job.state();
    return "";
}

std::string us(int gap) { return " " + std::to_string(gap) + " us "; }

// Try after try in one process: first, a gap from the table, SIGCONT; the
// program must go on each time (mend: sent after a failed try, so that the
// next try starts sound).
template <size_t n>
testing::AssertionResult going_on_after_pairs(at where, int first, const char *first_name,
                                              const int (&gaps_us)[n], int mend)
{
    foreground_job job(QUINDREL);
    if (!bring(job, where))
        return testing::AssertionFailure() << name(where) << ": not brought there\n" << job.output();
    tally t;
    int tries = signal_tries(400);
    for (int k = 0; k < tries; k++) {
        int gap = gaps_us[k % n];
        size_t from = job.written();
        signals_apart(job.pid(), first, gap, SIGCONT);
        std::string failure = going_on(job, where, from);
        t.add(failure, first_name + us(gap) + "CONT");
        if (!failure.empty())
            kill(job.pid(), mend);
    }
    if (!t.failures.empty())
        return testing::AssertionFailure() << name(where) << ": " << t.text();
    return testing::AssertionSuccess();
}

// A resize and a SIGCONT close together, as a window dragged by its corner
// sends them.
TEST(QuindrelSignals, WakeUpsCloseTogetherAreNeverLost)
{
    // 0 to 30 us: the handling of the first signal.
    int gaps_us[31];
    for (int k = 0; k < 31; k++)
        gaps_us[k] = k;
    // A fresh wake-up after a failed try, so that the next one starts sound.
    for (at where : {at::form, at::search})
        EXPECT_TRUE(going_on_after_pairs(where, SIGWINCH, "WINCH", gaps_us, SIGWINCH));
}

// 0 to 150 us: the way from the SIGTSTP to the stop.
const int stop_gaps_us[] = {0,  5,  10, 15, 20, 25, 30,  35,  40,  45,  50,  55,  60,  65,  70,  75,
                            80, 85, 90, 95, 100, 105, 110, 115, 120, 125, 130, 135, 140, 145, 150};
const int term_gaps_us[] = {0, 20, 50, 100, 200};

// SIGTSTP and at once SIGCONT: the program goes on, in the same process,
// try after try; a search goes on where it was.
TEST(QuindrelSignals, ContinueRightAfterStopNeverLeavesItStopped)
{
    for (at where : {at::form, at::search})
        EXPECT_TRUE(going_on_after_pairs(where, SIGTSTP, "TSTP", stop_gaps_us, SIGCONT));
}

// SIGTSTP, SIGCONT and SIGTERM close together: the SIGTERM ends the program,
// with the terminal as it was.
TEST(QuindrelSignals, TermAfterStopAndContinueEndsItAndRestoresTheTerminal)
{
    tally t;
    int tries = signal_tries(300);
    for (int k = 0; k < tries; k++) {
        at where = k % 2 ? at::search : at::form;
        int stop_gap = stop_gaps_us[k / 2 % std::size(stop_gaps_us)];
        int term_gap = term_gaps_us[k % std::size(term_gaps_us)];
        foreground_job job(QUINDREL);
        ASSERT_TRUE(bring(job, where)) << job.output();
        signals_apart(job.pid(), SIGTSTP, stop_gap, SIGCONT);
        signals_apart(job.pid(), SIGCONT, term_gap, SIGTERM);
        std::string failure;
        int status = job.wait_end();
        if (status == -1)
            failure = std::string("alive after SIGTERM, state ") + job.state();
        else if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGTERM)
            failure = "status " + std::to_string(status);
        else if ((job.local_modes() & (ICANON | ECHO)) != (ICANON | ECHO))
            failure = "terminal left without line mode or echo";
        t.add(failure, std::string(name(where)) + ", TSTP" + us(stop_gap) + "CONT" + us(term_gap) + "TERM");
    }
    EXPECT_TRUE(t.failures.empty()) << t.text();
}

// The number shown after label in the terminal's output from position from
// on, read past the cursor movements curses puts in place of blanks; -1
// when there is none.
double shown_number(const std::string &out, const std::string &label, size_t from)
{
    size_t k = out.find(label, from);
    if (k == std::string::npos)
        return -1;
    for (k += label.size(); k < out.size(); k++) {
        if (out[k] == '\033') {
            k++;
            if (k < out.size() && out[k] == '[')
                while (k + 1 < out.size() && !(out[k + 1] >= 0x40 && out[k + 1] <= 0x7e))
                    k++;
            k++; // the final byte
        } else if (out[k] >= '0' && out[k] <= '9') {
            return atof(out.c_str() + k);
        }
    }
    return -1;
}

// Ctrl-Z during a search stops the program with the terminal given back;
// after fg the search goes on from where it was.
TEST(QuindrelSignals, StopDuringASearchAndContinue)
{
    foreground_job job(QUINDREL);
    ASSERT_TRUE(bring(job, at::search)) << job.output();
    // The whole screen drawn again, to read the factor from, until the
    // search has gone some way.
    double before = -1;
    for (long end = monotonic_us() + 5000000; before < 1 && monotonic_us() < end;) {
        size_t from = job.written();
        kill(job.pid(), SIGWINCH);
        ASSERT_TRUE(job.wait_output(title, from));
        ASSERT_TRUE(job.wait_output(stop_text, from));
        before = shown_number(job.output(), "Solvate factor =", from);
    }
    kill(job.pid(), SIGTSTP);
    ASSERT_TRUE(job.wait_state('T'));
    EXPECT_EQ(job.local_modes() & (ICANON | ECHO), tcflag_t(ICANON | ECHO));
    size_t from = job.written();
    kill(job.pid(), SIGCONT);
    EXPECT_EQ(going_on(job, at::search, from), "");
    EXPECT_TRUE(job.wait_output(stop_text, from));
    EXPECT_EQ(job.local_modes() & (ICANON | ECHO), 0u);
    double after = shown_number(job.output(), "Solvate factor =", from);
    EXPECT_GE(before, 1);
    EXPECT_GE(after, before);
}

// A salt limit of 1e9: a sweep of millions of trials, which the factor can
// never end by its limit. A key stops it at once (the bound here is
// generous), as between sweeps.
TEST(QuindrelKeys, KeyStopsASweepThatTheLimitCannotEnd)
{
    foreground_job job(QUINDREL);
    ASSERT_TRUE(job.wait_output(status_line)) << job.output();
    job.type("c6h6\rh1cl1\rh2o1\r\r\r\r1e9\r\r\r\r\r");
    ASSERT_TRUE(job.wait_output(stop_text)) << job.output();
    size_t from = job.written();
    job.type("x");
    EXPECT_TRUE(job.wait_output("Calculations interrupted...", from, 1000));
    EXPECT_TRUE(job.wait_output("No solution was found...", from));
    EXPECT_TRUE(job.wait_output("Edit(e), new(n) or quit(q)?", from));
}

} // namespace
