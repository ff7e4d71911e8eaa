// Weighing one component formula, as the form's formula fields give it.
#pragma once

// 'g' while the formulas of this pass parse cleanly, 'b' after a fault.
extern char parse_status;
// C, H and N counts of the component weighed last.
extern float c_count, h_count, n_count;

// Consumes the NUL-ended, lower-case text (hand it a scratch copy) and gives
// its formula weight, or 0 when parse_status is 'b' on return. Writes at most
// one message, at (1,18).
float weigh_component(char *text);
