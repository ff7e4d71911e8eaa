// The search the benchmarks run: 1000 salt factors (0 to 99.9) by 100
// solvate factors (0 to 9.9), no trial near the experimental values, so
// that all 100 000 trials are written.
#pragma once

#include "calculation.h"
#include "global.h"

#include <cstring>

constexpr int search_trials = 1000 * 100;
constexpr int search_sweeps = 100;

inline void set_up_search()
{
    parse_status = 'g';
    interrupted = 'n';
    strcpy(freebase_text, "c17h19n1o3");
    strcpy(salt_text, "h1cl1");
    strcpy(solvate_text, "h2o1");
    exp_c = 10;
    exp_h = 1;
    exp_n = 1;
    salt_lower = 0;
    salt_upper = 99.9f;
    solvate_lower = 0;
    solvate_upper = 9.9f;
    accuracy = 0.4f;
}
