// Procedure calls: the prefix, arguments passed in and V results passed back,
// the GOSUB with and without /V, and what a call that does not fit gives.
#include <gtest/gtest.h>

#include <vector>

#include "harness.hpp"

namespace {

prog_run translate(const std::string& source, const std::string& switches = "") {
    return translate_source(source, "PROG,PROG,PROG/B" + switches);
}

std::string diagnostics_of(const std::string& map) {
    return map.substr(0, map.find("DECLARE"));
}

// SWAP declared at 100 (the header lines jump over it), the program at 200.
const std::string SWAP_SOURCE =
    "PROCEDURE SWAP(V:A,V:B,T)]\r\nT=A: A=B: B=T\r\nPEND]\r\nPROGRAM]\r\n";
const std::string SWAP_LINES = header_lines() + numbered(15, "GOTO   200") +
                               numbered(100, "T=A: A=B: B=T") + numbered(105, "RETURN");

TEST(Calls, ConditionalSwap) {
    // The whole call belongs to the IF: nothing of it runs unless X>Y, which
    // is tested before any parameter is assigned.
    prog_run r = translate(SWAP_SOURCE + "IF X>Y THEN SWAP(X,Y,0)]\r\n");
    EXPECT_EQ(r.output, SWAP_LINES +
                            numbered(200, "IF X>Y THEN A=X: B=Y: T=0: GOSUB   100: X=A: Y=B") +
                            numbered(205, "END") + "\x1a");
    EXPECT_NE(r.console.find("  200 PROGRAM p"), std::string::npos) << r.console;
}

// The interpreter runs the call only when the condition holds, with the
// statements in front of it first: the argument is the value they leave.
TEST(Calls, CallInsideAOneLineIfRunsOnlyWithIt) {
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    EXPECT_EQ(run_translated("PROCEDURE SHOW(X)]\r\nPRINT \"SHOW\";X\r\nPEND]\r\n"
                             "PROCEDURE TWICE(V:T)]\r\nT=T*2\r\nPEND]\r\nPROGRAM]\r\n"
                             "FOR X=-1 TO 1\r\nIF X>0 THEN PRINT \"POS\": SHOW(X)]\r\nNEXT\r\n"
                             "N=3: IF N>2 THEN N=N+1: TWICE(N)]\r\nPRINT N\r\n"
                             "IF N<0 THEN N=0: TWICE(N)]\r\nPRINT N\r\n"),
              "POS\r\nSHOW 1 \r\n 8 \r\n 8 \r\n");
}

TEST(Calls, CommentedGosubUsesTwoNumbers) {
    prog_run r = translate(SWAP_SOURCE + "SWAP(X,Y,0)]\r\n", "/V");
    EXPECT_NE(r.output.find(numbered(220, " GOSUB   100' SWAP") + numbered(230, "X=A")),
              std::string::npos)
        << r.output;
    // Under /X the comments go and the line still ends where it should.
    r = translate(SWAP_SOURCE + "SWAP(X,Y,0)]\r\n", "/V/X");
    EXPECT_NE(r.output.find(numbered(215, "GOSUB 100") + numbered(225, "X=A")), std::string::npos)
        << r.output;
    // Inside a one-line IF the comment ends the IF's line.
    r = translate(SWAP_SOURCE + "IF K THEN K=0: SWAP(X,Y,0)]\r\nPRINT\r\n", "/V");
    EXPECT_NE(r.output.find(numbered(205, "IF K THEN K=0: A=X: B=Y: T=0: GOSUB   100: X=A: "
                                          "Y=B' SWAP") +
                            numbered(215, "PRINT")),
              std::string::npos)
        << r.output;
}

TEST(Calls, CallLinesCarryNoNumberUnderN) {
    prog_run r = translate(SWAP_SOURCE + "SWAP(X,Y,0)]\r\n", "/N");
    auto unnumbered = [](const std::string& text) { return "      " + text + "\r\n"; };
    EXPECT_NE(r.output.find(numbered(200, "A=X") + unnumbered("B=Y") + unnumbered("T=0") +
                            unnumbered(" GOSUB   100") + unnumbered("X=A")),
              std::string::npos)
        << r.output;
}

struct call_case {
    const char* name;
    const char* call;                // source line 8, after the prelude below
    std::vector<std::string> lines;  // numbered from 400 on
    const char* diagnostics;
};

// SWAP at 100, SHOW at 200 (a quoted string with a comma is one argument),
// procedure P at 300 (blanks after its commas), the program at 400.
const char PRELUDE[] =
    "PROCEDURE SWAP(V:A,V:B,T)]\r\nPEND]\r\nPROCEDURE SHOW(H$,V:C)]\r\nPEND]\r\n"
    "PROCEDURE P(X, Y, V:Z)]\r\nPEND]\r\nPROGRAM]\r\n";

const call_case CALLS[] = {
    {"WithoutParentheses", "SWAP]", {" GOSUB   100"}, ""},
    {"EmptyParentheses", "SWAP()]", {" GOSUB   100"}, ""},
    {"LeadingStatements", "K=1: PRINT \"A:B\":SWAP]", {"K=1: PRINT \"A:B\"", " GOSUB   100"}, ""},
    {"BlankAfterColon", "K=1: SWAP(X)]", {"K=1", "A=X", " GOSUB   100", "X=A"}, ""},
    {"QuotedCommaAndNesting",
     "SHOW(\"A,B\",F(I,J))]",
     {"H$=\"A,B\"", "C=F(I,J)", " GOSUB   200", "F(I,J)=C"},
     ""},
    {"SurplusParameters", "SWAP(X)]", {"A=X", " GOSUB   100", "X=A"}, ""},
    {"MoreArgumentsThanParameters",
     "SHOW(H$,N,M)]",
     {"H$=H$", "C=N", " GOSUB   200", "N=C"},
     "arguments do not match  in line 8\r\n"},
    {"EmptyArgument",
     "SWAP(X,,0)]",
     {"A=X", " GOSUB   100", "X=A"},
     "arguments do not match  in line 8\r\n"},
    {"NeitherArgumentNorParameter",
     "SWAP(X,Y,0,)]",
     {"A=X", "B=Y", "T=0", " GOSUB   100", "X=A", "Y=B"},
     ""},
    {"BlanksAroundParametersAreNoPartOfThem",
     "P(1,2,W)]",
     {"X=1", "Y=2", "Z=W", " GOSUB   300", "W=Z"},
     ""},
    // Behind the colon of a one-line IF the whole call belongs to the IF.
    {"CallBehindTheColonOfAOneLineIf",
     "IF K>0 THEN PRINT \"A:B\": SWAP(X,Y,0)]",
     {"IF K>0 THEN PRINT \"A:B\": A=X: B=Y: T=0: GOSUB   100: X=A: Y=B"},
     ""},
    {"OneLineIfBehindOtherStatements",
     "K=1: IF K THEN PRINT:SHOW(H$,N)]",
     {"K=1: IF K THEN PRINT: H$=H$: C=N: GOSUB   200: N=C"},
     ""},
    {"ConditionalCallInsideAOneLineIf",
     "IF K THEN PRINT 1 ELSE PRINT 2: IF J THEN SWAP]",
     {"IF K THEN PRINT 1 ELSE PRINT 2: IF J THEN GOSUB   100"},
     ""},
    // A call whose own prefix is a one-line IF belongs to its branch.
    {"CallInTheThenPartOfItsPrefix",
     "IF K>0 THEN SHOW(H$,N)]",
     {"IF K>0 THEN H$=H$: C=N: GOSUB   200: N=C"},
     ""},
    {"CallInTheElsePartOfItsPrefix",
     "IF K>0 THEN N=5 ELSE SHOW(H$,N)]",
     {"IF K>0 THEN N=5 ELSE H$=H$: C=N: GOSUB   200: N=C"},
     ""},
    // A remark would swallow the call that joins the IF's line: it goes first.
    {"RemarkInFrontOfTheCall",
     "IF K THEN PRINT 1 ' SEE: SWAP(X)]",
     {"' SEE", "IF K THEN PRINT 1: A=X: GOSUB   100: X=A"},
     ""},
    {"RemStatementInFrontOfTheCall",
     "IF K THEN PRINT 1: REM SEE: SWAP]",
     {"REM SEE", "IF K THEN PRINT 1: GOSUB   100"},
     ""},
    {"RemarkInFrontOfAJump",
     "IF K THEN PRINT \"'\" ' SEE: GOTO(L)]",
     {"' SEE", "IF K THEN PRINT \"'\": GOTO 65529"},
     "label L in 8 was not found in line 9\r\n"},
    // Arguments that read a parameter assigned in front of them are computed
    // first, through the parameter's temporary, and so are the results an
    // earlier hand-back would overwrite; others are passed as written.
    {"ArgumentsReadingAssignedParameters",
     "SWAP(B,A,A(1)+B%)]",
     {"B.ARG=A", "T.ARG=A(1)+B%", "A=B", "B=B.ARG", "T=T.ARG", " GOSUB   100", "B.ARG=B", "B=A",
      "A=B.ARG"},
     ""},
    {"ArgumentsReadingNoChangedParameter",
     "SWAP(A,X,A+B(1)+\"B\"+T)]",
     {"A=A", "B=X", "T=A+B(1)+\"B\"+T", " GOSUB   100", "A=A", "X=B"},
     ""},
    {"UnknownNameInAOneLineIf",
     "IF K THEN PRINT 1: NOPE]",
     {"IF K THEN PRINT 1"},
     "NOPE not in procedure list in line 8\r\n"},
    {"UnknownName", "NOPE(1)]", {}, "NOPE not in procedure list in line 8\r\n"},
    {"BlankInsideTheArguments", "SWAP(X, Y)]", {}, "Y) not in procedure list in line 8\r\n"},
    {"LineEndingInAColon", "SWAP:]", {"SWAP"}, " not in procedure list in line 8\r\n"},
    {"PrefixWithoutCall", "IF A THEN ]", {}, " not in procedure list in line 8\r\n"},
};

// Test names show the case, not its bytes.
void PrintTo(const call_case& c, std::ostream* out) {
    *out << c.name;
}

class CallCase : public testing::TestWithParam<call_case> {};

TEST_P(CallCase, Translates) {
    const call_case& c = GetParam();
    prog_run r = translate(std::string(PRELUDE) + c.call + "\r\n");
    std::string expected = header_lines() + numbered(15, "GOTO   400") + numbered(100, "RETURN") +
                           numbered(200, "RETURN") + numbered(300, "RETURN");
    unsigned number = 400;
    for (const std::string& line : c.lines) {
        expected += numbered(number, line);
        number += 5;
    }
    EXPECT_EQ(r.output, expected + numbered(number, "END") + "\x1a");
    EXPECT_EQ(diagnostics_of(r.map), c.diagnostics);
}

INSTANTIATE_TEST_SUITE_P(Calls, CallCase, testing::ValuesIn(CALLS),
                         [](const testing::TestParamInfo<call_case>& info) {
                             return std::string(info.param.name);
                         });

// The map lists each temporary a call used, with its procedure, below the table.
TEST(Calls, MapNamesTheTemporaries) {
    prog_run r = translate(
        "PROCEDURE GCD(A,B)]\r\nIF B THEN GCD(B,A-B*INT(A/B))]\r\nPEND]\r\n"
        "PROCEDURE SWAP(V:S$,V:T$)]\r\nPEND]\r\nPROGRAM]\r\nSWAP(T$,S$)]\r\n");
    EXPECT_NE(
        r.output.find(numbered(100, "IF B THEN B.ARG=A-B*INT(A/B): A=B: B=B.ARG: GOSUB   100")),
        std::string::npos)
        << r.output;
    EXPECT_EQ(r.map, map_file("",
                              "  100     100     100      GCD\r\n"
                              "  200     315     315   VV SWAP\r\n"
                              "TEMPORARY PROCEDURE\r\n"
                              "B.ARG     GCD\r\n"
                              "T.ARG$    SWAP\r\n"));
}

TEST(Calls, ProcedureMustBeDefinedAboveItsCall) {
    prog_run r = translate("LATER]\r\nPROCEDURE LATER]\r\nPEND]\r\n");
    EXPECT_EQ(diagnostics_of(r.map), "LATER not in procedure list in line 1\r\n");
    EXPECT_NE(r.map.find("  100       0       0      LATER\r\n"), std::string::npos);
}

TEST(Calls, LabelJumpsAreNoProcedureCalls) {
    prog_run r = translate("GOTO(DONE)]\r\nIF E THEN RESUME(DONE)]\r\nLABEL DONE]\r\n");
    EXPECT_EQ(r.map.find("not in procedure list"), std::string::npos) << r.map;
    EXPECT_EQ(r.console.find('p', r.console.find("\r\n\r\n")), std::string::npos);
}

TEST(Calls, OverlongLinesAreReportedNotWritten) {
    std::string parameter(200, 'R');
    std::string value(200, '7');
    std::string condition = "IF " + std::string(239, 'A') + " THEN";
    prog_run r = translate("PROCEDURE Q(V:" + parameter + ")]\r\nPEND]\r\nPROGRAM]\r\n" +
                           condition + " Q]\r\nQ(" + value + ")]\r\n");
    // The first GOSUB, and the second call's assignments both ways, would pass
    // 255 characters: each is reported and left out, and a GOSUB not written
    // is no call in the map.
    EXPECT_EQ(diagnostics_of(r.map),
              "Translated line too long in line 4\r\nTranslated line too long in line 5\r\n"
              "Translated line too long in line 5\r\n");
    EXPECT_EQ(r.output, header_lines() + numbered(15, "GOTO   200") + numbered(100, "RETURN") +
                            numbered(200, " GOSUB   100") + numbered(205, "END") + "\x1a");
    EXPECT_NE(r.map.find("  100     200     200    V Q\r\n"), std::string::npos) << r.map;
}

}  // namespace
