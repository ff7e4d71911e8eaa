// The field editor: one field of the entry form edited in place on the
// screen. While a field is edited its text lives only in the TextScreen
// cells; read_field copies it out when edit_field returns. The editing state
// (current_field, field_col, ...) is program-wide, in global.h.
#pragma once

// Edits the current field until Enter, Tab, Down, Up or an accepted F9;
// Up lowers current_field by 2 (to 0 on field 1), F9 sets it past the last
// field.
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
