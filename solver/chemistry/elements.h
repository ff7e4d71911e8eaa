// The solver's sixteen elements and their atomic weights.
#pragma once

struct element {
    const char *symbol; // as written in a formula: "C", "Cl"
    double weight;
};

// Summed in this order; carbon, hydrogen and nitrogen first, as the search
// reads their counts.
inline constexpr element elements[] = {
    {"C", 12.01115},  {"H", 1.00797},   {"N", 14.0067},   {"O", 15.9994},
    {"S", 32.064},    {"F", 18.998403}, {"Cl", 35.453},   {"Br", 79.904},
    {"I", 126.9045},  {"Li", 6.941},    {"Na", 22.98977}, {"K", 39.0983},
    {"Ca", 40.08},    {"Si", 28.0855},  {"P", 30.97376},  {"Se", 78.96},
};
constexpr int element_count = sizeof elements / sizeof elements[0];
constexpr int carbon = 0, hydrogen = 1, nitrogen = 2;

// Index of the symbol of len characters at text, or -1. With any_case the
// letters' case does not count (the form's notation).
int find_element(const char *text, int len, bool any_case);

// The formula weight of the counts: each product of a count and its weight,
// summed in the table's order in extended precision, rounded once.
float counts_weight(const float count[element_count]);
