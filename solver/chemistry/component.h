// The judgement of one component formula in the form's notation: each
// element its lower-case symbol followed at once by its count (c12h23n6o3s1).
// It says what is wrong and where; writing it is the caller's business.
#pragma once

#include "elements.h"

// The six faults of the form's notation, as the form words them.
enum form_fault : unsigned char {
    no_fault,
    coefficient_without_atom,
    one_letter_without_coefficient,
    one_letter_unknown,
    two_letters_without_coefficient,
    two_letters_unknown,
    more_than_two_letters,
};

// "Error... coefficient with no atom?" and the others; "" for no_fault.
const char *fault_message(form_fault fault);

struct component_reading {
    float count[element_count]; // as read so far: the last count of an element holds
    form_fault fault;
    int fault_at; // offset in the text of what is wrong
    int rest;     // offset of the text left unread
};

// Reads text (NUL-ended, lower case). After a fault of an earlier component
// of the same pass (earlier_fault), one element is read and an unknown
// symbol is not a fault of its own, as on the form.
void read_form_component(const char *text, bool earlier_fault, component_reading *r);
