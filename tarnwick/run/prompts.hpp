// The program-name and drive prompts, and the check of the input file.
#pragma once

#include <string>

struct run_state;

void ask_program_name(run_state& run);
// Sets input_drive and input_file_spec; Esc ends the run.
void ask_input_drive(run_state& run);
// Lists the file, runs the format check and opens a text program as file 1.
// False after the file-access dialogue: the caller asks for the name again.
// A rejected file ends the run.
bool confirm_input_file(run_state& run);
// The format check and, for a text program, its opening as file 1: 0 or the
// error number; a rejected file leaves reader_status 0.
int open_input_program(run_state& run);
// The single-key drive answer of the work-file prompts: "" or a letter and ":".
std::string ask_drive_key(const run_state& run);
