// PROGRAM, INITIAL, INITEND, PROCEDURE and PEND: the shape of a translated
// program, the procedure table's entries, and every failure of the handlers.
#include <gtest/gtest.h>

#include <chrono>

#include "harness.hpp"
#include "statements/block_stack.hpp"

namespace {

prog_run translate(const std::string& source, const std::string& switches = "",
                   const std::function<void(run_state&)>& adjust = {}) {
    return translate_source(source, "PROG,PROG,PROG/B" + switches, "", adjust);
}

// A line under /N that carries no number.
std::string ending(unsigned number) {
    return numbered(number, "END") + "\x1a";
}

const char LAYOUT_SOURCE[] =
    "INITIAL]\r\nN=10\r\nINITEND]\r\n"
    "PROCEDURE SHOW(V:X)]\r\nPRINT X\r\nPEND]\r\n"
    "PROCEDURE ERROR]\r\nRESUME NEXT\r\nPEND]\r\n"
    "PROGRAM]\r\nPRINT N\r\n";

TEST(Procedures, LayoutOfATypicalProgram) {
    prog_run r = translate(LAYOUT_SOURCE);
    EXPECT_EQ(r.output, header_lines() + numbered(15, "N=10") + numbered(20, "GOTO   300") +
                            numbered(100, "PRINT X") + numbered(105, "RETURN") +
                            numbered(200, "RESUME NEXT") + numbered(205, "RETURN") +
                            numbered(300, "ON ERROR GOTO   200") + numbered(305, "PRINT N") +
                            ending(310));
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.console.find("B.\r\n  100 SHOW..\r\n  200 ERROR..\r\nB\r\n  300 PROGRAM ."),
              std::string::npos)
        << r.console;
}

TEST(Procedures, LayoutWithComments) {
    prog_run r = translate(LAYOUT_SOURCE, "/V");
    EXPECT_EQ(r.output,
              header_lines() + numbered(15, "N=10") + numbered(20, "GOTO   300") +
                  numbered(100, "'----------------------- PROCEDURE SHOW") +
                  numbered(105, "PRINT X") + numbered(110, "RETURN") +
                  numbered(200, "'----------------------- PROCEDURE ERROR") +
                  numbered(205, "RESUME NEXT") + numbered(210, "RETURN") +
                  numbered(300, " '================== PROGRAM ======================== ") +
                  numbered(305, "ON ERROR GOTO   200") + numbered(310, "PRINT N") + ending(315));
}

TEST(Procedures, CommentsStrippedUnderX) {
    // The comment lines vanish without using a number.
    EXPECT_EQ(translate(LAYOUT_SOURCE, "/V/X").output, translate(LAYOUT_SOURCE, "/X").output);
}

TEST(Procedures, DeclarationAndProgramLinesKeepTheirNumbersUnderN) {
    prog_run r = translate(LAYOUT_SOURCE, "/N");
    EXPECT_EQ(r.output, numbered(5, "DEFINT I-N") +
                            unnumbered("FALSE%=0: FALSE!=FALSE%: TRUE%=NOT FALSE%: TRUE!=TRUE%") +
                            unnumbered("N=10") + unnumbered("GOTO   300") +
                            numbered(100, "PRINT X") + unnumbered("RETURN") +
                            numbered(200, "RESUME NEXT") + unnumbered("RETURN") +
                            numbered(300, "ON ERROR GOTO   200") + unnumbered("PRINT N") +
                            unnumbered("END") + "\x1a");
}

TEST(Procedures, InitialBlocksChainIntoTheProgram) {
    prog_run r = translate(
        "INITIAL]\r\nA=1\r\nINITEND]\r\nPROCEDURE P]\r\nPEND]\r\n"
        "INITIAL]\r\nB=2\r\nINITEND]\r\nPROGRAM]\r\nC=3\r\n");
    EXPECT_EQ(r.output, header_lines() + numbered(15, "A=1") + numbered(20, "GOTO   105") +
                            numbered(100, "RETURN") + numbered(105, "B=2") +
                            numbered(110, "GOTO   200") + numbered(200, "C=3") + ending(205));
}

TEST(Procedures, InitendLeadsToTheNextLineWrittenOutsideAProcedure) {
    // Plain code after the block, with no PROGRAM], is the main program.
    prog_run r = translate("INITIAL]\r\nA=1\r\nINITEND]\r\nPRINT A\r\n");
    EXPECT_EQ(r.output, header_lines() + numbered(15, "A=1") + numbered(20, "GOTO    25") +
                            numbered(25, "PRINT A") + ending(30));
    // Procedures between hold the jump until they end.
    r = translate("INITIAL]\r\nA=1\r\nINITEND]\r\nPROCEDURE P]\r\nPEND]\r\nPRINT A\r\n");
    EXPECT_EQ(r.output, header_lines() + numbered(15, "A=1") + numbered(20, "GOTO   105") +
                            numbered(100, "RETURN") + numbered(105, "PRINT A") + ending(110));
    // Nothing after it: the END line.
    r = translate("INITIAL]\r\nA=1\r\nINITEND]\r\n");
    EXPECT_EQ(r.output, header_lines() + numbered(15, "A=1") + numbered(20, "GOTO    25") +
                            ending(25));
    // Plain lines in front of a procedure jump over it, wherever they stand.
    r = translate("INITIAL]\r\nA=1\r\nINITEND]\r\nPRINT A\r\nPROCEDURE P]\r\nPEND]\r\n"
                  "PRINT 2\r\nPROCEDURE Q]\r\nPEND]\r\nPRINT 3\r\n");
    EXPECT_EQ(r.output, header_lines() + numbered(15, "A=1") + numbered(20, "GOTO    25") +
                            numbered(25, "PRINT A") + numbered(30, "GOTO   105") +
                            numbered(100, "RETURN") + numbered(105, "PRINT 2") +
                            numbered(110, "GOTO   205") + numbered(200, "RETURN") +
                            numbered(205, "PRINT 3") + ending(210));
    // Lines between two INITIAL] lines are not jumped over.
    r = translate("INITEND]\r\nINITIAL]\r\nA=1\r\nINITIAL]\r\nB=2\r\n");
    EXPECT_EQ(r.output, header_lines() + numbered(15, "GOTO    20") + numbered(20, "A=1") +
                            numbered(25, "B=2") + ending(30));
    // INITIAL without an INITEND before it has nothing to patch.
    EXPECT_EQ(translate("INITIAL]\r\nA=1\r\n").output,
              header_lines() + numbered(15, "A=1") + ending(20));
}

TEST(Procedures, SourceThatOpensWithAProcedureJumpsOverIt) {
    // The header lines count as an initialisation block: the program does not
    // run into the procedure.
    prog_run r = translate("PROCEDURE P]\r\nPRINT 1\r\nPEND]\r\nPROGRAM]\r\nP]\r\n");
    EXPECT_EQ(r.output, header_lines() + numbered(15, "GOTO   200") + numbered(100, "PRINT 1") +
                            numbered(105, "RETURN") + numbered(200, " GOSUB   100") + ending(205));
}

TEST(Procedures, ProcedureAfterProgramClosesTheProgramWithAJump) {
    prog_run r = translate("PROGRAM]\r\nX=1\r\nPROCEDURE ERROR]\r\nRESUME NEXT\r\nPEND]\r\n");
    // No ON ERROR GOTO: the error procedure came too late, which is reported;
    // the main program's closing jump leads to END.
    EXPECT_EQ(r.output, header_lines() + numbered(100, "X=1") + numbered(105, "GOTO   210") +
                            numbered(200, "RESUME NEXT") + numbered(205, "RETURN") + ending(210));
    EXPECT_EQ(r.map.substr(0, r.map.find("DECLARE")),
              "Error procedure must come before PROGRAM] in line 3\r\n");
    EXPECT_EQ(r.exit_code, 1);
    // Nor does a source without PROGRAM] set its trap: reported at its line.
    r = translate("X=1\r\nPROCEDURE ERROR]\r\nRESUME NEXT\r\nPEND]\r\nY=2\r\n");
    EXPECT_EQ(r.map.substr(0, r.map.find("DECLARE")),
              "Error procedure must come before PROGRAM] in line 2\r\n");
    // A label that names it lets the source's own ON ERROR GOTO reach it.
    r = translate(
        "PROGRAM]\r\nON ERROR GOTO(TRAP)]\r\nPROCEDURE P]\r\nPEND]\r\nLABEL TRAP]\r\n"
        "PROCEDURE ERROR]\r\nRESUME NEXT\r\nPEND]\r\n");
    EXPECT_NE(r.output.find(numbered(100, "ON ERROR GOTO   300")), std::string::npos) << r.output;
    EXPECT_EQ(r.exit_code, 0) << r.map;
}

TEST(Procedures, DeclarationLinesAreHundredsAboveEverythingBefore) {
    std::string source;
    for (int p = 0; p < 5; ++p) {
        source += "PROCEDURE P" + std::to_string(p) + "]\r\n";
        for (int i = 0; i < p * 7; ++i) source += "X=1\r\n";
        source += "PEND]\r\n";
    }
    source += "PROGRAM]\r\nY=1\r\n";
    prog_run r = translate(source);
    unsigned previous = 0;
    for (size_t at = 0; at + 5 < r.output.size(); at = r.output.find('\n', at) + 1) {
        unsigned number = static_cast<unsigned>(std::stoul(r.output.substr(at, 5)));
        EXPECT_GT(number, previous) << r.output;
        previous = number;
    }
    // P3 ends at 505, so P4 starts at 600; P4 ends at 740 and the program at 800.
    EXPECT_EQ(r.map.substr(r.map.find("\r\n") + 2),
              "  100       0       0      P0\r\n  200       0       0      P1\r\n"
              "  300       0       0      P2\r\n  400       0       0      P3\r\n"
              "  600       0       0      P4\r\n\x1a");
    EXPECT_NE(r.output.find("  505 RETURN\r\n  600 X=1\r\n"), std::string::npos);
    EXPECT_NE(r.output.find("  740 RETURN\r\n  800 Y=1\r\n"), std::string::npos);
}

struct failure_case {
    const char* name;
    const char* source;
    const char* diagnostics;  // the map's lines in front of the procedure table
    std::string body;         // the output between the header lines and END
    unsigned end;
};

const failure_case FAILURES[] = {
    {"ExtraPend", "X=1\r\nPEND]\r\n", "Extra PEND] in line 2\r\n", numbered(15, "X=1"), 20},
    {"ProcedureInsideProcedure", "PROCEDURE A]\r\nX=1\r\nPROCEDURE B]\r\nY=2\r\nPEND]\r\n",
     "Missing pend in line 3\r\n",
     numbered(15, "GOTO   210") + numbered(100, "X=1") + numbered(105, " return") +
         numbered(200, "Y=2") + numbered(205, "RETURN"),
     210},
    {"ProgramInsideProcedure", "PROCEDURE A]\r\nX=1\r\nPROGRAM]\r\nY=2\r\n",
     "missing PEND] in line 3\r\n",
     numbered(15, "GOTO   200") + numbered(100, "X=1") + numbered(105, "RETURN") +
         numbered(200, "Y=2"),
     205},
    {"PendWithLeadingStatement", "PROCEDURE A]\r\nX=1: PEND]\r\n", "",
     numbered(15, "GOTO   110") + numbered(100, "X=1") + numbered(105, "RETURN"), 110},
};

// Test names show the case, not its bytes.
void PrintTo(const failure_case& c, std::ostream* out) {
    *out << c.name;
}

class ProcedureFailure : public testing::TestWithParam<failure_case> {};

TEST_P(ProcedureFailure, ReportsAndRecovers) {
    const failure_case& c = GetParam();
    prog_run r = translate(c.source);
    EXPECT_EQ(r.output, header_lines() + c.body + ending(c.end));
    std::string diagnostics = c.diagnostics;
    EXPECT_EQ(r.map.substr(0, diagnostics.size() + 7), diagnostics + "DECLARE");
    EXPECT_EQ(r.exit_code, diagnostics.empty() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Procedures, ProcedureFailure, testing::ValuesIn(FAILURES),
                         [](const testing::TestParamInfo<failure_case>& info) {
                             return std::string(info.param.name);
                         });

TEST(Procedures, PendDiscardsOpenBlocksReportingTheInnermost) {
    // Three blocks left open inside the first procedure, the newest opened at line 7.
    prog_run r =
        translate("PROCEDURE A]\r\nPEND]\r\nPROCEDURE B]\r\nPEND]\r\n", "", [](run_state& run) {
            push_block(run, 100, 3, BLOCK_IF);
            push_block(run, 0, 5, BLOCK_FOR);
            push_block(run, 200, 7, BLOCK_IF);
        });
    // Reported once, at the opening line; the second PEND finds the stack empty.
    EXPECT_EQ(r.map.substr(0, r.map.find("DECLARE")),
              "Unmatched statements in Procedure in line 7\r\n");
    EXPECT_EQ(r.output, header_lines() + numbered(15, "GOTO   205") + numbered(100, "RETURN") +
                            numbered(200, "RETURN") + ending(205));
}

TEST(Procedures, RepeatedDefinitionIsSkippedUpToItsPend) {
    prog_run r = translate(
        "PROCEDURE P(A)]\r\nPRINT 1\r\nPEND]\r\n"
        "procedure p(b,c)]\r\nPRINT 2\r\n  p end ]\r\n"
        "PROCEDURE Q]\r\nPRINT 3\r\nPEND]\r\nPROGRAM]\r\nPRINT 4\r\n");
    EXPECT_EQ(r.output, header_lines() + numbered(15, "GOTO   400") + numbered(100, "PRINT 1") +
                            numbered(105, "RETURN") + numbered(300, "PRINT 3") +
                            numbered(305, "RETURN") + numbered(400, "PRINT 4") + ending(405));
    // No message: the console shows the number and the name; the skipped
    // body left no procedure open, so Q starts without "Missing pend".
    EXPECT_NE(r.console.find("\r\n  200 P\r\n  300 Q"), std::string::npos) << r.console;
    EXPECT_EQ(r.map.substr(0, 7), "DECLARE");
    EXPECT_NE(r.map.find("  100       0       0      P\r\n"), std::string::npos);
}

TEST(Procedures, RepeatedDefinitionEndsAtTheLineThatEndsIt) {
    // A PEND] behind statements ends it: the next procedure is not swallowed.
    prog_run r = translate(
        "PROCEDURE P]\r\nPRINT 1\r\nPEND]\r\nPROCEDURE P]\r\nPRINT 2:PEND]\r\n"
        "PROCEDURE Q]\r\nPRINT 3\r\nPEND]\r\nPROGRAM]\r\nQ]\r\n");
    EXPECT_EQ(r.output, header_lines() + numbered(15, "GOTO   400") + numbered(100, "PRINT 1") +
                            numbered(105, "RETURN") + numbered(300, "PRINT 3") +
                            numbered(305, "RETURN") + numbered(400, " GOSUB   300") + ending(405));
    EXPECT_EQ(r.map.substr(0, 7), "DECLARE");
    // Without its PEND] it ends at the PROGRAM] line, which is translated and
    // reports the PEND] that is missing.
    r = translate("PROCEDURE P]\r\nPEND]\r\nPROCEDURE P]\r\nX=1\r\nPROGRAM]\r\nY=2\r\n");
    EXPECT_EQ(r.output, header_lines() + numbered(15, "GOTO   300") + numbered(100, "RETURN") +
                            numbered(200, "RETURN") + numbered(300, "Y=2") + ending(305));
    EXPECT_EQ(r.map.substr(0, r.map.find("DECLARE")), "missing PEND] in line 5\r\n");
    // At the end of the source it is reported at its PROCEDURE line.
    r = translate("PROCEDURE P]\r\nPEND]\r\nPROCEDURE P]\r\nX=1\r\n");
    EXPECT_EQ(r.map.substr(0, r.map.find("DECLARE")),
              "PROCEDURE statement without matching PEND in line 3\r\n");
}

TEST(Procedures, ManyParametersKeepTheFirstTwenty) {
    std::string parameters;
    for (int i = 1; i <= 25; ++i) parameters += (i > 1 ? ",V:P" : "V:P") + std::to_string(i);
    prog_run r = translate("PROCEDURE WIDE(" + parameters + ")]\r\nPEND]\r\n");
    EXPECT_NE(r.map.find("  100       0       0   " + std::string(20, 'V') + " WIDE\r\n"),
              std::string::npos)
        << r.map;
}

TEST(Procedures, TenThousandProceduresAreQuick) {
    // Declared in name order, the table is one long branch: the worst case.
    std::string source = "INITIAL]\r\nINITEND]\r\n";
    for (int p = 0; p < 10000; ++p) {
        char name[16];
        std::snprintf(name, sizeof name, "P%05d", p);
        source += std::string("PROCEDURE ") + name + "(V:A)]\r\nPEND]\r\n";
    }
    source += "PROGRAM]\r\nP09999(X)]\r\nP00000(X)]\r\n";
    auto start = std::chrono::steady_clock::now();
    prog_run r = translate(source);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 20.0);
    EXPECT_NE(r.exit_code, 2);
    // The line counter runs past 65529, which is reported once; every procedure is listed.
    EXPECT_EQ(r.map.find("Line numbers run past 65529 in line "), 0u);
    size_t lines = 0;
    for (size_t at = r.map.find("\r\n"); at != std::string::npos; at = r.map.find("\r\n", at + 2))
        ++lines;
    EXPECT_EQ(lines, 10002u);
    EXPECT_EQ(r.map.substr(r.map.size() - 10), " P09999\r\n\x1a");
}

// A procedure-only program run in the interpreter: V parameters hand values
// back, plain ones only pass in, a conditional call, and an error procedure
// installed by the program.
const char RUN_SOURCE[] =
    "/* procedures with plain BASIC around them */\r\n"
    "INITIAL]\r\n"
    "DIM A(5)\r\n"
    "FOR I=1 TO 5: READ A(I): NEXT I\r\n"
    "DATA 5,3,9,1,7\r\n"
    "INITEND]\r\n"
    "PROCEDURE SWAP(V:P,V:Q)]\r\n"
    "T=P: P=Q: Q=T\r\n"
    "PEND]\r\n"
    "PROCEDURE SHOW(H$,C)]\r\n"
    "PRINT H$;\r\n"
    "FOR K=1 TO C: PRINT A(K);: NEXT K\r\n"
    "PRINT\r\n"
    "PEND]\r\n"
    "PROCEDURE MAXFIRST(U)]\r\n"
    "FOR J=2 TO U\r\n"
    "IF A(J)>A(1) THEN SWAP(A(1),A(J))]\r\n"
    "NEXT J\r\n"
    "PEND]\r\n"
    "PROCEDURE ERROR]\r\n"
    "PRINT \"ERROR\";ERR\r\n"
    "RESUME NEXT\r\n"
    "PEND]\r\n"
    "PROGRAM]\r\n"
    "SHOW(\"START:\",5)]\r\n"
    "MAXFIRST(5)]\r\n"
    "SHOW(\"MAX FIRST:\",5)]\r\n"
    "X=1: Y=2\r\n"
    "SWAP(X,Y)]\r\n"
    "PRINT X;Y\r\n"
    "ERROR 200\r\n"
    "PRINT \"GO ON\"\r\n";

const char RUN_EXPECTED[] =
    "START: 5  3  9  1  7 \r\n"
    "MAX FIRST: 9  3  5  1  7 \r\n"
    " 2  1 \r\n"
    "ERROR 200 \r\n"
    "GO ON\r\n";

TEST(Procedures, TranslatedProgramRunsInTheInterpreter) {
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    temp_dir dir;
    write_file(dir.file("RUNS.SBL"), RUN_SOURCE);
    run_result r = run_program(PROGRAM_BIN, {"RUNS,RUNS,RUNS/B"}, "", dir.path);
    ASSERT_EQ(r.status, 0) << r.out;
    std::string out = run_in_interpreter(dir.path, "RUNS.BAS", {});
    size_t prompt = out.rfind("Ok\xff\r\n");
    ASSERT_NE(prompt, std::string::npos) << out;
    EXPECT_EQ(out.substr(0, prompt), RUN_EXPECTED);
    EXPECT_EQ(read_file(dir.file("RUNS.XMP")),
              "DECLARE  FIRST    LAST  TY NAME\r\n"
              "  400       0       0      ERROR\r\n"
              "  300     525     525      MAXFIRST\r\n"
              "  200     515     540      SHOW\r\n"
              "  100     305     560   VV SWAP\r\n"
              "\x1a");
}

// A procedure written after the main program: the program ends at END instead
// of jumping to a line that does not exist.
TEST(Procedures, MainProgramBeforeItsProceduresEndsAtEnd) {
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    temp_dir dir;
    write_file(dir.file("MAIN.SBL"),
               "PROGRAM]\r\nPRINT \"DONE\"\r\n"
               "PROCEDURE LATER]\r\nPRINT \"NEVER\"\r\nPEND]\r\n");
    run_result r = run_program(PROGRAM_BIN, {"MAIN,MAIN,MAIN/B"}, "", dir.path);
    ASSERT_EQ(r.status, 0) << r.out;
    std::string out = run_in_interpreter(dir.path, "MAIN.BAS", {});
    EXPECT_EQ(out.substr(0, out.rfind("Ok\xff\r\n")), "DONE\r\n");
}

// Without PROGRAM], plain code written between and after procedures runs in
// order: the jump over the procedures leads to the first line outside them.
TEST(Procedures, PlainCodeAfterProceduresRunsInOrder) {
    const std::string source =
        "PRINT \"A\"\r\nPROCEDURE P]\r\nPRINT \"IN P\"\r\nPEND]\r\nPROCEDURE Q]\r\n"
        "PRINT \"IN Q\"\r\nPEND]\r\nP]\r\nQ]\r\nPRINT \"B\"\r\n";
    prog_run r = translate(source);
    EXPECT_EQ(r.output, header_lines() + numbered(15, "PRINT \"A\"") + numbered(20, "GOTO   210") +
                            numbered(100, "PRINT \"IN P\"") + numbered(105, "RETURN") +
                            numbered(200, "PRINT \"IN Q\"") + numbered(205, "RETURN") +
                            numbered(210, " GOSUB   100") + numbered(215, " GOSUB   200") +
                            numbered(220, "PRINT \"B\"") + ending(225));
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    temp_dir dir;
    write_file(dir.file("ORDER.SBL"), source);
    ASSERT_EQ(run_program(PROGRAM_BIN, {"ORDER;"}, "", dir.path).status, 0);
    std::string out = run_in_interpreter(dir.path, "ORDER.BAS", {});
    EXPECT_EQ(out.substr(0, out.rfind("Ok\xff\r\n")), "A\r\nIN P\r\nIN Q\r\nB\r\n");
}

}  // namespace
