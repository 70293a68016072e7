#include "reader/line_record.hpp"

#include "shell/run_state.hpp"

line_record line;

void reset_line_record() { line = line_record{}; }

bool expanding() { return state.run_mode == 1 || state.menu_option == 5; }
