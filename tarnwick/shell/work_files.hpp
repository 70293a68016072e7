// The work files the shell creates: the output file (TEMPFILE.BAS, or
// TEMPCOMP.BAS for the compress pass) as file 2, and LINENOS.XRF as file 3.
#pragma once

// Drive prompt and creation of output_file_name (activity_text set by the caller).
void create_temp_file();
// Drive prompt, deletion of an old LINENOS.XRF and its opening.
void create_xref_file();
// Opens LINENOS.XRF as random file 3 with 4-byte records (two 16-bit keys),
// once per run. After a failure and its dialogue error_text is left non-empty.
void open_reference_file();
