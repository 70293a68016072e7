// The keyword tests of the statement scanner and the normaliser: whether the
// line holds IF, REM or DATA at a position (from 1). A keyword counts when the
// character after it cannot continue a name: a blank, the end of the line, or a
// character other than ".", a digit or a letter. For a text program REM and
// DATA are tested with every character folded (code AND 0x5F), which upper-cases
// letters and turns digits and punctuation into control codes, so that REM1 and
// DATA1,2 count; IF and tokenized programs are never folded.
#pragma once

#include <string_view>

#include "run/run_state.hpp"

// The whole tests.
bool full_if_test(const run_state& run, int position);
bool full_rem_test(const run_state& run, int position);
bool full_data_test(const run_state& run, int position);

// Whether the letters after the first of a keyword at p may be `rest`: each
// character folded as REM and DATA fold them, so that no keyword the whole
// test would find is missed. Most candidates (RETURN, DIM, INPUT) fail here,
// without the call of the whole test.
inline bool may_continue_as(const run_state& run, int p, std::string_view rest) {
    if (p + static_cast<int>(rest.size()) > run.raw_length) return false;
    for (size_t i = 0; i < rest.size(); ++i)
        if ((run.line_buffer[p + 1 + static_cast<int>(i)] & 0x5F) != rest[i]) return false;
    return true;
}

inline bool if_test(const run_state& run, int position) {
    return may_continue_as(run, position, "F") && full_if_test(run, position);
}
inline bool rem_test(const run_state& run, int position) {
    return may_continue_as(run, position, "EM") && full_rem_test(run, position);
}
inline bool data_test(const run_state& run, int position) {
    return may_continue_as(run, position, "ATA") && full_data_test(run, position);
}

// Whether the letter at p continues a name (SCOREM, XDATA, A1REM): the
// interpreter reads REM or DATA there as part of the name, not as a keyword.
bool continues_name(const run_state& run, int position);
