// The formula evaluator of zylomet, open to the tests, the fuzz target and
// the benchmark, which weigh formulas from strings instead of standard input;
// and the program's loop, which main.cpp runs.
#pragma once

enum { formula_size = 70 }; // 69 characters of text and the zero character

// What the scan of one formula leaves behind.
struct weighing {
    float m_weight;  // weight of everything at depth 0
    int err;         // 1: improper formula
    int parenslevel; // depth at which the scan stopped
};

// A two-digit subscript less one: tens 1 to 9, ones the character '0' to '9'.
int dc(int tens, signed char ones);

// Scans a zero-ended formula of at most 69 characters.
weighing weigh(const char *formula);

// The result lines of a weighing; returns their length. A size of 256 always
// holds them.
int result_text(char *out, int size, const char *formula, weighing w);

// Reads one formula line from standard input, weighs it and writes the result.
void f();

// The program: the welcome text, then formula after formula until Q.
int run_calculator();
