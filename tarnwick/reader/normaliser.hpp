// The line normaliser: cleans up line_buffer in place before the line number
// is taken and the statements are split. Outside quoted literals and remarks it
// turns control characters and codes above "z" into blanks, lower-case letters
// into upper case and every second colon of a run into a blank; in expand and
// compress runs it squeezes each run of blanks to one blank, or to none next to
// an operator. An unterminated literal gets its closing quote, unless the line
// is too long for it (input-program error 4).
#pragma once

struct run_state;

void normalise_line(run_state& run);
// The colon that ends a DATA statement whose items start at p (outside their
// quoted items), or 0 when the statement runs to the end of the line. An
// item's literal left open runs to the end of the line, as the interpreter
// reads it.
int data_statement_end(const run_state& run, int p);
// Sets content_end to the last non-blank position; a blank line is
// input-program error 3.
void trim_line(run_state& run);
