// The extended precision of the solver's arithmetic, `ext`.
//
// The numbers: every entered, counted and computed quantity is a 32-bit
// float; the atomic weights and the search's constants are doubles (its 100
// a float). An expression is evaluated in `ext` from those, in the order
// written; a value stored in a variable is rounded to float at once, one
// handed to formatted output (or to fabs) is rounded to double. These
// roundings are part of the printed results, which were fixed on the x87's
// 80-bit format: a 64-bit significand and a 15-bit exponent.
//
// Where long double is that format, `ext` is long double; elsewhere, or
// when SOFT_EXTENDED is defined, it is the same format in software, which
// gives the same bits for every operation the solver uses. No other width
// would print the same numbers, so nothing else is accepted.
#pragma once

#include <cfloat>

#if !defined(SOFT_EXTENDED) && LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
typedef long double ext;
#else
#include "soft_ext.h"
typedef soft_ext ext;
#endif
