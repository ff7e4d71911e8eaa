// The in-memory console for the tests: the same screen, keys from a script.
#pragma once

// Blank screen (' ' in attribute 7), output position (1,1), no keys, no hooks.
void mem_reset();
// Appends key codes to the script; an extended key is 0 and its scan code.
void mem_type(const char *text);            // plain bytes of a NUL-ended text
void mem_type_key(int code);                // one code 0..255
void mem_type_ext(int scan);                // 0, scan
int mem_keys_left();
// key_waiting reports no key for the next `polls` calls (a key "arrives"
// during the search).
void mem_hold_keys(int polls);
// Number of key_waiting calls since mem_reset.
int mem_polls();
// Number of console_wrote calls since mem_reset: one for every formatted
// write and one for every clrscr.
int mem_writes();
// Called by console_wrote with the screen as the write left it.
extern void (*mem_wrote_hook)();
// Called by key_waiting before it answers, with the screen as it stands.
extern void (*mem_poll_hook)();

// Called by console_exit (status) and by getch when the script has run dry
// (mem_out_of_keys). A test may throw from it to get control back; when it
// is unset or returns, the process exits.
constexpr int mem_out_of_keys = -1;
extern void (*mem_end_hook)(int status);
