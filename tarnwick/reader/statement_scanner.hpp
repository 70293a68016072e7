// The statement scanner: splits the rest of a line, after its number, into
// statements at the colons outside quoted literals and hands each one on. An
// IF statement, a remark and a DATA statement that starts the line and has
// nothing after it run to the end of the line. In expand and compress runs
// every statement after the first of a line gets the next line number.
#pragma once

struct run_state;

struct reference_tables;

// From position p, the one after the line number: drops leading colons, hands
// on the rest of the line when it is one statement, and otherwise leaves
// statement_start at the first statement. Nothing there is input-program
// error 2.
void first_statement(run_state& run, reference_tables& tables, int p);
void split_statements(run_state& run, reference_tables& tables);
// Hands on the statement (statement_length bytes at statement_position in
// line_buffer): its references collected into the tables in every
// run but expand, and the statement numbered, listed and written in expand and
// compress runs. colon_ended: a colon ended the statement, so the next one of
// the line gets the next number.
void hand_on(run_state& run, reference_tables& tables, bool colon_ended);
