// Quote-aware scanning and editing of zero-terminated BASIC text, in place.
// A text is at most one source line, so indexes are plain ints; -1 means none.
#pragma once

#include <cctype>
#include <cstring>

enum edit_flag {
    EDIT_REMOVE_WHITE = 1,
    EDIT_SKIP_LEADING = 2,
    EDIT_TRIM_TRAILING = 4,
    EDIT_COLLAPSE_WHITE = 8,
    EDIT_PROTECT_QUOTES = 16,
    EDIT_UPPER = 32,
    EDIT_LOWER = 64,
    EDIT_REMOVE_CONTROL = 128,
};

inline bool is_white(unsigned char c) { return (c >= 9 && c <= 13) || c == 32; }
inline bool is_blank_or_control(unsigned char c) { return c >= 1 && c <= 32; }
inline bool is_control(unsigned char c) { return c <= 31 || c == 127; }
// A character of a BASIC name, and the type character that may end one.
inline bool is_name_character(unsigned char c) { return std::isalnum(c) || c == '.'; }
inline bool is_type_character(char c) { return c && std::strchr("$%!#", c); }

char* edit_text(char* text, int flags);
int find_outside(const char* text, char c);
// The first blank or tab outside double quotes and parentheses: tabs and blanks
// are the same whitespace between the words of a statement.
int find_blank_outside(const char* text);
int find_last_outside(const char* text, char c, int from);
int match_open_paren(const char* text, int length);
int last_word_start(const char* text, int length);
// word must have room for the whole of text.
char* first_word(char* word, char* text);
char* skip_blanks(char* text);
void trim_trailing_blanks(char* text);
char* save_text(const char* text);  // null when memory is exhausted; free with free_text
void free_text(char* text);
int prefix_equal(const char* a, const char* b, int n);
