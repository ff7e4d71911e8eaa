// quindrel started where it cannot take the console: one line on standard
// error, status 1, nothing on standard output.
#include "program.h"

#include <gtest/gtest.h>

namespace {

TEST(Start, InputNotTheConsoleIsOneLineAndStatus1)
{
    program_run run = run_program(QUINDREL, "c6h6\r");
    ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    // Standard error is in text mode on Windows: the line ends in CR LF there.
    EXPECT_EQ(run.err, ON_WINDOWS ? "quindrel: standard input is not a console\r\n"
                                  : "quindrel: standard input is not a terminal\n");
    EXPECT_EQ(run.out, "");
}

} // namespace
