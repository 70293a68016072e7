#include "core/labels.hpp"

// Labels are not built yet: jumps and labels produce nothing.
int jump_to_label(run_state&, const char*, char*, bool) { return 0; }
int define_label(run_state&, char*) { return 0; }
void report_unresolved_labels(run_state&) {}
void free_labels(run_state&) {}
