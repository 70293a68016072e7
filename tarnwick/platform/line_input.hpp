// Edited line input at the cursor, as BASIC's LINE INPUT gives it: typed
// characters are echoed, Backspace (or Left) takes back the last one, Esc
// clears the field, Enter ends the line and moves the cursor to the next row.
#pragma once

#include <string>

constexpr int LINE_INPUT_LIMIT = 255;

// False when the input ended before Enter.
bool read_edited_line(std::string& line);
