// Option 1 on small programs, in-process: how lines are read, normalised,
// numbered and split into the statements of TEMPFILE.BAS, and the
// input-program errors that stop a run.
#include <gtest/gtest.h>

#include <cstring>

#include "reader/line_progress.hpp"
#include "reader/line_record.hpp"
#include "reader/reading_pass.hpp"
#include "reader_harness.hpp"

namespace {

struct expand_case {
    const char* name;
    std::string program;
    std::vector<std::string> expanded;
};

const expand_case EXPAND_CASES[] = {
    {"quoted colon, statement, remark with colon",
     "100 PRINT \"A:B\":X=1:REM HI:Z=2\n",
     {"100 PRINT \"A:B\"", "101 X=1", "102 REM HI:Z=2"}},
    {"IF runs to the end of the line", "10 IF A=1 THEN B=2:C=3\n", {"10 IF A=1 THEN B=2:C=3"}},
    {"IF( is IF", "10 IF(A=1) THEN B=2:C=3\n", {"10 IF(A=1) THEN B=2:C=3"}},
    {"IF and a letter is a name", "10 IFX=1 THEN B=2:C=3\n", {"10 IFX=1 THEN B=2", "11 C=3"}},
    {"IF after a colon", "10 A=1:IF A THEN B=2:C=3\n", {"10 A=1", "11 IF A THEN B=2:C=3"}},
    {"DATA then a statement", "10 DATA 1,2:PRINT\n", {"10 DATA 1,2", "11 PRINT"}},
    {"DATA, colon and remark", "10 DATA 1,2: ' NOTE\n", {"10 DATA 1,2:' NOTE"}},
    {"DATA with trailing colons", "10 DATA 1,\"X:Y\",2::\n", {"10 DATA 1,\"X:Y\",2: "}},
    {"DATA after a statement", "10 X=1:DATA 1,2\n", {"10 X=1", "11 DATA 1,2"}},
    {"DATA1 counts as DATA in a text", "10 DATA1,2:Z\n", {"10 DATA1,2", "11 Z"}},
    {"DATAX is a name", "10 DATAX=1:Z=2\n", {"10 DATAX=1", "11 Z=2"}},
    {"leading colons dropped", "10 ::PRINT\n", {"10 PRINT"}},
    {"empty statements skipped", "10 A=1: :B=2\n", {"10 A=1", "11 B=2"}},
    {"apostrophe remark stays with its statement", "10 X=1 'SET X:Y\n", {"10 X=1 'SET X:Y"}},
    {"apostrophe after a colon", "10 X=1:'NOTE\n", {"10 X=1", "11 'NOTE"}},
    {"REM alone", "10 REM\n", {"10 REM"}},
    {"REM1 counts as REM in a text", "10 REM1:X\n", {"10 REM1:X"}},
    {"REMARK is a name", "10 REMARK=5:X=1\n", {"10 REMARK=5", "11 X=1"}},
    // REM or DATA inside a name is no remark: the IF after it is still seen.
    {"REM inside a name", "10 scorem=0:if scorem then print 1:print 2\n",
     {"10 SCOREM=0", "11 IF SCOREM THEN PRINT 1:PRINT 2"}},
    {"DATA inside a name", "10 XDATA=1:A1REM=2:if x then y=1:z=2\n",
     {"10 XDATA=1", "11 A1REM=2", "12 IF X THEN Y=1:Z=2"}},
    {"REM keeps trailing blanks of the line", "10 REM HI  \n", {"10 REM HI  "}},
    {"lines without numbers", "PRINT 1\nPRINT 2\n", {"1 PRINT 1", "2 PRINT 2"}},
    {"unnumbered line after numbered", "10 A=1:B=2\nC=3\n", {"10 A=1", "11 B=2", "12 C=3"}},
    {"digits then text", "10PRINT\n", {"10 PRINT"}},
    {"leading blanks and zeros", "  0010 PRINT\n", {"10 PRINT"}},
    {"line 0 and line 65529", "0 A\n65529 B\n", {"0 A", "65529 B"}},
    {"blanks squeezed", "10 X = 1 : Y = A + B\n", {"10 X=1", "11 Y=A + B"}},
    {"blanks around operators", "10 PRINT  ( A )  ;  B , C\n", {"10 PRINT (A);B,C"}},
    {"upper case outside quotes and remarks", "10 print \"abc\";x 'low\n",
     {"10 PRINT \"abc\";X 'low"}},
    {"REM text keeps its case", "10 REM low:case\n", {"10 REM low:case"}},
    // Keywords are case-blind: lower-case rem and data stop the normaliser too,
    // and normalising goes on after the colon that ends a DATA statement.
    {"lower-case rem keeps its text", "10 x=1:rem Hi  There\n", {"10 X=1", "11 REM Hi  There"}},
    {"lower-case data keeps its items", "10 data hello,  World\n", {"10 DATA hello,  World"}},
    {"IF after DATA stays one statement", "10 DATA 1:if 0 then print 1:print 2\n",
     {"10 DATA 1", "11 IF 0 THEN PRINT 1:PRINT 2"}},
    {"DATA ends at a colon outside its quotes", "10 x=1:data \"a:b\", c  d :print y\n",
     {"10 X=1", "11 DATA \"a:b\", c  d ", "12 PRINT Y"}},
    {"two colons", "10 A=1::B=2\n", {"10 A=1", "11 B=2"}},
    {"colons in quotes stay", "10 PRINT \"::\"\n", {"10 PRINT \"::\""}},
    {"control characters and codes above z", "10 A\t=\x01{B}\x80\n", {"10 A =  B"}},
    {"unterminated string closed", "10 PRINT \"ABC\n", {"10 PRINT \"ABC\""}},
    {"unterminated string after a colon", "10 A=1:PRINT \"X:Y\n", {"10 A=1", "11 PRINT \"X:Y\""}},
    // The normaliser stops at DATA and REM, leaving a literal behind them open:
    // as in the interpreter, it runs to the end of the line.
    {"open literal after DATA", "10 X=1:DATA \"A:B\n20 Y\n", {"10 X=1", "11 DATA \"A:B", "20 Y"}},
    {"open literal after REM", "10 X=1 REM \"A:B\n", {"10 X=1 REM \"A:B"}},
    // A one-character statement is handed on wherever it stands.
    {"one character after a colon", "10 X=1:?\n", {"10 X=1", "11 ?"}},
    {"one character after the number", "10?\n20 ?\n", {"10 ?", "20 ?"}},
    {"a line ending in a colon", "10 A=1:\n20 B\n", {"10 A=1", "20 B"}},
    // Line ends: CR LF, CR, and the host's lone LF.
    {"CR LF, CR and LF", "10 A\r\n20 B\r30 C\n40 D", {"10 A", "20 B", "30 C", "40 D"}},
    {"NUL dropped", std::string("10 A\0=1\n", 8), {"10 A=1"}},
    {"Ctrl-Z ends the file", "10 A\r\n\x1a" "20 B\r\n", {"10 A"}},
    {"Ctrl-Z inside a line", "10 A=1\x1a" "20 B\r\n", {"10 A=1"}},
    // The interpreter's LOAD skips an empty line and reads on.
    {"an empty line is skipped", "10 A\n\n\r\n20 B\n\n", {"10 A", "20 B"}},
    {"a NUL after a 255-character line", "10 REM " + std::string(248, 'Y') + std::string("\0\n20 B\n", 6),
     {"10 REM " + std::string(248, 'Y'), "20 B"}},
};

}  // namespace

TEST(ReaderExpand, StatementsBecomeNumberedLines) {
    for (const auto& c : EXPAND_CASES) {
        reader_run r = run_reader(c.program);
        EXPECT_EQ(r.error, "") << c.name;
        EXPECT_EQ(r.tempfile, dos_lines(c.expanded)) << c.name;
    }
}

TEST(ReaderExpand, LongLinesAreCutAt255Characters) {
    // 300 characters: the rest of the physical line is read as a line of its own.
    std::string statement = "10 REM " + std::string(293, 'X');
    reader_run r = run_reader(statement + "\n20 END\n");
    EXPECT_EQ(r.tempfile, dos_lines({statement.substr(0, 255), "11 " + std::string(45, 'X'), "20 END"}));
    // Exactly 255 characters keep their own line end: the next line is read.
    std::string full = "10 REM " + std::string(248, 'Y');
    for (std::string end : {"\n", "\r\n", "\r"}) {
        r = run_reader(full + end + "20 END" + end);
        EXPECT_EQ(r.tempfile, dos_lines({full, "20 END"})) << end.size();
    }
}

// A numbered statement that would pass 255 characters loses the blank after
// its number, never a character of its own; what fits in no way stops the run.
TEST(ReaderExpand, NumberedStatementKeepsEveryCharacter) {
    std::string print = "PRINT 1";
    while (print.size() < 253) print += ";2";
    reader_run r = run_reader("10" + print + "\n20 END\n");
    EXPECT_EQ(r.tempfile, dos_lines({"10" + print, "20 END"}));

    std::string rest(254, 'A');
    r = run_reader("10 X\nR" + rest + "\n");
    EXPECT_EQ(r.error, "NUMBERED STATEMENT LONGER THAN 255 CHARACTERS IN LINE 11");
    EXPECT_EQ(r.tempfile, dos_lines({"10 X"}));
    // Without its blank, a statement beginning with a digit would carry
    // another number.
    std::string digits(253, '9');
    r = run_reader("10 X\nX:" + digits + "\n");
    EXPECT_EQ(r.error, "NUMBERED STATEMENT LONGER THAN 255 CHARACTERS IN LINE 12");
    EXPECT_EQ(r.tempfile, dos_lines({"10 X", "11 X"}));
}

namespace {

struct error_case {
    const char* name;
    std::string program;
    int code;
    std::vector<std::string> written;  // what TEMPFILE.BAS keeps
};

const char* const ERROR_TEXTS[] = {
    "",
    "INVALID OR MISSING LINE NUMBER OR BINARY FILE USED AS INPUT",
    "LINE NUMBER WITH NO BASIC STATEMENT",
    "INPUT PROGRAM CONTAINS A BLANK LINE OR ONE WAS GENERATED",
    "LITERAL STRING BOUND IN QUOTES MISSING TERMINATING QUOTE",
    "CURRENT LINE NUMBER NOT GREATER THAN PREVIOUS LINE NUMBER",
};

const error_case ERROR_CASES[] = {
    {"six digits", "10 A\n123456 PRINT\n", 1, {"10 A"}},
    {"65530 is no line number", "65530 PRINT\n", 1, {}},
    {"99999 is no line number", "10 A\n99999 PRINT\n", 1, {"10 A"}},
    {"statements numbered past 65529", "65528 A:B:C\n", 1, {"65528 A", "65529 B"}},
    {"number only", "10 A\n20\n", 2, {"10 A"}},
    {"number and colons", "10 : :\n", 2, {}},
    {"control characters only", "10 A\n\t\x01\n", 3, {"10 A"}},
    {"unterminated string on a long line", "10 A\n20 PRINT \"" + std::string(246, 'Z') + "\n", 4,
     {"10 A"}},
    {"second statement takes the next number", "10 A=1:B=2\n11 C=3\n", 5, {"10 A=1", "11 B=2"}},
    {"lines out of order", "20 A\n10 B\n", 5, {"20 A"}},
    {"same line twice", "10 A\n10 B\n", 5, {"10 A"}},
};

}  // namespace

TEST(ReaderExpand, InputProgramErrorsStopTheRunKeepingWhatWasWritten) {
    for (const auto& c : ERROR_CASES) {
        reader_run r = run_reader(c.program);
        EXPECT_EQ(r.error, ERROR_TEXTS[c.code]) << c.name;
        EXPECT_EQ(r.tempfile, dos_lines(c.written)) << c.name;
        EXPECT_TRUE(frame_has(r.frames.back(), "PRESS ENTER TO EXIT PROGRAM")) << c.name;
        EXPECT_FALSE(frame_has(r.frames.back(), "SUCCESSFULLY PROCESSED")) << c.name;
    }
}

TEST(ReaderExpand, CrossReferenceRunsDoNotCheckTheOrderOfNumbers) {
    reader_run r = run_reader("10 A=1:B=2\n11 C=3\n5 D\n", "2");
    EXPECT_EQ(r.error, "");
    EXPECT_TRUE(frame_has(r.frames.back(), "PROG.BAS SUCCESSFULLY PROCESSED..."));
}

TEST(ReaderExpand, OpenLiteralBehindDataDoesNotStopTheRun) {
    // The normaliser stops at DATA, so this literal stays open for the split; the
    // interpreter reads it to the end of the line, and the run goes on.
    reader_run r = run_reader("10 X=1:DATA \"A\n20 B\n");
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.tempfile, dos_lines({"10 X=1", "11 DATA \"A", "20 B"}));
    EXPECT_TRUE(frame_has(r.frames.back(), "PROG.BAS SUCCESSFULLY PROCESSED..."));
}

TEST(ReaderExpand, ListingHoldsExactlyTheLinesWritten) {
    const std::string program = "10 A=1:B=2\n20 PRINT \"X\"\n";
    const std::string lines = dos_lines({"10 A=1", "11 B=2", "20 PRINT \"X\""});
    reader_run listed = run_reader(program, "1Y");
    EXPECT_EQ(listed.tempfile, lines);
    EXPECT_EQ(listed.printed, "\x0f\r\n" + lines + "\x12\x0c\r\n");
    reader_run unlisted = run_reader(program, "1N");
    EXPECT_EQ(unlisted.tempfile, lines);
    EXPECT_EQ(unlisted.printed, "");
    // The first pass of a compress run writes TEMPFILE.BAS but prints nothing:
    // the printer gets only the compressed listing, and no reset after it.
    reader_run compress = run_reader(program, "5YN");
    EXPECT_EQ(compress.tempfile, lines);
    EXPECT_EQ(compress.printed, "\x0f\r\n10 A=1:B=2:PRINT \"X\"\r\n");
}

TEST(ReaderExpand, SummaryFollowsThePass) {
    reader_run r = run_reader("10 A\n");
    const frame& end = r.frames.back();  // the exit prompt
    EXPECT_EQ(row_of(end, 2).substr(0, 22), "PROGRAM START  TIME = ");
    EXPECT_EQ(row_of(end, 3).substr(0, 22), "PROGRAM FINISH TIME = ");
    EXPECT_EQ(row_of(end, 4), "PROG.BAS SUCCESSFULLY PROCESSED...");
}

TEST(ReaderExpand, ProgressOverwritesTheNumberShownBefore) {
    screen_reset();
    console_open_memory(nullptr);
    screen_locate(25, 1);
    screen_print("PROCESSING LINE NUMBER =             ");
    run_state run{};
    for (std::string digits : {"12345", "10"}) {
        std::memcpy(run.line_digits, digits.data(), digits.size());
        run.line_digits_length = static_cast<int>(digits.size());
        show_progress(run);
    }
    EXPECT_EQ(screen_row_text(25), "PROCESSING LINE NUMBER =    10345");
    EXPECT_FALSE(screen.cursor_visible);
}

namespace {

// A tokenized file of the given line records (number, token bytes).
std::string tokenized(const std::vector<std::pair<unsigned, std::string>>& records) {
    std::string bytes = "\xFF";
    for (const auto& [number, text] : records)
        bytes += std::string("\x01\x12", 2) + char(number & 0xFF) + char(number >> 8) + text + '\0';
    return bytes + std::string("\0\0\x1a", 3);
}

}  // namespace

// The tokenized forms the interpreter stores read as its listing shows them,
// in option 1 and in the first pass of option 5.
TEST(ReaderExpand, TokenizedProgramsExpandAsTheInterpreterReadsThem) {
    const std::string program = tokenized({
        {10, "\x91 \x12 :\x8f\xd9ONE"},         // PRINT 1 'ONE
        {11, "X\xe7\x16:\x91X"},                 // X=5:?X
        {20, "\x84 Caf\x82,X:\x91 \x12"},       // DATA Caf‚,X:PRINT 1
        {30, "\xfe\xa5 \x11,\x12"},              // PCOPY 0,1
    });
    const std::string expected =
        dos_lines({"10 PRINT 1 'ONE", "11 X=5", "12 PRINT X", "20 DATA Caf\x82,X", "21 PRINT 1",
                   "30 PCOPY 0,1"});
    for (const char* option : {"1N", "5NN"}) {
        reader_run r = run_reader(program, option);
        EXPECT_EQ(r.error, "") << option;
        EXPECT_EQ(r.tempfile, expected) << option;
    }
}

TEST(ReaderExpand, TokenizedLinesThatCannotBeWrittenStopTheRunNamingTheLine) {
    struct {
        std::string tokens;
        std::string error;
    } cases[] = {
        {"\xfe\xa9", "TOKENIZED CODE WITHOUT A KEYWORD IN LINE 20"},
        {"\x91\"A\rB\"", "CR, LF OR CTRL-Z THAT A TEXT LINE CANNOT HOLD IN LINE 20"},
        {"\x8f\x1a", "CR, LF OR CTRL-Z THAT A TEXT LINE CANNOT HOLD IN LINE 20"},
    };
    for (const auto& c : cases) {
        reader_run r = run_reader(tokenized({{10, "\x81"}, {20, c.tokens}, {30, "\x81"}}));
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.tempfile, dos_lines({"10 END"}));
        EXPECT_FALSE(frame_has(r.frames.back(), "SUCCESSFULLY PROCESSED"));
    }
}
