// The file dialogue: source, output and map names from the first argument or
// from prompts, with the switches written after each name.
#pragma once

#include <string>

#include "core/run_state.hpp"

// Whether every switch written in answer (the first argument) is one the
// dialogue knows; the first that is not in unknown otherwise.
bool switches_known(const char* answer, std::string& unknown);
// Opens the source, creates the output and opens the map file; a source that
// cannot be opened or an output that cannot be created stops the run (exit 2).
void open_run_files(run_state& run, const char* first_argument);
// Builds the name to open into result (RESOLVED_LIMIT + 1 bytes) and makes its
// directory current; 3 when that directory could not be made current, else 0.
int resolve_file_name(char* result, const char* name, const char* default_directory,
                      const char* default_extension);
