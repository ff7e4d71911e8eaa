#include "keys.h"

#include "cp437.h"

constexpr int longest_sequence = 32; // longer escape sequences are dropped

static key_codes plain(int used, int code)
{
    return key_codes{used, 1, {(unsigned char)code, 0}};
}

static key_codes extended(int used, int scan)
{
    return key_codes{used, 2, {0, (unsigned char)scan}};
}

static key_codes dropped(int used)
{
    return key_codes{used, 0, {0, 0}};
}

static key_codes incomplete()
{
    return key_codes{0, 0, {0, 0}};
}

// Letter ending ESC [ or ESC O (with no number, or 1 and modifiers).
static int letter_scan(unsigned char c)
{
    switch (c) {
    case 'A': case 'a': return scan_up;
    case 'B': case 'b': return scan_down;
    case 'C': case 'c': return scan_right;
    case 'D': case 'd': return scan_left;
    case 'E': case 'G': return scan_center;
    case 'H': return scan_home;
    case 'F': return scan_end;
    case 'P': return scan_f1;
    case 'Q': return scan_f1 + 1;
    case 'R': return scan_f1 + 2;
    case 'S': return scan_f1 + 3;
    case 'Z': return scan_shift_tab;
    }
    return 0;
}

// Number of ESC [ n ~ (xterm, tmux, screen, the Linux console, rxvt).
static int number_scan(int n)
{
    switch (n) {
    case 1: case 7: return scan_home;
    case 2: return scan_ins;
    case 3: return scan_del;
    case 4: case 8: return scan_end;
    case 5: return scan_pgup;
    case 6: return scan_pgdn;
    case 11: case 12: case 13: case 14: case 15: return scan_f1 + n - 11;
    case 17: case 18: case 19: case 20: case 21: return scan_f1 + n - 12;
    case 23: return scan_f11;
    case 24: return scan_f12;
    }
    return 0;
}

// ESC O x in the keypad's application mode.
static int keypad_char(unsigned char c)
{
    if (c == 'M')
        return 13;
    if (c >= 'j' && c <= 'y')
        return "*+,-./0123456789"[c - 'j'];
    if (c == 'X')
        return '=';
    return 0;
}

// The modifier bits are xterm's second parameter less one.

// Ctrl and Alt codes of the PC's cursor keys (0: none). Shift leaves a
// cursor key as it is.
struct cursor_key {
    int scan, ctrl, alt;
};
static const cursor_key cursor_keys[] = {
    {scan_home, 119, 151}, {scan_up, 141, 152},    {scan_pgup, 132, 153}, {scan_left, 115, 155},
    {scan_center, 143, 0}, {scan_right, 116, 157}, {scan_end, 117, 159},  {scan_down, 145, 160},
    {scan_pgdn, 118, 161}, {scan_ins, 146, 162},   {scan_del, 147, 163},
};

// The PC's scan code of a key held with modifiers (Alt before Ctrl before
// Shift), so that Shift-F9 is not taken for F9; 0 where the PC has none.
static int modified_scan(int scan, int mods)
{
    if (mods == 0)
        return scan;
    if (scan >= scan_f1 && scan <= scan_f10)
        return (mods & mod_alt ? 104 : mods & mod_ctrl ? 94 : 84) + scan - scan_f1;
    if (scan == scan_f11 || scan == scan_f12)
        return (mods & mod_alt ? 139 : mods & mod_ctrl ? 137 : 135) + scan - scan_f11;
    for (const cursor_key &k : cursor_keys)
        if (k.scan == scan)
            return mods & mod_alt ? k.alt : mods & mod_ctrl ? k.ctrl : scan;
    return scan;
}

static key_codes key_or_dropped(int used, int scan)
{
    return scan ? extended(used, scan) : dropped(used);
}

// Reads the digits at in[*i], up to end; an overlong run names no key.
static int read_param(const unsigned char *in, int *i, int end)
{
    int n = 0;
    for (; *i < end && in[*i] >= '0' && in[*i] <= '9'; (*i)++)
        if (n < 1000) // no key number is larger
            n = n * 10 + (in[*i] - '0');
    return n;
}

// ESC [ number ; modifier final. rxvt marks Shift, Ctrl and both with the
// finals $, ^ and @ instead.
static key_codes csi(const unsigned char *in, int len, bool complete)
{
    if (len < 3)
        return complete ? dropped(len) : incomplete();
    if (in[2] == '[') { // Linux console F1 to F5: ESC [ [ A .. E
        if (len < 4)
            return complete ? dropped(len) : incomplete();
        if (in[3] >= 'A' && in[3] <= 'E')
            return extended(4, scan_f1 + in[3] - 'A');
        return dropped(4);
    }
    int k = 2;
    while (k < len && in[k] >= 0x20 && in[k] <= 0x3F && in[k] != '$')
        k++;
    if (k == len)
        return complete || len >= longest_sequence ? dropped(len) : incomplete();
    unsigned char final = in[k];
    int used = k + 1;
    if ((final < 0x40 || final > 0x7E) && final != '$')
        return dropped(k); // not a sequence; the byte starts the next key
    int i = 2;
    int n = read_param(in, &i, k);
    bool has_number = i > 2;
    int mods = 0;
    if (i < k && in[i] == ';') {
        i++;
        int m = read_param(in, &i, k);
        mods = m >= 2 ? (m - 1) & (mod_shift | mod_alt | mod_ctrl) : 0;
    }
    if (i != k)
        return dropped(used); // private sequences (mouse and the like)
    if (final == '~' || final == '^' || final == '$' || final == '@') {
        if (final == '$')
            mods |= mod_shift;
        else if (final == '^')
            mods |= mod_ctrl;
        else if (final == '@')
            mods |= mod_ctrl | mod_shift;
        int scan = number_scan(n);
        return key_or_dropped(used, scan ? modified_scan(scan, mods) : 0);
    }
    int scan = !has_number || n == 1 ? letter_scan(final) : 0;
    return key_or_dropped(used, scan ? modified_scan(scan, mods) : 0);
}

// ESC O [modifier digits] final: cursor keys, F1 to F4, the keypad; rxvt
// sends Ctrl and an arrow as ESC O and a small letter.
static key_codes ss3(const unsigned char *in, int len, bool complete)
{
    int k = 2;
    int m = read_param(in, &k, len);
    if (k >= longest_sequence)
        return dropped(k); // no key has so long a number
    if (k == len) {
        if (!complete)
            return incomplete();
        return len == 2 ? extended(2, 24) : dropped(len); // Alt+O
    }
    if (int ch = keypad_char(in[k]))
        return plain(k + 1, ch);
    int mods = m >= 2 ? (m - 1) & (mod_shift | mod_alt | mod_ctrl) : 0;
    if (in[k] >= 'a' && in[k] <= 'd')
        mods |= mod_ctrl;
    int scan = letter_scan(in[k]);
    return key_or_dropped(k + 1, scan ? modified_scan(scan, mods) : 0);
}

// Alt and a key arrive as ESC and the key. Alt+1 and Alt+9 stand in for F1
// and F9, which desktop terminals often keep for themselves; Alt and a
// letter or digit give the PC's Alt scan codes; the rest means nothing here.
static int alt_scan(unsigned char c)
{
    // The letter rows of the keyboard from scan code 16 on; 0 for the keys
    // between them.
    static const char qwerty[] = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";
    if (c == '1')
        return scan_f1;
    if (c == '9')
        return scan_f1 + 8;
    if (c >= 'A' && c <= 'Z')
        c = (unsigned char)(c - 'A' + 'a');
    for (int i = 0; i < (int)sizeof qwerty - 1; i++)
        if (qwerty[i] && qwerty[i] == c)
            return 16 + i;
    if (c >= '2' && c <= '8')
        return 121 + c - '2';
    if (c == '0')
        return 129;
    if (c == '-')
        return 130;
    if (c == '=')
        return 131;
    return 0;
}

static key_codes escape(const unsigned char *in, int len, bool complete)
{
    if (len == 1)
        return complete ? plain(1, 27) : incomplete();
    if (in[1] == '[')
        return csi(in, len, complete);
    if (in[1] == 'O')
        return ss3(in, len, complete);
    if (in[1] == 27 || in[1] >= 0x80)
        return plain(1, 27); // Esc, and the next byte is a key of its own
    int scan = alt_scan(in[1]);
    return scan ? extended(2, scan) : dropped(2);
}

// One character in UTF-8, given as its code page 437 byte or dropped.
static key_codes utf8_char(const unsigned char *in, int len, bool complete)
{
    int need;
    unsigned u, least;
    if (in[0] >= 0xC2 && in[0] <= 0xDF) {
        need = 1, u = in[0] & 0x1F, least = 0x80;
    } else if (in[0] >= 0xE0 && in[0] <= 0xEF) {
        need = 2, u = in[0] & 0x0F, least = 0x800;
    } else if (in[0] >= 0xF0 && in[0] <= 0xF4) {
        need = 3, u = in[0] & 0x07, least = 0x10000;
    } else {
        return dropped(1);
    }
    for (int k = 1; k <= need; k++) {
        if (k == len)
            return complete ? dropped(len) : incomplete();
        if ((in[k] & 0xC0) != 0x80)
            return dropped(k);
        u = u << 6 | (in[k] & 0x3F);
    }
    if (u < least || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF))
        return dropped(need + 1);
    int b = cp437_from_unicode(u);
    return b < 0 ? dropped(need + 1) : plain(need + 1, b);
}

key_codes decode_key(const unsigned char *in, int len, bool complete, bool utf8)
{
    unsigned char c = in[0];
    if (c == 27)
        return escape(in, len, complete);
    if (c == 0)
        return extended(1, 3); // Ctrl-@, as the PC gives it
    if (c == 8 || c == 127)
        return plain(1, 8);
    if (c == 10 || c == 13)
        return plain(1, 13);
    if (c < 128)
        return plain(1, c);
    return utf8 ? utf8_char(in, len, complete) : dropped(1);
}

// Virtual-key codes of the Windows console's function and cursor keys, with
// the PC scan codes they stand for.
struct virtual_key {
    int vk, scan;
};
static const virtual_key virtual_keys[] = {
    {0x21, scan_pgup}, {0x22, scan_pgdn},   {0x23, scan_end},   {0x24, scan_home},
    {0x25, scan_left}, {0x26, scan_up},     {0x27, scan_right}, {0x28, scan_down},
    {0x2D, scan_ins},  {0x2E, scan_del},    {0x0C, scan_center}, {0x7A, scan_f11},
    {0x7B, scan_f12},
};
constexpr int vk_tab = 0x09, vk_escape = 0x1B, vk_2 = 0x32, vk_f1 = 0x70, vk_f10 = 0x79;

static int virtual_scan(int vk)
{
    if (vk >= vk_f1 && vk <= vk_f10)
        return scan_f1 + vk - vk_f1;
    for (const virtual_key &k : virtual_keys)
        if (k.vk == vk)
            return k.scan;
    return 0;
}

key_codes decode_console_key(int vk, unsigned ch, int mods)
{
    if (vk == vk_escape)
        return plain(0, 27);
    if (int scan = virtual_scan(vk))
        return extended(0, modified_scan(scan, mods));
    if (vk == vk_tab && mods & mod_shift)
        return extended(0, scan_shift_tab);
    // Ctrl with Alt is AltGr, which types characters.
    if (mods & mod_alt && !(mods & mod_ctrl)) {
        int scan = ch > 0 && ch < 128 ? alt_scan((unsigned char)ch) : 0;
        return scan ? extended(0, scan) : dropped(0);
    }
    if (ch == 0 && vk == vk_2 && mods & mod_ctrl)
        return extended(0, 3); // Ctrl-@
    if (ch == 0)
        return dropped(0); // Shift, Ctrl, Alt by themselves and the like
    if (ch < 128) {
        unsigned char b = (unsigned char)ch;
        key_codes k = decode_key(&b, 1, true, false);
        k.used = 0;
        return k;
    }
    int b = cp437_from_unicode(ch);
    return b < 0 ? dropped(0) : plain(0, b);
}
