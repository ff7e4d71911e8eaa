#include "component_parser.h"

#include "console.h"
#include "ext.h"
#include "global.h"

#include <charconv>
#include <cstring>

struct element {
    const char *symbol;
    double weight;
};

// Summed in this order; carbon, hydrogen and nitrogen first, as the search
// reads their counts.
static const element elements[] = {
    {"c", 12.01115},  {"h", 1.00797},   {"n", 14.0067},   {"o", 15.9994},
    {"s", 32.064},    {"f", 18.998403}, {"cl", 35.453},   {"br", 79.904},
    {"i", 126.9045},  {"li", 6.941},    {"na", 22.98977}, {"k", 39.0983},
    {"ca", 40.08},    {"si", 28.0855},  {"p", 30.97376},  {"se", 78.96},
};
constexpr int element_count = sizeof elements / sizeof elements[0];

static void report(const char *message)
{
    set_output_position(1, 18);
    cprintf("%s", message);
}

// Index in elements of the symbol of len letters at text, or -1.
static int find_element(const char *text, size_t len)
{
    for (int e = 0; e < element_count; e++)
        if (strlen(elements[e].symbol) == len && strncmp(elements[e].symbol, text, len) == 0)
            return e;
    return -1;
}

// The leading number of the run of digits and points ("1.2.3" is 1.2; no
// digit gives 0). A run longer than the form's 5 places is read whole.
static float coefficient(const char *run, size_t len)
{
    double value = 0;
    std::from_chars(run, run + len, value, std::chars_format::fixed);
    return (float)value;
}

// Reads the element at the front of text into count and drops it from the
// text; on a fault reports it and sets parse_status to 'b'.
static void read_element(char *text, float count[])
{
    size_t letters = strspn(text, "abcdefghijklmnopqrstuvwxyz");
    if (letters == 0) {
        report("Error... coefficient with no atom?");
        parse_status = 'b';
        return;
    }
    if (letters > 2) {
        parse_status = 'b';
        report("Error... atom with > 2 characters?");
        return;
    }
    char *run = text + letters;
    size_t digits = strspn(run, "1234567890.");
    if (digits == 0) {
        report(letters == 1 ? "Error... one letter atom with no coefficient?"
                            : "Error... two letter atom - no coefficient?");
        parse_status = 'b';
    }
    float value = coefficient(run, digits);
    int e = find_element(text, letters);
    if (e >= 0) {
        count[e] = value;
    } else if (parse_status == 'g') {
        set_output_position(1, 18);
        if (letters == 1)
            console::printf("%s", "Error... one letter unknown atom?");
        else
            cprintf("%s", "Error... two letter unknown atom type?");
        parse_status = 'b';
    }
    char *rest = run + digits;
    memmove(text, rest, strlen(rest) + 1);
}

float weigh_component(char *text)
{
    float count[element_count] = {};
    while (text[0] != '\0') {
        read_element(text, count);
        if (parse_status == 'b')
            break;
    }
    c_count = count[0];
    h_count = count[1];
    n_count = count[2];
    if (parse_status == 'b')
        return 0;
    ext sum = 0;
    for (int e = 0; e < element_count; e++)
        sum += (ext)count[e] * (ext)elements[e].weight;
    return (float)sum;
}
