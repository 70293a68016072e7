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

// A renumber run enters nothing in the table: the collector notes where each
// line number of the line stands (position in line_buffer, characters taken)
// and the number it names. The renumber pass empties the list for each line.
struct line_number_use {
    int position;
    int length;
    long number;
};
// A line of 255 characters holds at most 128 numbers ("1,1,1,...").
constexpr int LINE_NUMBER_USES = 128;
struct line_number_list {
    line_number_use uses[LINE_NUMBER_USES];
    int count;
};
extern line_number_list line_numbers_used;
