#include "statements/handlers.hpp"

// Not built yet: these statements produce nothing.
void case_opener(run_state&, char*, int) {}
void selection_line(run_state&, char*, int) {}
void otherwise_statement(run_state&) {}
void case_closer(run_state&) {}
void free_case_list(run_state&) {}
