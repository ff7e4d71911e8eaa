// zylomet: the molecular weight calculator.
//
// One line of text is one formula: element symbols, subscripts up to 99 and
// groups in parentheses nested up to five deep. The scan walks the line once,
// left to right, in 32-bit floats stored step by step, so that the printed
// weights follow single precision exactly.
//
// The console: when standard input is a terminal the formula is read with
// GNU readline and the continue key in non-canonical mode without echo;
// otherwise both come straight from the input bytes. The screen is cleared
// only when standard output is a terminal. On Windows the console's own line
// input reads the formula (windows_console.cpp).
#include "evaluator.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#include "windows_console.h"
#else
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/signalfd.h>
#endif

#include <readline/history.h>
#include <readline/readline.h>
#include <term.h>
#endif

// ---- the element table ----

// How a capital letter begins a symbol.
//   'e'  an element by itself, or the first letter of a pair
//   'p'  only the first letter of a pair
//   'o'  an element by itself; the next character is never looked at
//   'y'  Y, or Yb when a 'b' follows
//   'x'  no element at all
struct letter_row {
    char rule;
    float alone;          // the one-letter element
    const char *seconds;  // second letters of the pairs
    float pair[10];       // their weights, in the same order
};

static const letter_row element_table[26] = {
    /* A */ {'p', 0, "cglmrstu", {227.028f, 107.868f, 26.982f, 243, 39.948f, 74.922f, 210, 196.967f}},
    /* B */ {'e', 10.81f, "aeikr", {137.33f, 9.012f, 208.981f, 247, 79.904f}},
    /* C */ {'e', 12.011f, "adeflmorsu",
             {40.08f, 112.41f, 140.12f, 251, 35.453f, 247, 58.933f, 51.996f, 132.905f, 63.546f}},
    /* D */ {'p', 0, "y", {162.5f}},
    /* E */ {'p', 0, "rsu", {167.26f, 254, 151.96f}},
    /* F */ {'e', 18.998f, "emr", {55.847f, 257, 223}},
    /* G */ {'p', 0, "ade", {69.72f, 157.25f, 72.59f}},
    /* H */ {'e', 1.008f, "efgo", {4.003f, 178.49f, 200.59f, 164.93f}},
    /* I */ {'e', 126.905f, "nr", {114.82f, 192.22f}},
    /* J */ {'x', 0, "", {}},
    /* K */ {'e', 39.098f, "r", {83.8f}},
    /* L */ {'p', 0, "airu", {138.906f, 6.941f, 260, 174.967f}},
    /* M */ {'p', 0, "dgno", {258, 24.305f, 54.938f, 95.94f}},
    /* N */ {'e', 14.007f, "abdeiop", {22.99f, 92.906f, 144.24f, 20.179f, 58.7f, 259, 237.048f}},
    /* O */ {'e', 15.999f, "s", {190.2f}},
    /* P */ {'e', 30.974f, "abdmortu", {231.036f, 207.2f, 106.4f, 145, 209, 140.908f, 195.09f, 244}},
    /* Q */ {'x', 0, "", {}},
    /* R */ {'p', 0, "abehnu", {226.025f, 85.468f, 186.2f, 102.906f, 222, 101.07f}},
    /* S */ {'e', 32.06f, "bceimnr", {121.75f, 44.956f, 78.96f, 28.086f, 150.4f, 118.69f, 87.62f}},
    /* T */ {'p', 0, "abcehilm", {180.948f, 158.925f, 97, 127.6f, 232.038f, 47.9f, 204.37f, 168.934f}},
    /* U */ {'o', 238.029f, "", {}},
    /* V */ {'o', 50.942f, "", {}},
    /* W */ {'o', 183.85f, "", {}},
    /* X */ {'p', 0, "e", {131.3f}},
    /* Y */ {'y', 88.906f, "b", {173.04f}},
    /* Z */ {'p', 0, "nr", {65.38f, 91.22f}},
};

// The multipliers of the one-digit subscripts 3 to 9.
static const float multiplier[7] = {2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f};

static int is_lower(char c) { return c >= 'a' && c <= 'z'; }
static int is_digit(char c) { return c >= '0' && c <= '9'; }

// The weight of the pair of row r and the lower-case letter next; 0 when the
// table has no such pair.
static int pair_weight(const letter_row *r, char next, float *weight)
{
    for (int k = 0; r->seconds[k] != '\0'; k++) {
        if (r->seconds[k] == next) {
            *weight = r->pair[k];
            return 1;
        }
    }
    return 0;
}

// Reads the symbol that begins with the capital letter at formula[*i]. A pair
// takes its second letter too, moving *i on by one. Returns 0 when the
// letters name no element.
static int symbol(const char *formula, int *i, float *weight)
{
    const letter_row *r = &element_table[formula[*i] - 'A'];
    char next = formula[*i + 1];
    int paired = 0;

    switch (r->rule) {
    case 'e':
        if (!is_lower(next)) {
            *weight = r->alone;
            return 1;
        }
        paired = pair_weight(r, next, weight);
        break;
    case 'p':
        paired = is_lower(next) && pair_weight(r, next, weight);
        break;
    case 'o':
        *weight = r->alone;
        return 1;
    case 'y':
        if (next != 'b') {
            *weight = r->alone;
            return 1;
        }
        paired = pair_weight(r, next, weight);
        break;
    default:
        return 0;
    }
    if (paired)
        (*i)++;
    return paired;
}

int dc(int tens, signed char ones)
{
    return 10 * tens + ones - 49;
}

weighing weigh(const char *formula)
{
    int i = 0;
    int err = 0;
    float m_weight = 0.0f;
    int parenslevel = 0;
    float parens[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    float addon = 0.0f; // a subscript first in the line multiplies nothing

    do {
        char c = formula[i];
        if (c == '(') {
            if (parenslevel == 5) {
                err = 1; // no store for a sixth depth
            } else {
                parenslevel++;
                parens[parenslevel - 1] = 0.0f;
                addon = 0.0f;
            }
        } else if (c == ')') {
            if (parenslevel == 0) {
                err = 1; // closes no group
            } else {
                addon = parens[parenslevel - 1];
                parenslevel--;
            }
        } else if (c >= 'A' && c <= 'Z') {
            if (!symbol(formula, &i, &addon))
                err = 1;
        } else if (c >= '1' && c <= '9') {
            int d = c - '0';
            char next = formula[i + 1];
            if (is_digit(next)) {
                addon = addon * dc(d, next);
                i++;
            } else if (d == 1) {
                err = 1;
            } else if (d > 2) {
                addon = addon * multiplier[d - 3];
            }
        } else {
            err = 1;
        }

        if (parenslevel == 0)
            m_weight = m_weight + addon;
        else
            parens[parenslevel - 1] = parens[parenslevel - 1] + addon;
        i++;
    } while (err == 0 && formula[i] != '\0');

    return weighing{m_weight, err, parenslevel};
}

int result_text(char *out, int size, const char *formula, weighing w)
{
    int n = 0;
    if (w.parenslevel != 0)
        n += snprintf(out, size, "\n    Unmatched parentheses.\n");
    if (n >= size)
        return n;
    if (w.err == 1)
        n += snprintf(out + n, size - n, "\n\n    Improper formula.\n");
    else
        n += snprintf(out + n, size - n, "\n    The molecular weight of %s is %9.3f grams/mole.\n",
                      formula, (double)w.m_weight);
    return n;
}

// ---- the console ----

static const char formula_prompt[] = "\n    Enter a chemical formula.\n\n    ";

#ifndef _WIN32
// The bytes of an escape sequence follow its Esc at once; a lone Esc is a
// key of its own.
enum { sequence_wait_ms = 100 };

static int tty_in;        // standard input is a terminal
static int tty_out;       // standard output is a terminal
static FILE *editor_out;  // where readline draws; none: plain line reads
static int editing;       // readline has the line
static struct termios saved_tty;
static int tty_changed;

static void restore_tty()
{
    if (tty_changed) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_tty);
        tty_changed = 0;
    }
}

// ---- signals ----
//
// A handler notes its signal and writes a byte to the wake pipe, which every
// wait of the program polls; the program acts on the signal there, at a
// moment of its own choosing. Ctrl-Z is kept pending instead: the
// terminal's SIGTSTP stays blocked while the program gives the terminal
// back, and the program then stops by unblocking it. A SIGCONT sent before
// that makes the kernel discard the pending stop, and the unblocking does
// nothing: no stop outlives the SIGCONT that should end it.

static int wake_pipe[2] = {-1, -1};
static volatile sig_atomic_t end_signal, resized;
static int stops;          // SIGTSTP was not ignored when the program started
static sigset_t stop_set;  // SIGTSTP alone
static int stop_fd = -1;   // readable while a SIGTSTP is pending; -1 where there is none
// Without such a descriptor, a wait looks for a pending stop this often.
enum { stop_look_ms = 50 };

static void on_signal(int sig)
{
    int keep_errno = errno;
    if (sig == SIGWINCH)
        resized = 1;
    else
        end_signal = sig;
    if (write(wake_pipe[1], "", 1) < 0) {
        // the pipe is full: the program has been woken already
    }
    errno = keep_errno;
}

static void catch_signal(int sig, int flags)
{
    struct sigaction old;
    // A signal ignored by whoever started us (nohup, a background job)
    // stays ignored.
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
        return;
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_signal;
    sa.sa_flags = flags;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
}

static void catch_signals()
{
    if (pipe(wake_pipe) == 0) {
        for (int fd : wake_pipe) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    // Ctrl-C, SIGTERM, SIGHUP, SIGQUIT and a closed output pipe end the
    // program. Without SA_RESTART they also break off a write blocked on a
    // full pipe or a held terminal.
    static const int sigs[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
    for (int sig : sigs)
        catch_signal(sig, 0);
    struct sigaction sa;
    stops = sigaction(SIGTSTP, nullptr, &sa) == 0 && sa.sa_handler != SIG_IGN;
    if (!stops)
        return; // no job control: Ctrl-Z does nothing
    sigemptyset(&stop_set);
    sigaddset(&stop_set, SIGTSTP);
    sigprocmask(SIG_BLOCK, &stop_set, nullptr);
#ifdef __linux__
    stop_fd = signalfd(-1, &stop_set, SFD_NONBLOCK | SFD_CLOEXEC);
#endif
}

static int stop_pending()
{
    sigset_t pending;
    return stops && sigpending(&pending) == 0 && sigismember(&pending, SIGTSTP);
}

// The terminal is put back and the program ends as the signal would have
// ended it.
[[noreturn]] static void end_by_signal(int sig)
{
    restore_tty();
    signal(sig, SIG_DFL);
    raise(sig);
    _exit(128 + sig);
}

// Ctrl-Z: the shell gets its terminal back as it was; after fg the read
// goes on in its own mode, unechoed keys at the continue prompt included,
// and a line being edited is drawn afresh, since the shell has written on
// the screen. A Ctrl-Z between the two sigprocmask calls stops the program
// at once, the terminal being given back still.
static void suspend()
{
    struct termios mode;
    int had_mode = tty_changed && tcgetattr(STDIN_FILENO, &mode) == 0;
    restore_tty();
    int stopping = stop_pending(); // else a SIGCONT has cancelled the stop already
    sigprocmask(SIG_UNBLOCK, &stop_set, nullptr); // stopped here until fg
    sigprocmask(SIG_BLOCK, &stop_set, nullptr);
    if (had_mode) {
        tty_changed = 1;
        tcsetattr(STDIN_FILENO, TCSANOW, &mode);
    }
    if (editing && stopping) {
        rl_on_new_line();
        rl_forced_update_display();
    }
}

static long now_ms()
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

// What the signals asked for; stop_waits: a SIGTSTP is pending.
static void act_on_signals(int stop_waits)
{
    if (end_signal)
        end_by_signal(end_signal);
    if (stop_waits)
        suspend();
    if (resized) {
        resized = 0;
        if (editing)
            rl_resize_terminal();
        else if (editor_out != nullptr)
            rl_reset_screen_size();
    }
}

// Waits until fd is ready for events (POLLIN or POLLOUT), acting on the
// signals meanwhile; 0 when wait_ms (-1: no limit) passes first. A byte in
// the wake pipe is read whenever poll reports it, so that it never holds
// one that nobody will read.
static int wait_for(int fd, short events, int wait_ms)
{
    long end = now_ms() + wait_ms;
    for (;;) {
        long left = wait_ms < 0 ? -1 : end - now_ms();
        if (wait_ms >= 0 && left < 0)
            left = 0;
        int slice = (int)left;
        if (stops && stop_fd < 0 && (slice < 0 || slice > stop_look_ms))
            slice = stop_look_ms;
        struct pollfd p[3] = {{fd, events, 0}, {wake_pipe[0], POLLIN, 0}, {stop_fd, POLLIN, 0}};
        int r = poll(p, 3, slice);
        if (r < 0 && errno != EINTR)
            return 1; // the read or write itself will tell what is wrong
        if (p[1].revents) {
            char drain[64];
            while (read(wake_pipe[0], drain, sizeof drain) > 0) {
            }
        }
        act_on_signals(stop_fd >= 0 ? p[2].revents != 0 : stop_pending());
        if (r > 0 && p[0].revents)
            return 1;
        if (r == 0 && slice == left)
            return 0;
    }
}

// Standard input and output are read and written through buffers of the
// program's own, each read and write after a wait that acts on the signals:
// a full pipe (a pager that does not read) keeps neither a SIGTERM nor a
// Ctrl-Z from being served. A file's reads and writes never wait, so before
// those the signals are only looked at, a pending stop once a millisecond
// (a session from a file to a file makes thousands of writes).
static int regular_in, regular_out; // standard input, output is a file
static long stop_looked_ms;

static void ready_for(int fd, short events, int regular)
{
    if (!regular) {
        wait_for(fd, events, -1);
        return;
    }
    long now = now_ms();
    int look = now != stop_looked_ms;
    stop_looked_ms = now;
    act_on_signals(look && stop_pending());
}

// ---- output ----
//
// Written in pieces that a pipe with room takes without blocking.

static char out_buf[4096];
static size_t out_len;

// Writes the buffer out; 0 when the output cannot be written.
static int write_out()
{
    size_t done = 0;
    while (done < out_len) {
        ready_for(STDOUT_FILENO, POLLOUT, regular_out);
        size_t n = out_len - done < PIPE_BUF ? out_len - done : PIPE_BUF;
        ssize_t w = write(STDOUT_FILENO, out_buf + done, n);
        if (w > 0)
            done += w;
        else if (w < 0 && (errno == EINTR || errno == EAGAIN))
            continue; // the next wait acts on the signal
        else
            break;
    }
    int whole = done == out_len;
    out_len = 0;
    if (!whole && end_signal)
        end_by_signal(end_signal); // a closed pipe's SIGPIPE
    return whole;
}

// Every way out goes through here.
[[noreturn]] static void leave(int status)
{
    restore_tty();
    if (!write_out() || fflush(stdout) != 0 || ferror(stdout))
        status = 1;
    exit(status);
}

// Output that cannot be written (a closed pipe while SIGPIPE is ignored, a
// full disk) ends the program without a word.
static void flush_output()
{
    if (!write_out())
        leave(1);
}

static void put_text(const char *text)
{
    for (; *text != '\0'; text++) {
        if (out_len == sizeof out_buf)
            flush_output();
        out_buf[out_len++] = *text;
    }
}

static void put_char(char c)
{
    char text[2] = {c, '\0'};
    put_text(text);
}

// ---- input ----

static unsigned char in_buf[4096]; // read from standard input, not yet taken
static int in_head, in_len;

// The next input byte, or EOF.
static int input_byte()
{
    while (in_head == in_len) {
        ready_for(STDIN_FILENO, POLLIN, regular_in);
        ssize_t n = read(STDIN_FILENO, in_buf, sizeof in_buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return EOF;
        in_head = 0;
        in_len = (int)n;
    }
    return in_buf[in_head++];
}

// The terminal's own clear sequence; the ANSI one when the terminal is not
// described; nothing when it cannot clear. Padding such as $<50> is left
// out: it would only send a row of zero bytes.
static void clear_terminal()
{
    if (!tty_out)
        return;
    int e = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &e) != 0) {
        put_text("\033[H\033[2J");
        return;
    }
    const char *clear = tigetstr("clear");
    if (clear != nullptr && clear != (char *)-1) {
        for (const char *p = clear; *p != '\0'; p++) {
            const char *pad_end = p[0] == '$' && p[1] == '<' ? strchr(p, '>') : nullptr;
            if (pad_end != nullptr)
                p = pad_end;
            else
                put_char(*p);
        }
    }
    del_curterm(cur_term);
}

// readline's reads, each after a wait has seen the byte there, so that the
// waits are where the signals are acted on. Only a key of several bytes
// typed in parts can leave it waiting here.
static int editor_byte(FILE *)
{
    unsigned char c;
    for (;;) {
        ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n == 1)
            return c;
        if (n < 0 && errno == EINTR) {
            if (end_signal)
                end_by_signal(end_signal);
            continue;
        }
        return EOF;
    }
}

static void start_line_editor()
{
    FILE *out = stdout;
    if (!tty_out) {
        // Standard output goes to a file or pipe: the editor draws on the
        // terminal we read from, so the output holds only the results.
        const char *name = ttyname(STDIN_FILENO);
        int fd = name ? open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC) : -1;
        out = fd >= 0 ? fdopen(fd, "w") : nullptr;
        if (out == nullptr) {
            if (fd >= 0)
                close(fd);
            return;
        }
    }
    editor_out = out;
    rl_readline_name = "zylomet";
    rl_instream = stdin;
    rl_outstream = out;
    rl_catch_signals = 0;      // the program's own handlers, above
    rl_catch_sigwinch = 0;
    rl_change_environment = 0; // leave LINES and COLUMNS alone
    rl_inhibit_completion = 1; // a formula names no files
    rl_getc_function = editor_byte;
    rl_initialize();
    // Nothing but the line itself may reach the screen.
    rl_variable_bind("enable-bracketed-paste", "off");
    rl_variable_bind("enable-meta-key", "off");
    rl_variable_bind("bell-style", "none"); // keys that cannot act do nothing
    using_history();
    // The line is drawn again for the new width; a resize never breaks off
    // readline's writes.
    catch_signal(SIGWINCH, SA_RESTART);
}

static int is_file(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

static void start_console()
{
    tty_in = isatty(STDIN_FILENO);
    tty_out = isatty(STDOUT_FILENO);
    regular_in = is_file(STDIN_FILENO);
    regular_out = is_file(STDOUT_FILENO);
    catch_signals();
    if (tty_in)
        start_line_editor();
}

#else // the Windows console

static int tty_in;       // standard input is the console
static int tty_out;      // standard output is the console
static FILE *editor_out; // none: the console's own line input echoes

static void restore_tty() { line_console_restore(); }

[[noreturn]] static void leave(int status)
{
    restore_tty();
    if (fflush(stdout) != 0 || ferror(stdout))
        status = 1;
    exit(status);
}

static void flush_output()
{
    if (fflush(stdout) != 0)
        leave(1);
}

static void put_text(const char *text) { fputs(text, stdout); }
static void put_char(char c) { putchar(c); }

// The next input byte through stdio, or EOF. A read broken by
// Ctrl-Z and fg goes on.
static int input_byte()
{
    for (;;) {
        int c = getchar();
        if (c != EOF || !ferror(stdin) || errno != EINTR)
            return c;
        clearerr(stdin);
    }
}

static void clear_terminal()
{
    if (tty_out) {
        flush_output();
        line_console_clear();
    }
}

static void start_console() { line_console_start(&tty_in, &tty_out); }
#endif

// Keeps the first 69 bytes of a line; whole becomes 'n' when there were more.
static void keep_line(char *formula, const char *line, char *whole)
{
    size_t n = strlen(line);
    *whole = 'y';
    if (n > formula_size - 1) {
        n = formula_size - 1;
        *whole = 'n';
    }
    memcpy(formula, line, n);
    formula[n] = '\0';
}

#ifndef _WIN32
static char *edited_line; // what readline gave; null at the end of input
static int line_taken;

static void take_line(char *line)
{
    rl_callback_handler_remove();
    edited_line = line;
    line_taken = 1;
}

// The formula from readline, fed a byte at a time. Returns 0 at the end of
// input.
static int edit_line(char *formula, char *whole)
{
    if (tcgetattr(STDIN_FILENO, &saved_tty) == 0)
        tty_changed = 1;
    // The prompt's last line is on the screen already when it went there.
    rl_already_prompted = tty_out;
    line_taken = 0;
    editing = 1;
    rl_callback_handler_install(strrchr(formula_prompt, '\n') + 1, take_line);
    while (!line_taken) {
        wait_for(STDIN_FILENO, POLLIN, -1);
        rl_callback_read_char();
    }
    editing = 0;
    restore_tty();
    char *line = edited_line;
    if (line == nullptr)
        return 0;
    if (line[0] != '\0')
        add_history(line);
    keep_line(formula, line, whole);
    free(line);
    return 1;
}

#endif

// The formula as the next line of the input. A line longer than 69 bytes or
// holding a zero byte was not read whole; its rest is read and dropped.
// Returns 0 when the input ends before a line.
static int plain_line(char *formula, char *whole)
{
    int c;
    int n = 0;
    int got = 0;
    *whole = 'y';
    while ((c = input_byte()) != EOF && c != '\n') {
        got = 1;
        if (c == '\0' || n == formula_size - 1)
            *whole = 'n';
        else
            formula[n++] = (char)c;
    }
    formula[n] = '\0';
    return c == '\n' || got;
}

#ifndef _WIN32
static int read_formula(char *formula, char *whole)
{
    flush_output();
    if (editor_out != nullptr)
        return edit_line(formula, whole);
    return plain_line(formula, whole);
}

// One byte from the terminal, waiting at most wait_ms (-1: for ever);
// -1 on a timeout or at the end of input.
static int tty_byte(int wait_ms)
{
    for (;;) {
        if (!wait_for(STDIN_FILENO, POLLIN, wait_ms))
            return -1;
        unsigned char b;
        ssize_t got = read(STDIN_FILENO, &b, 1);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        return got == 1 ? b : -1;
    }
}

// The rest of a key that began with Esc: cursor and function keys send
// Esc [ ... final, Esc O x, on the Linux console Esc [ [ x, and Alt
// puts one more Esc in front.
static void skip_sequence()
{
    int c = tty_byte(sequence_wait_ms);
    if (c == 0x1b)
        c = tty_byte(sequence_wait_ms);
    if (c == 'O') {
        tty_byte(sequence_wait_ms);
    } else if (c == '[') {
        c = tty_byte(sequence_wait_ms);
        if (c == '[') {
            tty_byte(sequence_wait_ms);
            return;
        }
        for (int k = 0; k < 32 && c >= 0 && !(c >= 0x40 && c <= 0x7e); k++)
            c = tty_byte(sequence_wait_ms);
    }
}

// The continuation bytes of a character typed in UTF-8.
static void skip_utf8(int lead)
{
    int more = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : 1;
    for (int k = 0; k < more; k++)
        if (tty_byte(sequence_wait_ms) < 0)
            return;
}

// One whole key, unechoed, without waiting for Enter.
static int tty_key()
{
    if (tcgetattr(STDIN_FILENO, &saved_tty) != 0)
        return input_byte();
    struct termios raw = saved_tty;
    raw.c_lflag &= ~(ICANON | ECHO);
    raw.c_iflag &= ~IXON; // Ctrl-S and Ctrl-Q are keys like any other here
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tty_changed = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    int c = tty_byte(-1);
    if (c == 0x1b)
        skip_sequence();
    else if (c >= 0xc0)
        skip_utf8(c);
    restore_tty();
    return c < 0 ? EOF : c;
}

// The continue key; EOF at the end of input.
static int read_key()
{
    flush_output();
    if (tty_in)
        return tty_key();
    return input_byte();
}

#else // the Windows console

static int read_formula(char *formula, char *whole)
{
    flush_output();
    if (!tty_in)
        return plain_line(formula, whole);
    char line[256]; // beyond the 69 bytes kept, only "longer" counts
    if (!line_console_read(line, sizeof line))
        return 0;
    keep_line(formula, line, whole);
    return 1;
}

static int read_key()
{
    flush_output();
    if (!tty_in)
        return input_byte();
    int c = line_console_key();
    return c < 0 ? EOF : c;
}
#endif

// ---- the calculator ----

void f()
{
    char formula[formula_size];
    char whole;
    if (!read_formula(formula, &whole)) {
        // The shell's prompt on a line of its own.
        if (editor_out != nullptr)
            fputc('\n', editor_out);
        else if (tty_out)
            put_char('\n');
        leave(0);
    }
    weighing w = {0.0f, 1, 0}; // a line not read whole is improper
    if (whole == 'y')
        w = weigh(formula);
    char text[256];
    result_text(text, sizeof text, formula, w);
    put_text(text);
}

int run_calculator()
{
    static const char *const welcome[] = {
        "    WELCOME TO ZYLOMET, THE MOLECULAR WEIGHT CALCULATOR.\n\n",
        "    ZYLOMET will accept all chemical formulas with subscripts\n",
        "    up to 99 and up to five levels of parentheses.\n",
        "    Capital letters should be used for the first \n    letter of all element symbols.",
        "\n    This program is easiest to use with shift \n    lock on, using shift for lowercase.",
        "\n\n    Sample formulas:  H2O, C6H12O6, H2(CO2)3, Fe.\n\n",
    };
    static const char continue_prompt[] = "\n    Hit any key to continue; hit Q to quit.\n";

    start_console();
    clear_terminal();
    for (const char *text : welcome)
        put_text(text);

    int inp = 'c';
    while (inp != 'q' && inp != 'Q') {
        put_text(formula_prompt);
        f();
        put_text(continue_prompt);
        inp = read_key();
        if (inp == EOF)
            break;
    }
    leave(0);
}
