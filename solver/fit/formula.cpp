// Reading the formulas: the form's notation in any case, and the
// conventional one, in which a capital letter begins a symbol, a count of 1
// is left out, counts may be decimal and groups in parentheses take a count.

#include "fit.h"
#include "fit_text.h"

#include "component.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>

// The conventional notation's faults that the form's notation does not
// have, in the form's words.
static const char no_capital[] = "Error... atom with no capital letter?";
static const char unmatched[] = "Error... unmatched parentheses?";
static const char empty_group[] = "Error... parentheses with no atom?";
static const char too_deep[] = "Error... parentheses nested more than 16 deep?";
static const char too_large[] = "Error... coefficient too large?";
constexpr int depth_max = 16;

static bool fault_at(fit_error *e, const char *text, const char *message, int at)
{
    copy_text(e->message, sizeof e->message, message);
    copy_text(e->text, sizeof e->text, text);
    e->at = at;
    return false;
}

static bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
static bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
static bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A count at *pos: digits with a point and more digits, or a point and
// digits; 1 when there is none. False on a count beyond any float.
static bool read_count(const char *text, int *pos, double *count, fit_error *e)
{
    int start = *pos, i = start;
    while (is_digit(text[i]))
        i++;
    if (text[i] == '.' && (i > start || is_digit(text[i + 1]))) {
        i++;
        while (is_digit(text[i]))
            i++;
    }
    *count = 1;
    if (i == start)
        return true;
    double v = 0;
    std::from_chars_result r = std::from_chars(text + start, text + i, v, std::chars_format::fixed);
    if (r.ec != std::errc() || !(v <= FLT_MAX))
        return fault_at(e, text, too_large, start);
    *count = v;
    *pos = i;
    return true;
}

// The elements and groups from *pos up to a ')' (depth > 0) or the end,
// added to count.
static bool read_group(const char *text, int *pos, int depth, double count[element_count],
                       fit_error *e)
{
    while (text[*pos] != '\0' && text[*pos] != ')') {
        int at = *pos;
        char c = text[at];
        double times;
        if (c == '(') {
            if (depth == depth_max)
                return fault_at(e, text, too_deep, at);
            double inner[element_count] = {};
            (*pos)++;
            if (!read_group(text, pos, depth + 1, inner, e))
                return false;
            if (text[*pos] != ')')
                return fault_at(e, text, unmatched, at);
            if (*pos == at + 1)
                return fault_at(e, text, empty_group, at);
            (*pos)++;
            if (!read_count(text, pos, &times, e))
                return false;
            for (int k = 0; k < element_count; k++)
                count[k] += inner[k] * times;
            continue;
        }
        if (!is_upper(c)) {
            const char *message = is_lower(c) ? no_capital : fault_message(coefficient_without_atom);
            return fault_at(e, text, message, at);
        }
        int len = is_lower(text[at + 1]) ? 2 : 1;
        int k = find_element(text + at, len, false);
        if (k < 0)
            return fault_at(e, text, fault_message(len == 1 ? one_letter_unknown : two_letters_unknown),
                            at);
        *pos = at + len;
        if (!read_count(text, pos, &times, e))
            return false;
        count[k] += times;
    }
    if (text[*pos] == ')' && depth == 0)
        return fault_at(e, text, unmatched, *pos);
    return true;
}

static bool read_conventional(const char *text, fit_formula *f, fit_error *e)
{
    double count[element_count] = {};
    int pos = 0;
    if (!read_group(text, &pos, 0, count, e))
        return false;
    for (int k = 0; k < element_count; k++) {
        if (!(count[k] <= FLT_MAX))
            return fault_at(e, text, too_large, 0);
        f->count[k] = (float)count[k];
    }
    return true;
}

static bool read_form(const char *text, fit_formula *f, fit_error *e)
{
    char lower[fit_text_max + 1];
    copy_text(lower, sizeof lower, text);
    for (char *c = lower; *c; c++)
        if (is_upper(*c))
            *c = (char)(*c - 'A' + 'a');
    component_reading r;
    read_form_component(lower, false, &r);
    if (r.fault != no_fault)
        return fault_at(e, text, fault_message(r.fault), r.fault_at);
    for (int k = 0; k < element_count; k++)
        if (!(r.count[k] <= FLT_MAX))
            return fault_at(e, text, too_large, 0);
    memcpy(f->count, r.count, sizeof f->count);
    return true;
}

bool fit_read_formula(const char *text, fit_formula *f, fit_error *e)
{
    memset(f, 0, sizeof *f);
    e->at = -1;
    e->text[0] = '\0';
    size_t len = strlen(text);
    if (len > (size_t)fit_text_max) {
        textbuf t;
        text_to_buffer(&t, e->message, sizeof e->message);
        put(&t, "a formula of more than ");
        put_uint(&t, fit_text_max);
        put(&t, " characters");
        return false;
    }
    memcpy(f->text, text, len + 1);
    bool capital = false;
    for (const char *c = text; *c; c++)
        capital = capital || is_upper(*c);
    if (capital) {
        fit_error conventional_fault;
        if (read_conventional(text, f, &conventional_fault)) {
            f->conventional = true;
        } else if (!read_form(text, f, e)) {
            *e = conventional_fault;
            return false;
        }
    } else if (!read_form(text, f, e)) {
        return false;
    }
    f->weight = counts_weight(f->count);
    return true;
}
