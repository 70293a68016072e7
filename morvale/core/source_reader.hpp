// Logical source lines: physical lines of the current file with /* comments and
// trailing blanks cut, empty lines skipped and '+' continuations joined.
#pragma once

#include "core/run_state.hpp"

// Makes file the one the reader takes lines from, with source_line at 0.
void read_from_file(run_state& run, int file);
// The length of the line placed in buffer, or -1 at the end of the source.
int read_source_line(run_state& run, char* buffer, int capacity);
