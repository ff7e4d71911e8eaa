#include "display.h"

#include "cp437.h"

#define NCURSES_WIDECHAR 1 // cchar_t and the wide calls
#include <curses.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

constexpr int rows = 25;
constexpr int cols = 80;
constexpr unsigned char normal_attr = 7;

static bool glyphs;      // UTF-8: the code page's own glyphs
static bool colour;
static short pair_of[128]; // attribute without blink -> colour pair, 0 = none yet
static short pairs_used;
static unsigned char shown[rows * cols * 2]; // the page as last drawn
static bool shown_valid;
static bool too_small;
static bool left;

// The PC's colour numbers (blue 1, red 4) in curses' order (red 1, blue 4).
static const short pc_colour[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                   COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

static void set_modes()
{
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    typeahead(-1); // never cut a frame short for waiting keys
    // Keys exactly as typed: Ctrl-S and Ctrl-Q, Ctrl-V and Ctrl-O arrive as
    // codes, CR stays CR. The signals of Ctrl-C, Ctrl-Z and Ctrl-\ stay.
    struct termios t;
    if (tcgetattr(STDIN_FILENO, &t) == 0) {
        t.c_iflag &= ~(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP);
        t.c_lflag &= ~(ICANON | ECHO | IEXTEN);
        t.c_lflag |= ISIG;
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &t);
    }
    def_prog_mode();
}

static bool has_cap(const char *name)
{
    char *s = tigetstr(name);
    return s != nullptr && s != (char *)-1;
}

const char *display_start(bool utf8)
{
    static char problem[160];
    const char *term = getenv("TERM");
    if (term == nullptr || *term == 0)
        return "TERM is not set, so the terminal type is unknown";
    int err;
    if (setupterm(term, STDOUT_FILENO, &err) != OK) { // asked first: newterm would leak
        snprintf(problem, sizeof problem, "terminal type \"%.60s\" is unknown to terminfo", term);
        return problem;
    }
    del_curterm(cur_term);
    if (newterm(term, stdout, stdin) == nullptr) {
        snprintf(problem, sizeof problem, "terminal type \"%.60s\" cannot be used", term);
        return problem;
    }
    if (!has_cap("cup")) {
        endwin();
        snprintf(problem, sizeof problem, "terminal type \"%.60s\" cannot place the cursor", term);
        return problem;
    }
    glyphs = utf8;
    set_modes();
    if (has_colors() && start_color() == OK) {
        use_default_colors();
        colour = true;
    }
    curs_set(1);
    display_resize(LINES, COLS);
    return nullptr;
}

static attr_t cell_attrs(unsigned char a, short *pair)
{
    *pair = 0;
    attr_t at = a & 0x80 ? A_BLINK : A_NORMAL;
    a &= 0x7F;
    if (a == normal_attr)
        return at; // the terminal's own colours
    int fg = a & 15, bg = a >> 4;
    if (fg & 8 && (!colour || COLORS < 16))
        at |= A_BOLD; // bright as bold where there are only 8 colours
    if (!colour)
        return bg ? at | A_REVERSE : at;
    if (pair_of[a] == 0 && pairs_used + 1 < COLOR_PAIRS) {
        short f = pc_colour[fg & 7];
        if (fg & 8 && COLORS >= 16)
            f = (short)(f + 8);
        pairs_used++;
        init_pair(pairs_used, f, pc_colour[bg]);
        pair_of[a] = pairs_used;
    }
    *pair = pair_of[a];
    return at;
}

static void put_cell(int r, int c, unsigned char ch, unsigned char a)
{
    wchar_t wc[2] = {(wchar_t)(glyphs ? cp437_unicode(ch) : (unsigned char)cp437_ascii(ch)), 0};
    short pair;
    attr_t at = cell_attrs(a, &pair);
    cchar_t cc;
    setcchar(&cc, wc, at, pair, nullptr);
    mvwadd_wch(stdscr, r, c, &cc);
}

void display_draw(const unsigned char *page, int row, int col)
{
    if (left) { // back from a suspension
        reset_prog_mode();
        clearok(curscr, TRUE);
        left = false;
    }
    if (too_small) {
        refresh();
        return;
    }
    for (int i = 0; i < rows * cols; i++) {
        const unsigned char *p = page + 2 * i;
        if (shown_valid && p[0] == shown[2 * i] && p[1] == shown[2 * i + 1])
            continue;
        put_cell(i / cols, i % cols, p[0], p[1]);
        shown[2 * i] = p[0];
        shown[2 * i + 1] = p[1];
    }
    shown_valid = true;
    move(row, col);
    refresh();
}

void display_resize(int r, int c)
{
    if (r != LINES || c != COLS)
        resizeterm(r, c);
    too_small = LINES < rows || COLS < cols;
    shown_valid = false;
    clear();
    if (too_small)
        mvaddstr(0, 0, "Please enlarge the window to 80 x 25.");
}

bool display_too_small() { return too_small; }

void display_leave()
{
    if (!left && !isendwin())
        endwin();
    left = true;
}

void display_leave_cleared()
{
    display_leave();
    // The terminal's alternate screen gives the shell's old screen back; the
    // program's way out leaves a blank one, the cursor at the top-left.
    if (has_cap("clear")) {
        putp(tigetstr("clear"));
        fflush(stdout);
    }
}

void display_resume()
{
    left = true;
    shown_valid = false;
}
