// Runs zylomet with its standard input and output in memory files, for the
// piped-session tests and the benchmark.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>

// The command that starts the program, when it is not run directly (a
// Windows build under wine); words separated by blanks.
#ifndef LAUNCHER
#define LAUNCHER ""
#endif

struct program_run {
    std::string out;
    std::string err;
    int status = -1; // as waitpid gives it; -1: killed after the time limit
};

inline int memory_file(const std::string &bytes)
{
    int fd = memfd_create("zylomet-test", MFD_CLOEXEC);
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

// Waits for the child at most limit_ms, then kills it.
inline int wait_child(pid_t pid, int limit_ms)
{
    int status = 0;
    for (int waited = 0; waited <= limit_ms; waited += 5) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return status;
        struct timespec ts = {0, 5000000};
        nanosleep(&ts, nullptr);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// out_fd: where the program's standard output goes; -1: a memory file.
inline program_run run_program(const char *path, const std::string &input, int out_fd = -1,
                               int limit_ms = 20000, bool ignore_sigpipe = false)
{
    program_run run;
    int in = memory_file(input);
    int out = out_fd >= 0 ? out_fd : memory_file("");
    int err = memory_file("");
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        signal(SIGPIPE, ignore_sigpipe ? SIG_IGN : SIG_DFL);
        if (LAUNCHER[0] != '\0')
            execl("/bin/sh", "sh", "-c", "exec " LAUNCHER " \"$0\"", path, (char *)nullptr);
        else
            execl(path, path, (char *)nullptr);
        _exit(127);
    }
    if (out_fd >= 0)
        close(out_fd);
    run.status = wait_child(pid, limit_ms);
    if (out_fd < 0)
        run.out = file_text(out);
    run.err = file_text(err);
    close(in);
    if (out_fd < 0)
        close(out);
    close(err);
    return run;
}
