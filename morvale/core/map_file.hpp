// The map file: a DOS text file of diagnostics and the procedure table.
#pragma once

#include "core/run_state.hpp"

// Resolves the map named by run.map_field into resolved (RESOLVED_LIMIT + 1
// bytes) and makes its directory current; false when the field names no map
// (empty, NUL) or that directory cannot be made current.
bool resolve_map_name(const run_state& run, char* resolved);
// Opens the map named by run.map_field, if it names one (its resolved name in
// run.map_name); a failure is silent, but a directory or a file of this run is
// refused: the run ends with exit code 2.
void open_map_file(run_state& run);
// Writes text with every LF written as CR LF, through the map buffer.
void write_map_text(run_state& run, const char* text);
// Ends the map with its Ctrl-Z and writes what the buffer holds; the file
// stays open for its delivery.
void complete_map_file(run_state& run);
