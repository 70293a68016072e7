#include "statements/handlers.hpp"

// Not built yet: these statements produce nothing.
void program_statement(run_state&) {}
void initial_statement(run_state&) {}
void initend_statement(run_state&) {}
void procedure_statement(run_state&, char*) {}
void pend_statement(run_state&) {}
void free_procedure_table(run_state&) {}
