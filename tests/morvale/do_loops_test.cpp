// FOR and WHILE loops: the lines they become, where BREAK and CONTINUE jumps
// lead (nested loops included), every mismatch and what it leaves behind, and
// loop programs run in the interpreter.
#include "statements/do_loops.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>

#include "core/output_writer.hpp"
#include "harness.hpp"
#include "statements/block_stack.hpp"
#include "statements/handlers.hpp"
#include "writer_fixture.hpp"

namespace {

prog_run translate(const std::string& source, const std::string& switches = "/B") {
    return translate_source(source, "PROG" + switches + ",,PROG;");
}

// The diagnostic lines of a map file, without the procedure table behind them.
std::string diagnostics_of(const std::string& map) {
    static const std::regex DIAGNOSTIC(".* in line [0-9]+");
    std::string lines;
    for (size_t p = 0, end; (end = map.find("\r\n", p)) != std::string::npos; p = end + 2) {
        std::string line = map.substr(p, end - p);
        if (std::regex_match(line, DIAGNOSTIC)) lines += line + "\r\n";
    }
    return lines;
}

const std::string EXAMPLE =
    "FOR I=1 TO 9 DO]\r\n"
    "IF A(I)=0 THEN CONTINUE]\r\n"
    "IF A(I)<0 THEN BREAK]\r\n"
    "ENDDO]\r\n"
    "PRINT I\r\n";

struct example_case {
    const char* switches;
    std::string expected;
};

TEST(DoLoops, ExampleWithEverySwitch) {
    const std::string plain = header_lines() + numbered(15, "FOR I=1 TO 9 ") +
                              numbered(20, "IF A(I)=0 THEN  GO TO    30") +
                              numbered(25, "IF A(I)<0 THEN  GO TO    35") + numbered(30, "NEXT") +
                              numbered(35, "PRINT I") + numbered(40, "END") + "\x1a";
    const example_case cases[] = {
        {"/B", plain},
        // Loops write no comment lines of their own.
        {"/B/V", plain},
        // Both jump targets carry a number.
        {"/B/N", numbered(5, "DEFINT I-N") +
                     unnumbered("FALSE%=0: FALSE!=FALSE%: TRUE%=NOT FALSE%: TRUE!=TRUE%") +
                     unnumbered("FOR I=1 TO 9 ") + unnumbered("IF A(I)=0 THEN  GO TO    30") +
                     unnumbered("IF A(I)<0 THEN  GO TO    35") + numbered(30, "NEXT") +
                     numbered(35, "PRINT I") + unnumbered("END") + "\x1a"},
        // /X closes up the two blanks in front of the jump.
        {"/B/X", header_lines() + numbered(15, "FOR I=1 TO 9 ") +
                     numbered(20, "IF A(I)=0 THEN GO TO    30") +
                     numbered(25, "IF A(I)<0 THEN GO TO    35") + numbered(30, "NEXT") +
                     numbered(35, "PRINT I") + numbered(40, "END") + "\x1a"},
    };
    for (const example_case& c : cases) {
        SCOPED_TRACE(c.switches);
        prog_run r = translate(EXAMPLE, c.switches);
        EXPECT_EQ(r.output, c.expected);
        EXPECT_EQ(diagnostics_of(r.map), "");
        EXPECT_NE(r.console.find("Dlbd."), std::string::npos);
    }
}

TEST(DoLoops, WhileLoopsEndInWendAndDoendClosesToo) {
    prog_run r = translate(
        "while k<3 do]\r\nK=K+1\r\nif k=2 then continue]\r\nPRINT K\r\nDOEND]\r\n"
        "WHILE X DO]\r\nY=2:BREAK]\r\nX=1:ENDDO]\r\n");
    EXPECT_EQ(r.output, header_lines() + numbered(15, "WHILE K<3 ") + numbered(20, "K=K+1") +
                            numbered(25, "IF K=2 THEN  GO TO    35") + numbered(30, "PRINT K") +
                            numbered(35, "WEND") + numbered(40, "WHILE X ") +
                            numbered(45, "Y=2: GO TO    60") + numbered(50, "X=1") +
                            numbered(55, "WEND") + numbered(60, "END") + "\x1a");
}

TEST(DoLoops, LoopWithoutExitsStillNumbersItsEndAndTheLineAfter) {
    prog_run r = translate("FOR J=1 TO 2 DO]\r\nPRINT J\r\nENDDO]\r\nPRINT\r\nY=1\r\n", "/B/N");
    EXPECT_EQ(r.output, numbered(5, "DEFINT I-N") +
                            unnumbered("FALSE%=0: FALSE!=FALSE%: TRUE%=NOT FALSE%: TRUE!=TRUE%") +
                            unnumbered("FOR J=1 TO 2 ") + unnumbered("PRINT J") +
                            numbered(25, "NEXT") + numbered(30, "PRINT") + unnumbered("Y=1") +
                            unnumbered("END") + "\x1a");
}

TEST(DoLoops, ExitsOfNestedLoopsLeaveOnlyTheirOwnLoop) {
    prog_run r = translate(
        "FOR I=1 TO 3 DO]\r\n"       // 15
        "IF I=2 THEN CONTINUE]\r\n"  // 20 -> outer NEXT 65
        "FOR J=1 TO 3 DO]\r\n"       // 25
        "IF J=2 THEN BREAK]\r\n"     // 30 -> 50, behind the inner loop
        "IF J=1 THEN CONTINUE]\r\n"  // 35 -> inner NEXT 45
        "PRINT J\r\n"                // 40
        "ENDDO]\r\n"                 // 45 NEXT
        "IF I=3 THEN BREAK]\r\n"     // 50 -> 70, behind the outer loop
        "PRINT I\r\n"                // 55
        "IF I=1 THEN CONTINUE]\r\n"  // 60 -> outer NEXT 65
        "ENDDO]\r\n"                 // 65 NEXT
        "PRINT \"DONE\"\r\n");       // 70
    EXPECT_EQ(
        r.output,
        header_lines() + numbered(15, "FOR I=1 TO 3 ") + numbered(20, "IF I=2 THEN  GO TO    65") +
            numbered(25, "FOR J=1 TO 3 ") + numbered(30, "IF J=2 THEN  GO TO    50") +
            numbered(35, "IF J=1 THEN  GO TO    45") + numbered(40, "PRINT J") +
            numbered(45, "NEXT") + numbered(50, "IF I=3 THEN  GO TO    70") +
            numbered(55, "PRINT I") + numbered(60, "IF I=1 THEN  GO TO    65") +
            numbered(65, "NEXT") + numbered(70, "PRINT \"DONE\"") + numbered(75, "END") + "\x1a");
}

// Twelve loops one inside the other. Each level skips its first pass with
// CONTINUE, runs the loop inside it on the second, notes its letter and
// leaves with BREAK; a wrong jump target shows in the line numbers here and
// in the string the interpreter prints.
constexpr int DEPTH = 12;

std::string deep_source() {
    std::string s = "P$=\"\"\r\n";
    for (int level = 0; level < DEPTH; ++level) {
        std::string v = std::string("V") + static_cast<char>('A' + level);
        s += "FOR " + v + "=1 TO 3 DO]\r\n";
        s += "IF " + v + "=1 THEN CONTINUE]\r\n";
    }
    s += "P$=P$+\"*\"\r\n";
    for (int level = DEPTH - 1; level >= 0; --level) {
        std::string v = std::string("V") + static_cast<char>('A' + level);
        s += "P$=P$+\"" + std::string(1, static_cast<char>('A' + level)) + "\"\r\n";
        s += "IF " + v + "=2 THEN BREAK]\r\n";
        s += "P$=P$+\"?\"\r\n";
        s += "ENDDO]\r\n";
    }
    s += "PRINT P$\r\n";
    return s;
}

TEST(DoLoops, TwelveDeepEveryExitFindsItsLoop) {
    // Lines: 15 P$; level k opens at 20 + 10k (FOR, CONTINUE); the middle is
    // 140; level k closes at 145 + 20(11-k) (note, BREAK, ?, NEXT).
    std::string expected = header_lines() + numbered(15, "P$=\"\"");
    auto close_of = [](int level) { return 145u + 20u * static_cast<unsigned>(DEPTH - 1 - level); };
    for (int level = 0; level < DEPTH; ++level) {
        std::string v = std::string("V") + static_cast<char>('A' + level);
        unsigned line = 20u + 10u * static_cast<unsigned>(level);
        char jump[40];
        std::snprintf(jump, sizeof jump, "IF %s=1 THEN  GO TO %5u", v.c_str(),
                      close_of(level) + 15);
        expected += numbered(line, "FOR " + v + "=1 TO 3 ") + numbered(line + 5, jump);
    }
    expected += numbered(140, "P$=P$+\"*\"");
    for (int level = DEPTH - 1; level >= 0; --level) {
        std::string v = std::string("V") + static_cast<char>('A' + level);
        unsigned line = close_of(level);
        char jump[40];
        std::snprintf(jump, sizeof jump, "IF %s=2 THEN  GO TO %5u", v.c_str(), line + 20);
        expected +=
            numbered(line, "P$=P$+\"" + std::string(1, static_cast<char>('A' + level)) + "\"") +
            numbered(line + 5, jump) + numbered(line + 10, "P$=P$+\"?\"") +
            numbered(line + 15, "NEXT");
    }
    expected += numbered(385, "PRINT P$") + numbered(390, "END") + "\x1a";
    prog_run r = translate(deep_source());
    EXPECT_EQ(r.output, expected);
    EXPECT_EQ(diagnostics_of(r.map), "");
}

TEST(DoLoops, DoLineMustBeginWithForOrWhile) {
    // The line is written whole and then rejected; no loop is opened, so the
    // ENDDO finds the stack empty.
    prog_run r = translate("X=1: FOR I=1 TO 3 DO]\r\nDO]\r\nPRINT I\r\nENDDO]\r\nY=2\r\n");
    EXPECT_EQ(r.output, header_lines() + numbered(15, "X=1: FOR I=1 TO 3 ") + numbered(20, "") +
                            numbered(25, "PRINT I") + numbered(30, "Y=2") + numbered(35, "END") +
                            "\x1a");
    EXPECT_EQ(diagnostics_of(r.map),
              "DO statement must begin with FOR or WHILE in line 1\r\n"
              "DO statement must begin with FOR or WHILE in line 2\r\n"
              "Unmatched ENDDO] in line 4\r\n");
    EXPECT_NE(r.console.find("D\r\nDO statement must begin with FOR or WHILE in line 1\r\n"),
              std::string::npos);
}

TEST(DoLoops, OnlyTheFirstLetterDecidesTheKind) {
    // FRED=1 counts as a FOR loop and closes with NEXT; W as a WHILE loop.
    prog_run r = translate("  fred=1 DO]\r\nW DO]\r\nENDDO]\r\nENDDO]\r\n");
    EXPECT_EQ(r.output, header_lines() + numbered(15, "  FRED=1 ") + numbered(20, "W ") +
                            numbered(25, "WEND") + numbered(30, "NEXT") + numbered(35, "END") +
                            "\x1a");
}

TEST(DoLoops, ExitsOutsideAnyLoopAreReportedAtOnce) {
    // Exits outside any loop keep their placeholder, are reported at their own
    // line, and a later loop takes only its own.
    prog_run r = translate(
        "BREAK]\r\nIF Q THEN CONTINUE]\r\nENDDO]\r\nDOEND]\r\n"
        "FOR I=1 TO 2 DO]\r\nBREAK]\r\nENDDO]\r\n");
    EXPECT_EQ(r.output, header_lines() + numbered(15, " GO TO 65529") +
                            numbered(20, "IF Q THEN  GO TO 65529") + numbered(25, "FOR I=1 TO 2 ") +
                            numbered(30, " GO TO    40") + numbered(35, "NEXT") +
                            numbered(40, "END") + "\x1a");
    EXPECT_EQ(diagnostics_of(r.map),
              "BREAK statement without matching ENDDO in line 1\r\n"
              "CONTINUE statement without matching ENDDO in line 2\r\n"
              "Unmatched ENDDO] in line 3\r\nUnmatched ENDDO] in line 4\r\n");
    EXPECT_NE(r.console.find("b\r\nBREAK statement without matching ENDDO in line 1\r\nl\r\n"
                             "CONTINUE statement without matching ENDDO in line 2\r\nd\r\n"
                             "Unmatched ENDDO] in line 3\r\nd\r\n"
                             "Unmatched ENDDO] in line 4\r\nDbd"),
              std::string::npos)
        << r.console;
}

// The handlers driven directly, with another construct's record placed on the
// block stack by hand.
struct loop_fixture {
    writer_fixture writer;
    run_state* run = writer.run.get();

    loop_fixture() { run->switch_b = true; }
    const std::string& shown() {
        console_flush();
        return writer.console;
    }
    void line(int32_t number) { run->source_line = number; }
    // Handlers edit the text in place, in a buffer as large as the driver's.
    char buffer[LINE_CAPACITY];
    char* in_buffer(const char* text) { return std::strcpy(buffer, text); }
    void opening(const char* text) { do_statement(*run, in_buffer(text)); }
    void exit(const char* text) { break_statement(*run, in_buffer(text)); }
    void again(const char* text) { continue_statement(*run, in_buffer(text)); }
    // The END line the driver writes last: jumps to the line after a loop
    // are filled in when that line is written.
    std::string close() {
        emit_fixed_line(*run, "END");
        return writer.close();
    }
};

TEST(DoLoops, ExitInsideAnotherBlockStillBelongsToTheLoop) {
    loop_fixture f;
    f.opening("FOR I=1 TO 2 ");
    push_block(*f.run, 123, 7, BLOCK_IF);
    f.exit("IF X THEN ");
    block_entry foreign = pop_block(*f.run);
    EXPECT_EQ(foreign.kind, BLOCK_IF);
    loop_end(*f.run);
    EXPECT_EQ(f.close(), numbered(5, "FOR I=1 TO 2 ") + numbered(10, "IF X THEN  GO TO    20") +
                             numbered(15, "NEXT") + numbered(20, "END") + "\x1a");
    EXPECT_EQ(f.run->block_stack, nullptr);
}

TEST(DoLoops, LoopEndOnAnotherBlockLeavesEverythingOpen) {
    loop_fixture f;
    f.line(2);
    f.opening("WHILE A ");
    f.line(3);
    f.exit("");
    f.line(4);
    push_block(*f.run, 321, 4, BLOCK_CASE);
    f.line(5);
    loop_end(*f.run);
    EXPECT_NE(f.shown().find("\r\nUnmatched ENDDO] in line 5\r\n"), std::string::npos);
    // The CASE record is back on top as it was; the loop and its exit wait.
    block_entry top = pop_block(*f.run);
    EXPECT_EQ(top.kind, BLOCK_CASE);
    EXPECT_EQ(top.position, 321);
    EXPECT_EQ(top.opening_line, 4);
    loop_end(*f.run);
    EXPECT_EQ(f.close(), numbered(5, "WHILE A ") + numbered(10, " GO TO    20") +
                             numbered(15, "WEND") + numbered(20, "END") + "\x1a");
}

TEST(DoLoops, EveryExitNoLoopTookIsReportedAtItsOwnLine) {
    loop_fixture f;
    f.line(3);
    f.exit("");
    f.line(4);
    f.again("IF Y THEN ");
    f.line(5);
    f.opening("FOR K=1 TO 2 ");  // left open: its markers go silently
    f.line(6);
    f.exit("IF Z THEN ");
    f.line(9);
    // The exits of lines 3 and 4 are outside any loop: reported as they are
    // written. The one inside the loop left open is reported at PEND.
    std::string before_pend = f.shown();
    EXPECT_NE(before_pend.find("\r\nBREAK statement without matching ENDDO in line 3\r\n"),
              std::string::npos);
    EXPECT_NE(before_pend.find("\r\nCONTINUE statement without matching ENDDO in line 4\r\n"),
              std::string::npos);
    close_loop_lists_at_pend(*f.run);
    EXPECT_EQ(f.shown().substr(before_pend.size()),
              "\r\nBREAK statement without matching ENDDO in line 6\r\n");
    EXPECT_EQ(f.run->source_line, 9);
    EXPECT_EQ(f.run->break_list, nullptr);
    EXPECT_EQ(f.run->continue_list, nullptr);
    EXPECT_EQ(f.close(), numbered(5, " GO TO 65529") + numbered(10, "IF Y THEN  GO TO 65529") +
                             numbered(15, "FOR K=1 TO 2 ") +
                             numbered(20, "IF Z THEN  GO TO 65529") + numbered(25, "END") + "\x1a");
}

TEST(DoLoops, ExitThatWouldPassTheLineLimitIsReported) {
    std::string text = "IF X THEN PRINT \"" + std::string(230, 'A') + "\"";
    prog_run r = translate("FOR I=1 TO 2 DO]\r\n" + text + " BREAK]\r\nENDDO]\r\n");
    // Written as it stands, with no jump to patch.
    EXPECT_EQ(r.output, header_lines() + numbered(15, "FOR I=1 TO 2 ") + numbered(20, text + " ") +
                            numbered(25, "NEXT") + numbered(30, "END") + "\x1a");
    EXPECT_EQ(diagnostics_of(r.map), "Translated line too long in line 2\r\n");
}

TEST(DoLoops, ExitBehindACommentIsDroppedUnderX) {
    // /X removes the comment and the jump with it: no patch may land on what is left.
    prog_run r = translate(
        "FOR I=1 TO 2 DO]\r\nIF X THEN 'skip BREAK]\r\n'only BREAK]\r\nENDDO]\r\n", "/B/X");
    EXPECT_EQ(r.output, header_lines() + numbered(15, "FOR I=1 TO 2 ") +
                            numbered(20, "IF X THEN ") + numbered(25, "NEXT") +
                            numbered(30, "END") + "\x1a");
}

TEST(DoLoops, ThousandsOfUnclosedLoopsAndStrayExits) {
    // 3000 loops with a BREAK each and 3000 CONTINUEs in the innermost; the
    // 2990 innermost loops close, so the BREAKs of the ten outermost still wait.
    std::string source;
    for (int i = 0; i < 3000; ++i) source += "WHILE A DO]\r\nBREAK]\r\n";
    for (int i = 0; i < 3000; ++i) source += "CONTINUE]\r\n";
    for (int i = 0; i < 2990; ++i) source += "DOEND]\r\n";
    prog_run r = translate(source);
    std::string reports;
    for (int line = 1; line < 20; line += 2)
        reports += "DO statement without matching ENDDO in line " + std::to_string(line) + "\r\n";
    EXPECT_EQ(diagnostics_of(r.map), reports);
    size_t waiting = 0;
    for (size_t p = 0; (p = r.output.find("65529", p)) != std::string::npos; ++p) ++waiting;
    EXPECT_EQ(waiting, 10u);
    prog_run extra = translate("ENDDO]\r\nENDDO]\r\n");
    EXPECT_EQ(diagnostics_of(extra.map),
              "Unmatched ENDDO] in line 1\r\nUnmatched ENDDO] in line 2\r\n");
}

// Loop programs as a user writes them, with what they print written by hand.
struct interpreter_case {
    const char* name;
    std::string source;
    std::string expected;
};

const interpreter_case INTERPRETER_CASES[] = {
    {"SQUARES",
     "PRINT \"SQUARES:\";\r\n"
     "FOR I=1 TO 10 DO]\r\n"
     "  IF I MOD 3=0 THEN CONTINUE]\r\n"
     "  IF I*I>50 THEN BREAK]\r\n"
     "  PRINT I*I;\r\n"
     "ENDDO]\r\n"
     "PRINT\r\n"
     "N=0\r\n"
     "WHILE TRUE% DO]\r\n"
     "  N=N+1\r\n"
     "  IF N<3 THEN CONTINUE]\r\n"
     "  FOR J=1 TO 5 DO]\r\n"
     "    IF J>N THEN BREAK]\r\n"
     "    PRINT J;\r\n"
     "  ENDDO]\r\n"
     "  PRINT\r\n"
     "  IF N=5 THEN BREAK]\r\n"
     "DOEND]\r\n"
     "PRINT \"N=\";N\r\n"
     "FOR K=9 TO 1 STEP -2 DO]\r\n"
     "  IF K=5 THEN CONTINUE]\r\n"
     "  PRINT K;:ENDDO]\r\n"
     "PRINT\r\n",
     "SQUARES: 1  4  16  25  49 \r\n"
     " 1  2  3 \r\n"
     " 1  2  3  4 \r\n"
     " 1  2  3  4  5 \r\n"
     "N= 5 \r\n"
     " 9  7  3  1 \r\n"},
    {"DEEP", deep_source(), "*LKJIHGFEDCBA\r\n"},
};

TEST(DoLoops, ProgramsRunInTheInterpreter) {
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    for (const interpreter_case& c : INTERPRETER_CASES) {
        SCOPED_TRACE(c.name);
        temp_dir dir;
        std::string name = c.name;
        write_file(dir.file(name + ".SBL"), c.source);
        translation t = translate_in(dir, name + "/B;");
        ASSERT_EQ(t.exit_code, 0);
        std::string printed = run_in_interpreter(dir.path, name + ".BAS", {});
        size_t prompt = printed.rfind("Ok\xff\r\n");
        ASSERT_NE(prompt, std::string::npos) << printed;
        EXPECT_EQ(printed.substr(0, prompt), c.expected);
    }
}

}  // namespace
