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
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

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
static struct termios saved_tty;
static volatile sig_atomic_t tty_changed;
static volatile sig_atomic_t resumed; // continued after Ctrl-Z

static void restore_tty()
{
    if (tty_changed) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_tty);
        tty_changed = 0;
    }
}

// Every way out goes through here.
[[noreturn]] static void leave(int status)
{
    restore_tty();
    if (fflush(stdout) != 0 || ferror(stdout))
        status = 1;
    exit(status);
}

// Ctrl-C, SIGTERM, SIGHUP, SIGQUIT and a closed output pipe: put the
// terminal back, then end as the signal would have ended us.
static void on_signal(int sig)
{
    restore_tty(); // tcsetattr is async-signal-safe
    signal(sig, SIG_DFL);
    raise(sig);
}

static void catch_signal(int sig, void (*handler)(int), int flags)
{
    struct sigaction old;
    // A signal ignored by whoever started us (nohup, a background job)
    // stays ignored.
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
        return;
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = handler;
    sa.sa_flags = flags;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
}

// Ctrl-Z: the shell gets its terminal back as it was; after fg the read
// goes on in its own mode, unechoed keys at the continue prompt included.
static void on_stop(int sig)
{
    int keep_errno = errno;
    struct termios mode;
    int had_mode = tty_changed && tcgetattr(STDIN_FILENO, &mode) == 0;
    restore_tty();

    signal(sig, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, sig);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(sig); // stopped here until the shell continues us
    catch_signal(sig, on_stop, SA_RESTART);

    if (had_mode) {
        tcsetattr(STDIN_FILENO, TCSANOW, &mode);
        tty_changed = 1;
    }
    resumed = 1;
    errno = keep_errno;
}

static void catch_signals()
{
    static const int sigs[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
    for (int sig : sigs)
        catch_signal(sig, on_signal, 0);
    // A write blocked on a full pipe goes on after fg instead of failing;
    // the waits for a key still return, so the line is drawn afresh.
    catch_signal(SIGTSTP, on_stop, SA_RESTART);
}

// Output that cannot be written (a closed pipe while SIGPIPE is ignored, a
// full disk) ends the program without a word.
static void flush_output()
{
    if (fflush(stdout) != 0)
        leave(1);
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
        fputs("\033[H\033[2J", stdout);
        return;
    }
    const char *clear = tigetstr("clear");
    if (clear != nullptr && clear != (char *)-1) {
        for (const char *p = clear; *p != '\0'; p++) {
            const char *pad_end = p[0] == '$' && p[1] == '<' ? strchr(p, '>') : nullptr;
            if (pad_end != nullptr)
                p = pad_end;
            else
                putchar(*p);
        }
    }
    del_curterm(cur_term);
}

// Called by readline when a signal broke its read: after Ctrl-Z and fg the
// shell has written on the screen, so the line is drawn afresh.
static int redraw_after_stop()
{
    if (resumed) {
        resumed = 0;
        rl_on_new_line();
        rl_forced_update_display();
    }
    return 0;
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
    rl_catch_signals = 0;      // on_signal restores the terminal
    rl_change_environment = 0; // leave LINES and COLUMNS alone
    rl_inhibit_completion = 1; // a formula names no files
    rl_signal_event_hook = redraw_after_stop;
    rl_initialize();
    // Nothing but the line itself may reach the screen.
    rl_variable_bind("enable-bracketed-paste", "off");
    rl_variable_bind("enable-meta-key", "off");
    rl_variable_bind("bell-style", "none"); // keys that cannot act do nothing
    using_history();
}

static void start_console()
{
    tty_in = isatty(STDIN_FILENO);
    tty_out = isatty(STDOUT_FILENO);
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
// The formula from readline. Returns 0 at the end of input.
static int edit_line(char *formula, char *whole)
{
    resumed = 0;
    if (tcgetattr(STDIN_FILENO, &saved_tty) == 0)
        tty_changed = 1;
    // The prompt's last line is on the screen already when it went there.
    rl_already_prompted = tty_out;
    char *line = readline(strrchr(formula_prompt, '\n') + 1);
    restore_tty();
    if (line == nullptr)
        return 0;
    if (line[0] != '\0')
        add_history(line);
    keep_line(formula, line, whole);
    free(line);
    return 1;
}

#endif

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
    struct pollfd p = {STDIN_FILENO, POLLIN, 0};
    for (;;) {
        int r = poll(&p, 1, wait_ms);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return -1;
        unsigned char b;
        ssize_t got = read(STDIN_FILENO, &b, 1);
        if (got < 0 && errno == EINTR)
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
            putchar('\n');
        leave(0);
    }
    weighing w = {0.0f, 1, 0}; // a line not read whole is improper
    if (whole == 'y')
        w = weigh(formula);
    char text[256];
    result_text(text, sizeof text, formula, w);
    fputs(text, stdout);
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
        fputs(text, stdout);

    int inp = 'c';
    while (inp != 'q' && inp != 'Q') {
        fputs(formula_prompt, stdout);
        f();
        fputs(continue_prompt, stdout);
        inp = read_key();
        if (inp == EOF)
            break;
    }
    leave(0);
}
