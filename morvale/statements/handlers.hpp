// The handlers that statement dispatch calls, one group per construct. Each
// writes its trace letter, emits through the output writer and reports through
// report_error. Texts are the upper-cased line in the driver's buffer, edited
// in place.
#pragma once

#include "core/run_state.hpp"

// IF blocks (if_blocks.cpp). keyword is THEN or BEGIN.
void if_opener(run_state& run, char* line, const char* keyword);
void else_statement(run_state& run);
void if_closer(run_state& run);

// DO loops (do_loops.cpp). text is the line with its keyword word cut off.
void do_statement(run_state& run, char* text);
void break_statement(run_state& run, char* text);
void continue_statement(run_state& run, char* text);
void loop_end(run_state& run);

// CASE blocks (case_blocks.cpp).
void case_opener(run_state& run, char* text, int length);
void selection_line(run_state& run, char* line, int length);
void otherwise_statement(run_state& run);
void case_closer(run_state& run);

// Programs and procedures (procedures.cpp).
void program_statement(run_state& run);
void initial_statement(run_state& run);
void initend_statement(run_state& run);
void procedure_statement(run_state& run, char* text);
void pend_statement(run_state& run);

// Calls of procedures and jumps to labels (calls.cpp). keyword lies inside
// text. leading: the statements of a one-line IF that stand in front of text
// behind a colon, which the call's statements join on the IF's line; null
// when they have been written as a line of their own, or there are none.
void call_statement(run_state& run, char* leading, char* text, char* keyword);

// Every record the handlers still hold, freed when a run ends.
void free_statement_records(run_state& run);
void free_jump_lists(run_state& run);
void free_case_list(run_state& run);
void free_procedure_table(run_state& run);
