#include "run/run_state.hpp"

run_state state;

void reset_run_state() { state = run_state{}; }
