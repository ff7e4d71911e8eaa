// The help text of each form field, shown by F1 in the work area.
#pragma once

// Shows the help of current_field (1..form_fields) on rows 14 to 23, waits
// for any key, then blanks the work area and writes the status line again.
void show_field_help();
