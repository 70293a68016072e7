// The keyword tests of the statement scanner and the normaliser: whether the
// line holds IF, REM or DATA at a position (from 1). A keyword counts when the
// character after it cannot continue a name: a blank, the end of the line, or a
// character other than ".", a digit or a letter. For a text program REM and
// DATA are tested with every character folded (code AND 0x5F), which upper-cases
// letters and turns digits and punctuation into control codes, so that REM1 and
// DATA1,2 count; IF and tokenized programs are never folded.
#pragma once

struct run_state;

bool if_test(const run_state& run, int position);
bool rem_test(const run_state& run, int position);
bool data_test(const run_state& run, int position);

// Whether the letter at p continues a name (SCOREM, XDATA, A1REM): the
// interpreter reads REM or DATA there as part of the name, not as a keyword.
bool continues_name(const run_state& run, int position);
