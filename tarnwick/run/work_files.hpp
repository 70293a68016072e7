// The work files the shell creates: the output file (TEMPFILE.BAS, or
// TEMPCOMP.BAS for the compress pass) as file 2, and LINENOS.XRF as file 3.
#pragma once

struct run_state;

// Drive prompt and creation of output_file_name (activity_text set by the caller).
void create_temp_file(run_state& run);
inline const char XREF_FILE_NAME[] = "LINENOS.XRF";

// Drive prompt, deletion of an old LINENOS.XRF and its opening by open_file
// (the reference file's own, xref/reference_file.hpp), which leaves error_text
// empty when the file is open; otherwise the prompt is asked again.
void create_xref_file(run_state& run, void (*open_file)(run_state& run));
