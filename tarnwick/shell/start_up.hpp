// One whole run of tarnwick, from the notice screen to the end of the exit
// prompt. The console, keyboard and drives are opened by the caller (the host
// entry, or a test); start_up() returns the exit status: 0 for every end of a
// run, EXIT_INPUT_ENDED when the keyboard input ended while the program waited
// (the host says so on standard error), EXIT_INTERRUPTED after Ctrl-C at the
// terminal (files closed as Esc leaves them; the host then ends as the
// interrupt signal ends a program).
#pragma once

#include "platform/host.hpp"

struct program_page;
struct reference_tables;
struct run_state;

int start_up();
// Closes every file and the printer of the run, deleting nothing.
void close_everything(const run_state& run);
// A fresh run: the files of the record's last run closed, the record made
// afresh, the screen cleared.
void initialise(run_state& run);
// The run of the chosen option from the open input program on: the work file,
// the reading pass, the summary, the report or the compress pass, the printer
// reset. The menu run and the commands share it; the face that runs it owns
// the tables (prepared for the run mode) and, in the html run, the page
// (nullptr in every other run).
void process_program(run_state& run, reference_tables& tables, program_page* page);
// Ends the run (run_end.hpp says how every run ends).
void exit_prompt(const run_state& run);
// The start and finish times and the SUCCESSFULLY PROCESSED line.
void run_summary(run_state& run, reference_tables& tables, program_page* page);
