// The text utilities, exact to the index.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/text.hpp"

namespace {

// flags is a sum of bits. The cases show 1 removing all blanks, 2 leading and 4 trailing ones, 8
// reducing a run to one blank, 16 sparing quoted text, 32 and 64 changing to upper and lower case,
// and 128 dropping control characters. Thus 49 is 1 + 16 + 32 and turns "Loop 1" into "LOOP1".
struct edit_case {
    const char* text;
    int flags;
    const char* expected;
};

const edit_case EDIT_CASES[] = {
    {"  a  b  ", 1, "ab"},
    {"x = \"a b\"", 1 | 16, "x=\"a b\""},
    {"x = \"a b\"", 1, "x=\"ab\""},
    {"print 'it''s'", 48, "PRINT 'it''s'"},
    {"print \"it's\" x", 48, "PRINT \"it's\" X"},
    {"print \"a\" b", 32, "PRINT \"A\" B"},
    {"   ", 4, ""},
    {"", 4, ""},
    {"ab \t", 4, "ab"},
    {"A\tB", 8, "A B"},
    {"A \t\n B  \"x   y\"", 8 | 16, "A B \"x   y\""},
    {"  lead", 2, "lead"},
    {"  Mixed Case ", 2 | 4 | 64, "mixed case"},
    {"a\x01" "b\tc\x7f", 128, "abc"},
    {"a\x01\"\x01\"", 128 | 16, "a\"\x01\""},
    {"na me\xe9", 33, "NAME"},
    {" a\tb\x02", 129, "ab"},
    {"Loop 1", 49, "LOOP1"},
    {"  \"Lib\" ", 6, "\"Lib\""},
    {"prog.sbl  ", 36, "PROG.SBL"},
};

// edit_text works in place, so each literal is first copied into a writable buffer. A new case
// must fit in 64 bytes with its terminator.
TEST(EditText, Cases) {
    for (const edit_case& c : EDIT_CASES) {
        char buffer[64];
        std::strcpy(buffer, c.text);
        EXPECT_STREQ(edit_text(buffer, c.flags), c.expected) << "'" << c.text << "' flags " << c.flags;
    }
}

// The result points into the caller's buffer, and with flag 2 it is not the buffer's start. A
// caller that goes on using the old pointer still sees the leading blanks.
TEST(EditText, SkipLeadingMovesTheStartOnly) {
    char buffer[] = "  x";
    EXPECT_EQ(edit_text(buffer, 2), buffer + 2);
    EXPECT_EQ(edit_text(buffer, 4), buffer);
}

// argument is the character to look for in find_outside and a position in the text for the other
// operations.
struct index_case {
    const char* operation;
    const char* text;
    int argument;
    int expected;
};

// Any name other than the three compared here runs last_word_start.
int run_index_case(const index_case& c) {
    std::string op = c.operation;
    if (op == "find_outside") return find_outside(c.text, static_cast<char>(c.argument));
    if (op == "find_last_colon") return find_last_outside(c.text, ':', c.argument);
    if (op == "match_open_paren") return match_open_paren(c.text, c.argument);
    return last_word_start(c.text, c.argument);
}

// When nothing is found, find_outside gives the text's length (3 for "ABC") and the backward
// searches give -1. match_open_paren takes the position after the closing parenthesis: 8 in
// "P(A,(B))" pairs the one at index 7 with index 1. last_word_start gives the index of the
// separator before the word, 9 for BEGIN, and -1 as its argument means the whole text.
const index_case INDEX_CASES[] = {
    {"find_outside", "F(A,B),C", ',', 6},
    {"find_outside", "ABC", ',', 3},
    {"find_outside", "A\",\",B", ',', 4},
    {"find_outside", "F(A)", ')', 3},
    {"find_outside", "P(X) Y", ' ', 4},
    {"find_last_colon", "A:B\":\"", 5, 1},
    {"find_last_colon", "AB", 1, -1},
    {"find_last_colon", "A:B:C", 2, 1},
    {"match_open_paren", "P(A,(B))", 8, 1},
    {"match_open_paren", "PX", 2, 1},
    {"match_open_paren", "F(\")\")", 6, 1},
    {"match_open_paren", "A))", 3, -1},
    {"last_word_start", "IF A THEN BEGIN", 15, 9},
    {"last_word_start", "IF A THEN BEGIN", -1, 9},
    {"last_word_start", "ELSE", 4, -1},
    {"last_word_start", "1,2:", 4, -1},
    {"last_word_start", "1,2 :", 5, 3},
    {"last_word_start", "X=1:ENDDO", 9, 3},
    {"last_word_start", "PRINT \"A B\"", -1, 5},
};

TEST(TextIndexes, Cases) {
    for (const index_case& c : INDEX_CASES)
        EXPECT_EQ(run_index_case(c), c.expected) << c.operation << " '" << c.text << "'";
}

// first_word copies the word out and returns the rest with its leading blanks skipped. Blanks
// inside parentheses or quotes do not end the word.
TEST(FirstWord, WordAndRest) {
    struct {
        const char* text;
        const char* word;
        const char* rest;
    } cases[] = {
        {"  CASE X", "CASE", "X"},
        {"CASE", "CASE", ""},
        {"PROCEDURE P(A, B) X", "PROCEDURE", "P(A, B) X"},
        {"F(A, B) C", "F(A, B)", "C"},
        {"\"A B\" C", "\"A B\"", "C"},
    };
    for (const auto& c : cases) {
        char text[64], word[64];
        std::strcpy(text, c.text);
        char* rest = first_word(word, text);
        EXPECT_STREQ(word, c.word) << c.text;
        EXPECT_STREQ(rest, c.rest) << c.text;
    }
}

TEST(Blanks, SkipAndTrim) {
    char text[] = " \t\x01X Y \x1a\r\n";
    EXPECT_STREQ(skip_blanks(text), "X Y \x1a\r\n");
    trim_trailing_blanks(text);
    EXPECT_STREQ(text, " \t\x01X Y");
    char blanks[] = "  \t";
    trim_trailing_blanks(blanks);
    EXPECT_STREQ(blanks, "");
    // As a signed char 0xe9 is negative, so a signed comparison with the blank would trim it too.
    char high[] = "A\xe9 ";
    trim_trailing_blanks(high);
    EXPECT_STREQ(high, "A\xe9");
}

// 0 means equal. The comparison also stops where the first text ends, which is why "CAS" matches
// "CASE" over 4 characters, and a length of 0 matches anything.
TEST(PrefixEqual, Cases) {
    EXPECT_EQ(prefix_equal("CAS", "CASE", 4), 0);
    EXPECT_EQ(prefix_equal("CASE", "CASE", 4), 0);
    EXPECT_EQ(prefix_equal("CASA", "CASE", 4), -1);
    EXPECT_EQ(prefix_equal("CASZ", "CASE", 3), 0);
    EXPECT_EQ(prefix_equal("\xe9", "A", 1), 1);  // bytes compare unsigned
    EXPECT_EQ(prefix_equal("B", "A", 0), 0);
}

// The copy belongs to the caller, who gives it back through free_text.
TEST(SaveText, CopyIsIndependent) {
    char original[] = "LOOP";
    char* copy = save_text(original);
    ASSERT_NE(copy, nullptr);
    original[0] = 'X';
    EXPECT_STREQ(copy, "LOOP");
    free_text(copy);
}

}  // namespace
