// Reference collection: what one statement refers to, entered in the
// reference table and, in the cross references, in LINENOS.XRF.
#pragma once

#include <cstdint>

#include "shell/run_state.hpp"

// One statement of the line with key line_key, as the statement scanner hands
// it on: the text after the line number (or after the colon that ended the
// statement before), without the colon that ends it, upper case outside quotes
// and remarks, blanks as the line had them. Called for every statement of every
// line in run modes 2, 3 and 4 and in compress runs. A 501st line number or
// data name ends the run with input-program error 6.
void collect_references(run_state& run, const char* statement, int length, int16_t line_key);
