// The salt and solvate search and its report.
#pragma once

// Weighs the three formulas, searches the factors, shows every trial and
// writes the verdict on row 23. Ends the program on a zero formula weight.
void run_calculation();
