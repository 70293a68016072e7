// Labels and the jumps to them: LABEL name], GOTO(name)] and RESUME(name)].
#pragma once

#include "core/run_state.hpp"

// Writes "%s GOTO 65529" or "%s RESUME 65529" and fills in the label's line,
// now or once the label appears. 1 after "Out of Memory".
int jump_to_label(run_state& run, const char* prefix, char* label, bool is_resume);
// The next output line is the label's line. 1 after "Out of Memory".
int define_label(run_state& run, char* name);
// Called by the output writer as it writes a numbered line: the labels
// defined since the last one name this line, and the jumps waiting for them
// lead to it.
void place_waiting_labels(run_state& run);
// Every jump whose label never appeared, reported once at the end of the source.
void report_unresolved_labels(run_state& run);
void free_labels(run_state& run);
