// zylomet-weigh: zylomet's weights on the command line. Each operand, or
// else each line of standard input, is one formula, weighed by zylomet's own
// evaluator, and gives one row: the formula and its weight or its
// diagnosis, for people or as TSV, CSV or JSON; with --percent a row for
// each of its elements instead. Options are read with getopt_long.
#include "evaluator.h"

#include <errno.h>
#include <getopt.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

static const char program[] = "zylomet-weigh";

enum format { human, tsv, csv, json };

// ---- output ----
//
// Through a buffer of our own: a million rows are a million small writes.

static char out_buf[1 << 16];
static size_t out_len;
static int out_failed;

static void flush_out()
{
    if (out_len > 0 && fwrite(out_buf, 1, out_len, stdout) != out_len)
        out_failed = 1;
    out_len = 0;
}

static void put(const char *text, size_t n)
{
    if (out_len + n > sizeof out_buf) {
        flush_out();
        if (n > sizeof out_buf) {
            if (fwrite(text, 1, n, stdout) != n)
                out_failed = 1;
            return;
        }
    }
    memcpy(out_buf + out_len, text, n);
    out_len += n;
}

static void put(const char *text) { put(text, strlen(text)); }

static void put_byte(char c)
{
    if (out_len == sizeof out_buf)
        flush_out();
    out_buf[out_len++] = c;
}

// ---- fields ----

// For people: printable ASCII as it is, a backslash and every other byte as
// \\ and \xNN, so that no byte of a formula reaches the terminal raw.
static void put_shown(const char *s, size_t n)
{
    static const char hex[] = "0123456789abcdef";
    for (size_t k = 0; k < n; k++) {
        size_t run = k;
        while (run < n && s[run] >= 0x20 && s[run] < 0x7f && s[run] != '\\')
            run++;
        put(s + k, run - k);
        if ((k = run) == n)
            break;
        unsigned char c = (unsigned char)s[k];
        if (c == '\\') {
            put("\\\\", 2);
        } else {
            char e[4] = {'\\', 'x', hex[c >> 4], hex[c & 15]};
            put(e, 4);
        }
    }
}

// TSV: the tab, the line ends, the zero byte and the backslash escaped as
// \t \n \r \0 \\, every other byte as it is.
static void put_tsv(const char *s, size_t n)
{
    for (size_t k = 0; k < n; k++) {
        size_t run = k;
        while (run < n && s[run] != '\t' && s[run] != '\n' && s[run] != '\r' && s[run] != '\0'
               && s[run] != '\\')
            run++;
        put(s + k, run - k);
        if ((k = run) == n)
            break;
        // clang-format off
        switch (s[k]) {
        case '\t': put("\\t", 2); break;
        case '\n': put("\\n", 2); break;
        case '\r': put("\\r", 2); break;
        case '\0': put("\\0", 2); break;
        case '\\': put("\\\\", 2); break;
        default: put_byte(s[k]);
        }
        // clang-format on
    }
}

// CSV (RFC 4180): a field holding a comma, a quote or a control byte, or
// beginning or ending with a blank, goes in quotes, its quotes doubled; the
// bytes stay as they are.
static void put_csv(const char *s, size_t n)
{
    int quote = n > 0 && (s[0] == ' ' || s[n - 1] == ' ');
    for (size_t k = 0; k < n && !quote; k++) {
        unsigned char c = (unsigned char)s[k];
        quote = c == ',' || c == '"' || c < 0x20 || c == 0x7f;
    }
    if (!quote) {
        put(s, n);
        return;
    }
    put_byte('"');
    for (size_t k = 0; k < n; k++) {
        if (s[k] == '"')
            put_byte('"');
        put_byte(s[k]);
    }
    put_byte('"');
}

// The length of the UTF-8 character at s (at most n bytes), 0 when the
// bytes there are no well-formed UTF-8: overlong forms, surrogates and
// values beyond U+10FFFF are not.
static size_t utf8_length(const unsigned char *s, size_t n)
{
    unsigned char c = s[0];
    size_t len;
    unsigned char lo = 0x80, hi = 0xbf; // the range of the second byte
    if (c < 0x80)
        return 1;
    if (c >= 0xc2 && c <= 0xdf) {
        len = 2;
    } else if (c >= 0xe0 && c <= 0xef) {
        len = 3;
        if (c == 0xe0)
            lo = 0xa0;
        if (c == 0xed)
            hi = 0x9f;
    } else if (c >= 0xf0 && c <= 0xf4) {
        len = 4;
        if (c == 0xf0)
            lo = 0x90;
        if (c == 0xf4)
            hi = 0x8f;
    } else {
        return 0;
    }
    if (n < len || s[1] < lo || s[1] > hi)
        return 0;
    for (size_t k = 2; k < len; k++)
        if (s[k] < 0x80 || s[k] > 0xbf)
            return 0;
    return len;
}

// A JSON string: well-formed UTF-8 as it is, the quote, the backslash and
// the control bytes escaped, and each byte that is no UTF-8 as U+FFFD (JSON
// is Unicode text; TSV and CSV keep such bytes).
static void put_json(const char *s, size_t n)
{
    static const char hex[] = "0123456789abcdef";
    const unsigned char *u = (const unsigned char *)s;
    put_byte('"');
    for (size_t k = 0; k < n;) {
        size_t run = k;
        while (run < n && u[run] >= 0x20 && u[run] < 0x7f && u[run] != '"' && u[run] != '\\')
            run++;
        put(s + k, run - k);
        if ((k = run) == n)
            break;
        unsigned char c = u[k];
        size_t len = utf8_length(u + k, n - k);
        if (len == 0) {
            put("\\ufffd", 6);
            k++;
            continue;
        }
        if (c == '"' || c == '\\') {
            put_byte('\\');
            put_byte((char)c);
        } else if (c == '\n') {
            put("\\n", 2);
        } else if (c == '\r') {
            put("\\r", 2);
        } else if (c == '\t') {
            put("\\t", 2);
        } else if (c < 0x20 || c == 0x7f) {
            char e[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
            put(e, 6);
        } else {
            put(s + k, len);
        }
        k += len;
    }
    put_byte('"');
}

static void put_field(format f, const char *s, size_t n)
{
    // clang-format off
    switch (f) {
    case human: put_shown(s, n); break;
    case tsv: put_tsv(s, n); break;
    case csv: put_csv(s, n); break;
    case json: put_json(s, n); break;
    }
    // clang-format on
}

// ---- rows ----
//
// A row is a list of columns; a value left empty is nothing in TSV and CSV
// and null in JSON, where a number goes as a number.

enum { most_columns = 5 };

struct column {
    const char *text; // null: empty
    size_t length;
    int number; // JSON: a number, not a string
};

struct row {
    column col[most_columns];
    int columns;
};

static void add(row *r, const char *text, size_t length, int number)
{
    r->col[r->columns++] = column{text, length, number};
}

static void add(row *r, const char *text, int number)
{
    add(r, text, text != nullptr ? strlen(text) : 0, number);
}

static long rows_written;

// The columns of the two kinds of row, in their order.
static const char *const weight_columns[] = {"formula", "weight", "diagnosis", nullptr};
static const char *const percent_columns[] = {"formula", "element",   "count",
                                              "percent", "diagnosis", nullptr};

static void put_header(format f, const char *const *names)
{
    if (f == tsv || f == csv) {
        for (int k = 0; names[k] != nullptr; k++) {
            if (k > 0)
                put_byte(f == tsv ? '\t' : ',');
            put(names[k]);
        }
        put_byte('\n');
    } else if (f == json) {
        put("[\n");
    }
}

// A row, its columns named by names (JSON).
static void put_row(format f, const char *const *names, const row &r)
{
    if (f == json) {
        put(rows_written > 0 ? ",\n{" : "{");
        for (int k = 0; k < r.columns; k++) {
            const column &c = r.col[k];
            if (k > 0)
                put_byte(',');
            put_byte('"');
            put(names[k]); // plain ASCII
            put("\":", 2);
            if (c.text == nullptr)
                put("null", 4);
            else if (c.number)
                put(c.text, c.length);
            else
                put_json(c.text, c.length);
        }
        put_byte('}');
    } else {
        // for people: the fields that have a value, two blanks apart
        int first = 1;
        for (int k = 0; k < r.columns; k++) {
            const column &c = r.col[k];
            if (f == human && c.text == nullptr)
                continue;
            if (!first)
                f == human ? put("  ", 2) : put_byte(f == tsv ? '\t' : ',');
            first = 0;
            if (c.text != nullptr)
                put_field(f, c.text, c.length);
        }
        put_byte('\n');
    }
    rows_written++;
}

static void put_end(format f)
{
    if (f == json)
        put(rows_written > 0 ? "\n]\n" : "]\n");
}

// A count of atoms, a whole number: exact as an integer below 2^53.
static void count_text(char *out, int size, double count)
{
    if (count >= 9007199254740992.0) {
        snprintf(out, size, "%.0f", count);
        return;
    }
    char digits[20];
    int n = 0;
    for (unsigned long long v = (unsigned long long)count; n == 0 || v > 0; v /= 10)
        digits[n++] = (char)('0' + v % 10);
    for (int k = 0; k < n; k++)
        out[k] = digits[n - 1 - k];
    out[n] = '\0';
}

// One formula: its row, or with percent its rows. Returns 1 when it had a
// diagnosis.
static int weigh_formula(format f, int percent, const char *line, size_t length)
{
    composition c;
    weighing w = weigh_line(line, length, percent ? &c : nullptr);
    const char *diagnosis = diagnosis_text(w);
    int faulty = diagnosis[0] != '\0';
    const char *none = faulty ? diagnosis : nullptr;
    char weight[48] = "";
    if (!faulty && !percent)
        weight_text(weight, sizeof weight, w);
    // JSON has no number for a weight beyond the float range
    int weight_number = strcmp(weight, "inf") != 0;
    if (!percent) {
        row r = {};
        add(&r, line, length, 0);
        add(&r, faulty ? nullptr : weight, weight_number);
        add(&r, none, 0);
        put_row(f, weight_columns, r);
        return faulty;
    }
    if (faulty || c.elements == 0) {
        // a formula without an element to show still has its row
        row r = {};
        add(&r, line, length, 0);
        add(&r, nullptr, 0);
        add(&r, nullptr, 1);
        add(&r, nullptr, 1);
        add(&r, none, 0);
        put_row(f, percent_columns, r);
        return faulty;
    }
    for (int k = 0; k < c.elements; k++) {
        const element_count &e = c.element[k];
        char count[400], share[400];
        count_text(count, sizeof count, e.count);
        snprintf(share, sizeof share, "%.2f", e.percent);
        row r = {};
        add(&r, line, length, 0);
        add(&r, e.symbol, 0);
        add(&r, count, 1);
        add(&r, share, 1);
        add(&r, nullptr, 0);
        put_row(f, percent_columns, r);
    }
    return 0;
}

// ---- input ----

// The part of a line that runs past a read, in memory that grows with the
// longest line.
static char *held;
static size_t held_len, held_size;

// Appends n bytes to the line held; 0 when the memory is not there.
static int hold(const char *text, size_t n)
{
    if (n == 0)
        return 1; // nothing to keep, and perhaps no memory yet to keep it in
    if (held_len + n > held_size) {
        size_t size = held_size > 0 ? held_size : 4096;
        while (size < held_len + n)
            size *= 2;
        char *grown = (char *)realloc(held, size);
        if (grown == nullptr)
            return 0;
        held = grown;
        held_size = size;
    }
    memcpy(held + held_len, text, n);
    held_len += n;
    return 1;
}

enum { input_unreadable = -1, line_too_long = -2 };

// Every line of standard input, each ended by a line feed, a carriage return
// before it taken off too; a last line without one is a line as well. A
// line is weighed whole, however long. Returns 1 when any formula had a
// diagnosis, input_unreadable or line_too_long when a line could not be
// read.
static int weigh_input(format f, int percent)
{
    static char in_buf[1 << 16];
    int faulty = 0;
    size_t n;
    while ((n = fread(in_buf, 1, sizeof in_buf, stdin)) > 0) {
        const char *p = in_buf, *end = in_buf + n;
        const char *eol;
        while ((eol = (const char *)memchr(p, '\n', end - p)) != nullptr) {
            const char *text = p;
            size_t len = eol - p;
            if (held_len > 0) {
                if (!hold(p, len))
                    return line_too_long;
                text = held;
                len = held_len;
            }
            if (len > 0 && text[len - 1] == '\r')
                len--;
            faulty |= weigh_formula(f, percent, text, len);
            held_len = 0;
            p = eol + 1;
        }
        if (!hold(p, end - p))
            return line_too_long;
    }
    if (ferror(stdin))
        return input_unreadable;
    if (held_len > 0) {
        size_t len = held_len;
        if (held[len - 1] == '\r')
            len--;
        faulty |= weigh_formula(f, percent, held, len);
    }
    return faulty;
}

// ---- the command ----

static void usage_hint() { fprintf(stderr, "Try '%s --help' for more information.\n", program); }

static int help()
{
    put("Usage: zylomet-weigh [OPTIONS] [FORMULA...]\n"
        "The molecular weight of each FORMULA, or of each line of standard input\n"
        "when none is given, as zylomet weighs it: one row for each formula, with\n"
        "its weight in g/mol or its diagnosis.\n"
        "\n"
        "  -p, --percent  the composition instead: a row for each element of each\n"
        "                 formula, its number of atoms and its share of the weight\n"
        "      --tsv      tab-separated values, a header row first\n"
        "      --csv      comma-separated values, a header row first\n"
        "      --json     a JSON array, an object for each row\n"
        "  -h, --help     this help, then exit\n"
        "      --version  the version and the licence, then exit\n"
        "\n"
        "Exit status: 0 when every formula was weighed, 1 when any had a diagnosis,\n"
        "2 for a usage error or when the input cannot be read or the output\n"
        "written.\n");
    return 0;
}

static int version()
{
    put("zylomet-weigh (labtools) " LABTOOLS_VERSION "\n"
        "Copyright (C) 2026 the labtools authors\n"
        "License GPL-3.0-or-later <https://gnu.org/licenses/gpl.html>.\n"
        "This is free software: you are free to change and redistribute it.\n"
        "There is NO WARRANTY, to the extent permitted by law.\n");
    return 0;
}

// The option that getopt_long refused, as typed. A short option that
// fails is unknown (none takes a value), so optopt then tells it; a long
// one is the word before optind.
static void refused(char **argv, const char *shorts)
{
    if (optopt > 0 && optopt < 256 && strchr(shorts, optopt) == nullptr) {
        fprintf(stderr, "%s: unknown option '-%c'\n", program, optopt);
    } else {
        const char *typed = argv[optind - 1];
        const char *value = strchr(typed, '=');
        if (optopt != 0 && value != nullptr)
            fprintf(stderr, "%s: option '%.*s' takes no value\n", program, (int)(value - typed),
                    typed);
        else
            fprintf(stderr, "%s: unknown option '%s'\n", program, typed);
    }
    usage_hint();
}

static int run(int argc, char **argv)
{
    enum { opt_tsv = 256, opt_csv, opt_json, opt_version };
    static const option options[] = {
        {"percent", no_argument, nullptr, 'p'},
        {"tsv", no_argument, nullptr, opt_tsv},
        {"csv", no_argument, nullptr, opt_csv},
        {"json", no_argument, nullptr, opt_json},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, opt_version},
        {nullptr, 0, nullptr, 0},
    };
    static const char *const format_names[] = {"", "--tsv", "--csv", "--json"};
    format f = human;
    int percent = 0;
    static const char shorts[] = "ph";
    opterr = 0; // the messages are ours, the same on every system
    int code;
    while ((code = getopt_long(argc, argv, shorts, options, nullptr)) != -1) {
        format chosen = human;
        switch (code) {
        case 'p':
            percent = 1;
            continue;
        case 'h':
            return help();
        case opt_version:
            return version();
        case opt_tsv:
            chosen = tsv;
            break;
        case opt_csv:
            chosen = csv;
            break;
        case opt_json:
            chosen = json;
            break;
        default:
            refused(argv, shorts);
            return 2;
        }
        if (f != human && f != chosen) {
            fprintf(stderr, "%s: %s and %s: one output format at a time\n", program,
                    format_names[f], format_names[chosen]);
            usage_hint();
            return 2;
        }
        f = chosen;
    }

    put_header(f, percent ? percent_columns : weight_columns);
    int faulty = 0;
    if (optind < argc) {
        for (int k = optind; k < argc; k++)
            faulty |= weigh_formula(f, percent, argv[k], strlen(argv[k]));
    } else {
        faulty = weigh_input(f, percent);
        if (faulty < 0) {
            const char *why =
                faulty == line_too_long ? "a line too long for the memory" : strerror(errno);
            put_end(f);
            flush_out();
            fprintf(stderr, "%s: standard input: %s\n", program, why);
            return 2;
        }
    }
    put_end(f);
    return faulty;
}

int main(int argc, char **argv)
{
#ifdef _WIN32
    // the bytes as they are, as elsewhere: a CR LF is taken apart here,
    // and every line written ends in LF, the messages' too
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    int status = run(argc, argv);
    flush_out();
    if (out_failed || fflush(stdout) != 0 || ferror(stdout)) {
        fprintf(stderr, "%s: standard output: %s\n", program, strerror(errno));
        status = 2;
    }
    return status;
}
