#include "statements/handlers.hpp"

// Not built yet: these statements produce nothing.
void if_opener(run_state&, char*, const char*) {}
void else_statement(run_state&) {}
void if_closer(run_state&) {}
