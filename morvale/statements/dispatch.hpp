// Statement dispatch: the entry for every line whose last character is ']'.
#pragma once

#include <initializer_list>

#include "core/run_state.hpp"

// line holds length characters, the final ']' included; it is edited in place.
void translate_bracket_line(run_state& run, char* line, int length);
// Writes the statements in front of the last ':' outside quotes as a line of
// their own and returns the text after it; returns text whole when there is no
// such colon, or only one at index 0.
char* split_leading_statements(run_state& run, char* text, int length);
// Appends each of tails to a line held in the driver's buffer. A tail that
// would take the line past 255 characters is reported ("Translated line too
// long") and left off, with those behind it: false is returned and nothing is
// written past the buffer.
bool append_to_line(run_state& run, char* line, std::initializer_list<const char*> tails);
bool append_to_line(run_state& run, char* line, const char* tail);
// Whether one of the statements of text begins with IF: a one-line IF runs
// everything behind its THEN, colons included, only when its condition holds.
bool holds_one_line_if(const char* text);
