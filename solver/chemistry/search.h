// The salt and solvate search and its report.
#pragma once

constexpr int formula_max = 30;
constexpr int number_max = 5;

// Inputs, as the entry form leaves them.
extern char freebase_text[formula_max + 1];
extern char salt_text[formula_max + 1];
extern char solvate_text[formula_max + 1];
extern float exp_c, exp_h, exp_n;
extern float salt_upper, solvate_upper, salt_lower, solvate_lower;
extern float accuracy;

// Working values; they keep their values from one calculation to the next.
extern float freebase_weight, salt_weight, solvate_weight;
extern float freebase_c, freebase_h, freebase_n;
extern float salt_c, salt_h, salt_n;
extern float solvate_c, solvate_h, solvate_n;
extern float formula_weight, salt_factor, solvate_factor;
extern float c_total, h_total, n_total;
// 'y' once a key has stopped the search.
extern char interrupted;

// Weighs the three formulas, searches the factors, shows every trial and
// writes the verdict on row 23. Ends the program on a zero formula weight.
void run_calculation();
