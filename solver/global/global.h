// The solver's program-wide variables, each declared once here, at the
// bottom, so that every layer reads them without looking up to the one that
// sets them. They live for the whole run and keep their values from one pass
// to the next.
#pragma once

#include <cstdint>

constexpr int formula_max = 30; // characters of a formula field
// The entry form's fields, numbered from 1. A new field is a row of the
// form's table (entry_form.cpp) and a help text (help.cpp).
constexpr int form_fields = 11;

extern char choice; // the command: 'n' new problem, 'e' edit the current one, 'q' quit

// The editing state, set by the form before each edit_field.
extern int16_t current_field; // 1..form_fields; more ends the form
extern int16_t field_col;     // 0-based column of the field's first cell
extern int16_t field_max_len; // 30 for the formulas, 5 for the numbers
extern int16_t field_len;     // characters now in the field
extern int16_t cursor_col;    // 0-based column of the edit cursor
extern int16_t cursor_row;    // 0-based row of the field
// 'y' once the field has been left since the last new problem; F9 needs all three
extern char freebase_entered, salt_entered, solvate_entered;

// Weighing the formulas.
extern char parse_status;               // 'g' while this pass's formulas parse, 'b' after a fault
extern float c_count, h_count, n_count; // C, H and N counts of the component weighed last

// The inputs of the search, as the entry form leaves them.
extern char freebase_text[formula_max + 1]; // the freebase formula, lower-cased
extern char salt_text[formula_max + 1];     // the salt formula, lower-cased
extern char solvate_text[formula_max + 1];  // the solvate formula, lower-cased
extern float exp_c, exp_h, exp_n;           // percentages found by experiment
extern float accuracy;                      // largest difference a solution may show
extern float salt_upper, solvate_upper, salt_lower, solvate_lower; // limits of the factors

// The working values of the search.
extern float freebase_weight, salt_weight, solvate_weight; // formula weights of the components
extern float freebase_c, freebase_h, freebase_n;           // the freebase's C, H and N counts
extern float salt_c, salt_h, salt_n;                       // the salt's
extern float solvate_c, solvate_h, solvate_n;              // the solvate's
extern float formula_weight, salt_factor, solvate_factor;  // of the trial made last
extern float c_total, h_total, n_total;                    // its C, H and N counts
extern char interrupted;                                   // 'y' once a key has stopped the search
