// Programs in a real terminal, for the end-to-end tests: every terminal is
// a tmux server of its own, on a socket in a directory of its own (never
// the default server: other people run tmux on this machine). Keys go in as
// a user types them and the screen is read back. Every wait ends when what
// it waits for is there, or at a deadline; none lasts a fixed time.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// The longest a single wait may take, and the whole life of a terminal
// (its waits end by then). Both stay below the TIMEOUT of the terminal
// tests in CTest, so that a test that fails still cleans up its server.
constexpr int terminal_wait_ms = 20000;
constexpr int terminal_life_ms = 100000;

struct terminal_setup {
    int cols = 80;
    int rows = 25;
    std::vector<std::string> env; // NAME=value, for what runs in the terminal
};

class terminal {
public:
    // The program at path, started through the launcher by a plain shell
    // (no job control) in the terminal's directory. The shell writes a line
    // first, so that a test can see whether the program cleared it away; it
    // keeps the terminal's settings before and after the program, and the
    // program's exit status, in files; Ctrl-C and Ctrl-\ end the program,
    // not the shell. args: shell words after the program, e.g. "> out.txt".
    explicit terminal(const char *path, const std::string &args = "", const terminal_setup &setup = {});

    // An interactive shell with job control, its prompt "sh> ", HOME the
    // terminal's directory, no start-up files and no history file: bash, or
    // the shell that command starts (e.g. {"dash", "-i"}).
    struct shell_tag {};
    static constexpr shell_tag interactive_shell{};
    explicit terminal(shell_tag, const terminal_setup &setup = {},
                      const std::vector<std::string> &command = {"bash", "--norc", "--noprofile", "-i"});

    ~terminal();
    terminal(const terminal &) = delete;
    terminal &operator=(const terminal &) = delete;

    // What the shell around a program writes before it.
    static constexpr const char *shell_line = "the shell was here";
    static constexpr const char *shell_prompt = "sh> ";

    // The terminal's own directory, and the text of a file in it ("" when
    // there is none).
    const std::string &dir() const { return dir_; }
    std::string file(const std::string &name) const;

    // Input: tmux key names, blank-separated ("Enter", "C-c", "F1"); text
    // typed as it is; a line of text and Enter.
    void keys(const std::string &names);
    void type(const std::string &text);
    void line(const std::string &text);
    void resize(int cols, int rows);

    // The rows of the screen as they show now, without trailing blanks.
    std::vector<std::string> rows();
    // The same as one text, a line feed after each row.
    std::string screen();
    // The whole session, the lines that scrolled off included, wrapped
    // lines joined.
    std::string history();
    // The cursor as "x,y", 0-based.
    std::string cursor();
    // A tmux format of the pane (e.g. "#{alternate_on}").
    std::string pane(const std::string &format);
    // Any other tmux command on this terminal's server; what it writes.
    std::string tmux(const std::vector<std::string> &args);

    // Checks until check() holds; false at the deadline.
    bool wait_until(const std::function<bool()> &check);
    // Until the screen shows text.
    bool wait_for(const std::string &text);
    // Until the session has shown text at least times times (history).
    bool wait_seen(const std::string &text, int times = 1);
    bool wait_for_file(const std::string &name, const std::string &text);

    // The program that has the terminal now: the one the shell started;
    // 0 when there is none by the deadline.
    pid_t program();
    // Until the interactive shell has the terminal again: the program it
    // started has ended or stopped, and can no longer take what is typed.
    bool wait_shell();
    // Until the program waits for a key: the terminal is out of line mode
    // (the program's own mode) and the program sleeps, i.e. in its read. A
    // key typed earlier could meet the line mode and be echoed or edited
    // by the terminal itself.
    bool wait_reading();

    // For a program started by the shell around it: its exit status as the
    // shell reports it (128 + n after signal n), -1 when it has not ended by
    // the deadline; and the terminal's settings (stty -g) before and after.
    int exit_status();
    bool ended() const;
    std::string tty_before() const { return file("before"); }
    std::string tty_after() const { return file("after"); }
    bool tty_restored() const { return !tty_before().empty() && tty_after() == tty_before(); }

    // The terminal goes away: its server ends, and what runs in it gets the
    // hangup. At the end of the test whatever is left is killed.
    void end();

private:
    std::string dir_;
    std::string socket_;
    std::string tty_;      // the pane's terminal device
    pid_t shell_pid_ = 0;  // what the pane runs
    bool pid_file_ = false; // the shell around a program writes its pid
    long long deadline_ms_ = 0;

    void make_dir();
    std::string mark() const; // in the environment of all that runs in the terminal
    void kill_processes();
    void start(const std::vector<std::string> &command, const terminal_setup &setup);
    int wait_ms_left() const;
};
