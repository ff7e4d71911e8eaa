// Stands in for the chemistry until it is built: the form's values and a
// calculation that does nothing.
#include "chemistry/parser.h"
#include "chemistry/search.h"

char parse_status = 'g';
float c_count, h_count, n_count;

char freebase_text[formula_max + 1];
char salt_text[formula_max + 1];
char solvate_text[formula_max + 1];
float exp_c, exp_h, exp_n;
float salt_upper, solvate_upper, salt_lower, solvate_lower;
float accuracy;
float freebase_weight, salt_weight, solvate_weight;
float freebase_c, freebase_h, freebase_n;
float salt_c, salt_h, salt_n;
float solvate_c, solvate_h, solvate_n;
float formula_weight, salt_factor, solvate_factor;
float c_total, h_total, n_total;
char interrupted = 'n';

void run_calculation() {}
