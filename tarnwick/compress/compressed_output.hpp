// The compressed program being written: the output line under construction,
// onto which unreferenced statements are joined, and TEMPCOMP.BAS (file 2),
// with the printed listing when the operator asked for one.
//
// Lines go to the file through a block buffer; a write failure is met when a
// block is written, and the dialogue ("COMPRESSED PROGRAM WRITE FAILED. ")
// retries that block until it is written or the operator gives up with Esc.
// With a listing every line is written out before it is printed, so that the
// printer never shows a line the file does not hold.
#pragma once

struct run_state;

// An output line never grows past this by joining.
constexpr int JOIN_LIMIT = 253;

void start_compressed_output();

// Places one statement text of a TEMPFILE.BAS line: onto the output line when
// may_join and it fits, otherwise at the start of a new output line, numbered
// with digits unless unnumbered (then it starts with a blank). flush_after
// writes the output line out behind it.
void place_text(run_state& run, const char* digits, int digits_length, const char* text, int length,
                bool may_join, bool flush_after, bool unnumbered);

// Writes the output line, if any, as one line of the program (and of the listing).
void write_output_line(run_state& run);
// Writes what the block holds; called at the end of the pass and on every other
// way out of it, so that the lines written out so far are in the file.
void flush_compressed_program(run_state& run);
