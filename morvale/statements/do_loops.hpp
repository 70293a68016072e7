// DO loops: FOR and WHILE loops closed by ENDDO or DOEND, with the two exits
// BASIC lacks. Every BREAK and CONTINUE jump waits on its own list until the
// loop around it closes; a loop marker on each list separates the exits of the
// innermost open loop from those of the loops around it.
#pragma once

#include <cstdint>

#include "core/run_state.hpp"

struct jump_record {
    jump_record* link;
    int32_t position;     // placeholder of the jump; 0 for a loop marker
    int32_t source_line;  // where the entry was made
    int source_file;      // in this file of run.file_names
};

// At the end of a procedure: empties both lists. Every exit still on them
// (BREAK list first, then CONTINUE, newest first) is reported at its own
// source line with "BREAK statement without matching ENDDO" or "CONTINUE
// statement without matching ENDDO"; its placeholder stays. Loop markers are
// dropped silently.
void close_loop_lists_at_pend(run_state& run);
