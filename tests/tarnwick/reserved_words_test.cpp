/*
 * Checks the reserved-word table both as data and through lookup, loading a fresh copy for each
 * test. Rows count from 1, and the first test proves their order and the size of each class. The
 * second looks up every row's own word, then a fixed list of words that must or must not match.
 * Row 0 is the answer for a word not found.
 */
#include "xref/reserved_words.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

reserved_word_table loaded() {
    reserved_word_table table;
    load_reserved_words(table);
    return table;
}

}  // namespace

TEST(ReservedWords, TableIsInCharacterOrderWithItsClasses) {
    reserved_word_table table = loaded();
    ASSERT_EQ(table.reserved_word_count, 171);
    std::map<int, int> class_sizes;
    for (int row = 1; row <= table.reserved_word_count; row++) {
        ASSERT_FALSE(table.rows[row].word.empty()) << row;
        if (row > 1) {
            // Strictly less, so a duplicate word fails as well as one out of order.
            EXPECT_LT(table.rows[row - 1].word.compare(table.rows[row].word), 0) << row;
        }
        class_sizes[table.rows[row].word_class]++;
    }
    EXPECT_EQ(class_sizes,
              (std::map<int, int>{{0, 11}, {1, 102}, {2, 13}, {3, 15}, {4, 13}, {9, 17}}));
}

TEST(ReservedWords, ClassifyFindsEveryRowAndNoName) {
    reserved_word_table table = loaded();
    for (int row = 1; row <= table.reserved_word_count; row++) {
        word_match match = classify_word(table, table.rows[row].word);
        EXPECT_TRUE(match.found) << table.rows[row].word;
        EXPECT_EQ(match.row, row);
    }
    // A match must be whole and in capitals: LEFT is found, but LEFTX, LEFT$ and abs are not.
    struct {
        const char* word;
        bool found;
        int row;
        int word_class;
    } cases[] = {
        {"ABS", true, 1, 2},   {"XOR", true, 171, 0},    {"MID", true, 89, 3},
        {"LEFT", true, 73, 3}, {"DATA", true, 30, 0},    {"THEN", true, 153, 0},
        {"TO", true, 156, 0},  {"PRINT", true, 118, 1},  {"FN", false, 0, 0},
        {"FNA", false, 0, 0},  {"Z", false, 0, 0},       {"LEFTX", false, 0, 0},
        {"CH", false, 0, 0},   {"PRINTER", false, 0, 0}, {"A", false, 0, 0},
        {"", false, 0, 0},     {"LEFT$", false, 0, 0},   {"abs", false, 0, 0},
        {"VIEW", true, 164, 1}, {"TIMER", true, 155, 1},
        {"PCOPY", true, 109, 1}, {"CALLS", true, 10, 4}, {"EXTERR", true, 52, 1},
    };
    for (const auto& c : cases) {
        word_match match = classify_word(table, c.word);
        EXPECT_EQ(match.found, c.found) << c.word;
        EXPECT_EQ(match.row, c.row) << c.word;
        // A miss reads row 0, whose class must be 0. DATA in row 30 also has class 0, so only
        // found tells the two apart.
        EXPECT_EQ(table.rows[match.row].word_class, c.word_class) << c.word;
    }
}
