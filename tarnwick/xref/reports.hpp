// The printed cross references: the line-number report of option 2 with its
// closing NOTE lines, and the data-name (option 3) and reserved-word (option 4)
// reports. Every printer line goes through print_guarded, so a printer that
// fails in the middle of a report is reported, not lost.
#pragma once

struct run_state;

// The whole report over the sorted table: option 2's with its closing NOTE
// lines, or the name report of run mode 3 or 4.
void print_line_number_report(run_state& run);
void print_name_report(run_state& run);

// Each entry of the report of the run mode in the order it prints them, by its
// slot of the sorted table: the printed reports and the html page's indexes.
void for_each_report_entry(run_state& run, void (*take)(run_state& run, int slot));

// The parts, for the tests.
void print_line_number_heading(const run_state& run);
void print_name_heading(const run_state& run);
void print_entry(run_state& run, int slot);
