// The limits of the line and statement fields of the run state
// (run/run_state.hpp) and the line numbers they hold.
#pragma once

#include "run/run_state.hpp"

constexpr int QUOTE_CLOSE_LIMIT = 253; // longest line that may get a closing quote
constexpr long MAX_LINE_NUMBER = 65529;
constexpr int LINE_KEY_OFFSET = 32767; // line key = line number - LINE_KEY_OFFSET

// Expand runs and the first pass of compress runs: statements are renumbered
// and written to TEMPFILE.BAS, and blanks are squeezed.
inline bool expanding(const run_state& run) {
    return run.run_mode == 1 || run.menu_option == 5;
}
