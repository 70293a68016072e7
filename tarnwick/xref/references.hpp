// Reference collection: what one statement refers to, entered in the
// reference table and, in the cross references, in LINENOS.XRF.
#pragma once

#include <cstdint>
#include <string_view>

#include "run/run_state.hpp"
#include "xref/reference_table.hpp"

// One statement of the line with key line_key, as the statement scanner hands
// it on: the text after the line number (or after the colon that ended the
// statement before), without the colon that ends it, upper case outside quotes
// and remarks, blanks as the line had them. Called for every statement of every
// line in run modes 2, 3 and 4 and in compress runs. A 501st line number or
// data name ends the run with input-program error 6.
void collect_references(run_state& run, reference_tables& tables, const char* statement, int length,
                        int16_t line_key);

// ON ERROR GOTO 0 switches error trapping off: its 0 names no line, and the
// interpreter does not report it. The use is one of the line in line_buffer.
bool switches_trapping_off(const run_state& run, const line_number_use& use);
