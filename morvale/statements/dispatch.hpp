// Statement dispatch: the entry for every line whose last character is ']'.
#pragma once

#include "core/run_state.hpp"

void translate_bracket_line(run_state& run, char* line, int length);
