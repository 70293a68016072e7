// The line and statement fields of the reading pass: one program line as the
// reader holds it, and the statement being handed on. Positions in
// line_buffer count from 1, as the columns of a BASIC line do (index 0 is not
// used); statement_text starts at index 0.
#pragma once

#include <cstdint>

constexpr int LINE_LIMIT = 255;        // longest line the reader delivers
constexpr int QUOTE_CLOSE_LIMIT = 253; // longest line that may get a closing quote
constexpr int STATEMENT_LIMIT = 255;   // longest numbered statement written
constexpr long MAX_LINE_NUMBER = 65529;
constexpr int LINE_KEY_OFFSET = 32767; // line key = line number - LINE_KEY_OFFSET

struct line_record {
    char line_buffer[LINE_LIMIT + 2];  // room for the closing quote the normaliser adds
    int raw_length;
    int content_end;
    int statement_start;  // 0: the line has been handed on completely

    char statement_text[STATEMENT_LIMIT + 1];
    int statement_length;
    char line_digits[8];
    int line_digits_length;
    int16_t current_line_key;
};

extern line_record line;

void reset_line_record();

// Expand runs and the first pass of compress runs: statements are renumbered
// and written to TEMPFILE.BAS, and blanks are squeezed.
bool expanding();
