// The key decoder, fed what real terminals send.
#include "keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Decodes all of the bytes as the terminal backend does: a key cut short is
// asked again as complete, as after the Esc delay with nothing more coming.
std::vector<int> decode_all(const std::string &bytes, bool utf8 = true)
{
    std::vector<int> codes;
    const unsigned char *p = (const unsigned char *)bytes.data();
    int len = (int)bytes.size();
    while (len > 0) {
        key_codes k = decode_key(p, len, false, utf8);
        // A used of 0 means that the bytes may be the start of a longer key. Nothing more will
        // come here, so the second call makes the decoder settle on what it has.
        if (k.used == 0)
            k = decode_key(p, len, true, utf8);
        // Stops the loop on a bad count: 0 would repeat forever, and more than len would move p
        // past the end of the bytes.
        if (k.used <= 0 || k.used > len) {
            ADD_FAILURE() << "used " << k.used << " of " << len;
            break;
        }
        // n may be 0 for bytes that are taken but dropped, such as a mouse report; p still moves
        // past them.
        for (int i = 0; i < k.n; i++)
            codes.push_back(k.code[i]);
        p += k.used;
        len -= k.used;
    }
    return codes;
}

// The first two fields only name the case in a failure message; the test compares the codes that
// the bytes give.
struct Case {
    const char *terminal;
    const char *key;
    // A std::string rather than a char pointer, since Ctrl-@ sends a zero byte, which would end a
    // C string before it began.
    std::string bytes;
    std::vector<int> codes;
};

// An extended key is delivered as two codes, a 0 and then its scan code, so Up is {0, 72}.
const std::vector<int> ext(int scan) { return {0, scan}; }

// Some literals are split, as in "\x1b" "1", because a hex escape takes in every hex digit after
// it, and \x1b1 would be read as one number. In the xterm sequences the number after the semicolon
// is 1 plus the modifiers: 2 for Shift, 3 for Alt, 5 for Ctrl.
const Case cases[] = {
    // Plain keys, the same everywhere.
    {"any", "Enter (CR)", "\r", {13}},
    {"any", "Enter (LF)", "\n", {13}},
    {"any", "Backspace (DEL)", "\x7f", {8}},
    {"any", "Backspace (^H)", "\b", {8}},
    {"any", "Tab", "\t", {9}},
    {"any", "letters", "aZ~ ", {'a', 'Z', '~', ' '}},
    {"any", "Ctrl-A", "\x01", {1}},
    {"any", "Ctrl-Q", "\x11", {17}},
    {"any", "Ctrl-S", "\x13", {19}},
    {"any", "Ctrl-]", "\x1d", {29}},
    {"any", "Ctrl-@", std::string(1, '\0'), ext(3)},
    {"any", "lone Esc", "\x1b", {27}},
    {"any", "Esc Esc", "\x1b\x1b", {27, 27}},
    {"any", "Esc then Up", "\x1b\x1b[A", {27, 0, 72}},
    // xterm
    {"xterm", "F1", "\x1bOP", ext(59)},
    {"xterm", "F2", "\x1bOQ", ext(60)},
    {"xterm", "F3", "\x1bOR", ext(61)},
    {"xterm", "F4", "\x1bOS", ext(62)},
    {"xterm", "F5", "\x1b[15~", ext(63)},
    {"xterm", "F6", "\x1b[17~", ext(64)},
    {"xterm", "F7", "\x1b[18~", ext(65)},
    {"xterm", "F8", "\x1b[19~", ext(66)},
    {"xterm", "F9", "\x1b[20~", ext(67)},
    {"xterm", "F10", "\x1b[21~", ext(68)},
    {"xterm", "F11", "\x1b[23~", ext(133)},
    {"xterm", "F12", "\x1b[24~", ext(134)},
    {"xterm", "Up", "\x1b[A", ext(72)},
    {"xterm", "Down", "\x1b[B", ext(80)},
    {"xterm", "Right", "\x1b[C", ext(77)},
    {"xterm", "Left", "\x1b[D", ext(75)},
    {"xterm", "Home", "\x1b[H", ext(71)},
    {"xterm", "End", "\x1b[F", ext(79)},
    {"xterm", "Up (application mode)", "\x1bOA", ext(72)},
    {"xterm", "Left (application mode)", "\x1bOD", ext(75)},
    {"xterm", "Home (application mode)", "\x1bOH", ext(71)},
    {"xterm", "End (application mode)", "\x1bOF", ext(79)},
    {"xterm", "Ins", "\x1b[2~", ext(82)},
    {"xterm", "Del", "\x1b[3~", ext(83)},
    {"xterm", "PgUp", "\x1b[5~", ext(73)},
    {"xterm", "PgDn", "\x1b[6~", ext(81)},
    {"xterm", "keypad 5", "\x1b[E", ext(76)},
    {"xterm", "keypad Enter", "\x1bOM", {13}},
    {"xterm", "keypad 7 (application mode)", "\x1bOw", {'7'}},
    {"xterm", "Shift-Tab", "\x1b[Z", ext(15)},
    {"xterm", "Ctrl-Up", "\x1b[1;5A", ext(141)},
    {"xterm", "Shift-Up is Up", "\x1b[1;2A", ext(72)},
    {"xterm", "Alt-Left", "\x1b[1;3D", ext(155)},
    {"xterm", "Alt-keypad 5 means nothing", "\x1b[1;3E", {}},
    {"xterm", "Ctrl-F1", "\x1b[1;5P", ext(94)},
    {"xterm", "Shift-F1", "\x1b[1;2P", ext(84)},
    {"xterm", "Shift-F9", "\x1b[20;2~", ext(92)},
    {"xterm", "Alt-F9", "\x1b[20;3~", ext(112)},
    {"xterm", "Shift-F12", "\x1b[24;2~", ext(136)},
    {"xterm", "Ctrl-F9", "\x1b[20;5~", ext(102)},
    {"xterm", "Ctrl-Del", "\x1b[3;5~", ext(147)},
    {"xterm", "Ctrl-F1, old form", "\x1bO5P", ext(94)},
    {"xterm", "Alt+1 for F1", "\x1b" "1", ext(59)},
    {"xterm", "Alt+9 for F9", "\x1b" "9", ext(67)},
    {"xterm", "Alt+X", "\x1bx", ext(45)},
    {"xterm", "Alt+Q", "\x1bQ", ext(16)},
    {"xterm", "Alt+5", "\x1b" "5", ext(124)},
    {"xterm", "Alt+comma means nothing", "\x1b,a", {'a'}},
    {"xterm", "mouse report dropped", "\x1b[<0;10;5Mq", {'q'}},
    {"xterm", "focus report dropped", "\x1b[I", {}},
    {"xterm", "paste mark dropped", "\x1b[200~x", {'x'}},
    {"xterm", "keys in one read", "\x1b[Ax\x1bOPy", {0, 72, 'x', 0, 59, 'y'}},
    // tmux and screen
    {"tmux", "F1", "\x1bOP", ext(59)},
    {"tmux", "F9", "\x1b[20~", ext(67)},
    {"tmux", "Home", "\x1b[1~", ext(71)},
    {"tmux", "End", "\x1b[4~", ext(79)},
    {"tmux", "Up", "\x1bOA", ext(72)},
    {"tmux", "Del", "\x1b[3~", ext(83)},
    {"tmux", "PgDn", "\x1b[6~", ext(81)},
    // the Linux console
    {"linux", "F1", "\x1b[[A", ext(59)},
    {"linux", "F2", "\x1b[[B", ext(60)},
    {"linux", "F5", "\x1b[[E", ext(63)},
    {"linux", "F6", "\x1b[17~", ext(64)},
    {"linux", "F9", "\x1b[20~", ext(67)},
    {"linux", "F10", "\x1b[21~", ext(68)},
    {"linux", "Home", "\x1b[1~", ext(71)},
    {"linux", "End", "\x1b[4~", ext(79)},
    {"linux", "keypad 5", "\x1b[G", ext(76)},
    {"linux", "Down", "\x1b[B", ext(80)},
    // rxvt
    {"rxvt", "F1", "\x1b[11~", ext(59)},
    {"rxvt", "F4", "\x1b[14~", ext(62)},
    {"rxvt", "Home", "\x1b[7~", ext(71)},
    {"rxvt", "End", "\x1b[8~", ext(79)},
    {"rxvt", "Shift-Up", "\x1b[a", ext(72)},
    {"rxvt", "Ctrl-Del", "\x1b[3^", ext(147)},
    {"rxvt", "Shift-F9", "\x1b[20$", ext(92)},
    {"rxvt", "Ctrl-Up", "\x1bOa", ext(141)},
    // UTF-8: what code page 437 holds arrives as its byte
    {"utf-8", "e acute", "\xc3\xa9", {0x82}},
    {"utf-8", "E acute", "\xc3\x89", {0x90}},
    {"utf-8", "u umlaut", "\xc3\xbc", {0x81}},
    {"utf-8", "sharp s", "\xc3\x9f", {0xE1}},
    {"utf-8", "micro", "\xc2\xb5", {0xE6}},
    {"utf-8", "no-break space", "\xc2\xa0", {0xFF}},
    {"utf-8", "light shade", "\xe2\x96\x91", {0xB0}},
    {"utf-8", "double line", "\xe2\x95\x90", {0xCD}},
    {"utf-8", "smiley", "\xe2\x98\xba", {0x01}},
    {"utf-8", "house", "\xe2\x8c\x82", {0x7F}},
    {"utf-8", "euro sign dropped", "\xe2\x82\xac", {}},
    {"utf-8", "emoji dropped", "\xf0\x9f\x98\x80" "a", {'a'}},
    {"utf-8", "stray continuation dropped", "\x80" "b", {'b'}},
    {"utf-8", "overlong dropped", "\xc0\x80" "c", {'c'}},
    {"utf-8", "surrogate dropped", "\xed\xa0\x80" "d", {'d'}},
    {"utf-8", "cut-off character dropped", "\xc3" "e", {'e'}},
};

TEST(Keys, TerminalSequencesGiveThePcCodes)
{
    // Everything here is decoded as UTF-8, the default of decode_all; the other mode has a test of
    // its own below.
    for (const Case &c : cases)
        EXPECT_EQ(decode_all(c.bytes), c.codes) << c.terminal << " " << c.key;
}

// Bytes that came so far of a longer key never decide it early: the decoder
// waits for the rest (this is what keeps Esc apart from F1).
TEST(Keys, TheStartOfAKeyWaitsForTheRest)
{
    for (const Case &c : cases) {
        // Dropped sequences have no key to wait for, and a single byte has no shorter start to
        // try.
        if (c.codes.empty() || c.bytes.size() < 2)
            continue;
        key_codes whole = decode_key((const unsigned char *)c.bytes.data(), (int)c.bytes.size(), false, true);
        // For example "aZ~ " gives its first letter after one byte, and Esc Esc gives the first
        // Esc, so their shorter starts are rightly decided at once.
        if (whole.used != (int)c.bytes.size())
            continue; // several keys in one read
        // Tries every proper start. For F5, sent as Esc [ 1 5 ~, these are Esc, Esc [, Esc [ 1 and
        // Esc [ 1 5, and each must answer 0 used.
        for (size_t n = 1; n < c.bytes.size(); n++) {
            key_codes k = decode_key((const unsigned char *)c.bytes.data(), (int)n, false, true);
            EXPECT_EQ(k.used, 0) << c.terminal << " " << c.key << ", " << n << " bytes";
        }
    }
}

TEST(Keys, AKeyCutShortIsDecidedWhenNothingMoreComes)
{
    // Each entry is asked twice: first as possibly unfinished, when it must wait, and then as
    // final. Esc O is also the start of F1 (Esc O P), so it becomes Alt+O only the second time.
    struct Cut {
        std::string bytes;
        std::vector<int> codes;
    } cuts[] = {
        {"\x1b", {27}},            // Esc
        {"\x1bO", {0, 24}},        // Alt+O
        {"\x1b[", {}},             // Alt+[
        {"\x1b[1;", {}},           // a sequence cut off
        {"\xe2\x96", {}},          // half a character
    };
    for (const Cut &c : cuts) {
        const unsigned char *p = (const unsigned char *)c.bytes.data();
        int len = (int)c.bytes.size();
        EXPECT_EQ(decode_key(p, len, false, true).used, 0) << len;
        key_codes k = decode_key(p, len, true, true);
        // All the bytes must be taken even when they give no code; whatever was left of Esc [ 1 ;
        // would be read next as typed characters.
        EXPECT_EQ(k.used, len);
        EXPECT_EQ(std::vector<int>(k.code, k.code + k.n), c.codes) << len;
    }
}

TEST(Keys, EndlessSequenceIsDroppedNotWaitedFor)
{
    // No final byte ever comes, and the call says that more may follow. The decoder must still
    // give up after some length, or a caller that waits on 0 would never get past these bytes.
    std::string s = "\x1b[" + std::string(40, '1');
    key_codes k = decode_key((const unsigned char *)s.data(), (int)s.size(), false, true);
    EXPECT_GT(k.used, 0);
    EXPECT_EQ(k.n, 0);
}

// A number too long for any key (the fuzzer's find): dropped whole, and the
// key after it is read as usual.
TEST(Keys, OverlongNumberNamesNoKey)
{
    // Twelve nines do not fit in 32 bits, so the number must not wrap round into that of some key.
    EXPECT_EQ(decode_all("\x1b[" + std::string(12, '9') + "~a", true), (std::vector<int>{'a'}));
    // Only the second sequence is F1. The first has a number that also begins with 11 and must add
    // no codes of its own.
    EXPECT_EQ(decode_all("\x1b[" + std::string(11, '1') + "~\x1b[11~", true), (std::vector<int>{0, 59}));
    // Esc O a by itself is Ctrl-Up in the table above; after this many digits the a has to come
    // out as a plain letter.
    EXPECT_EQ(decode_all("\x1bO" + std::string(300, '1') + "a", true), (std::vector<int>{'a'}));
}

TEST(Keys, WithoutUtf8HighBytesAreDropped)
{
    // The bytes of é are dropped one by one in this mode, neither joined into a character nor
    // passed on as codes.
    EXPECT_EQ(decode_all("\xe9" "a\xc3\xa9", false), (std::vector<int>{'a'}));
    EXPECT_EQ(decode_all("\x1bOP\r", false), (std::vector<int>{0, 59, 13}));
}

// The Windows console reports keys as events: each gives the codes that the
// terminal's bytes of the same key give.
TEST(Keys, ConsoleKeyEventsGiveTheTerminalsCodes)
{
    // vk is the Windows virtual key code, ch the character that came with the event, or 0 for
    // none, and mods the modifier bits.
    struct Event {
        const char *key;
        int vk;
        unsigned ch;
        int mods;
        // What a terminal sends for the same key. The expected codes are decoded from it, not
        // written out; an empty string means that the event must give no code, as for Shift by
        // itself.
        std::string bytes;
    } events[] = {
        {"F1", 0x70, 0, 0, "\x1bOP"},
        {"F9", 0x78, 0, 0, "\x1b[20~"},
        {"Shift-F9", 0x78, 0, mod_shift, "\x1b[20;2~"},
        {"Alt-F1", 0x70, 0, mod_alt, "\x1b[1;3P"},
        {"F12", 0x7B, 0, 0, "\x1b[24~"},
        {"Up", 0x26, 0, 0, "\x1b[A"},
        {"Ctrl-Up", 0x26, 0, mod_ctrl, "\x1b[1;5A"},
        {"Shift-Left", 0x25, 0, mod_shift, "\x1b[1;2D"},
        {"Home", 0x24, 0, 0, "\x1b[H"},
        {"Alt-End", 0x23, 0, mod_alt, "\x1b[1;3F"},
        {"Del", 0x2E, 0, 0, "\x1b[3~"},
        {"PgDn", 0x22, 0, 0, "\x1b[6~"},
        {"keypad 5", 0x0C, 0, 0, "\x1b[E"},
        {"Shift-Tab", 0x09, 9, mod_shift, "\x1b[Z"},
        {"Alt-A", 0x41, 'a', mod_alt, "\x1b" "a"},
        {"Alt-Shift-M", 0x4D, 'M', mod_alt | mod_shift, "\x1b" "M"},
        {"Alt-1", 0x31, '1', mod_alt, "\x1b" "1"},
        {"Alt-9", 0x39, '9', mod_alt, "\x1b" "9"},
        {"Alt-Enter", 0x0D, 13, mod_alt, "\x1b\r"},
        {"Esc", 0x1B, 27, 0, "\x1b"},
        {"Esc without its character", 0x1B, 0, 0, "\x1b"},
        {"Enter", 0x0D, 13, 0, "\r"},
        {"Backspace", 0x08, 8, 0, "\x7f"},
        {"Ctrl-Backspace", 0x08, 127, mod_ctrl, "\x7f"},
        {"Tab", 0x09, 9, 0, "\t"},
        {"Ctrl-A", 0x41, 1, mod_ctrl, "\x01"},
        {"Ctrl-@", 0x32, 0, mod_ctrl, std::string(1, '\0')},
        {"Shift-Q", 0x51, 'Q', mod_shift, "Q"},
        {"AltGr-Q as @", 0x51, '@', mod_ctrl | mod_alt, "@"},
        {"e acute", 0, 0xE9, 0, "\xc3\xa9"},
        {"a character beyond the code page", 0, 0x20AC, 0, "\xe2\x82\xac"},
        {"Shift by itself", 0x10, 0, mod_shift, ""},
        {"Alt by itself", 0x12, 0, mod_alt, ""},
    };
    for (const Event &e : events) {
        key_codes k = decode_console_key(e.vk, e.ch, e.mods);
        // AltGr arrives as Ctrl and Alt together, so the AltGr-Q event must give the '@' it
        // carries and not the code of Alt+Q.
        EXPECT_EQ(std::vector<int>(k.code, k.code + k.n), decode_all(e.bytes)) << e.key;
    }
    // The loop only shows that the two decoders agree. These two fixed results would catch both
    // being wrong in the same way, for instance if neither gave any code.
    key_codes f1 = decode_console_key(0x70, 0, 0), alt_a = decode_console_key(0x41, 'a', mod_alt);
    EXPECT_EQ(std::vector<int>(f1.code, f1.code + f1.n), ext(59));
    EXPECT_EQ(std::vector<int>(alt_a.code, alt_a.code + alt_a.n), ext(30));
}

} // namespace
