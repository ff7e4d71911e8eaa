// The console on a real terminal: the demo program run in a tmux of its own.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "shell.h"

namespace {

const char *demo = CONSOLE_DEMO;
const char *tmux_program = TMUX_PROGRAM;

// One tmux server for one test, 80 x 25, a UTF-8 locale, a bash inside.
struct Tmux {
    std::string server;
    std::string dir;
    // All waits of a test end by then, well before CTest's timeout would
    // kill the test and leave the server behind.
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);

    Tmux()
    {
        const ::testing::TestInfo *t = ::testing::UnitTest::GetInstance()->current_test_info();
        server = std::string("console-") + t->name() + "-" + std::to_string(getpid());
        char tmpl[] = "/tmp/console-test-XXXXXX";
        dir = mkdtemp(tmpl) ? tmpl : "/tmp";
        std::string shell = "env LC_ALL=C.UTF-8 PS1='sh> ' HISTFILE=/dev/null HOME=" + dir +
                            " bash --norc --noprofile -i";
        shell_output(tmux("-f /dev/null new-session -d -s t -x 80 -y 25 " + shell_quoted(shell)));
        shell_output(tmux("set-option -g status off"));
    }
    ~Tmux()
    {
        shell_output(tmux("kill-server") + " 2>/dev/null");
        shell_output("rm -rf " + shell_quoted(dir));
    }
    std::string tmux(const std::string &args) const
    {
        return std::string(tmux_program) + " -u -L " + shell_quoted(server) + " " + args;
    }
    void keys(const std::string &k) const { shell_output(tmux("send-keys -t t " + k)); }
    void line(const std::string &text) const { shell_output(tmux("send-keys -t t -l " + shell_quoted(text))); keys("Enter"); }
    std::string screen() const { return shell_output(tmux("capture-pane -p -t t")); }
    // Polls for the text on the screen (or in a file), 10 s at most.
    template <class F> bool wait(F found) const
    {
        auto end = std::min(deadline, std::chrono::steady_clock::now() + std::chrono::seconds(10));
        for (;;) {
            if (found())
                return true;
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    bool wait_for(const std::string &text) const
    {
        return wait([&] { return screen().find(text) != std::string::npos; });
    }
    bool wait_for_file(const std::string &path, const std::string &text) const
    {
        return wait([&] { return read_file(path).find(text) != std::string::npos; });
    }
    // The shell's terminal settings, written to a file.
    std::string stty(const std::string &name) const
    {
        std::string path = dir + "/" + name;
        line("stty -a > " + path + "; echo ok >> " + path + ".done");
        EXPECT_TRUE(wait_for_file(path + ".done", "ok")) << screen();
        return read_file(path);
    }
    // The demo's process, as it shows it, or 0.
    int demo_pid() const
    {
        std::string s = screen();
        size_t at = s.find("\npid ");
        return at == std::string::npos ? 0 : atoi(s.c_str() + at + 5);
    }
    void start_demo() const
    {
        line(std::string(demo) + "; echo EXIT=$?");
        ASSERT_TRUE(wait_for("console demo")) << screen();
    }
};

#define NEED_TMUX()                                                                \
    if (access(tmux_program, X_OK) != 0)                                           \
    GTEST_SKIP() << "no tmux"

TEST(Terminal, DrawsGlyphsReadsKeysAndRestoresTheTerminalOnCtrlC)
{
    NEED_TMUX();
    Tmux t;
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
    t.keys("-l \u00e9");
    EXPECT_TRUE(t.wait_for("key   3: 130\n")) << t.screen();
    t.keys("Escape");
    EXPECT_TRUE(t.wait_for("key   4: 27\n")) << t.screen();
    t.keys("M-1"); // Alt+1 for desktops that keep F1
    EXPECT_TRUE(t.wait_for("key   5: 0 59\n")) << t.screen();

    t.keys("C-c");
    std::string after = t.stty("after");
    EXPECT_EQ(after, before);
    EXPECT_EQ(t.screen().find("console demo"), std::string::npos) << t.screen();
    t.line("echo typed back");
    EXPECT_TRUE(t.wait_for("sh> echo typed back\ntyped back")) << t.screen();
}

// Ctrl-C is served also while the program writes and never reads a key.
TEST(Terminal, CtrlCDuringEndlessOutputRestoresTheTerminal)
{
    NEED_TMUX();
    Tmux t;
    ASSERT_TRUE(t.wait_for("sh>")) << t.screen();
    std::string before = t.stty("before");
    t.start_demo();
    t.keys("e");
    EXPECT_TRUE(t.wait_for("burst line")) << t.screen();
    t.keys("C-c");
    EXPECT_EQ(t.stty("after"), before);
    EXPECT_EQ(t.screen().find("burst line"), std::string::npos) << t.screen();
}

TEST(Terminal, QuitProgramEndsWithStatus0)
{
    NEED_TMUX();
    Tmux t;
    ASSERT_TRUE(t.wait_for("sh>")) << t.screen();
    std::string before = t.stty("before");
    t.start_demo();
    t.keys("q");
    EXPECT_TRUE(t.wait_for("EXIT=0")) << t.screen();
    EXPECT_EQ(t.stty("after"), before);
}

TEST(Terminal, LongBurstIsSentAsFewFrames)
{
    NEED_TMUX();
    Tmux t;
    ASSERT_TRUE(t.wait_for("sh>")) << t.screen();
    t.start_demo();
    std::string log = t.dir + "/sent";
    shell_output(t.tmux("pipe-pane -t t -o " + shell_quoted("cat > " + log)));
    t.keys("b");
    EXPECT_TRUE(t.wait_for("burst line 199999")) << t.screen();
    t.keys("q");
    EXPECT_TRUE(t.wait_for("EXIT=0")) << t.screen();
    shell_output(t.tmux("pipe-pane -t t"));
    struct stat st;
    ASSERT_EQ(stat(log.c_str(), &st), 0);
    // 200000 writes; one frame each would be megabytes.
    EXPECT_LT(st.st_size, 100000) << "bytes sent";
}

TEST(Terminal, SmallWindowShowsANoticeAndTheScreenComesBack)
{
    NEED_TMUX();
    Tmux t;
    ASSERT_TRUE(t.wait_for("sh>")) << t.screen();
    t.start_demo();
    t.keys("x");
    EXPECT_TRUE(t.wait_for("key   0: 120\n")) << t.screen();
    shell_output(t.tmux("resize-window -t t -x 60 -y 20"));
    EXPECT_TRUE(t.wait_for("Please enlarge the window to 80 x 25.")) << t.screen();
    EXPECT_EQ(t.screen().find("console demo"), std::string::npos) << t.screen();
    t.keys("y"); // typed blind: dropped
    shell_output(t.tmux("resize-window -t t -x 100 -y 30"));
    EXPECT_TRUE(t.wait_for("console demo")) << t.screen();
    EXPECT_TRUE(t.wait_for("key   0: 120\n")) << t.screen(); // cells kept
    EXPECT_EQ(t.screen().find("enlarge"), std::string::npos) << t.screen();
    t.keys("z");
    EXPECT_TRUE(t.wait_for("key   1: 122\n")) << t.screen();
}

TEST(Terminal, CtrlZRestoresTheTerminalAndFgRedraws)
{
    NEED_TMUX();
    Tmux t;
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
    t.line("echo STATUS=$?"); // the shell dropped the rest of the line at the stop
    EXPECT_TRUE(t.wait_for("STATUS=0")) << t.screen();
}

TEST(Terminal, UnusableTerminalIsOneLineAndStatus1)
{
    NEED_TMUX();
    Tmux t;
    ASSERT_TRUE(t.wait_for("sh>")) << t.screen();
    t.line("TERM=no-such-terminal " + std::string(demo) + "; echo EXIT=$?");
    EXPECT_TRUE(t.wait_for("console_demo: terminal type \"no-such-terminal\" is unknown to terminfo\nEXIT=1"))
        << t.screen();
    t.line(std::string(demo) + " | cat; echo EXIT=${PIPESTATUS[0]}");
    EXPECT_TRUE(t.wait_for("console_demo: standard output is not a terminal\nEXIT=1")) << t.screen();
}

TEST(Terminal, InputNotATerminalIsOneLineAndStatus1)
{
    std::string out = shell_output("TERM=xterm " + std::string(demo) + " </dev/null 2>&1; echo EXIT=$?");
    EXPECT_EQ(out, "console_demo: standard input is not a terminal\nEXIT=1\n");
}

TEST(Terminal, ColoursAndWithoutUtf8AsciiStandIns)
{
    NEED_TMUX();
    Tmux t;
    ASSERT_TRUE(t.wait_for("sh>")) << t.screen();
    t.start_demo();
    std::string s = shell_output(t.tmux("capture-pane -e -p -t t"));
    // 0x1E yellow on blue, 0x4F white on red, 0x70 black on light grey
    EXPECT_NE(s.find("\x1b[93m\x1b[44mA"), std::string::npos) << s;
    EXPECT_NE(s.find("\x1b[97m\x1b[41mB"), std::string::npos) << s;
    EXPECT_NE(s.find("\x1b[30m\x1b[47mC"), std::string::npos) << s;
    EXPECT_NE(s.find("\n  \xe2\x95\x91 console demo"), std::string::npos) << s; // normal colours: no escapes
    t.keys("q");
    ASSERT_TRUE(t.wait_for("EXIT=0")) << t.screen();
    t.line("clear; LC_ALL=C " + std::string(demo));
    ASSERT_TRUE(t.wait_for("console demo")) << t.screen();
    EXPECT_TRUE(t.wait_for("  +------")) << t.screen();
    EXPECT_TRUE(t.wait_for("  | console demo ? #### ?? 100%")) << t.screen();
    t.keys("-l \u00e9");
    t.keys("a");
    EXPECT_TRUE(t.wait_for("key   0: 97\n")) << t.screen(); // a byte the locale cannot read is dropped
}

TEST(Terminal, SigtermRestoresTheTerminal)
{
    NEED_TMUX();
    Tmux t;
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
TEST(Terminal, EndsWhenTheTerminalGoesAway)
{
    NEED_TMUX();
    for (const char *prefix : {"", "trap '' HUP; "}) {
        Tmux t;
        ASSERT_TRUE(t.wait_for("sh>")) << t.screen();
        t.line(std::string(prefix) + "clear");
        t.start_demo();
        int pid = t.demo_pid();
        ASSERT_GT(pid, 0);
        shell_output(t.tmux("kill-server"));
        bool gone = t.wait([&] {
            std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
            return stat.empty() || stat.find(") Z ") != std::string::npos;
        });
        EXPECT_TRUE(gone) << prefix;
        if (!gone)
            kill(pid, SIGKILL);
    }
}

} // namespace
