// Turns the bytes that terminals send for keys into the PC's key codes: a
// plain key is one code, a function or cursor key is 0 followed by its scan
// code. Pure: no terminal, no state.
#pragma once

#include "backend.h"

struct key_codes {
    int used;                // bytes taken from the input
    int n;                   // codes: 0 (bytes dropped), 1 or 2 (0, scan code)
    unsigned char code[2];
};

// The key at the start of in[0 .. len), len > 0. used is 0 when the bytes
// are only the beginning of a key: the caller waits a moment for the rest and
// asks again, with complete set once no more bytes came (so a lone Esc is the
// Esc key). utf8: the terminal sends UTF-8; otherwise bytes of 128 and above
// are dropped.
key_codes decode_key(const unsigned char *in, int len, bool complete, bool utf8);

// Modifiers held with a key.
enum { mod_shift = 1, mod_alt = 2, mod_ctrl = 4 };

// A key press as the Windows console reports it: the virtual-key code, the
// UTF-16 character it types (0: none) and the modifiers held. Gives the same
// codes as decode_key gives for the terminal's bytes of that key; used is 0.
key_codes decode_console_key(int vk, unsigned ch, int mods);
