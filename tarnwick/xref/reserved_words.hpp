// The reserved words of the language, in ascending order of character codes,
// each with its class (0: never listed in the reserved-word cross reference).
// A word's row number (1 to RESERVED_WORD_COUNT) is its identity in the
// reference table.
#pragma once

#include <string_view>

constexpr int RESERVED_WORD_COUNT = 171;

struct reserved_word {
    std::string_view word;  // upper case, without type suffix or opening parenthesis
    int word_class;
};

struct reserved_word_table {
    int reserved_word_count;
    reserved_word rows[RESERVED_WORD_COUNT + 1];  // rows[1..count]; rows[0] unused
};

// Fills table from the built-in data: the row count, then the rows in order.
void load_reserved_words(reserved_word_table& table);

struct word_match {
    bool found;
    int row;  // 1..count when found, 0 otherwise
};

// Binary search for the whole word among the rows.
word_match classify_word(const reserved_word_table& table, std::string_view word);
