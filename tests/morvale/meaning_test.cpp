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
     {"X=1", "IF X=1 THEN]", "PRINT \"ONE\"", "ELSE]", "PRINT \"OTHER\"", "IFEND]",
      "PROCEDURE P]", "PRINT \"P\"", "PEND]", "PRINT \"AFTER\"", "P]"},
     "ONE\r\nAFTER\r\nP\r\n"},
    {"InitialRightBeforeProgram",
     {"INITIAL]", "A=1", "INITEND]", "INITIAL]", "PROGRAM]", "PRINT A"},
     " 1 \r\n"},
    // A trailing comma, or an empty value between two, adds no value.
    {"CaseValueListEndingInAComma",
     {"K=2", "CASE K OF]", "1, 2, +", "   :]", "PRINT \"ONE OR TWO\"", "1,,3 :]",
      "PRINT \"ONE OR THREE\"", "CEND]", "K=3", "CASE K OF]", "1,,3 :]", "PRINT \"THREE\"", "CEND]"},
     "ONE OR TWO\r\nTHREE\r\n"},
    // Tabs separate words as blanks do.
    {"TabsAfterTheFirstWord",
     {"PROCEDURE\tP(V:N)]", "N=N+1", "PEND]", "PROGRAM]", "LABEL\tAGAIN]", "P(K)]",
      "IF K<3 THEN GOTO(AGAIN)]", "LABEL+", "\tDONE]", "CASE\tK OF]", "3 :]", "PRINT \"THREE\"",
      "CEND]"},
     "THREE\r\n"},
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
                write_file(dir.file(name + ".BAS"), number_every_line(read_file(dir.file(name + ".BAS"))));
            names.push_back(name + ".BAS");
        }
        std::vector<std::string> printed = run_several_in_interpreter(dir.path, names);
        for (size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(printed[i], CASES[i].printed)
                << CASES[i].what << "\n" << read_file(dir.file(names[i]));
    }
}

}  // namespace
