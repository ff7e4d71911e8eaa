// The console on a real terminal: keys read from the terminal and decoded,
// the screen drawn through curses (display.cpp). The program waits in a
// blocking poll; signals only set flags and wake it, and are acted on here,
// outside the handlers.
//
// Ctrl-Z is the exception: the terminal's SIGTSTP is kept blocked, so that it
// stays pending while the program gives the terminal back, and the program
// then stops by unblocking it. A SIGCONT sent at any moment before that makes
// the kernel discard the pending stop and the unblocking does nothing, so
// that no stop outlives the SIGCONT that should end it.
#include "backend.h"
#include "console.h"
#include "display.h"
#include "keys.h"
#include "pacing.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/signalfd.h>
#endif

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

constexpr int esc_delay_ms = 25; // a lone Esc is the Esc key after this

static bool started;
static bool utf8;
static unsigned char input[256]; // bytes from the terminal not yet decoded
static int input_len;
static unsigned char codes[2];   // the codes of the key being handed out
static int codes_head, codes_len;

static int wake_pipe[2];
static volatile sig_atomic_t end_signal, resized, continued; // signals_pending: pacing.h

static bool stops;       // SIGTSTP was not ignored when the program started
static sigset_t stop_set; // SIGTSTP alone
static int stop_fd = -1; // readable while a SIGTSTP is pending; -1 where there is none
// Without such a descriptor, a wait for a key looks for a pending stop this often.
constexpr int stop_look_ms = 50;

#ifdef CLOCK_MONOTONIC_COARSE
static const clockid_t frame_clock = CLOCK_MONOTONIC_COARSE; // cheaper, and fine enough for frames
#else
static const clockid_t frame_clock = CLOCK_MONOTONIC;
#endif

long long backend_clock_ms()
{
    struct timespec t;
    clock_gettime(frame_clock, &t);
    return t.tv_sec * 1000LL + t.tv_nsec / 1000000L;
}

void backend_draw()
{
    display_draw((const unsigned char *)TextScreen, output_row() - 1, output_col() - 1);
}

static void on_signal(int sig)
{
    int saved = errno;
    if (sig == SIGWINCH)
        resized = 1;
    else if (sig == SIGCONT)
        continued = 1;
    else
        end_signal = sig;
    signals_pending = 1;
    if (write(wake_pipe[1], "", 1) < 0) {
        // the pipe is full: the program has been woken already
    }
    errno = saved;
}

// Curses leaves SIGTSTP alone when the program has a handler of its own for
// it. This is that handler; the signal being kept blocked, it never runs.
static void on_stop(int) {}

static void catch_signal(int sig, void (*handler)(int) = on_signal)
{
    struct sigaction sa;
    if (sigaction(sig, nullptr, &sa) == 0 && sa.sa_handler == SIG_IGN && sig != SIGWINCH)
        return; // what the shell made the program ignore stays ignored
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART; // the wake pipe ends the wait for a key
    sigaction(sig, &sa, nullptr);
}

static const char *program_name = "quindrel";

[[noreturn]] static void cannot_start(const char *problem)
{
    fprintf(stderr, "%s: %s\n", program_name, problem);
    exit(1);
}

static const int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

static void catch_signals()
{
    if (pipe(wake_pipe) != 0)
        cannot_start("cannot make a pipe for the signals");
    for (int fd : wake_pipe) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    for (int sig : ending_signals)
        catch_signal(sig);
    catch_signal(SIGCONT);
    catch_signal(SIGWINCH);
    struct sigaction sa;
    stops = sigaction(SIGTSTP, nullptr, &sa) == 0 && sa.sa_handler != SIG_IGN;
    if (!stops)
        return; // no job control: Ctrl-Z does nothing
    sigemptyset(&stop_set);
    sigaddset(&stop_set, SIGTSTP);
    sigprocmask(SIG_BLOCK, &stop_set, nullptr);
    catch_signal(SIGTSTP, on_stop);
#ifdef __linux__
    stop_fd = signalfd(-1, &stop_set, SFD_NONBLOCK | SFD_CLOEXEC);
#endif
}

static bool stop_pending()
{
    sigset_t pending;
    return stops && sigpending(&pending) == 0 && sigismember(&pending, SIGTSTP);
}

static void follow_size()
{
    struct winsize ws;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
        display_resize(ws.ws_row, ws.ws_col);
}

// The terminal is given back and the program ends the way the signal ends
// it, so that the shell sees what happened.
[[noreturn]] static void end_by_signal(int sig)
{
    display_leave();
    signal(sig, SIG_DFL);
    raise(sig);
    _exit(128 + sig);
}

// The pending SIGTSTP stops the program as it is unblocked, unless a
// SIGCONT has discarded it since; either way the program goes on here after.
// A Ctrl-Z before it is blocked again stops the program at once, the
// terminal being given back still.
static void stop_here()
{
    struct sigaction own, stop;
    memset(&stop, 0, sizeof stop);
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &own);
    sigprocmask(SIG_UNBLOCK, &stop_set, nullptr);
    sigprocmask(SIG_BLOCK, &stop_set, nullptr);
    sigaction(SIGTSTP, &own, nullptr);
}

static void suspend()
{
    display_leave();
    stop_here(); // until fg
    display_resume();
    follow_size();
}

static void handle_signals()
{
    // Cleared before the pipe is emptied: a signal from here on sets it
    // again, and its byte is read in the next round.
    signals_pending = 0;
    char drain[64];
    while (read(wake_pipe[0], drain, sizeof drain) > 0) {
    }
    if (end_signal)
        end_by_signal(end_signal);
    bool redraw = false;
    if (stop_pending()) {
        suspend();
        redraw = true;
    }
    if (continued) { // also after a stop by other means than Ctrl-Z
        continued = 0;
        display_resume();
        follow_size();
        redraw = true;
    }
    if (resized) {
        resized = 0;
        follow_size();
        redraw = true;
    }
    if (redraw)
        frame_now();
}

void backend_signals(bool thorough)
{
    if (signals_pending || (thorough && stop_pending()))
        handle_signals();
}

// The terminal has gone away (end of input or a read error): never spin on
// it, end.
[[noreturn]] static void terminal_gone()
{
    display_leave();
    _exit(1);
}

// Reads what the terminal sent, waiting up to timeout_ms (-1: as long as it
// takes). Returns the number of bytes read, 0 when none came in time.
static int fill(int timeout_ms)
{
    if (input_len == (int)sizeof input)
        return 0; // no key is this long: what is there is decided as it stands
    for (;;) {
        if (signals_pending)
            handle_signals();
        int wait_ms = timeout_ms;
        if (stops && stop_fd < 0 && (wait_ms < 0 || wait_ms > stop_look_ms))
            wait_ms = stop_look_ms;
        struct pollfd p[3] = {
            {STDIN_FILENO, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}, {stop_fd, POLLIN, 0}};
        int r = poll(p, 3, wait_ms);
        if (r < 0 && errno != EINTR)
            terminal_gone();
        if (stop_fd >= 0 ? (p[2].revents & POLLIN) != 0 : stop_pending()) {
            handle_signals();
            continue;
        }
        if (r == 0 && wait_ms == timeout_ms)
            return 0;
        if (r <= 0 || !(p[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)))
            continue; // a signal woke the wait, or only a stop was looked for
        ssize_t n = read(STDIN_FILENO, input + input_len, sizeof input - input_len);
        if (n > 0) {
            input_len += (int)n;
            return (int)n;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        terminal_gone();
    }
}

// Decodes the next key into codes[], reading the terminal as needed; with
// wait false only what has arrived counts. True when a key is there.
static bool next_key(bool wait)
{
    while (codes_head == codes_len) {
        if (input_len == 0) {
            if (wait)
                frame_now();
            if (fill(wait ? -1 : 0) == 0)
                return false;
            continue;
        }
        key_codes k = decode_key(input, input_len, false, utf8);
        if (k.used == 0) {
            if (fill(esc_delay_ms) > 0)
                continue;
            k = decode_key(input, input_len, true, utf8);
        }
        input_len -= k.used;
        memmove(input, input + k.used, input_len);
        if (display_too_small())
            continue; // keys typed blind, with the screen not shown, are dropped
        for (int i = 0; i < k.n; i++)
            codes[i] = k.code[i];
        codes_head = 0;
        codes_len = k.n;
    }
    return true;
}

int getch()
{
    next_key(true);
    return codes[codes_head++];
}

bool backend_key_ready() { return next_key(false); }

void console_start(const char *name)
{
    if (name != nullptr && *name != '\0') {
        const char *slash = strrchr(name, '/');
        program_name = slash ? slash + 1 : name;
    }
    if (!isatty(STDIN_FILENO))
        cannot_start("standard input is not a terminal");
    if (!isatty(STDOUT_FILENO))
        cannot_start("standard output is not a terminal");
    // Only the character set: numbers keep their decimal point.
    setlocale(LC_CTYPE, "");
    utf8 = strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    catch_signals();
    if (const char *problem = display_start(utf8))
        cannot_start(problem);
    for (cell &c : TextScreen)
        c = cell{' ', normal_attr};
    set_output_position(1, 1);
    started = true;
    frames_start();
}

void console_exit(int status)
{
    if (started) {
        display_leave_cleared();
        started = false;
        frames_stop();
    }
    exit(status);
}
