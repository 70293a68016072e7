// The sorts of the cross references and of compress: the reference table by
// line key or by name, and the line keys gathered for one entry. All are one shell sort
// with the halving gap; equal elements are never exchanged. The two table
// sorts show their START and FINISH lines and a flickering mark on row 25.
#pragma once

#include "xref/reference_table.hpp"

struct run_state;

// The alarm of the run sounds at the START and FINISH lines.
void sort_line_number_table(const run_state& run, reference_tables& tables);
void sort_data_name_table(const run_state& run, reference_tables& tables);
void sort_line_keys(int16_t* lines, long count);
