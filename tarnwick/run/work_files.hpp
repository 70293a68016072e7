// The work files the shell creates: the output file (TEMPFILE.BAS, or
// TEMPCOMP.BAS for the compress pass) as file 2, and LINENOS.XRF as file 3.
#pragma once

struct run_state;

inline const char XREF_FILE_NAME[] = "LINENOS.XRF";

// Drive prompt and creation of output_file_name (activity_text set by the caller).
void create_temp_file(run_state& run);

// Drive prompt, deletion of an old LINENOS.XRF and its opening by open_file
// (the reference file's own, xref/reference_file.hpp), which leaves error_text
// empty when the file is open; otherwise the prompt is asked again.
void create_xref_file(run_state& run, void (*open_file)(run_state& run));

// Lines bound for the output file, written to it a block at a time.
constexpr int OUTPUT_BLOCK_SIZE = 32768;
struct output_block {
    char bytes[OUTPUT_BLOCK_SIZE];
    int length;
};

// Writes the block to the output file. A failure shows the write-failure
// dialogue (what names the file: "EXPANDED PROGRAM", "COMPRESSED PROGRAM") and
// the block is written again; Esc ends the run with the block given up, so
// that the flush on the way out does not ask again.
void flush_output_block(run_state& run, output_block& block, const char* what);
