// The reading pass of every option: each line of the input program is read,
// normalised, trimmed, numbered and split into statements, which are handed
// on one by one, until the end of the input.
#pragma once

#include <functional>
#include <string_view>

struct run_state;

struct reference_tables;

// A run that shows the program as it was read (the html run) watches the
// lines: once a line has been handed on, the watcher gets it as read, before
// the normaliser changed its case and control characters; the line's key and
// the line numbers noted for it are in the run state and the tables.
using line_watcher = std::function<void(std::string_view line_as_read)>;

// Runs the pass, the statements handed on to the tables' collector; returns
// at the end of the input. The work file is open. An empty watcher: every run
// but the html run.
void reading_pass(run_state& run, reference_tables& tables, const line_watcher& watcher);

// Takes the line number off the front of the line (or gives the line the
// number after the previous one) and checks it; returns the position after
// it, where first_statement() goes on.
int take_line_number(run_state& run);
