// zylomet, the molecular weight calculator. It takes no arguments.
#include "evaluator.h"

int main() { return run_calculator(); }
