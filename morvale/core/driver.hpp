// The run of one translation: banner, file dialogue, header lines, the main
// loop over the source lines, and the end sequence.
#pragma once

#include "core/run_state.hpp"

// Runs a whole translation with first_argument as the dialogue's first answer
// (empty: prompt for it) and returns the exit code. Every way a run ends comes
// back here, so tests can translate in-process.
int translate_program(run_state& run, const char* first_argument);

void translate_plain_line(run_state& run, char* line, int length);
// The END line, the output and the map file completed, then both delivered.
void finish_run(run_state& run);
// Ends the run with exit_code at once (the caller has finished what it must).
[[noreturn]] void stop_run(int exit_code);
// "%s open error" or "%s create error" for a file that cannot be used, on a
// line of its own, the reason the platform gave on standard error, then exit
// code 2.
[[noreturn]] void stop_with_file_error(const char* name, const char* what);
