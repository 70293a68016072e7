// Labels: jumps back and forward, names compared without blanks and case,
// labels defined twice, jumps whose label never comes, a label used ten
// thousand times, and labelled programs run in the interpreter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.hpp"

namespace {

prog_run translate(const std::vector<std::string>& lines, const std::string& switches = "",
                   size_t memory = SIZE_MAX) {
    return translate_source(crlf_lines(lines), "PROG,,PROG/B" + switches + ";", "",
                            [memory](run_state& run) { run.memory_available = memory; });
}

struct label_case {
    const char* what;
    std::vector<std::string> source;
    std::vector<std::string> output;
};

TEST(Labels, JumpsTakeTheLabelsLine) {
    const label_case cases[] = {
        {"back to a label defined first",
         {"LABEL TOP]", "X=1", "GOTO(TOP)]"},
         {"X=1", " GOTO    15"}},
        {"forward to a label defined later",
         {"GOTO(DONE)]", "PRINT 1", "LABEL done]", "PRINT 2"},
         {" GOTO    25", "PRINT 1", "PRINT 2"}},
        {"two jumps to one label, another waiting between them",
         {"GOTO(A)]", "GOTO(B)]", "GOTO(A)]", "LABEL A]", "PRINT 1", "LABEL B]", "PRINT 2"},
         {" GOTO    30", " GOTO    35", " GOTO    30", "PRINT 1", "PRINT 2"}},
        {"blanks and case do not matter in a name",
         {"GOTO(loop1)]", "LABEL Loop 1]", "PRINT 1", "GOTO(LOOP1)]"},
         {" GOTO    20", "PRINT 1", " GOTO    20"}},
        {"a label defined twice: jumps before both go to the first",
         {"GOTO(L)]", "LABEL L]", "PRINT 1", "GOTO(L)]", "LABEL L]", "PRINT 2", "GOTO(L)]"},
         {" GOTO    20", "PRINT 1", " GOTO    20", "PRINT 2", " GOTO    30"}},
        {"RESUME and a prefix",
         {"IF E THEN RESUME(RETRY)]", "LABEL RETRY]", "PRINT 1", "ON ERROR GOTO(RETRY)]",
          "if e then resume(retry)]"},
         {"IF E THEN RESUME    20", "PRINT 1", "ON ERROR GOTO    20", "IF E THEN RESUME    20"}},
        {"a label names the first line the next statement writes",
         {"LABEL L]", "IF X THEN]", "IFEND]", "GOTO(L)]"},
         {"IF X THEN ELSE GO TO    20", " GOTO    15"}},
        {"a label at the end names the END line", {"GOTO(LAST)]", "LABEL LAST]"}, {" GOTO    20"}},
        {"a jump behind the colon of a one-line IF belongs to the IF",
         {"LABEL RETRY]", "IF I=2 THEN PRINT \"FOUND\": GOTO(DONE)]",
          "IF E THEN D=4:RESUME(RETRY)]", "LABEL DONE]"},
         {"IF I=2 THEN PRINT \"FOUND\": GOTO    25", "IF E THEN D=4: RESUME    15"}},
    };
    for (const label_case& c : cases) {
        prog_run r = translate(c.source);
        EXPECT_EQ(r.output, program(c.output)) << c.what;
        EXPECT_EQ(r.map, map_file("")) << c.what;
    }
}

// PROGRAM] and PROCEDURE] move on to the next hundred before they write: a
// label in front of them names the first line written after it.
TEST(Labels, LabelBeforeProgramOrProcedureNamesTheLineWrittenNext) {
    prog_run r = translate({"GOTO(MAIN)]", "LABEL MAIN]", "PROGRAM]", "PRINT 1", "GOTO(TAIL)]",
                            "LABEL TAIL]", "PROCEDURE P]", "PRINT 2", "PEND]", "LABEL ERRS]",
                            "PROCEDURE ERROR]", "RESUME NEXT", "PEND]", "ON ERROR GOTO(ERRS)]"});
    // TAIL is the jump over the procedures that closes the program.
    EXPECT_EQ(r.output, header_lines() + numbered(15, " GOTO   100") + numbered(100, "PRINT 1") +
                            numbered(105, " GOTO   110") + numbered(110, "GOTO   310") +
                            numbered(200, "PRINT 2") + numbered(205, "RETURN") +
                            numbered(300, "RESUME NEXT") + numbered(305, "RETURN") +
                            numbered(310, "ON ERROR GOTO   300") + numbered(315, "END") + "\x1a");
    EXPECT_EQ(r.map.find(" in line "), std::string::npos) << r.map;
}

TEST(Labels, TraceLettersAndSwitches) {
    const std::vector<std::string> source = {"GOTO(B)]", "LABEL A]", "X=1", "LABEL B]", "GOTO(A)]"};
    prog_run plain = translate(source);
    EXPECT_NE(plain.console.find("gl.lg"), std::string::npos);
    // /X drops the blank in front of a jump without a prefix.
    EXPECT_EQ(translate(source, "/X").output, program({"GOTO    25", "X=1", "GOTO    20"}));
    // Under /N a label's line carries its number, whichever way it is jumped to.
    EXPECT_EQ(translate(source, "/N").output,
              numbered(5, "DEFINT I-N") +
                  "      FALSE%=0: FALSE!=FALSE%: TRUE%=NOT FALSE%: TRUE!=TRUE%\r\n"
                  "       GOTO    25\r\n" +
                  numbered(20, "X=1") + numbered(25, " GOTO    20") + "      END\r\n\x1a");
}

TEST(Labels, LabelsNeverDefinedAreReportedAtTheEnd) {
    prog_run r = translate({"X=1", "GOTO(NOWHERE)]", "IF X THEN RESUME(lost)]", "GOTO(FOUND)]",
                            "LABEL FOUND]", "Y=2"});
    EXPECT_EQ(r.output,
              program({"X=1", " GOTO 65529", "IF X THEN RESUME 65529", " GOTO    35", "Y=2"}));
    // Newest first, each naming the jump's line, then the line after the source.
    EXPECT_EQ(r.map, map_file("label LOST in 3 was not found in line 7\r\n"
                              "label NOWHERE in 2 was not found in line 7\r\n"));
    EXPECT_NE(r.console.find("\r\nlabel NOWHERE in 2 was not found in line 7\r\n"),
              std::string::npos);
}

TEST(Labels, JumpTooLongForOneLine) {
    // 244 characters of prefix and " GOTO 65529" make 255; one more is too many.
    std::string fits = "IF A$=\"" + std::string(231, 'x') + "\" THEN";
    prog_run ok = translate({fits + " GOTO(L)]", "LABEL L]"});
    EXPECT_EQ(ok.output, program({fits + " GOTO    20"}));
    std::string prefix = "IF A$=\"" + std::string(232, 'x') + "\" THEN";
    prog_run r = translate({"X=1", prefix + " GOTO(L)]", "LABEL L]", "Y=2"});
    EXPECT_EQ(r.output, program({"X=1", "Y=2"}));
    EXPECT_EQ(r.map, map_file("Translated line too long in line 2\r\n"));
}

TEST(Labels, CommentThatSwallowsTheJumpUnderX) {
    // The comment takes the jump with it; nothing else is patched.
    prog_run r =
        translate({"PRINT 1 'note GOTO(L)]", "GOTO(M)]", "LABEL L]", "LABEL M]", "PRINT 2"}, "/X");
    EXPECT_EQ(r.output, program({"PRINT 1 ", "GOTO    25", "PRINT 2"}));
    EXPECT_EQ(r.map, map_file(""));
}

TEST(Labels, ALabelUsedTenThousandTimes) {
    // 10000 jumps waiting for the label, then 2000 after it, in block and stream mode.
    std::vector<std::string> source(10000, "GOTO(FAR)]");
    source.push_back("label far]");
    source.push_back("PRINT 1");
    source.insert(source.end(), 2000, "GOTO(Far)]");
    std::vector<std::string> expected(10000, " GOTO 50015");
    expected.push_back("PRINT 1");
    expected.insert(expected.end(), 2000, " GOTO 50015");
    for (size_t memory : {SIZE_MAX, size_t{0}}) {
        prog_run r = translate(source, "", memory);
        EXPECT_EQ(r.output, program(expected)) << "memory " << memory;
        EXPECT_EQ(r.map, map_file(""));
    }
}

TEST(Labels, LabelledProgramRunsInTheInterpreter) {
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    // A loop made of a label jumped back to, an error handler defined after
    // ON ERROR that resumes at labels before and after the failing line.
    std::vector<std::string> lines = {
        "ON ERROR GOTO(TRAP)]",
        "N=0",
        "LABEL AGAIN]",
        "N=N+1",
        "IF N<3 THEN GOTO(again)]",
        "PRINT \"COUNTED\";N",
        "D=0",
        "LABEL RETRY]",
        "PRINT 10/D",
        "IF D>0 THEN GOTO(SKIP)]",
        "PRINT \"NOT REACHED\"",
        "LABEL SKIP]",
        "ERROR 200",
        "PRINT \"NOT REACHED EITHER\"",
        "label after error]",
        "PRINT \"DONE\"",
        "END",
        "LABEL TRAP]",
        "IF ERR=11 THEN]",
        "  PRINT \"ZERO\"",
        "  D=5",
        "  RESUME(RETRY)]",
        "IFEND]",
        "IF ERR=200 THEN RESUME(AFTERERROR)]",
        "PRINT \"UNEXPECTED\";ERR",
        "END",
    };
    EXPECT_EQ(run_translated(crlf_lines(lines)), "COUNTED 3 \r\nZERO\r\n 2 \r\nDONE\r\n");
}

TEST(Labels, LabelAndTrapProgramsRunInTheInterpreter) {
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    check_structured_program("A_LABEL");
    check_structured_program("A_TRAP");
}

}  // namespace
