// CASE blocks: the selection chain written for CASE, selection lines,
// OTHERWISE and CEND/ENDCASE, under every switch; the diagnostics of each
// mismatch and the state it leaves; and CASE-only programs run in the
// interpreter.
#include <gtest/gtest.h>

#include <cstring>

#include "core/output_writer.hpp"
#include "harness.hpp"
#include "statements/block_stack.hpp"
#include "statements/dispatch.hpp"
#include "statements/handlers.hpp"
#include "writer_fixture.hpp"

namespace {

// Feeds short CASE sources to the translator and compares the numbered BASIC text it writes, jump
// targets included, so that a shift in numbering shows up as a failure. A source goes through
// translate, which names a map file and adds /B; program builds the expected text and
// expect_diagnostics checks the map and the console. Tests that need records of other constructs
// on the block stack use direct_run, which hands lines to the statement functions itself. The last
// test runs translated programs in an interpreter, since matching text alone does not show that
// the jumps pick the right branch.
prog_run translate(const std::string& source, const std::string& switches = "") {
    return translate_source(source, "PROG,,PROG/B" + switches + ";");
}

// The header takes numbers 5 and 10, so a body starts at 15. Numbers go up by five, and end_line
// is the number that follows the last one the body used up.
std::string program(const std::string& body, unsigned end_line) {
    return header_lines() + body + numbered(end_line, "END") + "\x1a";
}

// The diagnostics come first in the map file, ahead of the procedure table.
void expect_diagnostics(const prog_run& r, const std::string& lines) {
    // Compares only as much of the map as lines is long, so the table behind it does not matter.
    // With an empty lines this comparison holds for any map, and the count below is what shows
    // that nothing was reported.
    EXPECT_EQ(r.map.substr(0, lines.size()), lines);
    size_t count = 0;
    // Counts the messages on the console by their " in line " text, which catches one that is
    // reported but not expected. The ++at steps past the match just found; without it find would
    // return the same place for ever.
    for (size_t at = 0; (at = r.console.find(" in line ", at)) != std::string::npos; ++at) ++count;
    size_t wanted = 0;
    for (size_t at = 0; (at = lines.find(" in line ", at)) != std::string::npos; ++at) ++wanted;
    EXPECT_EQ(count, wanted) << r.console;
}

// Has an else jump that leads to another selection, one that leads to OTHERWISE, and two end jumps
// that leave the block for PRINT K.
const std::string EXAMPLE =
    "CASE K OF]\r\n1,2 :]\r\nPRINT 12\r\n3 :]\r\nPRINT 3\r\nOTHERWISE]\r\nPRINT 0\r\n"
    "CEND]\r\nPRINT K\r\n";

// The END number is kept with the body because switches change it: the three remark lines of /V
// move END from 55 to 70.
struct switch_case {
    const char* switches;
    std::string body;
    unsigned end_line;
};

TEST(CaseBlocks, ExampleUnderEverySwitch) {
    // CASE and CEND write no line here. A selection after the first starts by ending the one
    // before it: "3 :]" writes the end jump at 25 and then its own test at 30, where the else jump
    // of 15 lands. With K=3 the run goes 15, 30, 35, 40, 50.
    const std::string plain = numbered(15, " IF (K=1) OR (K=2) THEN ELSE GO TO    30") +
                              numbered(20, "PRINT 12") + numbered(25, " GO TO    50") +
                              numbered(30, " IF (K=3) THEN ELSE GO TO    45") +
                              numbered(35, "PRINT 3") + numbered(40, " GO TO    50") +
                              numbered(45, "PRINT 0") + numbered(50, "PRINT K");
    // Comment lines are dropped under /X without using up a number.
    const std::string stripped = numbered(15, "IF (K=1) OR (K=2) THEN ELSE GO TO    30") +
                                 numbered(20, "PRINT 12") + numbered(25, "GO TO    50") +
                                 numbered(30, "IF (K=3) THEN ELSE GO TO    45") +
                                 numbered(35, "PRINT 3") + numbered(40, "GO TO    50") +
                                 numbered(45, "PRINT 0") + numbered(50, "PRINT K");
    // Under /V the remarks take the numbers 15, 50 and 60 and become jump targets themselves: the
    // else jump at 35 leads to the OTHERWISE remark at 50, both end jumps to the CEND remark at
    // 60. /X removes the remarks and the blank in front of generated lines, so /V/X must give the
    // same as /X.
    const switch_case cases[] = {
        {"", plain, 55},
        {"/V",
         numbered(15, " ' CASE ") + numbered(20, " IF (K=1) OR (K=2) THEN ELSE GO TO    35") +
             numbered(25, "PRINT 12") + numbered(30, " GO TO    60") +
             numbered(35, " IF (K=3) THEN ELSE GO TO    50") + numbered(40, "PRINT 3") +
             numbered(45, " GO TO    60") + numbered(50, "' OTHERWISE ") + numbered(55, "PRINT 0") +
             numbered(60, " 'CEND") + numbered(65, "PRINT K"),
         70},
        {"/X", stripped, 55},
        {"/V/X", stripped, 55},
    };
    for (const switch_case& c : cases) {
        prog_run r = translate(EXAMPLE, c.switches);
        EXPECT_EQ(r.output, program(c.body, c.end_line)) << c.switches;
        expect_diagnostics(r, "");
    }
}

// Numbers are counted on even for lines that do not show one, so the targets stay 30, 45 and 50 as
// without /N. END has no number because no jump leads to it; the first header line keeps its 5.
TEST(CaseBlocks, OnlyJumpTargetsAreNumberedUnderN) {
    prog_run r = translate(EXAMPLE, "/N");
    EXPECT_EQ(r.output,
              numbered(5, "DEFINT I-N") +
                  unnumbered("FALSE%=0: FALSE!=FALSE%: TRUE%=NOT FALSE%: TRUE!=TRUE%") +
                  unnumbered(" IF (K=1) OR (K=2) THEN ELSE GO TO    30") + unnumbered("PRINT 12") +
                  unnumbered(" GO TO    50") + numbered(30, " IF (K=3) THEN ELSE GO TO    45") +
                  unnumbered("PRINT 3") + unnumbered(" GO TO    50") + numbered(45, "PRINT 0") +
                  numbered(50, "PRINT K") + unnumbered("END") + "\x1a");
}

TEST(CaseBlocks, CendWritesTheImplicitOtherwise) {
    // The last else jump leads past CEND; the trace shows the implicit 'o'.
    prog_run r =
        translate("case k of]\r\n1 :]\r\nPRINT 1\r\n2 :]\r\nPRINT 2\r\nENDCASE]\r\nX=0\r\n");
    // The lower-case k of the source comes out as K. The end jump at 40 only leads to the next
    // line, 45, but is written all the same, because CEND closes the last selection just as
    // another selection would.
    EXPECT_EQ(
        r.output,
        program(numbered(15, " IF (K=1) THEN ELSE GO TO    30") + numbered(20, "PRINT 1") +
                    numbered(25, " GO TO    45") + numbered(30, " IF (K=2) THEN ELSE GO TO    45") +
                    numbered(35, "PRINT 2") + numbered(40, " GO TO    45") + numbered(45, "X=0"),
                50));
    EXPECT_NE(r.console.find("Cs.s.co."), std::string::npos);
    // With /V the implicit OTHERWISE is a line of its own, so the two jumps part: the else jump at
    // 20 leads to the remark at 35, while the end jump at 30 passes it and leads to the CEND
    // remark at 40.
    r = translate("CASE K OF]\r\n1 :]\r\nPRINT 1\r\nCEND]\r\n", "/V");
    EXPECT_EQ(r.output,
              program(numbered(15, " ' CASE ") + numbered(20, " IF (K=1) THEN ELSE GO TO    35") +
                          numbered(25, "PRINT 1") + numbered(30, " GO TO    40") +
                          numbered(35, "' OTHERWISE ") + numbered(40, " 'CEND"),
                      45));
}

// With no selection there is no test to fail and no branch to leave, so neither an else jump nor
// an end jump is written, and the numbers go on from 15 as if the block were not there.
TEST(CaseBlocks, CaseWithoutSelectionsWritesNothing) {
    prog_run r = translate("CASE K OF]\r\nCEND]\r\nPRINT K\r\n");
    EXPECT_EQ(r.output, program(numbered(15, "PRINT K"), 20));
    expect_diagnostics(r, "");
    // Lines inside it before any selection run unconditionally.
    r = translate("CASE K OF]\r\nPRINT 1\r\nOTHERWISE]\r\nPRINT 2\r\nCEND]\r\n");
    EXPECT_EQ(r.output, program(numbered(15, "PRINT 1") + numbered(20, "PRINT 2"), 25));
    expect_diagnostics(r, "");
}

struct selection_case {
    const char* source;
    const char* comparisons;
};

// A value list is split at commas outside quotes and brackets: FNA(1,2),3 gives two values and
// "a,b" stays one. The empty value after a trailing comma, as in "1,2, :]", is left out without a
// report. A plain name, constant or single call such as A(I) needs no brackets, but -1 and F(1)(2)
// get them.
TEST(CaseBlocks, SelectionValues) {
    const selection_case cases[] = {
        {"CASE K OF]\r\n1 :]", " IF (K=1)"},
        {"CASE K OF]\r\n1,2, :]", " IF (K=1) OR (K=2)"},
        {"CASE K OF]\r\n  1  ,2,3 :]", " IF (K=1) OR (K=2) OR (K=3)"},
        // Values after the first stand as written.
        {"CASE K OF]\r\n1, 2 :]", " IF (K=1) OR (K= 2)"},
        {"CASE K OF]\r\nFNA(1,2),3 :]", " IF (K=FNA(1,2)) OR (K=3)"},
        {"CASE A$ OF]\r\n\"Y\",\"N\" :]", " IF (A$=\"Y\") OR (A$=\"N\")"},
        {"CASE A$ OF]\r\n\"a,b\",\"c :]\" :]", " IF (A$=\"a,b\") OR (A$=\"c :]\")"},
        {"CASE  LEFT$(F$, 1)  OF]\r\n\"y\" :]", " IF (LEFT$(F$, 1)=\"y\")"},
        // A side that is more than one operand is bracketed.
        {"CASE (M MOD 12)\\3 OF]\r\n0 :]", " IF (((M MOD 12)\\3)=0)"},
        {"CASE TRUE% OF]\r\nX<0,A$=\"Y\" :]", " IF (TRUE%=(X<0)) OR (TRUE%=(A$=\"Y\"))"},
        {"CASE A OR B OF]\r\nJ+1,-1,A(I) :]", " IF ((A OR B)=(J+1)) OR ((A OR B)=(-1)) OR ((A OR B)=A(I))"},
        {"CASE K OF]\r\n\"A\"+B$,F(1)(2) :]", " IF (K=(\"A\"+B$)) OR (K=(F(1)(2)))"},
        // A leading statement in front of CASE is a line of its own.
        {"N=N+1: CASE T$ OF]\r\n\"A\" :]", " IF (T$=\"A\")"},
        // Any prefix of CASE is taken as CASE.
        {"CAS K OF]\r\n1 :]", " IF (K=1)"},
        {"c k of]\r\n1 :]", " IF (K=1)"},
    };
    for (const selection_case& c : cases) {
        prog_run r = translate(std::string(c.source) + "\r\nX=1\r\nCEND]\r\n");
        bool leading = std::strncmp(c.source, "N=N+1", 5) == 0;
        // The statement in front of CASE takes number 15 for itself, which moves the block to 20.
        // Otherwise the test stands at 15, X=1 at 20, the end jump at 25, and both jumps lead to
        // END at 30.
        unsigned n = leading ? 20 : 15;
        // The else jump and the end jump both lead to the line after CEND.
        std::string target = "   " + std::to_string(n + 15);
        std::string body = (leading ? numbered(15, "N=N+1") : "") +
                           numbered(n, c.comparisons + std::string(" THEN ELSE GO TO ") + target) +
                           numbered(n + 5, "X=1") + numbered(n + 10, " GO TO " + target);
        EXPECT_EQ(r.output, program(body, n + 15)) << c.source;
        expect_diagnostics(r, "");
    }
}

// An inner CASE must give back the expression of the outer one when it closes, and each level has
// its own name V0 to V11, so a test written against the wrong level shows in the text.
TEST(CaseBlocks, NestedCasesUseTheInnermostExpression) {
    // Twelve CASE blocks, each nested in the first selection of the one outside.
    std::string source;
    const int depth = 12;
    for (int i = 0; i < depth; ++i) source += "CASE V" + std::to_string(i) + " OF]\r\n1 :]\r\n";
    source += "PRINT \"IN\"\r\n";
    for (int i = 0; i < depth; ++i) source += "CEND]\r\n";
    source += "PRINT \"OUT\"\r\n";
    prog_run r = translate(source);
    expect_diagnostics(r, "");
    // Selection i at line 15 + 5i; the body; then the end jumps innermost first.
    std::string body;
    // With a depth of 12 the tests take 15 to 70, the inner PRINT stands at 75, the twelve end
    // jumps at 80 to 135 and the outer PRINT at 140.
    unsigned in_line = 15 + 5 * depth;
    unsigned out_line = in_line + 5 + 5 * depth;
    for (int i = 0; i < depth; ++i) {
        // The else jump of selection i lands after the end jump of that CASE.
        unsigned after_jump = in_line + 5 * (depth - i) + 5;
        // Jump targets are right-aligned in five columns, so a target from 100 up has one blank
        // less in front. The change falls inside this loop: i = 8 leads to 100, i = 9 to 95.
        body += numbered(15 + 5 * i, " IF (V" + std::to_string(i) + "=1) THEN ELSE GO TO " +
                                         std::string(after_jump < 100 ? "   " : "  ") +
                                         std::to_string(after_jump));
    }
    body += numbered(in_line, "PRINT \"IN\"");
    for (int i = depth - 1; i >= 0; --i) {
        // The end jump of CASE i leads past its own CEND: the next end jump out.
        unsigned line = in_line + 5 * (depth - i);
        body += numbered(line, " GO TO " + std::string(line + 5 < 100 ? "   " : "  ") +
                                   std::to_string(line + 5));
    }
    body += numbered(out_line, "PRINT \"OUT\"");
    EXPECT_EQ(r.output, program(body, out_line + 5));
}

// The wrong word is reported, but the text between it and OF still becomes the expression. Were
// the block not opened, the selection and CEND lines below would bring reports of their own; just
// one is expected.
TEST(CaseBlocks, NotCaseOpensTheBlockAnyway) {
    prog_run r = translate("SELECT K OF]\r\n1 :]\r\nX=1\r\nCEND]\r\n");
    EXPECT_NE(r.console.find("CK\r\nStatement should be CASE...OF]  in line 1\r\n"),
              std::string::npos);
    expect_diagnostics(r, "Statement should be CASE...OF]  in line 1\r\n");
    EXPECT_EQ(r.output, program(numbered(15, " IF (K=1) THEN ELSE GO TO    30") +
                                    numbered(20, "X=1") + numbered(25, " GO TO    30"),
                                30));
}

// Both lines are dropped whole: they write nothing and use up no number, so Y=2 follows X=1
// directly at 20.
TEST(CaseBlocks, SelectionWithoutCaseIsIgnored) {
    prog_run r = translate("X=1\r\n1 :]\r\nOTHERWISE]\r\nY=2\r\n");
    expect_diagnostics(r,
                       "SELECTION line without preceding CASE...OF in line 2\r\n"
                       "SELECTION line without preceding CASE...OF in line 3\r\n");
    EXPECT_EQ(r.output, program(numbered(15, "X=1") + numbered(20, "Y=2"), 25));
}

// The faulty line still ends the selection above it, with the end jump at 25 and the else jump
// landing at 30, but writes no test. B=2 therefore runs whenever K is not 1, and CEND has no
// second end jump to add.
TEST(CaseBlocks, MissingFirstValueClosesThePreviousSelectionOnly) {
    prog_run r = translate("CASE K OF]\r\n1 :]\r\nA=1\r\n , :]\r\nB=2\r\nCEND]\r\nC=3\r\n");
    expect_diagnostics(r, "Missing Expression in Case Selection  in line 4\r\n");
    EXPECT_EQ(r.output,
              program(numbered(15, " IF (K=1) THEN ELSE GO TO    30") + numbered(20, "A=1") +
                          numbered(25, " GO TO    35") + numbered(30, "B=2") + numbered(35, "C=3"),
                      40));
    // A colon with nothing in front of it has no value either.
    r = translate("CASE K OF]\r\n :]\r\nCEND]\r\n");
    expect_diagnostics(r, "Missing Expression in Case Selection  in line 2\r\n");
    EXPECT_EQ(r.output, program("", 15));
}

// Here one end jump, the one at 25, is waiting when "2 :]" comes after OTHERWISE. It is given up
// with one report and keeps 65529, while the new selection at 35 gets working jumps to 50.
TEST(CaseBlocks, SelectionAfterOtherwiseDropsTheEndJumps) {
    // Both end jumps pending at the third selection are dropped: they keep the
    // placeholder; the block goes on from there.
    prog_run r = translate(
        "CASE K OF]\r\n1 :]\r\nA=1\r\nOTHERWISE]\r\nB=2\r\n2 :]\r\nC=3\r\nCEND]\r\nD=4\r\n");
    expect_diagnostics(r, "Unmatched IF] or CASE...OF] in SELECTION in line 6\r\n");
    EXPECT_EQ(r.output,
              program(numbered(15, " IF (K=1) THEN ELSE GO TO    30") + numbered(20, "A=1") +
                          numbered(25, " GO TO 65529") + numbered(30, "B=2") +
                          numbered(35, " IF (K=2) THEN ELSE GO TO    50") + numbered(40, "C=3") +
                          numbered(45, " GO TO    50") + numbered(50, "D=4"),
                      55));
    r = translate("CASE K OF]\r\n1 :]\r\n2 :]\r\nOTHERWISE]\r\nOTHERWISE]\r\nCEND]\r\n");
    expect_diagnostics(r,
                       "Unmatched IF] or CASE...OF] in SELECTION in line 5\r\n"
                       "Unmatched IF] or CASE...OF] in SELECTION in line 5\r\n");
}

TEST(CaseBlocks, CendWithoutCase) {
    prog_run r = translate("X=1\r\nCEND]\r\nENDCASE]\r\n");
    expect_diagnostics(r,
                       "Unmatched IF] or CASE] in CASE...OF ...CEND] construction in line 2\r\n"
                       "Unmatched IF] or CASE] in CASE...OF ...CEND] construction in line 3\r\n");
    EXPECT_EQ(r.output, program(numbered(15, "X=1"), 20));
}

// The statement in front becomes a line of its own and loses the colon that joined it to the
// keyword. It still belongs to the branch above: A=1 at 20 comes before the end jump at 25.
TEST(CaseBlocks, TextInFrontOfOtherwiseAndCendIsKept) {
    prog_run r = translate("CASE K OF]\r\n1 :]\r\nA=1: OTHERWISE]\r\nB=2:CEND]\r\n");
    EXPECT_EQ(r.output,
              program(numbered(15, " IF (K=1) THEN ELSE GO TO    30") + numbered(20, "A=1") +
                          numbered(25, " GO TO    35") + numbered(30, "B=2"),
                      35));
}

// When the test does not fit, a plain GO TO takes its place with the same target as the else jump.
// The body is still written at 20 but is passed over, and the selection after it works as usual
// from 30.
TEST(CaseBlocks, SelectionTooLongForOneLineNeverMatches) {
    // 24 values against a 9-character expression give a line of 334 characters.
    std::string values = "1";
    for (int i = 2; i <= 24; ++i) {
        values += ',';
        values += std::to_string(i);
    }
    prog_run r =
        translate("CASE ABCDEFGHI OF]\r\n" + values + " :]\r\nA=1\r\n0 :]\r\nB=2\r\nCEND]\r\n");
    expect_diagnostics(r, "Translated line too long in line 2\r\n");
    EXPECT_EQ(r.output, program(numbered(15, " GO TO    30") + numbered(20, "A=1") +
                                    numbered(25, " GO TO    45") +
                                    numbered(30, " IF (ABCDEFGHI=0) THEN ELSE GO TO    45") +
                                    numbered(35, "B=2") + numbered(40, " GO TO    45"),
                                45));
    // One comparison that alone passes 255 characters.
    std::string expression(200, 'X');
    std::string value = "\"" + std::string(50, 'v') + "\"";
    r = translate("CASE " + expression + " OF]\r\n" + value + " :]\r\nCEND]\r\n");
    expect_diagnostics(r, "Translated line too long in line 2\r\n");
    EXPECT_EQ(r.output, program(numbered(15, " GO TO    25") + numbered(20, " GO TO    25"), 25));
}

TEST(CaseBlocks, ThousandsOfUnclosedBlocks) {
    // Blocks still open at the end are reported once per CASE, at its line;
    // their jumps keep the placeholder and every record is freed.
    std::string source;
    std::string reports;
    for (int i = 0; i < 3000; ++i) {
        source += "CASE K OF]\r\n1,2 :]\r\n";
        reports += "CASE statement without matching CEND in line " + std::to_string(2 * i + 1) + "\r\n";
    }
    prog_run r = translate(source);
    expect_diagnostics(r, reports);
    // Each block writes one line, its test, so number 2999 stands at 15 + 5 * 2999 = 15010 and END
    // at 15015. Checking the end of the output is enough to show that the numbering held through
    // all the blocks.
    std::string tail = numbered(15005, " IF (K=1) OR (K=2) THEN ELSE GO TO 65529") +
                       numbered(15010, " IF (K=1) OR (K=2) THEN ELSE GO TO 65529") +
                       numbered(15015, "END") + "\x1a";
    // Without this check a shorter output would make the subtraction below wrap around.
    ASSERT_GT(r.output.size(), tail.size());
    EXPECT_EQ(r.output.substr(r.output.size() - tail.size()), tail);
}

// A run driven statement by statement, for block records that only other
// constructs push.
struct direct_run {
    writer_fixture writer;
    run_state* run = writer.run.get();
    const std::string& console = writer.console;

    direct_run() { run->switch_b = true; }
    // Does the work of the source reader: counts the line and picks the bracket or the plain
    // function by its last character. The text must not be empty, because of back(), and must fit
    // in the buffer. Records pushed between two calls do not count as lines.
    void line(const std::string& text) {
        char buffer[LINE_CAPACITY];
        std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
        ++run->source_line;
        if (text.back() == ']')
            translate_bracket_line(*run, buffer, static_cast<int>(text.size()));
        else
            translate_plain_line(*run, buffer, static_cast<int>(std::strlen(buffer)));
    }
    // Closes the output before flushing the console. Tests look at d.console only after this call,
    // when what was reported has reached it.
    std::string finish() {
        std::string output = writer.close();
        console_flush();
        return output;
    }
};

TEST(CaseBlocks, IfOrLoopOpenAtSelectionIsDropped) {
    direct_run d;
    d.line("CASE K OF]");
    d.line("1 :]");
    push_block(*d.run, 0, d.run->source_line, BLOCK_IF);
    push_block(*d.run, 0, d.run->source_line, BLOCK_WHILE);
    d.line("2 :]");
    d.line("CEND]");
    d.line("END");
    EXPECT_EQ(d.run->block_stack, nullptr);
    std::string output = d.finish();
    EXPECT_NE(d.console.find("\r\nUnmatched IF] or CASE...OF] in SELECTION in line 3\r\n"
                             "\r\nUnmatched IF] or CASE...OF] in SELECTION in line 3\r\n"),
              std::string::npos);
    EXPECT_EQ(output, numbered(5, " IF (K=1) THEN ELSE GO TO    15") +
                          numbered(10, " GO TO    25") +
                          numbered(15, " IF (K=2) THEN ELSE GO TO    25") +
                          numbered(20, " GO TO    25") + numbered(25, "END") + "\x1a");
}

// CEND also clears what lies above its CASE, but with a different message from the one for a CEND
// that has no CASE at all. X=1 gives the else jump and the end jump a line to land on, 15.
TEST(CaseBlocks, IfOrLoopOpenAtCendIsDropped) {
    direct_run d;
    d.line("CASE K OF]");
    d.line("1 :]");
    d.line("OTHERWISE]");
    push_block(*d.run, 0, d.run->source_line, BLOCK_FOR);
    push_block(*d.run, 0, d.run->source_line, BLOCK_IF);
    d.line("CEND]");
    d.line("X=1");
    // The CASE record below them was found and closed: nothing is left open.
    EXPECT_EQ(d.run->block_stack, nullptr);
    EXPECT_EQ(d.run->case_list, nullptr);
    std::string output = d.finish();
    EXPECT_NE(d.console.find("\r\nUnmatched CEND] statement in line 4\r\n"
                             "\r\nUnmatched CEND] statement in line 4\r\n"),
              std::string::npos);
    EXPECT_EQ(output, numbered(5, " IF (K=1) THEN ELSE GO TO    15") +
                          numbered(10, " GO TO    15") + numbered(15, "X=1") + "\x1a");
}

// CASE-only programs (plain FOR/NEXT lines around them) in the interpreter.
struct interpreter_case {
    const char* name;
    const char* source;
    const char* expected;
};

// In NUMBERS, 6 and 7 share an outer selection and are told apart by an inner CASE on K-6. TESTS
// relies on the header line that sets TRUE% to NOT 0, that is -1, the value BASIC gives a true
// comparison. In STRINGS, MAYBE matches nothing and there is no OTHERWISE, so it prints no line.
const interpreter_case PROGRAMS[] = {
    {"NUMBERS",
     "DATA 1,2,3,4,5,6,7,8\r\n"
     "FOR I=1 TO 8\r\n"
     "READ K\r\n"
     "CASE K OF]\r\n"
     "  1,3,5 :]\r\n"
     "    PRINT K;\"ODD\"\r\n"
     "  2,4 :]\r\n"
     "    PRINT K;\"EVEN\"\r\n"
     "  6, 7 :]\r\n"
     "    CASE K-6 OF]\r\n"
     "      0 :]\r\n"
     "        PRINT K;\"SIX\"\r\n"
     "      OTHERWISE]\r\n"
     "        PRINT K;\"SEVEN\"\r\n"
     "    CEND]\r\n"
     "  OTHERWISE]\r\n"
     "    PRINT K;\"OTHER\"\r\n"
     "CEND]\r\n"
     "NEXT I\r\n",
     " 1 ODD\r\n 2 EVEN\r\n 3 ODD\r\n 4 EVEN\r\n 5 ODD\r\n 6 SIX\r\n 7 SEVEN\r\n 8 OTHER\r\n"},
    {"TESTS",
     "FOR X=-2 TO 2\r\n"
     "CASE TRUE% OF]\r\n"
     "  X<0 :]\r\n"
     "    PRINT X;\"NEGATIVE\"\r\n"
     "  X=0 :]\r\n"
     "    PRINT X;\"ZERO\"\r\n"
     "  OTHERWISE]\r\n"
     "    CASE X MOD 2 OF]\r\n"
     "      1 :]\r\n"
     "        PRINT X;\"ODD\"\r\n"
     "      0 :]\r\n"
     "        PRINT X;\"EVEN\"\r\n"
     "    CEND]\r\n"
     "CEND]\r\n"
     "NEXT X\r\n",
     "-2 NEGATIVE\r\n-1 NEGATIVE\r\n 0 ZERO\r\n 1 ODD\r\n 2 EVEN\r\n"},
    {"STRINGS",
     "DATA YES,no,\"a,b\",MAYBE,Y\r\n"
     "FOR I=1 TO 5\r\n"
     "READ A$\r\n"
     "CASE A$ OF]\r\n"
     "  \"YES\",\"Y\" :]\r\n"
     "    PRINT A$;\" AGREES\"\r\n"
     "  \"no\",\"NO\",\"N\" :]\r\n"
     "    PRINT A$;\" REFUSES\"\r\n"
     "  \"a,b\" :]\r\n"
     "    PRINT A$;\" LISTS\"\r\n"
     "ENDCASE]\r\n"
     "NEXT I\r\n"
     "PRINT \"DONE\"\r\n",
     "YES AGREES\r\nno REFUSES\r\na,b LISTS\r\nY AGREES\r\nDONE\r\n"},
};

TEST(CaseBlocks, ProgramsRunInTheInterpreter) {
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    for (const interpreter_case& p : PROGRAMS) {
        // The second round adds remarks and strips them again, which must not change what the
        // program prints.
        for (const char* switches : {"/B", "/B/V/X"}) {
            temp_dir dir;
            std::string name = p.name;
            write_file(dir.file(name + ".SBL"), p.source);
            translation t = translate_in(dir, name + "," + name + "," + name + switches + ";");
            ASSERT_EQ(t.exit_code, 0) << t.console;
            std::string printed = run_in_interpreter(dir.path, name + ".BAS", {});
            // Cuts off the prompt the interpreter shows when the program has ended. If there is no
            // prompt, rfind gives npos, the whole text is kept and the comparison below shows it.
            printed = printed.substr(0, printed.rfind("Ok\xff\r\n"));
            EXPECT_EQ(printed, p.expected) << name << switches;
        }
    }
}

}  // namespace
