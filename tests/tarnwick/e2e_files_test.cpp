// The program-name and drive prompts, the file-access dialogue, the format
// check and the work files, run with keys on a pipe in a temporary directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tarnwick_harness.hpp"

namespace {

// Each line holds one statement and ends in CR LF, so expanding the program gives back the same
// bytes. The expand test can therefore use this constant both as input and as expected output.
const std::string TEXT_PROGRAM = "10 PRINT \"HELLO\"\r\n20 END\r\n";

// A directory the program cannot write to: a read-only one, or for root (who
// writes anywhere) the kernel's sysfs, which refuses new files.
struct read_only_dir {
    temp_dir dir;
    // Tests must map this as the drive and not dir.path, because the two differ for root.
    std::string path;
    read_only_dir() {
        if (geteuid() == 0) {
            path = "/sys";
        } else {
            chmod(dir.path.c_str(), 0555);
            path = dir.path;
        }
    }
    // This body runs before the member dir is destroyed, so temp_dir's own destructor meets a
    // directory that is writable again.
    ~read_only_dir() { chmod(dir.path.c_str(), 0755); }
};

// A run closed from the exit prompt leaves that prompt second to last: of 9 frames it is index 7.
// At least two frames are needed, since the unsigned subtraction would wrap, and the result refers
// into the caller's vector, which must outlive it.
const frame& last_before_end(const std::vector<frame>& frames) { return frames[frames.size() - 2]; }

}  // namespace

TEST(E2eFiles, MissingProgramOnMappedDriveB) {
    temp_dir dir, b;
    // A drive letter takes effect without Enter: after B the space answers the error dialogue, X
    // and Enter give a second name, Esc leaves at its drive prompt and the last Enter closes the
    // exit prompt. PROG.BAS is written in neither directory, hence error 53.
    run_result r = run_tarnwick(" 2PROG\rB X\r\x1b\r", dir.path, {"--drive=B:" + b.path});
    EXPECT_EQ(r.status, 0);
    auto frames = transcript_frames(r.out);
    int at = -1;
    for (size_t i = 0; i < frames.size(); ++i)
        if (frame_has(frames[i], "PRESS ANY KEY TO CONTINUE")) at = static_cast<int>(i);
    // Stops the test while at is still -1, before it is used as an index.
    ASSERT_GE(at, 0);
    const frame& f = frames[at];
    EXPECT_EQ(row_of(f, 4), "PROGRAM NAME : PROG");
    EXPECT_EQ(row_of(f, 6), "WHAT DRIVE IS THE FILE ON, (PRESS ENTER FOR DEFAULT DRIVE)");
    EXPECT_EQ(row_of(f, 8), "DRIVE : B");
    EXPECT_EQ(row_of(f, 10), "** ERROR  53  ACCESSING B:PROG.BAS");
    EXPECT_EQ(row_of(f, 11), "B:PROG.BAS NOT ON DISKETTE");
    EXPECT_EQ(row_of(f, 13), "PRESS ANY KEY TO CONTINUE");
    // A key brings the program-name prompt back.
    EXPECT_EQ(row_of(frames[at + 1], 2), "ENTER THE BASIC PROGRAM NAME TO BE PROCESSED");
    EXPECT_EQ(row_of(frames[at + 1], 4), "PROGRAM NAME :");
}

TEST(E2eFiles, UnmappedDriveAndBadNamesGiveTheirErrors) {
    struct access_case {
        // Keys typed from the name prompt on. D needs no Enter, while the second \r of the other
        // cases picks the default drive, which puts no letter before the name in the error line.
        std::string name_and_drive;
        std::string error_line;
    };
    const access_case cases[] = {
        {"PROG\rD", "** ERROR  71  ACCESSING D:PROG.BAS"},
        {"PR+G\r\r", "** ERROR  64  ACCESSING PR+G.BAS"},
        {"A.B\r\r", "** ERROR  53  ACCESSING A.B.BAS"},
        {"*\r\r", "** ERROR  64  ACCESSING *.BAS"},  // listed, but no name to open
    };
    for (const auto& c : cases) {
        temp_dir dir;
        write_file(dir.file("PROG.BAS"), TEXT_PROGRAM);
        // With A.BAS present, error 53 for A.B shows that .BAS is added to the whole typed name
        // and does not replace what follows the dot.
        write_file(dir.file("A.BAS"), TEXT_PROGRAM);
        run_result r = run_tarnwick(" 2" + c.name_and_drive + "\x1b\r", dir.path);
        EXPECT_EQ(r.status, 0);
        auto frames = transcript_frames(r.out);
        ASSERT_GE(frames.size(), 3u);
        // Esc at the dialogue is followed by the exit prompt and the end, so the dialogue is third
        // from last.
        const frame& dialogue = frames[frames.size() - 3];
        EXPECT_TRUE(frame_has(dialogue, c.error_line)) << c.error_line;
        // The blanks around 53 match the error number as a whole; the diskette line must appear
        // for that error and be absent for 64 and 71.
        EXPECT_EQ(frame_has(dialogue, "NOT ON DISKETTE"), c.error_line.find(" 53 ") != std::string::npos);
        EXPECT_TRUE(frame_has(dialogue, "PRESS ANY KEY TO CONTINUE"));
        EXPECT_TRUE(frame_has(last_before_end(frames), "PRESS ENTER TO EXIT PROGRAM"));
    }
}

TEST(E2eFiles, NamesOfNoneOrNineCharactersAreAskedAgain) {
    temp_dir dir;
    // The refused names are an empty one, two blanks and nine letters. The fourth is ten
    // characters long but has eight without its outer blanks, so it passes, and its leading blank
    // still shows on the screen.
    run_result r = run_tarnwick(" 2\r  \rABCDEFGHI\r ABCDEFGH \r\x1b\r", dir.path);
    auto frames = transcript_frames(r.out);
    // Notice, menu, four name prompts, the drive prompt, the exit prompt, the end.
    ASSERT_EQ(frames.size(), 9u);
    for (int i = 2; i < 6; ++i) EXPECT_EQ(row_of(frames[i], 4), "PROGRAM NAME :");
    EXPECT_EQ(row_of(frames[6], 4), "PROGRAM NAME :  ABCDEFGH");
    EXPECT_EQ(row_of(frames[6], 8), "DRIVE :");
}

TEST(E2eFiles, InputDriveRefusesLowerCaseWithRedrawAndBeep) {
    temp_dir dir;
    in_process_run r = run_shell(" 2PROG\rb\x1b\r", dir.path);
    auto frames = transcript_frames(r.frames);
    // The refused b draws the question a second time, and Esc then leads to the exit prompt.
    EXPECT_EQ(frames_with(frames, "WHAT DRIVE IS THE FILE ON"), 3);  // the exit prompt's too
    EXPECT_EQ(r.beeps, 3 + 2 + 1);  // alarm, the prompt drawn twice, the exit prompt
}

TEST(E2eFiles, ExpandRunCreatesTempFileAndEndsWithTheSummary) {
    temp_dir dir;
    write_file(dir.file("prog.bas"), TEXT_PROGRAM);
    write_file(dir.file("TEMPFILE.BAS"), "OLD CONTENTS");
    run_result r = run_tarnwick(" 1NPROG\r\r\r\r", dir.path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(dir.file("TEMPFILE.BAS")), TEXT_PROGRAM);
    EXPECT_EQ(read_file(dir.file("prog.bas")), TEXT_PROGRAM);
    auto frames = transcript_frames(r.out);
    const frame& work = frames[frames.size() - 3];
    // The listing pads the name to eight places and shows it in capitals, although the file on
    // disk is prog.bas.
    EXPECT_EQ(row_of(work, 9), "PROG    .BAS");
    EXPECT_EQ(row_of(work, 11), "CREATING OUTPUT FILE : TEMPFILE.BAS WHILE EXPANDING PROGRAM");
    EXPECT_EQ(row_of(work, 13), "WHAT DRIVE IS THE FILE TO BE ON (PRESS ENTER FOR DEFAULT)");
    EXPECT_EQ(row_of(work, 14), "DRIVE :");
    const frame& end = last_before_end(frames);
    EXPECT_EQ(row_of(end, 2).substr(0, 22), "PROGRAM START  TIME = ");
    // The label takes 22 characters and the time 8, which makes 30; the time itself varies from
    // run to run and is not compared.
    EXPECT_EQ(row_of(end, 2).size(), 30u);
    EXPECT_EQ(row_of(end, 3).substr(0, 22), "PROGRAM FINISH TIME = ");
    EXPECT_EQ(row_of(end, 4), "PROG.BAS SUCCESSFULLY PROCESSED...");
    EXPECT_EQ(row_of(end, 7), "PRESS ENTER TO EXIT PROGRAM");
}

TEST(E2eFiles, CrossReferenceRecreatesLinenosXrfOnTheChosenDrive) {
    temp_dir dir, b;
    write_file(dir.file("PROG.BAS"), TEXT_PROGRAM);
    write_file(b.file("linenos.xrf"), "OLD RECORDS");
    run_result r = run_tarnwick(" 3PROG\r\rB\r", dir.path, {"--drive=B:" + b.path});
    EXPECT_EQ(r.status, 0);
    // The old file must be gone under its lower-case name, not merely emptied. This check needs a
    // host file system that tells upper from lower case.
    EXPECT_FALSE(file_exists(b.file("linenos.xrf")));
    EXPECT_EQ(read_file(b.file("LINENOS.XRF")), "");
    EXPECT_TRUE(frames_with(transcript_frames(r.out),
                            "CREATING OUTPUT FILE : LINENOS.XRF WHILE CREATING LINE NUMBER FILE"));
    // Condensed print at the start, the report, reset and form feed at the end.
    std::string printed = read_file(dir.file("LPT1.PRN"));
    EXPECT_EQ(printed.substr(0, 5), "\x0f\r\n\r\x0c");
    EXPECT_NE(printed.find("DATA NAME CROSS-REFERENCE"), std::string::npos);
    EXPECT_EQ(printed.substr(printed.size() - 4), "\x12\x0c\r\n");
}

TEST(E2eFiles, ReadOnlyDriveShowsTheOpenFailureDialogue) {
    struct open_case {
        std::string option;
        std::string message;
    };
    const open_case cases[] = {
        {" 1N", "EXPANDING PROGRAM FILE OPEN ON TEMPFILE.BAS FAILED. DISK WRITE PROTECTED"},
        {" 2", "CREATING LINE NUMBER FILE OPEN ON LINENOS.XRF FAILED. DISK WRITE PROTECTED"},
    };
    for (const auto& c : cases) {
        temp_dir dir;
        read_only_dir b;
        write_file(dir.file("PROG.BAS"), TEXT_PROGRAM);
        // The program is read from the default drive and only the work file goes to B. The space
        // answers the failure dialogue, and Esc leaves at the repeated drive prompt.
        run_result r = run_tarnwick(c.option + "PROG\r\rB \x1b\r", dir.path, {"--drive=B:" + b.path});
        EXPECT_EQ(r.status, 0);
        auto frames = transcript_frames(r.out);
        int at = -1;
        for (size_t i = 0; i < frames.size(); ++i)
            if (row_of(frames[i], 25) == c.message) at = static_cast<int>(i);
        ASSERT_GE(at, 0) << c.message;
        EXPECT_EQ(row_of(frames[at], 24), "CORRECT PROBLEM AND PRESS ANY KEY TO CONTINUE");
        // The key asks for the drive again, with the status lines cleared.
        EXPECT_EQ(row_of(frames[at + 1], 25), "");
        EXPECT_TRUE(frame_has(frames[at + 1], "WHAT DRIVE IS THE FILE TO BE ON"));
        EXPECT_TRUE(frame_has(last_before_end(frames), "PRESS ENTER TO EXIT PROGRAM"));
        EXPECT_FALSE(file_exists(dir.file("TEMPFILE.BAS")));
    }
}

TEST(E2eFiles, EscAtTheWorkFileDriveCreatesNothing) {
    temp_dir dir;
    write_file(dir.file("PROG.BAS"), TEXT_PROGRAM);
    // The explicit length of 14 keeps the zero byte and the keys after it; without it the string
    // would end at q and Esc would never be sent.
    run_result r = run_tarnwick(std::string(" 1NPROG\r\rq\0H\x1b\r", 14), dir.path);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(file_exists(dir.file("TEMPFILE.BAS")));
}

TEST(E2eFiles, FormatCheckRejectsEmptyAndNonBasicFiles) {
    struct format_case {
        std::string contents;
        bool message;
    };
    const format_case cases[] = {{"", false}, {"\xfd\x01\x02", true}};
    for (const auto& c : cases) {
        temp_dir dir;
        write_file(dir.file("PROG.BAS"), c.contents);
        run_result r = run_tarnwick(" 1NPROG\r\r\r", dir.path);
        EXPECT_EQ(r.status, 0);
        auto frames = transcript_frames(r.out);
        const frame& end = last_before_end(frames);
        EXPECT_TRUE(frame_has(end, "PRESS ENTER TO EXIT PROGRAM"));
        // Comparing the two truth values tests both ways: the \xfd file must show the message and
        // the empty file must not.
        EXPECT_EQ(row_of(end, 2) == "PROGRAM NOT STORED AS TEXT OR TOKENIZED, UNPROTECTED, BASIC FILE",
                  c.message);
        // Both files are turned away before the work-file prompt, so the keys hold no Enter for
        // its drive.
        EXPECT_EQ(frames_with(frames, "CREATING OUTPUT FILE"), 0);
        EXPECT_FALSE(file_exists(dir.file("TEMPFILE.BAS")));
    }
}

TEST(E2eFiles, TokenizedProtectedAndTextProgramsPassTheFormatCheck) {
    for (std::string contents : std::vector<std::string>{std::string("\xff\x00\x00", 3), "\xfe\x10\x20\x00",
                                                         "\xfc", TEXT_PROGRAM}) {
        temp_dir dir;
        write_file(dir.file("PROG.BAS"), contents);
        run_result r = run_tarnwick(" 1NPROG\r\r\r\r", dir.path);
        EXPECT_EQ(r.status, 0);
        // The work file is created only after the format check, so its existence proves the
        // program passed; its contents are not compared here.
        EXPECT_TRUE(file_exists(dir.file("TEMPFILE.BAS")));
    }
}

TEST(E2eFiles, ListingShowsEveryMatchInDosForm) {
    temp_dir dir;
    for (std::string name : {"ab.bas", "c.bas", "d.bas", "e.bas", "f.bas", "g.bas", "h.bas"})
        write_file(dir.file(name), TEXT_PROGRAM);
    in_process_run r = run_shell(" 2?\r\r", dir.path);
    // "?.BAS" lists every one-character name but is no name to open.
    auto frames = transcript_frames(r.frames);
    // No keys remain after the drive prompt, so the dialogue is the last frame here, with no exit
    // prompt behind it.
    const frame& f = frames.back();
    ASSERT_TRUE(frame_has(f, "** ERROR  64  ACCESSING ?.BAS"));
    // Six names of 12 characters with single blanks between them take 77 columns. The two-letter
    // ab.bas does not match and must be missing from the row.
    EXPECT_EQ(row_of(f, 9),
              "C       .BAS D       .BAS E       .BAS F       .BAS G       .BAS H       .BAS");
}
