#include "statements/handlers.hpp"

// Not built yet: these statements produce nothing.
void do_statement(run_state&, char*) {}
void break_statement(run_state&, char*) {}
void continue_statement(run_state&, char*) {}
void loop_end(run_state&) {}
void free_jump_lists(run_state&) {}
