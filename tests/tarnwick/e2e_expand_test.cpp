// Option 1 as a user runs it: keys on a pipe, the program and the drives in a
// temporary directory, the expanded program, the printed listing and the
// screen transcript checked afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include "reader_harness.hpp"

namespace {

const std::string PROGRAM =
    "10 PRINT \"A:B\" : X = 1 : REM HI:Z=2\r\n"
    "20 if x=1 then print \"yes\":goto 40\r\n"
    "30 DATA 1,2:PRINT\r\n"
    "40 end\r\n";
const std::string EXPANDED =
    "10 PRINT \"A:B\"\r\n11 X=1\r\n12 REM HI:Z=2\r\n"
    "20 IF X=1 THEN PRINT \"yes\":GOTO 40\r\n"
    "30 DATA 1,2\r\n31 PRINT\r\n"
    "40 END\r\n";

}  // namespace

TEST(E2eExpand, TextProgramBecomesTempFileAndListing) {
    temp_dir dir;
    write_file(dir.file("PROG.BAS"), PROGRAM);
    run_result r = run_tarnwick(keys_for_option("1Y"), dir.path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(dir.file("TEMPFILE.BAS")), EXPANDED);
    EXPECT_EQ(read_file(dir.file("LPT1.PRN")), "\x0f\r\n" + EXPANDED + "\x12\x0c\r\n");
    EXPECT_EQ(read_file(dir.file("PROG.BAS")), PROGRAM);
    auto frames = transcript_frames(r.out);
    EXPECT_EQ(row_of(frames[frames.size() - 2], 4), "PROG.BAS SUCCESSFULLY PROCESSED...");
}

TEST(E2eExpand, TokenizedProgramOnAnotherDrive) {
    temp_dir dir, b;
    // 10 PRINT "HI":X=&HFF  20 IF X THEN 10 ELSE END, with the zero link at the end.
    const std::string tokenized = std::string(
        "\xff"
        "\x0d\x01\x0a\x00\x91 \"HI\":X\xe7\x0c\xff\x00\x00"
        "\x20\x01\x14\x00\x8b X \xcd \x0e\x0a\x00 :\xa1 \x81\x00"
        "\x00\x00",
        38);
    write_file(b.file("PROG.BAS"), tokenized);
    run_result r = run_tarnwick(" 1NPROG\rB\r\r", dir.path, {"--drive=B:" + b.path});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(dir.file("TEMPFILE.BAS")),
              "10 PRINT \"HI\"\r\n11 X=&HFF\r\n20 IF X THEN 10 ELSE END\r\n");
}

TEST(E2eExpand, DiskFullAsksAgainAndEscKeepsWhatWasWritten) {
    temp_dir dir;
    write_file(dir.file("PROG.BAS"), PROGRAM);
    ASSERT_EQ(symlink("/dev/full", dir.file("TEMPFILE.BAS").c_str()), 0);
    // A key tries the same lines again; Esc gives up.
    run_result r = run_tarnwick(" 1NPROG\r\r\rX\x1b\r", dir.path);
    EXPECT_EQ(r.status, 0);
    auto frames = transcript_frames(r.out);
    EXPECT_EQ(frames_with(frames, "EXPANDED PROGRAM WRITE FAILED. DISK FULL"), 2);
    const frame& dialogue = frames[frames.size() - 3];
    EXPECT_EQ(row_of(dialogue, 25), "EXPANDED PROGRAM WRITE FAILED. DISK FULL");
    EXPECT_EQ(row_of(dialogue, 24), "CORRECT PROBLEM AND PRESS ANY KEY TO CONTINUE");
    EXPECT_TRUE(frame_has(frames[frames.size() - 2], "PRESS ENTER TO EXIT PROGRAM"));
    EXPECT_FALSE(frame_has(frames[frames.size() - 2], "SUCCESSFULLY PROCESSED"));
    EXPECT_EQ(read_file(dir.file("PROG.BAS")), PROGRAM);
}

TEST(E2eExpand, FileSizeLimitKeepsTheLinesWrittenBeforeIt) {
    temp_dir dir;
    const long_program program = four_thousand_lines();
    write_file(dir.file("PROG.BAS"), program.text);
    // 64 KB of file at most, and the signal of a too-large file ignored, so
    // that the write fails as a full disk does.
    run_result r = run_program("/bin/bash",
                               {"-c", "ulimit -f 64; trap '' XFSZ; exec \"$0\"", PROGRAM_BIN},
                               " 1NPROG\r\r\r\x1b\r", dir.path, 30);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(frames_with(transcript_frames(r.out), "EXPANDED PROGRAM WRITE FAILED. DISK FULL"), 1);
    std::string kept = read_file(dir.file("TEMPFILE.BAS"));
    EXPECT_GE(kept.size(), 32768u);
    EXPECT_LE(kept.size(), 65536u);
    EXPECT_EQ(program.expanded.compare(0, kept.size(), kept), 0);
}
