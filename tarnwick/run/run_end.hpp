// Every way out of a run is one thrown run_end, caught by start_up(): no part
// of the program ends the process itself, so a run can end at any depth and
// tests can run many runs in one process.
#pragma once

enum run_end_kind {
    END_AT_EXIT_PROMPT,  // the normal end, Esc, a rejected file, an input-program error
    END_HALT,            // a program trap: files closed, no exit prompt
    END_INPUT_ENDED,     // the keyboard input ended while the program waited
    END_INTERRUPTED,     // Ctrl-C at the terminal while the program waited
    END_FILE_FAILED,     // a file operation failed with nobody to retry it (a command run)
};

struct run_end {
    run_end_kind kind;
};

// Ends the run at the exit prompt.
[[noreturn]] inline void end_run() { throw run_end{END_AT_EXIT_PROMPT}; }
[[noreturn]] inline void halt_run() { throw run_end{END_HALT}; }
