// Quindrel's command loop and its entry form of eleven fields.
#pragma once

// Runs problem after problem; the program ends only through quit_program.
[[noreturn]] void command_loop();

// A number field's text as the form stores it: the longest leading decimal
// number (after white space: sign, digits with an optional point, optional
// exponent) as a 32-bit float; 0 when the text does not begin with one.
float field_number(const char *text);
// The accuracy field: 0.4 unless the text begins with a digit or a point.
float accuracy_number(const char *text);
