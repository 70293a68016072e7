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

struct run_state;

// A line where it stands in memory: text[0..length), and the byte behind it.
struct line_view {
    char* text;
    int length;
};

void start_line_reader(run_state& run);
// Reads the next line that the interpreter's LOAD would not skip (an empty
// line, or one of blanks and tabs only); false when no such line is left.
bool read_next_program_line(run_state& run);
// The same for a text program, handing out the line where it stands: in the
// input block when it lies there whole (which saves copying it), else in
// line_buffer, where it is read as ever (then line_buffer and raw_length hold
// it; otherwise they are left as they were). The line and the byte behind it
// are the caller's to change until the next read.
bool read_next_text_line_in_place(run_state& run, line_view& line);
