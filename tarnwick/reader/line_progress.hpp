// The digits of the line being read, and their display while a pass runs:
// the reading pass, the statement scanner and the compress pass show each
// line's number as they go.
#pragma once

struct run_state;

// line_digits (and their length) become the digits of number, without
// leading zeros.
void set_line_digits(run_state& run, long number);
// line_digits at row 25, column 29, behind "PROCESSING LINE NUMBER =".
void show_progress(const run_state& run);
