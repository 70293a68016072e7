// Translation errors: every one names its source line, goes into the map file,
// and unless the run is in batch mode asks the operator whether to go on.
#pragma once

#include "core/run_state.hpp"

// Returns 0 when the translation goes on; an N answer finishes the run (exit 1)
// and does not return.
int report_error(run_state& run, const char* message);
// The same for a statement read earlier: the message quotes line, the line
// that statement was read from in the file of index file (run.file_names),
// instead of the current one.
int report_error_at(run_state& run, int32_t line, int file, const char* message);
// A message about a statement read earlier that the map quotes at the current
// line: only the editor message names that statement's line and file.
int report_error_about(run_state& run, int32_t line, int file, const char* message);
// A failed seek, read or write of the output, the map, the source or an include
// ("Write Error %lx %lx" and the like: what was achieved, then what was wanted,
// in hexadecimal) on the console, the reason on standard error; the
// translation ends there with exit code 2 and delivers nothing.
[[noreturn]] void stop_on_file_failure(const char* format, long achieved, long wanted);
