#include "terminal.h"

#include "program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef TMUX_PROGRAM
#error "the test build names tmux in TMUX_PROGRAM"
#endif

extern char **environ;

namespace {

long long now_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Runs argv (its first word a path) and gives what it writes on its
// standard output. Variables that name another tmux are left out, so that
// a test started inside tmux talks to its own server only.
std::string run(const std::vector<std::string> &argv)
{
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char *> env;
    for (char **e = environ; *e != nullptr; e++)
        if (strncmp(*e, "TMUX=", 5) != 0 && strncmp(*e, "TMUX_PANE=", 10) != 0)
            env.push_back(*e);
    env.push_back(nullptr);

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return "";
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(out[1], 1);
        dup2(null, 2);
        execve(args[0], args.data(), env.data());
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buf[8192];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            text.append(buf, n);
    close(out[0]);
    int status;
    while (pid > 0 && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return text;
}

std::vector<std::string> trimmed_lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
    }
    return lines;
}

std::string joined(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

int occurrences(const std::string &text, const std::string &part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

// The foreground process group of the terminal that process pid belongs
// to, as the kernel shows it; 0 when unknown.
pid_t terminal_foreground(pid_t pid)
{
    std::istringstream fields(process_stat(pid));
    std::string state;
    long ppid, pgrp, session, tty, tpgid = 0;
    fields >> state >> ppid >> pgrp >> session >> tty >> tpgid;
    return tpgid > 0 ? (pid_t)tpgid : 0;
}

// Whether process pid has the variable entry (NAME=value) in its
// environment.
bool has_entry(pid_t pid, const std::string &entry)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    std::string e;
    while (std::getline(in, e, '\0'))
        if (e == entry)
            return true;
    return false;
}

} // namespace

void terminal::make_dir()
{
    deadline_ms_ = now_ms() + terminal_life_ms;
    std::string tmpl = std::filesystem::temp_directory_path().string() + "/terminal-test-XXXXXX";
    if (mkdtemp(tmpl.data()) == nullptr) {
        perror(tmpl.c_str());
        abort(); // nowhere to put the server's socket
    }
    dir_ = tmpl;
    socket_ = dir_ + "/tmux";
}

terminal::terminal(const char *path, const std::string &args, const terminal_setup &setup)
{
    make_dir();
    pid_file_ = true;
    std::ofstream script(dir_ + "/run.sh");
    script << "cd " << shell_word(dir_) << " || exit 1\n"
           << "echo " << shell_line << "\n"
           << "stty -g > before\n"
           // A trap, not an ignore: the program gets the signals as from a
           // user's shell.
           << "trap : INT QUIT\n"
           << "sh -c 'echo $$ > pid; exec \"$@\"' sh " << program_command(path) << " " << args << "\n"
           << "echo $? > status.new\n"
           << "stty -g > after\n"
           << "mv status.new status\n"
           // The pane, and so the screen, stays until the test ends; a test
           // that dies leaves a server that ends by itself.
           << "exec sleep 600\n";
    script.close();
    start({"/bin/sh", dir_ + "/run.sh"}, setup);
}

terminal::terminal(shell_tag, const terminal_setup &setup, const std::vector<std::string> &command)
{
    make_dir();
    terminal_setup s = setup;
    s.env.insert(s.env.begin(), {std::string("PS1=") + shell_prompt, "HISTFILE=/dev/null", "HOME=" + dir_,
                                 "INPUTRC=/dev/null", "ENV="});
    start(command, s);
}

void terminal::start(const std::vector<std::string> &command, const terminal_setup &setup)
{
    std::vector<std::string> args = {"new-session", "-d", "-s", "test", "-c", dir_,
                                      "-x", std::to_string(setup.cols), "-y", std::to_string(setup.rows),
                                      "-e", mark()};
    for (const std::string &e : setup.env) {
        args.push_back("-e");
        args.push_back(e);
    }
    // More than one word: tmux runs it as it is, with no shell between.
    args.push_back("--");
    args.insert(args.end(), command.begin(), command.end());
    tmux(args);
    std::istringstream pane_info(pane("#{pane_pid} #{pane_tty}"));
    pane_info >> shell_pid_ >> tty_;
}

// Whatever the terminal runs is killed first, then the server ends. A
// hangup would let a program end its own way, and the SIGCONT that the
// kernel sends the terminal's job as the shell in it ends could then land
// in LeakSanitizer's check at the program's exit, which would wait for good.
terminal::~terminal()
{
    kill_processes();
    end();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

std::string terminal::tmux(const std::vector<std::string> &args)
{
    std::vector<std::string> argv = {TMUX_PROGRAM, "-u", "-S", socket_, "-f", "/dev/null"};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv);
}

std::string terminal::file(const std::string &name) const
{
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void terminal::keys(const std::string &names)
{
    std::vector<std::string> args = {"send-keys", "-t", "test"};
    std::istringstream words(names);
    std::string word;
    while (words >> word)
        args.push_back(word);
    tmux(args);
}

void terminal::type(const std::string &text) { tmux({"send-keys", "-t", "test", "-l", "--", text}); }

void terminal::line(const std::string &text)
{
    type(text);
    keys("Enter");
}

void terminal::resize(int cols, int rows)
{
    tmux({"resize-window", "-t", "test", "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

std::vector<std::string> terminal::rows()
{
    return trimmed_lines(tmux({"capture-pane", "-p", "-t", "test"}));
}

std::string terminal::screen() { return joined(rows()); }

std::string terminal::history()
{
    return joined(trimmed_lines(tmux({"capture-pane", "-p", "-J", "-S", "-", "-t", "test"})));
}

std::string terminal::cursor() { return pane("#{cursor_x},#{cursor_y}"); }

std::string terminal::pane(const std::string &format)
{
    std::string s = tmux({"display-message", "-p", "-t", "test", format});
    s.erase(s.find_last_not_of('\n') + 1);
    return s;
}

int terminal::wait_ms_left() const
{
    long long left = deadline_ms_ - now_ms();
    return left < 0 ? 0 : left < terminal_wait_ms ? (int)left : terminal_wait_ms;
}

bool terminal::wait_until(const std::function<bool()> &check) { return ::wait_until(check, wait_ms_left()); }

bool terminal::wait_for(const std::string &text)
{
    return wait_until([&] { return screen().find(text) != std::string::npos; });
}

bool terminal::wait_seen(const std::string &text, int times)
{
    return wait_until([&] { return occurrences(history(), text) >= times; });
}

bool terminal::wait_for_file(const std::string &name, const std::string &text)
{
    return wait_until([&] { return file(name).find(text) != std::string::npos; });
}

pid_t terminal::program()
{
    pid_t pid = 0;
    wait_until([&] {
        if (pid_file_) {
            pid = atoi(file("pid").c_str());
        } else {
            // A job of the interactive shell leads its own process group,
            // which has the terminal while it runs.
            pid_t group = terminal_foreground(shell_pid_);
            pid = group != shell_pid_ ? group : 0;
        }
        return pid > 0;
    });
    return pid;
}

bool terminal::wait_shell()
{
    return wait_until([&] { return terminal_foreground(shell_pid_) == shell_pid_; });
}

bool terminal::wait_reading()
{
    pid_t pid = program();
    if (pid <= 0)
        return false;
    return wait_until([&] {
        int fd = open(tty_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct termios mode;
        bool line_mode = tcgetattr(fd, &mode) != 0 || (mode.c_lflag & ICANON) != 0;
        close(fd);
        return !line_mode && process_state(pid) == 'S';
    });
}

bool terminal::ended() const { return access((dir_ + "/status").c_str(), F_OK) == 0; }

int terminal::exit_status()
{
    if (!wait_until([&] { return ended(); }))
        return -1;
    return atoi(file("status").c_str());
}

void terminal::end() { tmux({"kill-server"}); }

std::string terminal::mark() const { return "TERMINAL_TEST_DIR=" + dir_; }

// The processes of the pane's session that carry this terminal's mark:
// a session of another after the number has been used again has not.
void terminal::kill_processes()
{
    if (shell_pid_ <= 0)
        return;
    ::wait_until([&] {
        bool none = true;
        for (pid_t pid : session_processes(shell_pid_)) {
            if (has_entry(pid, mark())) {
                kill(pid, SIGKILL);
                none = false;
            }
        }
        return none;
    }, terminal_wait_ms);
}
