// The treatment of one TEMPFILE.BAS statement and the compression of its text:
// remarks cut only where the interpreter reads a remark, IF found only as a
// word of its own, nothing joined behind an IF or an open literal.
#include <gtest/gtest.h>

#include <string>

#include "compress/treatment.hpp"

namespace {

struct treatment_case {
    const char* text;
    treatment unreferenced, referenced;
};

const treatment_case TREATMENT_CASES[] = {
    {"'NOTE", TREAT_DROP, TREAT_KEEP},
    {"'", TREAT_DROP, TREAT_KEEP},
    {"REM", TREAT_DROP, TREAT_KEEP},
    {"REM TEXT", TREAT_DROP, TREAT_KEEP},
    {"REM*TEXT", TREAT_DROP, TREAT_KEEP},
    {"rem text", TREAT_DROP, TREAT_KEEP},
    {"REM.X=1", TREAT_COMPRESS, TREAT_COMPRESS},
    {"REMARK=5", TREAT_COMPRESS, TREAT_COMPRESS},
    {"REM1 TEXT", TREAT_COMPRESS, TREAT_COMPRESS},
    // A bare DATA holds one empty item: dropping it would shift every READ.
    {"DATA", TREAT_KEEP, TREAT_KEEP},
    {"DATA 1,2", TREAT_KEEP, TREAT_KEEP},
    {"DATA\"A:B\",3", TREAT_KEEP, TREAT_KEEP},
    {"DATAX=1", TREAT_COMPRESS, TREAT_COMPRESS},
    {"DATA.5=1", TREAT_COMPRESS, TREAT_COMPRESS},
    {"X=1", TREAT_COMPRESS, TREAT_COMPRESS},
    {"?", TREAT_COMPRESS, TREAT_COMPRESS},
};

TEST(CompressStatement, TreatmentByKindAndReference) {
    for (const auto& c : TREATMENT_CASES) {
        const int n = static_cast<int>(std::string(c.text).size());
        EXPECT_EQ(choose_treatment(c.text, n, false), c.unreferenced) << c.text;
        EXPECT_EQ(choose_treatment(c.text, n, true), c.referenced) << c.text;
    }
}

struct compress_case {
    const char* text;
    const char* compressed;
    bool flush_after;
};

const compress_case COMPRESS_CASES[] = {
    {"PRINT A 'NOTE", "PRINT A", false},
    {"PRINT A'NOTE", "PRINT A", false},
    {"X=1:REM NOTE", "X=1:", false},
    {"IF A THEN X=1:REM NOTE", "IF A THEN X=1:", true},
    {"IF A THEN REM", "IF A THEN", true},
    {"IF A THEN 100 ELSE REM NOTE", "IF A THEN 100 ELSE", true},
    {"IF A THEN 100ELSE REM NOTE", "IF A THEN 100ELSE", true},
    {"IF A THEN PRINT \"HI\" ' SAY \"HI", "IF A THEN PRINT \"HI\"", true},
    // A quote inside a remark opens no literal.
    {"IF A THEN REM DON\"T", "IF A THEN", true},
    // Names that hold the letters of a keyword are names.
    {"X=SCOREM+1", "X=SCOREM+1", false},
    {"IF A THEN PRINT SCOREM:REM X", "IF A THEN PRINT SCOREM:", true},
    {"X=CLIF+1", "X=CLIF+1", false},
    {"X=IF.X", "X=IF.X", false},
    {"IF A THEN REM5=1", "IF A THEN REM5=1", true},
    // The last letters of IF and REM in other names and in numbers.
    {"X=A1IF+FNF(M)-ITEM", "X=A1IF+FNF(M)-ITEM", false},
    {"X=&H1F:DIM M(5)", "X=&H1F:DIM M(5)", false},
    {"IF A THENREM", "IF A THENREM", true},
    {"X=1:PRINT 2IF", "X=1:PRINT 2IF", true},
    // Keywords inside literals are text.
    {"PRINT \"IF REM \";X", "PRINT \"IF REM \";X", false},
    {"PRINT \"'\";X", "PRINT \"'\";X", false},
    // A REM where no statement starts is the syntax error of the original,
    // and a remark all the same: nothing may be joined behind it.
    {"PRINT 2 REM HI", "PRINT 2 REM HI", true},
    {"X=1REM HI", "X=1REM HI", true},
    {"GOSUB 100 REM NOTE", "GOSUB 100 REM NOTE", true},
    // The interpreter reads keywords in either case.
    {"if a then print 1:rem x", "if a then print 1:", true},
    {"X=1:IF(A)THEN 10", "X=1:IF(A)THEN 10", true},
    {"IF A=1 THEN 20", "IF A=1 THEN 20", true},
    // A literal left open runs to the end of the line.
    {"PRINT \"OPEN", "PRINT \"OPEN", true},
    {"?", "?", false},
};

TEST(CompressStatement, RemarksCutAndJoinsStopped) {
    for (const auto& c : COMPRESS_CASES) {
        std::string text = c.text;
        bool flush_after = !c.flush_after;
        int n = compress_statement(text.data(), static_cast<int>(text.size()), flush_after);
        EXPECT_EQ(text.substr(0, static_cast<size_t>(n)), c.compressed) << c.text;
        EXPECT_EQ(flush_after, c.flush_after) << c.text;
    }
}

}  // namespace
