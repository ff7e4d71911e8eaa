// build/zylomet in a real terminal: a tmux server of the test's own, keys
// sent as a user types them, the screen read back. A shell script around the
// program reports its exit status and whether the terminal settings came back
// as they were.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "shell.h"

namespace {

// Lines without their trailing blanks, as the screen shows them.
std::string trimmed(const std::string &screen)
{
    std::istringstream in(screen);
    std::string line, text;
    while (std::getline(in, line)) {
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + "\n";
    }
    return text;
}

int occurrences(const std::string &text, const std::string &part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

void pause_ms(int ms)
{
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

// redirect: what follows the program on its command line, e.g. "> out.txt".
class terminal {
public:
    explicit terminal(const std::string &redirect = "")
    {
        static int count;
        server = "zylo-" + std::to_string(getpid()) + "-" + std::to_string(count++);
        char pattern[] = "/tmp/zylomet-tty-XXXXXX";
        dir = mkdtemp(pattern);
        std::ofstream script(dir + "/run.sh");
        script << "trap : INT\n"
                  "cd '" << dir << "'\n"
                  "export INPUTRC=/dev/null\n"
                  "saved=$(stty -g)\n"
                  "echo BEFORE-START\n"
                  "sh -c 'echo $$ > pid; exec " LAUNCHER " \"$0\"' '" ZYLOMET_PATH "' " << redirect << "\n"
                  "echo \"rc=$?\"\n"
                  "if [ \"$(stty -g)\" = \"$saved\" ]; then echo TTY-RESTORED; else echo TTY-CHANGED; fi\n"
                  "exec sleep 120\n";
        script.close();
        tmux("new-session -d -s z -x 80 -y 25 'bash " + dir + "/run.sh'");
    }

    // An interactive shell with job control instead of the script.
    struct with_job_control {};
    explicit terminal(with_job_control)
    {
        static int count;
        server = "zylo-job-" + std::to_string(getpid()) + "-" + std::to_string(count++);
        char pattern[] = "/tmp/zylomet-tty-XXXXXX";
        dir = mkdtemp(pattern);
        tmux("new-session -d -s z -x 80 -y 25 "
             "\"env INPUTRC=/dev/null PS1='$ ' bash --norc --noprofile -i\"");
    }

    ~terminal()
    {
        tmux("kill-server");
        system(("rm -rf '" + dir + "'").c_str());
    }

    void keys(const std::string &names) { tmux("send-keys -t z " + names); }
    void type(const std::string &text) { tmux("send-keys -t z -l '" + text + "'"); }

    // The whole session, scrolled-off lines too.
    std::string history() { return trimmed(tmux_output("capture-pane -p -J -S - -t z")); }
    // What the screen shows now.
    std::string screen() { return trimmed(tmux_output("capture-pane -p -t z")); }

    // Polls until text shows count times; false after the limit.
    bool wait_for(const std::string &text, int count = 1)
    {
        for (int waited = 0; waited < 10000; waited += 50) {
            if (occurrences(history(), text) >= count)
                return true;
            pause_ms(50);
        }
        return false;
    }

    bool wait_file(const std::string &name, const std::string &text)
    {
        for (int waited = 0; waited < 10000; waited += 50) {
            if (file(name).find(text) != std::string::npos)
                return true;
            pause_ms(50);
        }
        return false;
    }

    pid_t program() { return file_number(dir + "/pid"); }
    std::string file(const std::string &name)
    {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::string server;
    std::string dir;

    std::string command(const std::string &args)
    {
        return "TERM=xterm tmux -L " + server + " -f /dev/null " + args;
    }
    void tmux(const std::string &args) { system((command(args) + " >/dev/null 2>&1").c_str()); }
    std::string tmux_output(const std::string &args) { return shell_output(command(args) + " 2>/dev/null"); }
    static pid_t file_number(const std::string &path)
    {
        std::ifstream in(path);
        pid_t pid = 0;
        in >> pid;
        return pid;
    }
};

const char formula_prompt[] = "    Enter a chemical formula.";
const char continue_prompt[] = "    Hit any key to continue; hit Q to quit.";

TEST(Terminal, KeysAndLineEditing)
{
    terminal t;
    ASSERT_TRUE(t.wait_for(formula_prompt)) << t.history();
    // The screen was cleared: the welcome text stands on the first row.
    std::string screen = t.screen();
    EXPECT_EQ(screen.find("BEFORE-START"), std::string::npos) << screen;
    EXPECT_EQ(screen.rfind("    WELCOME TO ZYLOMET, THE MOLECULAR WEIGHT CALCULATOR.\n", 0), 0u) << screen;

    // Cursor keys edit the line: HO, Left, 2 gives H2O.
    t.type("HO");
    t.keys("Left");
    t.type("2");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("    The molecular weight of H2O is    18.015 grams/mole.")) << t.history();
    ASSERT_TRUE(t.wait_for(continue_prompt));

    // A plain key: no echo, no Enter needed.
    t.type("x");
    ASSERT_TRUE(t.wait_for(formula_prompt, 2)) << t.history();
    EXPECT_NE(t.history().find(std::string(continue_prompt) + "\n\n" + formula_prompt), std::string::npos)
        << t.history();

    // Up brings back the formula of the last pass.
    t.keys("Up");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("    The molecular weight of H2O is", 2)) << t.history();
    ASSERT_TRUE(t.wait_for(continue_prompt, 2));

    // A cursor key and a function key at the continue prompt: all of their
    // bytes are taken, none reaches the next formula.
    t.keys("Left");
    ASSERT_TRUE(t.wait_for(formula_prompt, 3)) << t.history();
    t.type("CO2");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("    The molecular weight of CO2 is    44.009 grams/mole.")) << t.history();
    ASSERT_TRUE(t.wait_for(continue_prompt, 3));
    t.keys("F5");
    ASSERT_TRUE(t.wait_for(formula_prompt, 4)) << t.history();

    // Home and End (under wine, which takes neither from tmux, Left and
    // Right), Backspace.
    t.type("e2");
    t.keys(ON_WINDOWS ? "Left Left" : "Home");
    t.type("F");
    t.keys(ON_WINDOWS ? "Right Right" : "End");
    t.type("OX");
    t.keys("BSpace");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("    The molecular weight of Fe2O is   127.693 grams/mole.")) << t.history();
    ASSERT_TRUE(t.wait_for(continue_prompt, 4));

    // Ctrl-Q and Ctrl-S go on like any key; they are no flow control here.
    t.keys("C-q");
    ASSERT_TRUE(t.wait_for(formula_prompt, 5)) << t.history();
    t.type("H2");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for(continue_prompt, 5)) << t.history();
    t.keys("C-s");
    ASSERT_TRUE(t.wait_for(formula_prompt, 6)) << t.history();
    t.type("O2");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("    The molecular weight of O2 is    31.998 grams/mole.")) << t.history();
    ASSERT_TRUE(t.wait_for(continue_prompt, 6)) << t.history();

    EXPECT_EQ(t.history().find("Improper"), std::string::npos) << t.history();
    t.type("q");
    ASSERT_TRUE(t.wait_for("rc=0")) << t.history();
    EXPECT_TRUE(t.wait_for("TTY-RESTORED")) << t.history();
}

// The edited line is held to 69 characters like a piped one.
TEST(Terminal, LineLengthThroughTheEditor)
{
    terminal t;
    ASSERT_TRUE(t.wait_for(formula_prompt)) << t.history();
    t.type(std::string(69, 'H'));
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("is    69.552 grams/mole.")) << t.history();
    ASSERT_TRUE(t.wait_for(continue_prompt));
    t.type("c");
    ASSERT_TRUE(t.wait_for(formula_prompt, 2)) << t.history();
    t.type(std::string(70, 'H'));
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("    Improper formula.")) << t.history();
    EXPECT_EQ(occurrences(t.history(), "grams/mole."), 1) << t.history();
}

struct way_out {
    const char *name;
    bool at_continue; // else at the formula prompt
    const char *keys; // tmux key names, or none
    int sig;          // a signal sent to the program, or 0
    const char *rc;
};

void PrintTo(const way_out &w, std::ostream *os)
{
    *os << w.name;
}

class WayOut : public testing::TestWithParam<way_out> {};

// Ended by Ctrl-C: SIGINT, or on Windows STATUS_CONTROL_C_EXIT, whose low
// byte wine gives the shell.
const char *const ctrl_c_rc = ON_WINDOWS ? "rc=58" : "rc=130";

TEST_P(WayOut, RestoresTheTerminal)
{
    const way_out &w = GetParam();
    if (ON_WINDOWS && std::string(w.name) == "EndOfInput")
        GTEST_SKIP() << "wine's line input drops Ctrl-Z, the Windows console's end of input";
    terminal t;
    ASSERT_TRUE(t.wait_for(formula_prompt)) << t.history();
    if (w.at_continue) {
        t.type("H2O");
        t.keys("Enter");
        ASSERT_TRUE(t.wait_for(continue_prompt)) << t.history();
    } else {
        t.type("H2"); // a line being edited
    }
    pause_ms(200); // the program waits in its read
    if (w.keys != nullptr)
        t.keys(w.keys);
    if (w.sig != 0) {
        pid_t pid = t.program();
        ASSERT_GT(pid, 0);
        kill(pid, w.sig);
    }
    ASSERT_TRUE(t.wait_for(w.rc)) << t.history();
    EXPECT_TRUE(t.wait_for("TTY-RESTORED")) << t.history();
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, WayOut,
    testing::Values(way_out{"QuitKey", true, "Q", 0, "rc=0"},
                    way_out{"EndOfInput", false, "BSpace BSpace C-d", 0, "rc=0"},
                    way_out{"CtrlCInFormula", false, "C-c", 0, ctrl_c_rc},
                    way_out{"CtrlCAtContinue", true, "C-c", 0, ctrl_c_rc},
                    way_out{"TermInFormula", false, nullptr, SIGTERM, "rc=143"},
                    way_out{"TermAtContinue", true, nullptr, SIGTERM, "rc=143"},
                    way_out{"HangupInFormula", false, nullptr, SIGHUP, "rc=129"},
                    way_out{"HangupAtContinue", true, nullptr, SIGHUP, "rc=129"}),
    [](const testing::TestParamInfo<way_out> &info) { return std::string(info.param.name); });

// Ctrl-Z and fg, at either read: the shell gets its terminal settings, and
// the read goes on in its own mode afterwards.
TEST(Terminal, StopAndContinue)
{
    if (ON_WINDOWS)
        GTEST_SKIP() << "Windows has no job control";
    terminal t{terminal::with_job_control{}};
    ASSERT_TRUE(t.wait_for("$"));
    t.type(ZYLOMET_PATH);
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for(formula_prompt)) << t.history();
    pause_ms(200);
    t.type("CO");
    t.keys("C-z");
    ASSERT_TRUE(t.wait_for("Stopped")) << t.history();
    t.type("fg");
    t.keys("Enter");
    pause_ms(300);
    t.type("2");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("    The molecular weight of CO2 is    44.009 grams/mole.")) << t.history();
    ASSERT_TRUE(t.wait_for(continue_prompt)) << t.history();
    pause_ms(200);
    t.keys("C-z");
    ASSERT_TRUE(t.wait_for("Stopped", 2)) << t.history();
    t.type("fg");
    t.keys("Enter");
    pause_ms(300);
    t.type("x"); // still one key, unechoed
    ASSERT_TRUE(t.wait_for(formula_prompt, 2)) << t.history();
    std::string h = t.history();
    EXPECT_NE(h.find(std::string(ZYLOMET_PATH) + "\n\n" + formula_prompt), std::string::npos) << h;
}

// Keyboard in, a file out: the editor draws on the terminal, the file gets
// the texts alone.
TEST(Terminal, OutputToAFileHoldsOnlyTheTexts)
{
    terminal t("> out.txt");
    ASSERT_TRUE(t.wait_file("out.txt", formula_prompt));
    pause_ms(200); // the program waits in its read
    t.type("H2O");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_file("out.txt", continue_prompt));
    pause_ms(200);
    t.type("q");
    ASSERT_TRUE(t.wait_for("rc=0")) << t.history();
    EXPECT_TRUE(t.wait_for("TTY-RESTORED")) << t.history();
    // The console's line input echoes where its cursor is: the prompt went
    // to the file.
    EXPECT_NE(t.history().find(ON_WINDOWS ? "\nH2O\n" : "    H2O\n"), std::string::npos) << t.history();
    EXPECT_EQ(t.file("out.txt"),
              "    WELCOME TO ZYLOMET, THE MOLECULAR WEIGHT CALCULATOR.\n\n"
              "    ZYLOMET will accept all chemical formulas with subscripts\n"
              "    up to 99 and up to five levels of parentheses.\n"
              "    Capital letters should be used for the first \n    letter of all element symbols."
              "\n    This program is easiest to use with shift \n    lock on, using shift for lowercase."
              "\n\n    Sample formulas:  H2O, C6H12O6, H2(CO2)3, Fe.\n\n"
              "\n    Enter a chemical formula.\n\n    "
              "\n    The molecular weight of H2O is    18.015 grams/mole.\n"
              "\n    Hit any key to continue; hit Q to quit.\n");
}

} // namespace
