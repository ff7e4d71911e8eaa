// The console on a real terminal: the demo program, mostly run from an
// interactive shell in a terminal of its own.
#include "program.h"
#include "shell.h"
#include "terminal.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace {

const char *demo = CONSOLE_DEMO;
const terminal_setup utf8 = {80, 25, {"LC_ALL=C.UTF-8"}};

// An interactive shell, bash unless command says otherwise; 80 x 25, a
// UTF-8 locale.
struct Shell : terminal {
    Shell() : terminal(terminal::interactive_shell, utf8) {}
    explicit Shell(const std::vector<std::string> &command)
        : terminal(terminal::interactive_shell, utf8, command)
    {
    }

    // The shell's terminal settings, written to a file.
    std::string stty(const std::string &name)
    {
        EXPECT_TRUE(wait_shell()) << screen();
        std::string path = dir() + "/" + name;
        line("stty -a > " + path + "; echo ok >> " + path + ".done");
        EXPECT_TRUE(wait_for_file(name + ".done", "ok")) << screen();
        return read_file(path);
    }
    // The demo's process, as it shows it, or 0.
    int demo_pid()
    {
        std::string s = screen();
        size_t at = s.find("\npid ");
        return at == std::string::npos ? 0 : atoi(s.c_str() + at + 5);
    }
    void start_demo()
    {
        line(program_command(demo) + "; echo EXIT=$?");
        ASSERT_TRUE(wait_for("console demo")) << screen();
    }
};

TEST(ConsoleDemoTerminal, DrawsGlyphsReadsKeysAndRestoresTheTerminalOnCtrlC)
{
    Shell t;
    ASSERT_TRUE(t.wait_for("sh>")) << t.screen();
    std::string before = t.stty("before");
    t.start_demo();
    std::string s = t.screen();
    EXPECT_NE(s.find("\u2554\u2550\u2550"), std::string::npos) << s; // box corner and line
    EXPECT_NE(s.find("console demo \u00e9 \u2591\u2592\u2593\u2588 \u263a\u2665 100%"), std::string::npos) << s;

    t.keys("F1");
    EXPECT_TRUE(t.wait_for("key   0: 0 59\n")) << t.screen();
    t.keys("C-s");
    EXPECT_TRUE(t.wait_for("key   1: 19\n")) << t.screen();
    t.keys("Home");
    EXPECT_TRUE(t.wait_for("key   2: 0 71\n")) << t.screen();
    t.type("\u00e9");
    EXPECT_TRUE(t.wait_for("key   3: 130\n")) << t.screen();
    t.keys("Escape");
    EXPECT_TRUE(t.wait_for("key   4: 27\n")) << t.screen();
    t.keys("M-1"); // Alt+1 for desktops that keep F1
    EXPECT_TRUE(t.wait_for("key   5: 0 59\n")) << t.screen();

    t.keys("C-c");
    std::string after = t.stty("after");
    EXPECT_EQ(after, before);
    EXPECT_TRUE(t.wait_until([&] { return t.screen().find("console demo") == std::string::npos; }))
        << t.screen();
    t.line("echo typed back");
    EXPECT_TRUE(t.wait_for("sh> echo typed back\ntyped back")) << t.screen();
}

// Ctrl-C is served also while the program writes and never reads a key.
TEST(ConsoleDemoTerminal, CtrlCDuringEndlessOutputRestoresTheTerminal)
{
    Shell t;
    ASSERT_TRUE(t.wait_for("sh>")) << t.screen();
    std::string before = t.stty("before");
    t.start_demo();
    t.keys("e");
    EXPECT_TRUE(t.wait_for("burst line")) << t.screen();
    t.keys("C-c");
    EXPECT_EQ(t.stty("after"), before);
    EXPECT_TRUE(t.wait_until([&] { return t.screen().find("burst line") == std::string::npos; }))
        << t.screen();
}

// An interactive shell puts its own settings back after a job that a
// signal ended, so these run under the plain shell, which does not: the
// settings after are the program's own doing.
struct ending {
    const char *name;
    const char *first_keys; // before the signal: "e" starts the endless output
    const char *keys;       // the key that signals, or none: the signal is sent
    int sig;
};

void PrintTo(const ending &e, std::ostream *os)
{
    *os << e.name;
}

class EndingSignal : public testing::TestWithParam<ending> {};

TEST_P(EndingSignal, RestoresTheTerminalItself)
{
    const ending &e = GetParam();
    terminal t(demo, "", utf8);
    ASSERT_TRUE(t.wait_for("console demo")) << t.screen();
    if (*e.first_keys != '\0') {
        t.keys(e.first_keys);
        ASSERT_TRUE(t.wait_for("burst line")) << t.screen();
    }
    if (e.keys != nullptr) {
        t.keys(e.keys);
    } else {
        pid_t pid = t.program();
        ASSERT_GT(pid, 0);
        kill(pid, e.sig);
    }
    EXPECT_EQ(t.exit_status(), 128 + e.sig);
    EXPECT_TRUE(t.tty_restored()) << t.tty_before() << "\n" << t.tty_after();
}

INSTANTIATE_TEST_SUITE_P(
    ConsoleDemoTerminal, EndingSignal,
    testing::Values(ending{"CtrlC", "", "C-c", SIGINT},
                    ending{"CtrlCDuringEndlessOutput", "e", "C-c", SIGINT},
                    ending{"CtrlBackslash", "", "C-\\", SIGQUIT},
                    ending{"Term", "", nullptr, SIGTERM},
                    ending{"TermDuringEndlessOutput", "e", nullptr, SIGTERM},
                    ending{"Hangup", "", nullptr, SIGHUP}),
    [](const testing::TestParamInfo<ending> &info) { return std::string(info.param.name); });

TEST(ConsoleDemoTerminal, QuitProgramEndsWithStatus0)
{
    Shell t;
    ASSERT_TRUE(t.wait_for("sh>")) << t.screen();
    std::string before = t.stty("before");
    t.start_demo();
    t.keys("q");
    EXPECT_TRUE(t.wait_for("EXIT=0")) << t.screen();
    EXPECT_EQ(t.stty("after"), before);
}

TEST(ConsoleDemoTerminal, LongBurstIsSentAsFewFrames)
{
    Shell t;
    ASSERT_TRUE(t.wait_for("sh>")) << t.screen();
    t.start_demo();
    std::string log = t.dir() + "/sent";
    t.tmux({"pipe-pane", "-t", "test", "-o", "cat > " + shell_word(log)});
    t.keys("b");
    EXPECT_TRUE(t.wait_for("burst line 199999")) << t.screen();
    t.keys("q");
    EXPECT_TRUE(t.wait_for("EXIT=0")) << t.screen();
    t.tmux({"pipe-pane", "-t", "test"});
    struct stat st;
    ASSERT_EQ(stat(log.c_str(), &st), 0);
    // 200000 writes; one frame each would be megabytes.
    EXPECT_LT(st.st_size, 100000) << "bytes sent";
}

TEST(ConsoleDemoTerminal, SmallWindowShowsANoticeAndTheScreenComesBack)
{
    Shell t;
    ASSERT_TRUE(t.wait_for("sh>")) << t.screen();
    t.start_demo();
    t.keys("x");
    EXPECT_TRUE(t.wait_for("key   0: 120\n")) << t.screen();
    t.resize(60, 20);
    EXPECT_TRUE(t.wait_for("Please enlarge the window to 80 x 25.")) << t.screen();
    EXPECT_EQ(t.screen().find("console demo"), std::string::npos) << t.screen();
    t.keys("y"); // typed blind: dropped
    t.resize(100, 30);
    EXPECT_TRUE(t.wait_for("console demo")) << t.screen();
    EXPECT_TRUE(t.wait_for("key   0: 120\n")) << t.screen(); // cells kept
    EXPECT_EQ(t.screen().find("enlarge"), std::string::npos) << t.screen();
    t.keys("z");
    EXPECT_TRUE(t.wait_for("key   1: 122\n")) << t.screen();
}

// bash puts its own settings back at a stop, dash leaves the terminal as
// the job left it: under dash the settings at the stop are the program's own.
TEST(ConsoleDemoTerminal, CtrlZRestoresTheTerminalAndFgRedraws)
{
    const std::vector<std::string> shells[] = {{"bash", "--norc", "--noprofile", "-i"}, {"dash", "-i"}};
    for (const std::vector<std::string> &shell : shells) {
        SCOPED_TRACE(shell[0]);
        Shell t(shell);
        ASSERT_TRUE(t.wait_for("sh>")) << t.screen();
        std::string before = t.stty("before");
        t.start_demo();
        t.keys("x");
        EXPECT_TRUE(t.wait_for("key   0: 120\n")) << t.screen();
        t.keys("C-z");
        EXPECT_TRUE(t.wait_for("Stopped")) << t.screen();
        EXPECT_EQ(t.stty("stopped"), before);
        t.line("clear; fg");
        EXPECT_TRUE(t.wait_for("console demo")) << t.screen();
        EXPECT_TRUE(t.wait_for("key   0: 120\n")) << t.screen();
        t.keys("F9");
        EXPECT_TRUE(t.wait_for("key   1: 0 67\n")) << t.screen();
        t.keys("q");
        ASSERT_TRUE(t.wait_shell()) << t.screen();
        t.line("echo STATUS=$?"); // the shell dropped the rest of the line at the stop
        EXPECT_TRUE(t.wait_for("STATUS=0")) << t.screen();
    }
}

TEST(ConsoleDemoTerminal, UnusableTerminalIsOneLineAndStatus1)
{
    Shell t;
    ASSERT_TRUE(t.wait_for("sh>")) << t.screen();
    t.line("TERM=no-such-terminal " + program_command(demo) + "; echo EXIT=$?");
    EXPECT_TRUE(t.wait_for("console_demo: terminal type \"no-such-terminal\" is unknown to terminfo\nEXIT=1"))
        << t.screen();
    t.line(program_command(demo) + " | cat; echo EXIT=${PIPESTATUS[0]}");
    EXPECT_TRUE(t.wait_for("console_demo: standard output is not a terminal\nEXIT=1")) << t.screen();
}

TEST(ConsoleDemoTerminal, InputNotATerminalIsOneLineAndStatus1)
{
    std::string out = shell_output("TERM=xterm " + program_command(demo) + " </dev/null 2>&1; echo EXIT=$?");
    EXPECT_EQ(out, "console_demo: standard input is not a terminal\nEXIT=1\n");
}

TEST(ConsoleDemoTerminal, ColoursAndWithoutUtf8AsciiStandIns)
{
    Shell t;
    ASSERT_TRUE(t.wait_for("sh>")) << t.screen();
    t.start_demo();
    std::string s = t.tmux({"capture-pane", "-e", "-p", "-t", "test"});
    // 0x1E yellow on blue, 0x4F white on red, 0x70 black on light grey
    EXPECT_NE(s.find("\x1b[93m\x1b[44mA"), std::string::npos) << s;
    EXPECT_NE(s.find("\x1b[97m\x1b[41mB"), std::string::npos) << s;
    EXPECT_NE(s.find("\x1b[30m\x1b[47mC"), std::string::npos) << s;
    EXPECT_NE(s.find("\n  \xe2\x95\x91 console demo"), std::string::npos) << s; // normal colours: no escapes
    t.keys("q");
    ASSERT_TRUE(t.wait_for("EXIT=0")) << t.screen();
    t.line("clear; LC_ALL=C " + program_command(demo));
    ASSERT_TRUE(t.wait_for("console demo")) << t.screen();
    EXPECT_TRUE(t.wait_for("  +------")) << t.screen();
    EXPECT_TRUE(t.wait_for("  | console demo ? #### ?? 100%")) << t.screen();
    t.type("\u00e9");
    t.keys("a");
    EXPECT_TRUE(t.wait_for("key   0: 97\n")) << t.screen(); // a byte the locale cannot read is dropped
}

TEST(ConsoleDemoTerminal, SigtermRestoresTheTerminal)
{
    Shell t;
    ASSERT_TRUE(t.wait_for("sh>")) << t.screen();
    std::string before = t.stty("before");
    t.start_demo();
    int pid = t.demo_pid();
    ASSERT_GT(pid, 0);
    kill(pid, SIGTERM);
    EXPECT_TRUE(t.wait_for("EXIT=143")) << t.screen();
    EXPECT_EQ(t.stty("after"), before);
}

// A terminal that goes away ends the program, by SIGHUP or, where that is
// ignored, by the end of its input; it never spins.
TEST(ConsoleDemoTerminal, EndsWhenTheTerminalGoesAway)
{
    for (const char *prefix : {"", "trap '' HUP; "}) {
        Shell t;
        ASSERT_TRUE(t.wait_for("sh>")) << t.screen();
        t.line(std::string(prefix) + "clear");
        t.start_demo();
        int pid = t.demo_pid();
        ASSERT_GT(pid, 0);
        t.end();
        bool gone = wait_until([&] {
            char state = process_state(pid);
            return state == 0 || state == 'Z';
        }, terminal_wait_ms);
        EXPECT_TRUE(gone) << prefix;
        if (!gone)
            kill(pid, SIGKILL);
    }
}

} // namespace
