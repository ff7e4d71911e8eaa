#include "global.h"

char choice = 'n';

int16_t current_field;
int16_t field_col;
int16_t field_max_len;
int16_t field_len;
int16_t cursor_col;
int16_t cursor_row;
char freebase_entered = 'n';
char salt_entered = 'n';
char solvate_entered = 'n';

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
