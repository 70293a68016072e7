// The procedure cross-reference at the end of the map file.
#pragma once

#include "core/run_state.hpp"

// Appends the procedure table to the map file, ends it with Ctrl-Z and closes
// it; an open that failed at start-up is tried once more. 1 when there is no
// map file, 0 otherwise.
int write_procedure_map(run_state& run);
