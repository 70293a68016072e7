// What one statement refers to, in each run mode: the reference table and the
// records of LINENOS.XRF after the statements of a few lines were handed on.
#include <gtest/gtest.h>

#include "xref_harness.hpp"

namespace {

using entry_list = std::vector<std::pair<std::string, long>>;

// One row of the table below: the statements handed on in one run mode, and the table entries they
// must leave. A row stands by itself, so a new rule of the scanner can be pinned by adding a row.
struct collect_case {
    const char* what;
    int option;
    // Each line is its number and its statements. A string may still hold colons, as "GOSUB
    // 40000:GOTO 100" does further down.
    std::vector<scanned_line> lines;
    // Entry text and the number of lines that refer to it, not the number of occurrences. Order
    // matters: modes 2, 3 and 5 expect first appearance, mode 4 expects alphabetical order because
    // the result is sorted before the comparison.
    entry_list expected;
};

}  // namespace

// A number takes digits only while it stays within 65529, and the digits left over start the next
// number. GOTO 65530 therefore gives 6553 and then 0, and GOTO 99999 gives 9999 and 9.
TEST(XrefCollect, EachStatementRecordsWhatItRefersTo) {
    const collect_case cases[] = {
        {"same line twice counts once", 2, {{10, {"GOTO 100", "GOTO 100"}}}, {{"100", 1}}},
        {"two lines count twice", 2, {{10, {"GOTO 100"}}, {20, {"GOTO 100"}}}, {{"100", 2}}},
        {"ON GOTO list", 2, {{10, {"ON N GOTO 10, 20, 30"}}}, {{"10", 1}, {"20", 1}, {"30", 1}}},
        {"ON ERROR GOTO 0", 2, {{10, {"ON ERROR GOTO 0"}}}, {{"0", 1}}},
        {"literal", 2, {{10, {"PRINT \"GOTO 100\""}}}, {}},
        {"unclosed literal", 2, {{10, {"PRINT \"GOTO 100"}}}, {}},
        {"apostrophe", 2, {{10, {"X=1 ' GOTO 100"}}}, {}},
        {"REM", 2, {{10, {"REM GOTO 100"}}, {20, {"REM*GOTO 100"}}, {30, {"REM"}}}, {}},
        {"DATA", 2, {{10, {"DATA 100,200"}}, {20, {"DATA"}}}, {}},
        {"THEN GOSUB ELSE", 2, {{10, {"IF A THEN GOSUB 100 ELSE 200"}}}, {{"100", 1}, {"200", 1}}},
        {"ERL THEN", 2, {{10, {"IF ERL=100 THEN 200"}}}, {{"100", 1}, {"200", 1}}},
        {"THEN GOTO", 2, {{10, {"IF X THEN GOTO 300"}}}, {{"300", 1}}},
        {"RESUME NEXT", 2, {{10, {"RESUME NEXT"}}, {20, {"RESUME 0"}}}, {{"0", 1}}},
        {"RESTORE RETURN RUN", 2, {{10, {"RESTORE 5", "RETURN 6", "RUN 7", "RETURN"}}},
         {{"5", 1}, {"6", 1}, {"7", 1}}},
        {"GOSUB list then a word", 2, {{10, {"ON X GOSUB 1,2 : PRINT 3"}}}, {{"1", 1}, {"2", 1}}},
        // Line numbers as the interpreter's tokenizer reads them.
        {"blanks between digits make one number", 2, {{10, {"GOTO 1 00"}}, {20, {"GOTO 10 20"}}},
         {{"100", 1}, {"1020", 1}}},
        {"five digits at most", 2, {{10, {"GOTO 65530"}}, {20, {"GOTO 99999"}}},
         {{"6553", 1}, {"0", 1}, {"9999", 1}, {"9", 1}}},
        {"the last line number", 2, {{10, {"GOTO 65529"}}}, {{"65529", 1}}},
        {"after a long number", 2, {{10, {"IF A THEN 70000 ELSE 20"}}},
         {{"7000", 1}, {"0", 1}, {"20", 1}}},
        {"hex, exponent, fraction", 2, {{10, {"GOTO &H10", "GOTO 1E2", "GOTO 7.6"}}},
         {{"1", 1}, {"7", 1}, {"6", 1}}},
        {"GO and blanks before TO or SUB", 2,
         {{10, {"GO TO 1", "GO  TO 2", "GO SUB 3", "ON X GO TO 4,5", "GO  TO6", "GO SUB7"}},
          {20, {"GO  SUB 8", "GO TOTAL 9", "GO TO9", "GO:TO 9"}}},
         {{"1", 1}, {"2", 1}, {"3", 1}, {"4", 1}, {"5", 1}, {"6", 1}, {"7", 1}}},
        {"a keyword written against the number", 2,
         {{10, {"IF A THEN 100ELSE 200"}}, {20, {"IF A=1THEN 300"}}, {30, {"IF A=&H1FTHEN 400"}},
          {40, {"IF A=1.5E2GOTO 500"}}},
         {{"100", 1}, {"200", 1}, {"300", 1}, {"400", 1}, {"500", 1}}},
        {"ERL on either side of a comparison", 2,
         {{10, {"IF ERL<>100 THEN 1"}}, {20, {"X=ERL+200"}}, {30, {"IF 300=ERL THEN 2"}},
          {40, {"IF 400 >= ERL OR ERL=500 THEN 3"}}, {50, {"IF 600+ERL THEN 4"}}},
         {{"100", 1}, {"1", 1}, {"200", 1}, {"300", 1}, {"2", 1}, {"400", 1}, {"500", 1},
          {"3", 1}, {"4", 1}}},
        {"a list ends at a word or a character the tokenizer stops at", 2,
         {{10, {"ON X GOTO 1,(2);3 X 4", "RETURN 5%6", "IF X THEN 7:8"}}},
         {{"1", 1}, {"2", 1}, {"3", 1}, {"5", 1}, {"7", 1}}},
        {"digits behind a name are no number, behind a keyword they are", 2,
         {{10, {"PRINT A 1E2THEN 10"}}, {20, {"X=5 ERL 30"}}, {30, {"PRINT X 1ERL 40"}}},
         {{"40", 1}}},
        {"a ? between line numbers keeps the list", 2, {{10, {"ON X GOTO ?10"}}}, {{"10", 1}}},
        {"behind DATA on the line, in lower case", 2, {{10, {"DATA 1", "goto 30"}}}, {{"30", 1}}},
        {"a remark or DATA inside an IF", 2,
         {{10, {"IF X THEN 1:REM GOTO 2"}}, {20, {"IF X THEN READ A:DATA 3,\"GOTO 4:\":GOTO 5"}}},
         {{"1", 1}, {"5", 1}}},
        {"from line 32767", 2, {{32767, {"GOTO 5"}}}, {{"5", 1}}},
        {"compress counts to one", 5, {{10, {"GOTO 5"}}, {20, {"GOTO 5"}}}, {{"5", 1}}},
        {"names", 3, {{10, {"A$=A%+A(5):FNX=1"}}, {20, {"X=&HFF+12+.5"}}},
         {{"A", 1}, {"FNX", 1}, {"X", 1}}},
        {"REMARK and DATAX are names", 3, {{10, {"REMARK=5"}}, {20, {"DATAX=1"}}, {30, {"REM.X=1"}}},
         {{"REMARK", 1}, {"DATAX", 1}, {"REM.X", 1}}},
        {"no names in remarks and DATA", 3, {{10, {"REM A B"}}, {20, {"DATA A,B"}}, {30, {"'A"}}}, {}},
        {"lower case is read as capitals", 3, {{10, {"PRINT \"X\" b"}}}, {{"B", 1}}},
        {"GO TO is no name, GO  SUB two", 3,
         {{10, {"GO TO 10", "GO SUBX"}}, {20, {"GO  SUB 10"}}, {30, {"GO  TOTAL=1"}}},
         {{"X", 1}, {"GO", 1}, {"SUB", 1}, {"TAL", 1}}},
        {"a name against a number counts with it", 3, {{10, {"FOR I=1TO3"}}}, {{"I", 1}}},
        {"an exponent takes the E behind blanks", 3, {{10, {"X=5 EX"}}, {20, {"PRINT Y 5 EZ"}}},
         {{"X", 1}, {"Y", 1}, {"EZ", 1}}},
        {"no names in a remark inside an IF", 3, {{10, {"IF X THEN REM Y"}}}, {{"X", 1}}},
        {"reserved words", 4, {{10, {"FOR I=1 TO 9 STEP 2"}}, {20, {"IF A THEN PRINT:ELSE"}}},
         {{"FOR", 1}, {"IF", 1}, {"PRINT", 1}}},
        {"apostrophe is REM", 4, {{40, {"' NOTE"}}}, {{"REM", 1}}},
        {"DATA is never listed", 4, {{40, {"DATA 1"}}}, {}},
        {"GO TO and GO SUB are the stored keywords", 4, {{40, {"GO TO 1", "GO SUB 2", "GO  TO 3"}}},
         {{"GOSUB", 1}, {"GOTO", 1}}},
        {"a keyword against a number", 4, {{40, {"IF A=1AND B THEN 1"}}}, {{"AND", 1}, {"IF", 1}}},
        {"type suffixes go", 4, {{40, {"A$=LEFT$(B$,1)+CHR$(7)"}}}, {{"CHR", 1}, {"LEFT", 1}}},
    };
    for (const auto& c : cases) {
        // A fresh session for each row, since entries and counts add up over the collect calls of
        // one session.
        xref_session session(c.option);
        // -1 means the statements were taken without ending the run; a full table returns
        // END_AT_EXIT_PROMPT instead, as a later test shows.
        EXPECT_EQ(session.collect(c.lines), -1) << c.what;
        entry_list got = session.entries();
        // Reserved words hold the slots of their table rows whatever the order of the statements,
        // so sorting frees the expected lists from that row order. The other modes stay unsorted
        // to check the order of first appearance.
        if (c.option == 4) std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(XrefCollect, LinenosXrfHoldsOneRecordPerEntryAndLineInOrder) {
    xref_session session(2);
    session.collect({{10, {"GOTO 100", "GOSUB 40000:GOTO 100"}},
                     {20, {"GOTO 100"}},
                     {32767, {"ON X GOTO 10,20"}}});
    EXPECT_EQ(session.run.records_written, 5);
    EXPECT_EQ(session.xrf(), xrf_record(line_key(100), 10) + xrf_record(line_key(40000), 10) +
                                 xrf_record(line_key(100), 20) + xrf_record(line_key(10), 32767) +
                                 xrf_record(line_key(20), 32767));
    reference_record third = read_reference_record(session.run, 3);
    EXPECT_EQ(third.key, line_key(100));
    EXPECT_EQ(third.line_key, line_key(20));
}

TEST(XrefCollect, NamesAndReservedWordsAreKeyedBySlot) {
    xref_session names(3);
    names.collect({{10, {"B=A"}}, {20, {"A=1"}}});
    EXPECT_EQ(names.xrf(), xrf_record(1 - 32767, 10) + xrf_record(2 - 32767, 10) +
                               xrf_record(2 - 32767, 20));
    xref_session words(4);
    words.collect({{10, {"PRINT ABS(X)"}}});
    // All the reserved words occupy their slots from the start, so this count says nothing about
    // which were referred to.
    EXPECT_EQ(words.tables.slots_used, RESERVED_WORD_COUNT);
    // Records follow the statement, not the slots: PRINT in slot 118 comes before ABS in slot 1. X
    // is a name and leaves no record in this mode.
    EXPECT_EQ(words.xrf(), xrf_record(118 - 32767, 10) + xrf_record(1 - 32767, 10));
}

TEST(XrefCollect, The501stEntryEndsTheRunWithError6) {
    for (int option : {2, 3}) {
        xref_session session(option);
        std::vector<scanned_line> lines;
        // 500 different entries fill the table exactly: targets 0 to 49900 in steps of 100, all
        // valid line numbers, or the names N0 to N499.
        for (int i = 0; i < 500; ++i)
            lines.push_back({i + 1, {option == 2 ? std::string("GOTO ").append(std::to_string(i * 100))
                                                 : std::string("N").append(std::to_string(i)) + "=1"}});
        EXPECT_EQ(session.collect(lines), -1) << option;
        EXPECT_EQ(session.tables.slots_used, 500);
        // A full table still accepts references to entries it holds: 100 and both N0 and N1 were
        // entered by the loop.
        EXPECT_EQ(session.collect({{501, {option == 2 ? "GOTO 100" : "N0=N1"}}}), -1);
        // Neither 3, which is no multiple of 100, nor NEW.NAME is in the table, so each needs slot
        // 501. The dot makes NEW.NAME one name rather than the keyword NEW, as with REM.X above.
        EXPECT_EQ(session.collect({{502, {option == 2 ? "GOTO 3" : "NEW.NAME=1"}}}),
                  END_AT_EXIT_PROMPT);
        EXPECT_EQ(session.run.logic_error_code, 6);
        // Names that overflow the table in mode 3 show this same text about line numbers.
        EXPECT_EQ(screen_row_text(4), "LINE NUMBER TABLE IS FULL, TOO MANY LOGIC BRANCH REFERENCES");
    }
}

TEST(XrefCollect, NamesOf255CharactersAndEveryReservedWord) {
    xref_session names(3);
    // 1 + 254 characters make 255. The other name has 251, so its statement with =1 added comes to
    // 253.
    std::string longest = "A" + std::string(254, '9');
    std::string other = "B" + std::string(250, '8');
    names.collect({{10, {longest}}, {20, {other + "=1", longest}}});
    EXPECT_EQ(names.entries(), (entry_list{{longest, 2}, {other, 1}}));

    xref_session words(4);
    reserved_word_table table;
    load_reserved_words(table);
    std::vector<scanned_line> lines;
    // One line for each word keeps REM or DATA from hiding the words after it, and gives each
    // listed word a count of exactly one.
    for (int row = 1; row <= RESERVED_WORD_COUNT; ++row) lines.push_back({row, {std::string(table.rows[row].word) + " 1"}});
    EXPECT_EQ(words.collect(lines), -1);
    for (int row = 1; row <= RESERVED_WORD_COUNT; ++row) {
        // Rows of class 0 are words that are never listed: their slot stays reserved, but with an
        // empty name and a count of 0 even though the word was scanned.
        bool listed = table.rows[row].word_class != 0;
        // The slot number equals the table row, so both can be indexed by the same value, starting
        // at 1.
        EXPECT_EQ(std::string(words.tables.names[row]), listed ? table.rows[row].word : "") << row;
        EXPECT_EQ(words.tables.slots[row].ref_count, listed ? 1 : 0) << row;
    }
}
