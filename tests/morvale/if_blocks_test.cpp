// IF blocks: the lines they write with every switch, the jumps patched to the
// right lines, the mismatches and the stack they leave, nesting, bad input,
// and translated programs run in the interpreter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/output_writer.hpp"
#include "harness.hpp"
#include "statements/block_stack.hpp"
#include "statements/handlers.hpp"

namespace {

prog_run translate(const std::string& source, const std::string& switches = "") {
    return translate_source(source, "PROG,,PROG/B" + switches + ";");
}

// Source lines are written with LF only; the reader takes both line ends.
std::string source(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// A patched jump target: five characters, right-aligned.
std::string target(unsigned number) {
    char field[8];
    std::snprintf(field, sizeof field, "%5u", number);
    return field;
}

const std::string EXAMPLE =
    source({"IF A>B THEN]", "PRINT 1", "ELSE]", "PRINT 2", "IFEND]", "PRINT 3"});

struct switch_case {
    const char* switches;
    std::string expected;
};

TEST(IfBlocks, ExampleBlockWithEverySwitch) {
    std::string plain =
        program({"IF A>B THEN ELSE GO TO    30", "PRINT 1", "GOTO    35", "PRINT 2", "PRINT 3"});
    std::string commented = program({"IF A>B THEN ELSE GO TO    30", "PRINT 1", "GOTO    40",
                                     " ' ELSE] ", "PRINT 2", "'IFEND", "PRINT 3"});
    // Under /N only the header's first line and the jump targets keep a number.
    std::string header_n = numbered(5, "DEFINT I-N") +
                           unnumbered("FALSE%=0: FALSE!=FALSE%: TRUE%=NOT FALSE%: TRUE!=TRUE%");
    std::string numbered_n = header_n + unnumbered("IF A>B THEN ELSE GO TO    30") +
                             unnumbered("PRINT 1") + unnumbered("GOTO    35") +
                             numbered(30, "PRINT 2") + numbered(35, "PRINT 3") + unnumbered("END") +
                             "\x1a";
    std::string commented_n =
        header_n + unnumbered("IF A>B THEN ELSE GO TO    30") + unnumbered("PRINT 1") +
        unnumbered("GOTO    40") + numbered(30, " ' ELSE] ") + unnumbered("PRINT 2") +
        numbered(40, "'IFEND") + unnumbered("PRINT 3") + unnumbered("END") + "\x1a";
    const switch_case cases[] = {
        {"", plain},        {"/X", plain},         {"/V", commented},      {"/V/X", plain},
        {"/N", numbered_n}, {"/N/V", commented_n}, {"/N/V/X", numbered_n},
    };
    for (const switch_case& c : cases) {
        prog_run r = translate(EXAMPLE, c.switches);
        EXPECT_EQ(r.output, c.expected) << c.switches;
        EXPECT_NE(r.console.find("I.e.i."), std::string::npos) << c.switches;
    }
}

TEST(IfBlocks, BlocksWithoutElseEmptyAndTwice) {
    struct block_case {
        const char* what;
        std::vector<std::string> source;
        std::vector<std::string> output;
    } cases[] = {
        {"no ELSE: the else jump leads past the block",
         {"IF X THEN]", "PRINT 1", "ENDIF]", "PRINT 2"},
         {"IF X THEN ELSE GO TO    25", "PRINT 1", "PRINT 2"}},
        {"empty block",
         {"IF X THEN]", "IFEND]", "PRINT 2"},
         {"IF X THEN ELSE GO TO    20", "PRINT 2"}},
        {"empty block at the end: the jump goes to END",
         {"IF X THEN]", "IFEND]"},
         {"IF X THEN ELSE GO TO    20"}},
        // The second ELSE takes the first one's end jump and sends it past itself.
        {"two ELSE parts",
         {"IF X THEN]", "PRINT 1", "ELSE]", "PRINT 2", "ELSE]", "PRINT 3", "IFEND]", "PRINT 4"},
         {"IF X THEN ELSE GO TO    30", "PRINT 1", "GOTO    40", "PRINT 2", "GOTO    45", "PRINT 3",
          "PRINT 4"}},
        {"lower case keywords, quoted text keeps its case",
         {"if a$=\"yes\" then]", "else]", "ifend]"},
         {"IF A$=\"yes\" THEN ELSE GO TO    25", "GOTO    25"}},
        {"statements in front of the IF are kept",
         {"X=1: IF X THEN]", "PRINT 1", "IFEND]"},
         {"X=1: IF X THEN ELSE GO TO    25", "PRINT 1"}},
        {"text in front of ELSE and IFEND is written first",
         {"IF X THEN]", "PRINT 1: ELSE]", "PRINT 2 IFEND]"},
         {"IF X THEN ELSE GO TO    30", "PRINT 1", "GOTO    35", "PRINT 2"}},
    };
    for (const block_case& c : cases) {
        EXPECT_EQ(translate(source(c.source)).output, program(c.output)) << c.what;
    }
}

TEST(IfBlocks, BeginStandsForThen) {
    const std::vector<std::string> forms = {"IF A BEGIN]", "IF A THEN BEGIN]", "if a begin]",
                                            "IF A THEN   begin]", "IF A THEN]"};
    for (const std::string& form : forms) {
        EXPECT_EQ(translate(source({form, "PRINT 1", "ELSE]", "PRINT 2", "IFEND]"})).output,
                  program({"IF A THEN ELSE GO TO    30", "PRINT 1", "GOTO    35", "PRINT 2"}))
            << form;
    }
}

TEST(IfBlocks, NestedBlocksCloseInnermostFirst) {
    prog_run r =
        translate(source({"IF A THEN]", "IF B THEN]", "PRINT 1", "ELSE]", "IF C THEN]", "PRINT 2",
                          "IFEND]", "IFEND]", "ELSE]", "PRINT 3", "IFEND]", "PRINT 4"}));
    EXPECT_EQ(r.output, program({"IF A THEN ELSE GO TO    50", "IF B THEN ELSE GO TO    35",
                                 "PRINT 1", "GOTO    45", "IF C THEN ELSE GO TO    45", "PRINT 2",
                                 "GOTO    55", "PRINT 3", "PRINT 4"}));
    EXPECT_EQ(r.map, map_file(""));
}

// ELSE IF is ELSE] and an IF block of its own; a THEN] line whose last
// statement is no IF (ELSEIF) is reported, as the interpreter rejects it.
TEST(IfBlocks, ElseIfAndThenWithoutIf) {
    prog_run r = translate(source({"IF A THEN]", "PRINT 1", "ELSE IF B THEN]", "PRINT 2", "IFEND]",
                                   "IFEND]", "X=1: IF C THEN]", "IFEND]"}));
    EXPECT_EQ(r.output, program({"IF A THEN ELSE GO TO    30", "PRINT 1", "GOTO    40",
                                 "IF B THEN ELSE GO TO    40", "PRINT 2",
                                 "X=1: IF C THEN ELSE GO TO    45"}));
    EXPECT_EQ(r.map, map_file(""));
    r = translate(source({"IF A THEN]", "ELSEIF B THEN]", "IFEND]", "IFEND]", "FOO THEN]", "IFEND]"}));
    EXPECT_EQ(r.map, map_file("THEN] line without IF in line 2\r\nTHEN] line without IF in line 5\r\n"));
}

TEST(IfBlocks, MismatchesAreReportedWithTheirLines) {
    // A stray ELSE and IFEND on an empty stack; the block after them is sound.
    prog_run r =
        translate(source({"ELSE]", "PRINT 1", "ENDIF]", "IF X THEN]", "PRINT 2", "IFEND]"}), "/V");
    EXPECT_EQ(r.output,
              program({"PRINT 1", "'IFEND", "IF X THEN ELSE GO TO    35", "PRINT 2", "'IFEND"}));
    EXPECT_EQ(r.map, map_file("Unmatched ELSE] in line 1\r\nUnmatched IFEND] in line 3\r\n"));
    EXPECT_NE(r.console.find("\r\nUnmatched ELSE] in line 1\r\n"), std::string::npos);
}

// ELSE and IFEND meeting another kind of block leave it where it was.
TEST(IfBlocks, MismatchLeavesOtherBlocksOnTheStack) {
    const char kinds[] = {BLOCK_FOR, BLOCK_WHILE, BLOCK_CASE, BLOCK_SELECTION, BLOCK_SELECTION_END};
    for (char kind : kinds) {
        std::string console;
        console_use_memory(&console, "");
        run_state run;
        run.switch_b = true;
        run.source_line = 9;
        push_block(run, 1234, 7, kind);
        else_statement(run);
        if_closer(run);
        console_flush();
        block_entry top = pop_block(run);
        EXPECT_EQ(top.kind, kind);
        EXPECT_EQ(top.position, 1234);
        EXPECT_EQ(top.opening_line, 7);
        EXPECT_EQ(run.block_stack, nullptr);
        EXPECT_EQ(console, "e\r\nUnmatched ELSE] in line 9\r\ni\r\nUnmatched IFEND] in line 9\r\n");
        console_use_host();
        free_block_stack(run);  // the popped record waits for reuse, as in a run
    }
}

TEST(IfBlocks, MismatchInsideALoopAndASelection) {
    // The loop and the selection stay open and close without a message of their own.
    prog_run r = translate(source({"FOR I=1 TO 2 DO]", "ELSE]", "IFEND]", "PRINT I", "ENDDO]",
                                   "CASE X OF]", "1 :]", "ELSE]", "ENDIF]", "PRINT 1", "CEND]"}));
    EXPECT_EQ(r.output, program({"FOR I=1 TO 2 ", "PRINT I", "NEXT",
                                 " IF (X=1) THEN ELSE GO TO    45", "PRINT 1", " GO TO    45"}));
    EXPECT_EQ(r.map, map_file("Unmatched ELSE] in line 2\r\nUnmatched IFEND] in line 3\r\n"
                              "Unmatched ELSE] in line 8\r\nUnmatched IFEND] in line 9\r\n"));
}

TEST(IfBlocks, DeepNestingAndThousandsOfOpenBlocks) {
    // Twenty blocks deep: each ELSE part is reached and every jump is patched.
    std::vector<std::string> lines;
    for (int d = 1; d <= 20; ++d) lines.push_back("IF K>=" + std::to_string(d) + " THEN]");
    for (int d = 20; d >= 1; --d) {
        lines.push_back("ELSE]");
        lines.push_back("PRINT " + std::to_string(d));
        lines.push_back("IFEND]");
    }
    // IF d at 10 + 5d leads to the PRINT of its ELSE part, at 120 + 10(20 - d);
    // the GOTO in front of that part leads to the line after it.
    std::vector<std::string> expected;
    for (int d = 1; d <= 20; ++d)
        expected.push_back("IF K>=" + std::to_string(d) + " THEN ELSE GO TO " +
                           target(120 + 10 * (20 - d)));
    for (int d = 20; d >= 1; --d) {
        expected.push_back("GOTO " + target(125 + 10 * (20 - d)));
        expected.push_back("PRINT " + std::to_string(d));
    }
    prog_run deep = translate(source(lines));
    EXPECT_EQ(deep.output, program(expected));
    EXPECT_EQ(deep.map, map_file(""));

    // Blocks left open keep their placeholders and are reported at the end,
    // each at its own line, in source order.
    std::vector<std::string> open(5000, "IF X THEN]");
    prog_run unclosed = translate(source(open));
    std::string reports;
    for (int line = 1; line <= 5000; ++line)
        reports += "IF statement without matching IFEND in line " + std::to_string(line) + "\r\n";
    EXPECT_EQ(unclosed.map, map_file(reports));
    size_t count = 0;
    for (size_t at = 0; (at = unclosed.output.find("GO TO 65529", at)) != std::string::npos; ++at)
        ++count;
    EXPECT_EQ(count, 5000u);

    std::vector<std::string> closers(3000, "IFEND]");
    prog_run stray = translate(source(closers));
    EXPECT_EQ(stray.output, program({}));
    EXPECT_NE(stray.map.find("Unmatched IFEND] in line 3000\r\n"), std::string::npos);
}

TEST(IfBlocks, LineTooLongForItsJump) {
    // 238 characters take the 17 of the jump up to 255 exactly; one more is too many.
    // With its number field such a line is longer than the interpreter loads,
    // which is reported once it is written.
    std::string fits = "IF A$=\"" + std::string(225, 'x') + "\" THEN";
    ASSERT_EQ(fits.size(), 238u);
    prog_run r = translate(source({fits + "]", "IFEND]"}));
    EXPECT_EQ(r.output, program({fits + " ELSE GO TO    20"}));
    EXPECT_EQ(r.map, map_file("Line longer than 255 characters in line 1\r\n"));

    // The long line is reported and not written, but its ELSE and IFEND still
    // pair with it, so the enclosing block keeps its own jumps.
    std::string long_if = "IF A$=\"" + std::string(226, 'x') + "\" THEN";
    prog_run bad = translate(source({"IF B THEN]", long_if + "]", "PRINT 1", "ELSE]", "PRINT 2",
                                     "IFEND]", "ELSE]", "PRINT 3", "IFEND]"}));
    EXPECT_EQ(bad.map, map_file("Translated line too long in line 2\r\n"));
    EXPECT_EQ(bad.output, program({"IF B THEN ELSE GO TO    40", "PRINT 1", "GOTO    35", "PRINT 2",
                                   "GOTO    45", "PRINT 3"}));

    // A BEGIN line is measured once BEGIN has given way to THEN.
    std::string begin_line = "IF A$=\"" + std::string(226, 'x') + "\" BEGIN";
    EXPECT_EQ(translate(source({begin_line + "]", "IFEND]"})).map,
              map_file("Translated line too long in line 1\r\n"));
}

TEST(IfBlocks, CommentThatSwallowsTheJumpUnderX) {
    // Under /X the comment takes the jump with it; nothing else is overwritten.
    prog_run r =
        translate(source({"IF A 'note THEN]", "PRINT 1", "ELSE]", "PRINT 2", "IFEND]"}), "/X");
    EXPECT_EQ(r.output, program({"IF A ", "PRINT 1", "GOTO    35", "PRINT 2"}));
}

TEST(IfBlocks, TranslatedBlocksRunInTheInterpreter) {
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    std::vector<std::string> lines = {"FOR K=1 TO 4"};
    // The grade of K: nested ELSE parts, BEGIN forms, a block without ELSE.
    for (const std::string& line : std::vector<std::string>{
             "IF K=1 THEN]", "PRINT \"ONE\";", "ELSE]", "IF K=2 BEGIN]", "PRINT \"TWO\";", "ELSE]",
             "if k=3 then begin]", "print \"THREE\";", "else]", "PRINT \"MANY\";", "endif]",
             "IFEND]", "IFEND]", "IF K MOD 2=0 THEN]", "PRINT \" EVEN\";", "IFEND]", "IF K>9 THEN]",
             "IFEND]", "PRINT"})
        lines.push_back(line);
    lines.push_back("NEXT K");
    // Twelve deep: K reaches depth K, the innermost part prints 12.
    lines.push_back("FOR K=1 TO 13");
    for (int d = 1; d <= 12; ++d) lines.push_back("IF K>=" + std::to_string(d) + " THEN]");
    lines.push_back("PRINT 12;");
    for (int d = 12; d >= 1; --d) {
        lines.push_back("ELSE]");
        lines.push_back("PRINT " + std::to_string(d - 1) + ";");
        lines.push_back("IFEND]");
    }
    lines.push_back("NEXT K");
    lines.push_back("PRINT");
    EXPECT_EQ(run_translated(source(lines)),
              "ONE\r\nTWO EVEN\r\nTHREE\r\nMANY EVEN\r\n"
              " 1  2  3  4  5  6  7  8  9  10  11  12  12 \r\n");
}

TEST(IfBlocks, GradeReportRunsInTheInterpreter) {
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    check_structured_program("A_GRADE");
}

}  // namespace
