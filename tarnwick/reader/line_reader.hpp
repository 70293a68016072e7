// Delivers the input program one line at a time into line_buffer and
// raw_length. A text program (file 1) is read in blocks: a line ends at a
// carriage return (a line feed right after it is skipped) or at a lone line
// feed, the line end of host text files; NUL characters are dropped; Ctrl-Z
// ends the file; a line stops at 255 characters and the rest of the physical
// line is read as the next line. A read failure shows the read-failure
// dialogue and reads again.
//
// A tokenized program (format byte 0xFF, or 0xFE when it is protected) is
// opened here as file 1 and its lines are rebuilt by the detokenizer; the input
// ends with its last line.
#pragma once

void start_line_reader();
// The reading pass's read_line, named apart from the keyboard's read_line()
// (shell/keys.hpp).
void read_program_line();
// No line is left: file 1 has no more bytes (or Ctrl-Z has ended it), or the
// detokenizer has delivered the last line.
bool input_at_end();
