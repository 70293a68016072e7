// Small programs whose translation once ran differently from what their source
// says: each is translated under every switch that changes what is written,
// run in the interpreter, and must print what its source means.
#include <gtest/gtest.h>

#include <vector>

#include "harness.hpp"

namespace {

struct meaning_case {
    const char* what;
    std::vector<std::string> source;
    const char* printed;
};

const meaning_case CASES[] = {
    // A block that closes right before PROGRAM] leads to the program's first line.
    {"IfBlockBeforeProgram",
     {"X=1", "IF X=2 THEN]", "PRINT \"TWO\"", "IFEND]", "PROGRAM]", "PRINT \"MAIN\""},
     "MAIN\r\n"},
    {"CaseBlockBeforeProgram",
     {"K=1", "CASE K OF]", "2 :]", "PRINT \"TWO\"", "CEND]", "PROGRAM]", "PRINT \"MAIN\""},
     "MAIN\r\n"},
    {"BreakBeforeProgram",
     {"FOR I=1 TO 3 DO]", "IF I=2 THEN BREAK]", "PRINT I", "ENDDO]", "PROGRAM]",
      "PRINT \"MAIN\";I"},
     " 1 \r\nMAIN 2 \r\n"},
    {"ElseBlockBeforeAProcedure",
     {"X=1", "IF X=1 THEN]", "PRINT \"ONE\"", "ELSE]", "PRINT \"OTHER\"", "IFEND]", "PROCEDURE P]",
      "PRINT \"P\"", "PEND]", "PRINT \"AFTER\"", "P]"},
     "ONE\r\nAFTER\r\nP\r\n"},
    {"InitialRightBeforeProgram",
     {"INITIAL]", "A=1", "INITEND]", "INITIAL]", "PROGRAM]", "PRINT A"},
     " 1 \r\n"},
    // A trailing comma, or an empty value between two, adds no value.
    {"CaseValueListEndingInAComma",
     {"K=2", "CASE K OF]", "1, 2, +", "   :]", "PRINT \"ONE OR TWO\"", "1,,3 :]",
      "PRINT \"ONE OR THREE\"", "CEND]", "K=3", "CASE K OF]", "1,,3 :]", "PRINT \"THREE\"",
      "CEND]"},
     "ONE OR TWO\r\nTHREE\r\n"},
    // Tabs separate words as blanks do.
    {"TabsAfterTheFirstWord",
     {"PROCEDURE\tP(V:N)]", "N=N+1", "PEND]", "PROGRAM]", "LABEL\tAGAIN]", "P(K)]",
      "IF K<3 THEN GOTO(AGAIN)]", "LABEL+", "\tDONE]", "CASE\tK OF]", "3 :]", "PRINT \"THREE\"",
      "CEND]"},
     "THREE\r\n"},
    // A call whose prefix is a one-line IF runs, arguments and all, only in
    // its branch, and the condition is tested before any parameter changes.
    {"CallInTheThenPart",
     {"PROCEDURE DOWN(N)]", "PRINT N;", "IF N>0 THEN DOWN(N-1)]", "PEND]", "PROCEDURE SHOW(X)]",
      "PRINT X;", "PEND]", "PROGRAM]", "DIM A(3): A(3)=7", "DOWN(2)]", "FOR I=3 TO 4",
      "IF I<=3 THEN SHOW(A(I))]", "NEXT", "PRINT"},
     " 2  1  0  7 \r\n"},
    {"CallInTheElsePart",
     {"PROCEDURE TWICE(V:N)]", "N=N*2", "PEND]", "PROGRAM]", "X=3",
      "IF X>0 THEN X=5 ELSE TWICE(X)]", "PRINT X", "IF X<0 THEN X=5 ELSE TWICE(X)]", "PRINT X"},
     " 5 \r\n 10 \r\n"},
    // Every argument is the value of its expression before the call, and
    // every V: argument receives its parameter's value at the return.
    {"ArgumentsReadTheValuesBeforeTheCall",
     {"PROCEDURE GCD(A,B)]", "IF B=0 THEN]", "PRINT A", "ELSE]", "GCD(B,A-B*INT(A/B))]", "IFEND]",
      "PEND]", "PROCEDURE SWAP(V:P,V:Q)]", "PEND]", "PROGRAM]", "GCD(12,18)]", "P=1: Q=2",
      "SWAP(Q,P)]", "PRINT P;Q"},
     " 6 \r\n 1  2 \r\n"},
    // A remark in front of a call inside a one-line IF does not swallow it.
    {"RemarkInFrontOfACall",
     {"PROCEDURE SHOW(X)]", "PRINT \"SHOW\";X", "PEND]", "PROGRAM]", "A=1",
      "IF A THEN PRINT 1 ' x: SHOW(2)]", "IF A THEN PRINT 3: REM x: SHOW(4)]"},
     " 1 \r\nSHOW 2 \r\n 3 \r\nSHOW 4 \r\n"},
    // ELSE IF ... THEN] is ELSE] and an IF block of its own.
    {"ElseIf",
     {"FOR K=1 TO 3", "IF K=1 THEN]", "PRINT \"ONE\"", "ELSE IF K=2 THEN]", "PRINT \"TWO\"",
      "ELSE]", "PRINT \"MORE\"", "IFEND]", "IFEND]", "NEXT"},
     "ONE\r\nTWO\r\nMORE\r\n"},
};

const std::vector<std::string> OUTPUT_SWITCHES = {"", "/N", "/V", "/X", "/V/X"};

TEST(Meaning, EachProgramPrintsWhatItsSourceMeans) {
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    for (const std::string& switches : OUTPUT_SWITCHES) {
        SCOPED_TRACE("switches " + switches);
        temp_dir dir;
        std::vector<std::string> names;
        for (const meaning_case& c : CASES) {
            std::string name = "M" + std::to_string(names.size());
            write_file(dir.file(name + ".SBL"), crlf_lines(c.source));
            translation t = translate_in(dir, name + "/B" + switches + "," + name + ",NUL");
            EXPECT_EQ(t.exit_code, 0) << c.what << t.console;
            if (switches == "/N")
                write_file(dir.file(name + ".BAS"),
                           number_every_line(read_file(dir.file(name + ".BAS"))));
            names.push_back(name + ".BAS");
        }
        std::vector<std::string> printed = run_several_in_interpreter(dir.path, names);
        for (size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(printed[i], CASES[i].printed) << CASES[i].what << "\n"
                                                    << read_file(dir.file(names[i]));
    }
}

}  // namespace
