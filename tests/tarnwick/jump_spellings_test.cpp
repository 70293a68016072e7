// Jumps spelled in every way the interpreter's tokenizer accepts (and a few it
// refuses), with the interpreter as the judge: option 2 on the program's text
// and on its tokenized save lists exactly the line-number operands the
// tokenizer stored, and option 5 keeps exactly those lines numbered.
#include <gtest/gtest.h>

#include "compress_harness.hpp"
#include "interpreter_tokens.hpp"

namespace {

const std::string JUMPS =
    "10 GO TO 20:GO  TO 30:GO   TO40:go to 50:GO TOTAL=1:GO  TOTAL=2:GO TO9\n"
    "20 GO SUB 30:GO SUBROUTINE:GO  SUB 40:GO SUB50\n"
    "30 ON X GO TO 10,20:ON X GO SUB 30, 40 ,50:ON X GOTO 60 , (70);80 X 90\n"
    "40 IF A THEN 100ELSE 200\n"
    "50 IF A=1THEN 60ELSE GOSUB 70\n"
    "60 IF A=&H1FTHEN 80:IF A=1.5E2GOTO 90\n"
    "70 DATA 1,2:goto 30:gosub 40\n"
    "80 IF ERL<>100 THEN 10 ELSE IF ERL >= 110 THEN 20\n"
    "90 X=ERL+120:IF ERL=130 OR ERL=140 GOTO 10\n"
    "100 ON ERROR GOTO 0:ON ERROR GOTO 150\n"
    "110 RESTORE 10:RESUME 20:RESUME NEXT:RESUME\n"
    "120 RUN 30:RETURN 40:RETURN 50%60\n"
    "130 GOTO 1 00:GOTO 65530:GOTO 7.6:GOTO &H10:GOTO 1E2\n"
    "140 IF X THEN 10:REM GOTO 20\n"
    "150 IF X THEN READ A:DATA 3,\"GOTO 4:\":GOTO 50\n"
    "160 PRINT \"GOTO 10\";:X=1 ' GOTO 20\n"
    "170 IF X THEN 70:80\n"
    "180 IF X GOTO 10 ELSE 20\n"
    "190 IF X THEN PRINT 1 ELSE 160\n"
    "200 RESUME&H1F+20:X=A&H1F:GOTO 30\n"
    "210 PRINT A 1E2THEN 10:X=5 ERL 30:PRINT X 1ERL 40:PRINT 2 ELSE 50\n";

}  // namespace

TEST(JumpSpellings, TheInterpreterTokensAreTheLineNumberReport) {
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    const std::string tokens = tokenized_by_interpreter(JUMPS);
    ASSERT_EQ(tokens.substr(0, 1), "\xff");
    const pair_set operands = parse_tokenized(tokens).line_numbers;
    EXPECT_EQ(operands.size(), 53u);
    for (const std::string& program : {JUMPS, tokens}) {
        SCOPED_TRACE(program == JUMPS ? "text" : "tokenized");
        EXPECT_EQ(report_pairs(report_of(program, 2)), operands);
        option_5_run r = run_option_5(program, "NY");
        ASSERT_EQ(r.error, "");
        EXPECT_EQ(numbered_lines(r.tempcomp), lines_jumped_to(operands, numbered_lines(r.tempfile)));
    }
}
