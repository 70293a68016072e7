// Option 5 as an operator runs it: keys on a pipe, the program in a temporary
// directory; the screens, TEMPFILE.BAS and TEMPCOMP.BAS, the printer file, and
// the compressed program run in the interpreter.
#include <gtest/gtest.h>

#include "compress_harness.hpp"

namespace {

const std::string PROGRAM =
    "10 REM SCORE KEEPER\n"
    "20 SCOREM=0:N=0 ' SCORE AND COUNT\n"
    "30 READ X:IF X<0 THEN 70\n"
    "40 SCOREM=SCOREM+X:N=N+1\n"
    "50 PRINT \"ADDED\";X:REM SHOW IT\n"
    "60 GOTO 30\n"
    "70 PRINT \"TOTAL\";SCOREM;\"OF\";N:GOSUB 100\n"
    "80 END\n"
    "90 DATA 5,7,-1\n"
    "100 PRINT \"DONE\":RETURN\n";

const std::string COMPRESSED =
    "20 SCOREM=0:N=0\r\n"
    "30 READ X:IF X<0 THEN 70\r\n"
    "40 SCOREM=SCOREM+X:N=N+1:PRINT \"ADDED\";X:GOTO 30\r\n"
    "70 PRINT \"TOTAL\";SCOREM;\"OF\";N:GOSUB 100:END\r\n"
    "90 DATA 5,7,-1\r\n"
    "100 PRINT \"DONE\":RETURN\r\n";

const std::string KEYS = " 5NNPROG\r\r\r\r\r";

}  // namespace

TEST(E2eCompress, CompressesAndEndsAtTheExitPrompt) {
    temp_dir dir;
    write_file(dir.file("PROG.BAS"), PROGRAM);
    run_result r = run_tarnwick(KEYS, dir.path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(dir.file("TEMPCOMP.BAS")), COMPRESSED);
    EXPECT_TRUE(read_file(dir.file("TEMPFILE.BAS")).find("22 SCOREM=0") == std::string::npos);
    EXPECT_NE(read_file(dir.file("TEMPFILE.BAS")).find("21 N=0 ' SCORE AND COUNT\r\n"),
              std::string::npos);
    // Nothing printed, and no printer reset at the end of a compress run.
    EXPECT_FALSE(file_exists(dir.file("LPT1.PRN")));
    auto frames = transcript_frames(r.out);
    ASSERT_GE(frames.size(), 3u);
    const frame& drive = frames[frames.size() - 3];
    EXPECT_TRUE(frame_has(drive, "PROG.BAS SUCCESSFULLY PROCESSED..."));
    EXPECT_TRUE(frame_has(drive, "CREATING OUTPUT FILE : TEMPCOMP.BAS WHILE COMPRESSING PROGRAM"));
    const frame& exit = frames[frames.size() - 2];
    EXPECT_TRUE(frame_has(exit, "COMPRESS PROCESSING FINISHED AT : "));
    EXPECT_TRUE(frame_has(exit, "COMPRESS PROCESSING STARTED  AT : "));
    EXPECT_TRUE(frame_has(exit, "PRESS ENTER TO EXIT PROGRAM"));
}

TEST(E2eCompress, CompressedProgramRunsAsTheOriginal) {
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    temp_dir dir;
    write_file(dir.file("PROG.BAS"), PROGRAM);
    ASSERT_EQ(run_tarnwick(KEYS, dir.path).status, 0);
    std::string original = run_in_interpreter(dir.path, "PROG.BAS", {});
    EXPECT_NE(original.find("TOTAL 12 OF 2"), std::string::npos) << original;
    EXPECT_EQ(run_in_interpreter(dir.path, "TEMPCOMP.BAS", {}), original);
}

TEST(E2eCompress, ListingPrintsTheCompressedLines) {
    temp_dir dir;
    write_file(dir.file("PROG.BAS"), PROGRAM);
    ASSERT_EQ(run_tarnwick(" 5YNPROG\r\r\r\r\r", dir.path).status, 0);
    // The condensed-print line of the printer set-up, then the listing; no reset.
    EXPECT_EQ(read_file(dir.file("LPT1.PRN")), "\x0f\r\n" + COMPRESSED);
}

TEST(E2eCompress, RemoveUnreferencedDropsTheirNumbers) {
    temp_dir dir;
    write_file(dir.file("PROG.BAS"), PROGRAM);
    ASSERT_EQ(run_tarnwick(" 5NYPROG\r\r\r\r\r", dir.path).status, 0);
    EXPECT_EQ(read_file(dir.file("TEMPCOMP.BAS")),
              " SCOREM=0:N=0\r\n"
              "30 READ X:IF X<0 THEN 70\r\n"
              " SCOREM=SCOREM+X:N=N+1:PRINT \"ADDED\";X:GOTO 30\r\n"
              "70 PRINT \"TOTAL\";SCOREM;\"OF\";N:GOSUB 100:END\r\n"
              " DATA 5,7,-1\r\n"
              "100 PRINT \"DONE\":RETURN\r\n");
}

TEST(E2eCompress, FirstPassErrorEndsTheRunWithTempfileKept) {
    temp_dir dir;
    write_file(dir.file("PROG.BAS"), "10 A=1:B=2\n11 PRINT A\n");
    run_result r = run_tarnwick(" 5NNPROG\r\r\r\r", dir.path);
    EXPECT_EQ(r.status, 0);
    auto frames = transcript_frames(r.out);
    EXPECT_EQ(input_program_error_shown(frames),
              "CURRENT LINE NUMBER NOT GREATER THAN PREVIOUS LINE NUMBER");
    EXPECT_EQ(read_file(dir.file("TEMPFILE.BAS")), "10 A=1\r\n11 B=2\r\n");
    EXPECT_FALSE(file_exists(dir.file("TEMPCOMP.BAS")));
}

TEST(E2eCompress, OneCharacterStatementsSurviveBothPasses) {
    option_5_run r = run_option_5("10 X=1:?\n20?\n30 GOTO 20\n");
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.tempfile, "10 X=1\r\n11 ?\r\n20 ?\r\n30 GOTO 20\r\n");
    EXPECT_EQ(r.tempcomp, "10 X=1:?\r\n20 ?:GOTO 20\r\n");
}

namespace {

struct jump_case {
    const char* what;
    std::string program;
    std::string compressed;
    std::string prints;  // what the original prints first
};

}  // namespace

// Programs whose jumps only the interpreter's own reading finds: compress keeps
// each target numbered and squeezes no blank that changes what it reads, and
// the compressed program prints what the original prints.
TEST(E2eCompress, EveryJumpTheInterpreterFollowsSurvives) {
    const jump_case cases[] = {
        // GO  TO20 is GOTO 20 but GO TO20 two names; GO  SUB two names but GO SUB
        // is GOSUB: the blanks between them are not squeezed to one.
        {"blanks after GO",
         "10 GO=1:SUB=2\n"
         "20 PRINT GO  SUB:GO   TO40\n"
         "30 PRINT \"SKIPPED\"\n"
         "40 PRINT GO   sub;\"END\"\n",
         "10 GO=1:SUB=2:PRINT GO  SUB:GO  TO40:PRINT \"SKIPPED\"\r\n"
         "40 PRINT GO  SUB;\"END\"\r\n",
         " 1  2 \r\n 1  2 END\r\n"},
        {"GO TO, GO SUB, a keyword against the number, a jump behind DATA",
         "10 READ A:PRINT A;:IF A=1THEN 30ELSE 20\n"
         "20 PRINT \"NOT HERE\"\n"
         "30 DATA 1:go to 50\n"
         "40 PRINT \"NOR HERE\"\n"
         "50 GO SUB 70:PRINT \"BACK\":END\n"
         "60 PRINT \"NEVER\"\n"
         "70 PRINT \"IN\";:RETURN\n",
         "10 READ A:PRINT A;:IF A=1THEN 30ELSE 20\r\n"
         "20 PRINT \"NOT HERE\"\r\n"
         "30 DATA 1\r\n"
         "31 GO TO 50:PRINT \"NOR HERE\"\r\n"
         "50 GO SUB 70:PRINT \"BACK\":END:PRINT \"NEVER\"\r\n"
         "70 PRINT \"IN\";:RETURN\r\n",
         " 1 INBACK\r\n"},
        // Joined onto line 20, the failing ERROR 201 would give ERL 20.
        {"nothing joined onto a line compared with ERL",
         "10 ON ERROR GOTO 100\n"
         "20 ERROR 200\n"
         "30 ERROR 201\n"
         "40 PRINT \"DONE\":END\n"
         "100 IF ERL=20 THEN PRINT \"FIRST\":RESUME NEXT\n"
         "110 IF 20<ERL THEN PRINT \"LATER\":RESUME NEXT\n",
         "10 ON ERROR GOTO 100\r\n"
         "20 ERROR 200\r\n"
         "30 ERROR 201:PRINT \"DONE\":END\r\n"
         "100 IF ERL=20 THEN PRINT \"FIRST\":RESUME NEXT\r\n"
         "110 IF 20<ERL THEN PRINT \"LATER\":RESUME NEXT\r\n",
         "FIRST\r\nLATER\r\nDONE\r\n"},
    };
    for (const jump_case& c : cases) {
        SCOPED_TRACE(c.what);
        option_5_run r = run_option_5(c.program);
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(r.tempcomp, c.compressed);
        if (pcbasic_program().empty()) continue;
        temp_dir dir;
        write_file(dir.file("PROG.BAS"), c.program);
        write_file(dir.file("TEMPCOMP.BAS"), r.tempcomp);
        std::string original = run_in_interpreter(dir.path, "PROG.BAS", {});
        EXPECT_EQ(original.substr(0, c.prints.size()), c.prints);
        EXPECT_EQ(run_in_interpreter(dir.path, "TEMPCOMP.BAS", {}), original);
    }
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
}
