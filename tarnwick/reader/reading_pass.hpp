// The reading pass of every option: each line of the input program is read,
// normalised, trimmed, numbered and split into statements, which are handed
// on one by one, until the end of the input.
#pragma once

// Runs the pass; returns at the end of the input. The work file is open.
void reading_pass();
// Takes the line number off the front of the line (or gives the line the
// number after the previous one) and checks it; then the first statement.
void take_line_number();
// line_digits (and their length) become the digits of number, without
// leading zeros.
void set_line_digits(long number);
// line_digits at row 25, column 29, behind "PROCESSING LINE NUMBER =".
void show_progress();
