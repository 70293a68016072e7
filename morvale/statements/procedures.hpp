// The procedure table: every PROCEDURE of the run, never shrinking until the
// run ends, in a list newest first with a hashed index by name beside it, so
// that neither a declaration nor a call walks the table, whatever order the
// names come in. Calls look procedures up by name; the map lists them in
// byte order of their names.
#pragma once

#include <cstdint>

#include "core/run_state.hpp"

constexpr int PARAMETER_LIMIT = 20;

struct procedure_record {
    procedure_record* link;                     // the procedure declared before it
    char* name;                                 // blanks removed, upper case
    char declaration_line[6];                   // "%5u" text of the procedure's first line
    char parameter_kinds[PARAMETER_LIMIT + 1];  // one letter (or blank) per parameter
    char* parameter_names[PARAMETER_LIMIT];     // as written after the kind prefix
    uint16_t first_call;  // line of the first GOSUB written for it; 0 until called
    uint16_t last_call;   // line of the latest GOSUB
    // A call passed parameter i through its temporary (argument_temporary_name).
    bool takes_temporary[PARAMETER_LIMIT];
};

// The temporary that holds an argument computed before the parameters are
// assigned: the parameter's name with ".ARG" in front of its type character,
// so that it has the parameter's type (N.ARG for N, S.ARG$ for S$). name must
// have room for the parameter's name and 5 more characters.
constexpr int TEMPORARY_EXTRA = 4;
void argument_temporary_name(const char* parameter, char* name);

// A PROCEDURE heading or a call: the name, with blanks removed and upper-cased
// outside quotes, and the text between the parentheses that close it (empty
// when there are none). Both are cut out of text in place.
struct name_and_list {
    char* name;
    char* list;
};
name_and_list split_name_and_list(char* text);

// Null when no procedure of that name has been declared (yet).
procedure_record* find_procedure(const run_state& run, const char* name);
int parameter_count(const procedure_record& procedure);
// At the end of the source: an INITEND jump that nothing took (the source ends
// inside a procedure, or after an INITEND) leads to the END line, so the
// program ends there instead of jumping to a line that does not exist.
void lead_open_initend_to_end(run_state& run);
// The repeated definition being dropped ends at its PEND].
void end_repeated_definition(run_state& run);
// At the end of the source: a procedure still open is reported at its PROCEDURE
// line, and so is an error procedure that no PROGRAM] below it, and no label, leads to.
void report_open_procedure(run_state& run);
