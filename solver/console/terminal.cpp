// The console on a real terminal: keys read from the terminal and decoded,
// the page drawn through curses (display.cpp). The program waits in a
// blocking poll; signals only set flags and wake it, and are acted on here,
// outside the handlers.
#include "backend.h"
#include "console.h"
#include "display.h"
#include "keys.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

constexpr int esc_delay_ms = 25;  // a lone Esc is the Esc key after this
constexpr long frame_ms = 16;     // at most about 60 frames a second
constexpr int writes_per_check = 64; // writes between looks at the clock

static bool started;
static bool utf8;
static unsigned char input[256]; // bytes from the terminal not yet decoded
static int input_len;
static unsigned char codes[2];   // the codes of the key being handed out
static int codes_head, codes_len;
static int writes;
static long last_frame;

static int wake_pipe[2];
static volatile sig_atomic_t signalled, end_signal, stop_asked, resized, continued;

static long now_ms()
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

static void frame()
{
    display_draw((const unsigned char *)TextScreen, output_row() - 1, output_col() - 1);
    last_frame = now_ms();
    writes = 0;
}

static void on_signal(int sig)
{
    int saved = errno;
    if (sig == SIGTSTP)
        stop_asked = 1;
    else if (sig == SIGWINCH)
        resized = 1;
    else if (sig == SIGCONT)
        continued = 1;
    else
        end_signal = sig;
    signalled = 1;
    if (write(wake_pipe[1], "", 1) < 0) {
        // the pipe is full: the program has been woken already
    }
    errno = saved;
}

static void catch_signal(int sig)
{
    struct sigaction sa;
    if (sigaction(sig, nullptr, &sa) == 0 && sa.sa_handler == SIG_IGN && sig != SIGWINCH)
        return; // what the shell made the program ignore stays ignored
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART; // the wake pipe ends the wait for a key
    sigaction(sig, &sa, nullptr);
}

[[noreturn]] static void cannot_start(const char *problem)
{
    fprintf(stderr, "%s: %s\n", program_invocation_short_name, problem);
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
    catch_signal(SIGTSTP);
    catch_signal(SIGCONT);
    catch_signal(SIGWINCH);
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

static void suspend()
{
    display_leave();
    signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP); // stops here until fg
    catch_signal(SIGTSTP);
    display_resume();
    follow_size();
}

static void handle_signals()
{
    char drain[64];
    while (read(wake_pipe[0], drain, sizeof drain) > 0) {
    }
    signalled = 0;
    if (end_signal)
        end_by_signal(end_signal);
    bool redraw = false;
    if (stop_asked) {
        stop_asked = 0;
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
        frame();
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
        if (signalled)
            handle_signals();
        struct pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
        int r = poll(p, 2, timeout_ms);
        if (r < 0 && errno != EINTR)
            terminal_gone();
        if (r == 0)
            return 0;
        if (r < 0 || !(p[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)))
            continue; // a signal woke the wait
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
                frame();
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

int key_waiting()
{
    if (signalled)
        handle_signals();
    if (now_ms() - last_frame >= frame_ms)
        frame();
    return next_key(false);
}

void console_wrote()
{
    if (!started)
        return;
    if (signalled)
        handle_signals();
    if (++writes < writes_per_check)
        return;
    writes = 0;
    if (now_ms() - last_frame >= frame_ms)
        frame();
}

void console_start()
{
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
    frame();
}

void console_exit(int status)
{
    if (started) {
        display_leave_cleared();
        started = false;
    }
    exit(status);
}
