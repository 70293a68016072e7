// The printed cross references: the line-number report of option 2 with its
// closing NOTE lines, and the data-name (option 3) and reserved-word (option 4)
// reports. Every printer line goes through print_guarded, so a printer that
// fails in the middle of a report is reported, not lost.
#pragma once

#include <functional>

struct run_state;

struct reference_tables;

// The whole report over the sorted table: option 2's with its closing NOTE
// lines, or the name report of run mode 3 or 4.
void print_line_number_report(run_state& run, reference_tables& tables);
void print_name_report(run_state& run, reference_tables& tables);

// Each entry of the report of the run mode in the order it prints them, by its
// slot of the sorted table: the printed reports and the html page's indexes.
void for_each_report_entry(const run_state& run, const reference_tables& tables,
                           const std::function<void(int slot)>& take);

// The parts, for the tests.
void print_line_number_heading(const run_state& run, reference_tables& tables);
void print_name_heading(const run_state& run, reference_tables& tables);
void print_entry(run_state& run, reference_tables& tables, int slot);
