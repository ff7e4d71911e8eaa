// Helpers of the solver's in-memory tests: key scripts and screen rows.
#pragma once

#include <string>

// Thrown by the end hook when the program quits (status 0) or the key
// script runs dry (mem_out_of_keys).
struct program_end {
    int status;
};

// Blank screen, no keys, the end hook set to throw program_end.
void start_script();

// Types a script: plain bytes as they stand ("\r" Enter, "\t" Tab, "\b"
// Backspace, "\x1b" Esc), and extended keys by name in braces: {F1} {F9}
// {Home} {Up} {Left} {Right} {End} {Down} {Del}, or {0,N} for scan code N.
void type_keys(const std::string &script);

// The 80 characters of 1-based screen row r, character 0 shown as a blank.
std::string screen_row(int r);
// The same without the trailing blanks.
std::string trimmed_row(int r);
