// The field editor: one field of the entry form edited in place on the
// screen. While a field is edited its text lives only in the TextScreen
// cells; read_field copies it out when edit_field returns.
#pragma once

#include <cstdint>

// The editing state, set by the form before each edit_field.
extern int16_t current_field; // 1..11; 12 or more ends the form
extern int16_t field_col;     // 0-based column of the field's first cell
extern int16_t field_max_len; // 30 for the formulas, 5 for the numbers
extern int16_t field_len;     // characters now in the field
extern int16_t cursor_col;    // 0-based column of the edit cursor
extern int16_t cursor_row;    // 0-based row of the field

// 'y' once the freebase, salt or solvate field has been left at least once
// since the last new problem; F9 needs all three.
extern char freebase_entered, salt_entered, solvate_entered;

// Edits the current field until Enter, Tab, Down, Up or an accepted F9;
// Up lowers current_field by 2 (to 0 on field 1), F9 sets it to 12.
void edit_field();
// Hardware cursor to (cursor_row, cursor_col).
void place_cursor();
// At the cursor, shifting the rest right; needs field_len < field_max_len.
void insert_char(unsigned char ch, unsigned char attr);
// The character under the cursor; needs cursor_col < field_col + field_len.
void delete_char();
// The character left of the cursor; needs cursor_col > field_col.
void erase_left();
// Copies the field's field_len characters and a terminating 0 into buffer.
void read_field(char *buffer);
