// The expanded program writer: each statement handed on in an expand or
// compress run becomes one numbered line of TEMPFILE.BAS (file 2), "digits
// blank statement" and CR LF, and in an expand run with a listing one printer
// line as well.
//
// Lines go to the file through a block buffer, as the interpreter's own file
// buffer sends them to the disk: a write failure is met when a block is
// written, and the write-failure dialogue retries that block, the line that
// filled it included, until it is written or the operator gives up with Esc.
#pragma once

#include <string_view>

struct run_state;

void start_expanded_writer();
// The statement handed on (statement_length bytes at statement_position in
// line_buffer) goes on its expanded line behind line_digits and a blank;
// without the blank when only so it fits in 255 characters, and
// input-program error 9 when it does not fit at all. Returns how many
// characters stand before the statement: the digits and the blank.
int number_statement(run_state& run);
// The expanded line of the statement, behind `front` characters of its number.
void list_statement(const run_state& run, int front);
void write_statement(run_state& run, int front);
// A line of the renumbered program, written as it is.
void write_line(run_state& run, std::string_view line);
// Writes what the buffer holds; called at the end of the pass and on every
// other way out of it, so that the lines handed on so far are in the file.
void flush_expanded_program(run_state& run);
