// A program run as the foreground job of a pseudo-terminal of its own, the
// way a job-control shell runs it: a session leader holds the terminal and
// waits for the program, which has a process group of its own made the
// terminal's foreground group. Signals then reach it as from the keyboard;
// in particular SIGTSTP stops it (the kernel drops a SIGTSTP to a group that
// has no parent in the session, as under tmux directly).
//
// Also what the race tests judge a try by: the process state in /proc, its
// write calls, whether it is still there, and the terminal modes it left.
#pragma once

#include "program.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <map>
#include <string>

inline long monotonic_us()
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000L + t.tv_nsec / 1000;
}

// Sends first, then second gap_us after it, the gap timed in a tight loop.
inline void signals_apart(pid_t pid, int first, int gap_us, int second)
{
    struct timespec t0, t;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    kill(pid, first);
    do
        clock_gettime(CLOCK_MONOTONIC, &t);
    while ((t.tv_sec - t0.tv_sec) * 1000000000L + (t.tv_nsec - t0.tv_nsec) < gap_us * 1000L);
    kill(pid, second);
}

// Tries per case: normal, or SIGNAL_TRIES from the environment for a long
// run by hand.
inline int signal_tries(int normal)
{
    const char *s = getenv("SIGNAL_TRIES");
    return s != nullptr && atoi(s) > 0 ? atoi(s) : normal;
}

// Failures counted by what happened and the gaps of the try.
struct tally {
    std::map<std::string, int> failures;
    int tries = 0;

    void add(const std::string &failure, const std::string &gaps)
    {
        tries++;
        if (!failure.empty())
            failures[failure + " (" + gaps + ")"]++;
    }
    std::string text() const
    {
        std::string t = std::to_string(tries) + " tries";
        for (const auto &f : failures)
            t += "\n  " + std::to_string(f.second) + " x " + f.first;
        return t;
    }
};

class foreground_job {
public:
    explicit foreground_job(const char *path)
    {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return;
        struct winsize ws = {25, 80, 0, 0};
        ioctl(master, TIOCSWINSZ, &ws);
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        const char *slave_name = ptsname(master);
        int report[2];
        if (slave_name == nullptr || pipe2(report, O_CLOEXEC) != 0)
            return;
        leader = fork();
        if (leader == 0)
            lead(slave_name, path, report[1]);
        close(report[1]);
        status_fd = report[0];
        if (read(status_fd, &program, sizeof program) != (ssize_t)sizeof program)
            program = -1;
    }

    // The whole session goes, the program with whatever it started and the
    // leader, pass or fail; its number is the leader's, which is not reaped
    // before.
    ~foreground_job()
    {
        if (leader > 0) {
            kill_session(leader);
            while (waitpid(leader, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        if (status_fd >= 0)
            close(status_fd);
        if (master >= 0)
            close(master);
    }

    pid_t pid() const { return program; }

    // Reads what the program wrote so far.
    void drain()
    {
        char buf[65536];
        ssize_t n;
        while ((n = read(master, buf, sizeof buf)) > 0)
            out.append(buf, n);
    }
    size_t written()
    {
        drain();
        return out.size();
    }
    bool wait_output(const std::string &text, size_t from = 0, int limit_ms = 5000)
    {
        long end = monotonic_us() + limit_ms * 1000L;
        for (;;) {
            drain();
            if (out.find(text, from) != std::string::npos)
                return true;
            if (monotonic_us() > end)
                return false;
            pause_us(200);
        }
    }
    const std::string &output() const { return out; }

    void type(const std::string &keys)
    {
        if (write(master, keys.data(), keys.size()) < 0) {
        }
    }

    // R, S, T, Z ... as /proc shows it; 0 when gone.
    char state() { return process_state(program); }
    // Write calls so far.
    long write_calls()
    {
        std::string path = "/proc/" + std::to_string(program) + "/io";
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return -1;
        char buf[512];
        ssize_t n = read(fd, buf, sizeof buf - 1);
        close(fd);
        buf[n > 0 ? n : 0] = '\0';
        const char *w = strstr(buf, "syscw: ");
        return w != nullptr ? atol(w + 7) : -1;
    }

    // Waits until the state is s, reading the output meanwhile.
    bool wait_state(char s, int limit_ms = 2000)
    {
        long end = monotonic_us() + limit_ms * 1000L;
        for (;;) {
            drain();
            if (state() == s)
                return true;
            if (monotonic_us() > end)
                return false;
            pause_us(100);
        }
    }
    // Waits until the program has made more write calls than before.
    bool wait_write_calls(long before, int limit_ms = 2000)
    {
        long end = monotonic_us() + limit_ms * 1000L;
        for (;;) {
            drain();
            if (write_calls() > before)
                return true;
            if (monotonic_us() > end)
                return false;
            pause_us(200);
        }
    }

    // Waits for the program's end; its wait status, or -1 when it is still
    // there after the limit.
    int wait_end(int limit_ms = 2000)
    {
        long end = monotonic_us() + limit_ms * 1000L;
        for (;;) {
            drain();
            struct pollfd p = {status_fd, POLLIN, 0};
            if (poll(&p, 1, 1) == 1) {
                int status = -1;
                if (read(status_fd, &status, sizeof status) == (ssize_t)sizeof status)
                    return status;
                return -1;
            }
            if (monotonic_us() > end)
                return -1;
        }
    }

    // The terminal's local modes as the program left them (ICANON, ECHO).
    tcflag_t local_modes()
    {
        struct termios t;
        return tcgetattr(master, &t) == 0 ? t.c_lflag : 0;
    }

private:
    int master = -1;
    int status_fd = -1;
    pid_t leader = -1;
    pid_t program = -1;
    std::string out;

    static void pause_us(long us)
    {
        struct timespec ts = {0, us * 1000};
        nanosleep(&ts, nullptr);
    }

    // In the child: a session of its own on the terminal, like a shell.
    [[noreturn]] void lead(const char *slave_name, const char *path, int report)
    {
        setsid();
        int slave = open(slave_name, O_RDWR);
        if (slave < 0 || ioctl(slave, TIOCSCTTY, 0) != 0)
            _exit(127);
        pid_t child = fork();
        if (child == 0) {
            setpgid(0, 0);
            signal(SIGTTOU, SIG_IGN); // a background group taking the terminal
            tcsetpgrp(slave, getpid());
            for (int sig = 1; sig < NSIG; sig++)
                signal(sig, SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            dup2(slave, 0);
            dup2(slave, 1);
            dup2(slave, 2);
            // The program ends here by a signal or by SIGKILL, never through
            // exit(), so a leak check at exit has nothing to look at; and
            // LeakSanitizer, which stops the exiting program to look, waits
            // for good when a SIGCONT cancels that stop, and these tests send
            // SIGCONTs by the thousand.
            const char *asan = getenv("ASAN_OPTIONS");
            std::string options = std::string(asan != nullptr ? asan : "") + ":detect_leaks=0";
            setenv("ASAN_OPTIONS", options.c_str(), 1);
            setenv("TERM", "xterm", 1);
            setenv("INPUTRC", "/dev/null", 1);
            unsetenv("LINES");
            unsetenv("COLUMNS");
            execl(path, path, (char *)nullptr);
            _exit(127);
        }
        setpgid(child, child);
        if (write(report, &child, sizeof child) < 0)
            _exit(127);
        int status = -1;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (write(report, &status, sizeof status) < 0)
            _exit(127);
        _exit(0);
    }
};
