// Starting the programs of this build from the tests and the benchmarks,
// and watching them run.
//
// Every program is started through the launcher: nothing in a native
// build; in a cross build, the emulator that runs the build's programs
// (the test build passes its words in PROGRAM_LAUNCHER, each a string
// literal followed by a comma).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "shell.h"

#ifndef PROGRAM_LAUNCHER
#define PROGRAM_LAUNCHER // the benchmarks: native only
#endif
#ifndef ON_WINDOWS
#define ON_WINDOWS 0 // the programs are Windows ones, run under wine
#endif

// The exit status of a program that Ctrl-C ended, as the shell reports it:
// SIGINT's, or for a Windows program the low byte of STATUS_CONTROL_C_EXIT,
// which is what wine hands on.
constexpr int ctrl_c_status = ON_WINDOWS ? 0x3A : 128 + SIGINT;

// The words that start the program at path with the arguments args,
// launcher first; nullptr-ended, for execvp.
inline std::vector<const char *> program_argv(const char *path, const std::vector<std::string> &args = {})
{
    std::vector<const char *> argv = {PROGRAM_LAUNCHER};
    argv.push_back(path);
    for (const std::string &arg : args)
        argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    return argv;
}

// The program at path as the start of a shell command line.
inline std::string program_command(const char *path)
{
    std::string command;
    for (const char *word : program_argv(path)) {
        if (word == nullptr)
            break;
        if (!command.empty())
            command += ' ';
        command += shell_word(word);
    }
    return command;
}

// Checks until check() holds; false once limit_ms have passed without.
inline bool wait_until(const std::function<bool()> &check, int limit_ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    int pause_us = 500;
    for (;;) {
        if (check())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        struct timespec ts = {0, pause_us * 1000L};
        nanosleep(&ts, nullptr);
        if (pause_us < 16000)
            pause_us *= 2;
    }
}

// The fields of /proc/pid/stat after the program's name (which may hold
// blanks and parentheses); "" when there is no such process. Read with
// read(): a process that ends meanwhile makes the read fail, and a stream
// would throw.
inline std::string process_stat(pid_t pid)
{
    std::string path = "/proc/" + std::to_string(pid) + "/stat";
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "";
    char buf[1024];
    ssize_t n = read(fd, buf, sizeof buf - 1);
    close(fd);
    std::string stat(buf, n > 0 ? n : 0);
    size_t name_end = stat.rfind(')');
    return name_end == std::string::npos ? "" : stat.substr(name_end + 1);
}

// The state of process pid as the kernel shows it: 'R' running, 'S'
// sleeping in a wait, 'T' stopped, 'Z' ended but not yet reaped; 0 when
// there is no such process.
inline char process_state(pid_t pid)
{
    std::string fields = process_stat(pid);
    return fields.size() > 1 ? fields[1] : 0;
}

// Bytes waiting in the pipe whose reading end is fd, and what it can hold.
inline int pipe_bytes(int fd)
{
    int n = 0;
    return ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}
inline int pipe_capacity(int fd) { return fcntl(fd, F_GETPIPE_SZ); }

struct program_run {
    std::string out;
    std::string err;
    int status = -1; // as waitpid gives it; -1: killed after the time limit
};

inline int memory_file(const std::string &bytes)
{
    int fd = memfd_create("program-test", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += n;
    }
    lseek(fd, 0, SEEK_SET);
    return fd;
}

inline std::string file_text(int fd)
{
    std::string text;
    char buf[65536];
    lseek(fd, 0, SEEK_SET);
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        text.append(buf, n);
    return text;
}

// Starts the program at path with in, out and err as its standard files;
// the child's pid, or -1. The child leads a process group of its own, with
// its parent outside it: so a stop signal stops it even when the tests run
// in a process group that a shell has left behind (the kernel drops stop
// signals to such an orphaned group).
inline pid_t start_program(const char *path, int in, int out, int err, bool ignore_sigpipe = false,
                           const std::vector<std::string> &args = {})
{
    std::vector<const char *> argv = program_argv(path, args);
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        signal(SIGPIPE, ignore_sigpipe ? SIG_IGN : SIG_DFL);
        execvp(argv[0], (char *const *)argv.data());
        _exit(127);
    }
    return pid;
}

// A pager that does not read: the program's input is a file far longer
// than the pipe its output goes to holds, and this returns once it sleeps
// in a write to that full pipe, or -1 after limit_ms. *pipe_read is the
// pipe's reading end, *input the file; the caller closes both.
inline pid_t start_on_full_pipe(const char *path, const std::string &input_bytes, int *input,
                                int *pipe_read, int limit_ms = 20000)
{
    int fds[2];
    *input = memory_file(input_bytes);
    if (pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    *pipe_read = fds[0];
    pid_t pid = start_program(path, *input, fds[1], 2);
    close(fds[1]);
    if (pid <= 0)
        return -1;
    bool full = wait_until([&] {
        return pipe_bytes(fds[0]) >= pipe_capacity(fds[0]) / 2 && process_state(pid) == 'S';
    }, limit_ms);
    return full ? pid : -1;
}

// Waits for the child to end, at most limit_ms, then kills it; its status
// as waitpid gives it, -1 when it had to be killed.
inline int wait_child(pid_t pid, int limit_ms)
{
    int status = 0;
    if (wait_until([&] { return waitpid(pid, &status, WNOHANG) == pid; }, limit_ms))
        return status;
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// Runs the program at path with its standard input and output in memory
// files. out_fd: where its standard output goes instead; -1: a memory file.
inline program_run run_program(const char *path, const std::string &input, int out_fd = -1,
                               int limit_ms = 20000, bool ignore_sigpipe = false,
                               const std::vector<std::string> &args = {})
{
    program_run run;
    int in = memory_file(input);
    int out = out_fd >= 0 ? out_fd : memory_file("");
    int err = memory_file("");
    pid_t pid = start_program(path, in, out, err, ignore_sigpipe, args);
    if (out_fd >= 0)
        close(out_fd);
    run.status = pid < 0 ? -1 : wait_child(pid, limit_ms);
    if (out_fd < 0)
        run.out = file_text(out);
    run.err = file_text(err);
    close(in);
    if (out_fd < 0)
        close(out);
    close(err);
    return run;
}

// The same with the arguments args.
inline program_run run_program(const char *path, const std::vector<std::string> &args,
                               const std::string &input)
{
    return run_program(path, input, -1, 20000, false, args);
}
