// The notice screen, the menu and its questions, and the exit prompt, run as a
// user runs them: keys on a pipe, the transcript read back.
#include <gtest/gtest.h>

#include "tarnwick_harness.hpp"

namespace {

// Entry i is screen row i + 1, so the empty entries hold their places: the prompt is the
// eighteenth entry and stands on row 18. Leading spaces count in the comparison.
const std::vector<std::string> MENU_ROWS = {
    "                       ******************************",
    "                       *          TARNWICK          *",
    "                       ******************************",
    "",
    "                     A LISTING AND ANALYSIS AID FOR BASIC",
    "",
    "                 OPTION          DESCRIPTION",
    "                 ------     ---------------------------",
    "",
    "                   1        EXPAND ........BASIC PROGRAM",
    "                   2        LINE NUMBER ...CROSS REFERENCE",
    "                   3        DATA NAME .....CROSS REFERENCE",
    "                   4        RESERVED WORD .CROSS REFERENCE",
    "                   5        COMPRESS ......BASIC PROGRAM",
    "                   9        EXIT ..........PROGRAM",
    "",
    "",
    "           SELECT AND ENTER OPTION",
};

// Matches a menu still waiting for its first key. Row 18 is compared whole, so a menu that already
// echoes an option, such as "SELECT AND ENTER OPTION     1", does not match; rows 19 to 25 are not
// looked at.
void expect_menu(const frame& f) {
    for (size_t i = 0; i < MENU_ROWS.size(); ++i)
        EXPECT_EQ(row_of(f, static_cast<int>(i) + 1), MENU_ROWS[i]) << "row " << i + 1;
}

}  // namespace

TEST(E2eMenu, NoticeMenuAndExitPrompt) {
    temp_dir dir;
    // The space leaves the notice, 9 chooses EXIT and Enter answers the exit prompt.
    run_result r = run_tarnwick(" 9\r", dir.path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    auto frames = transcript_frames(r.out);
    ASSERT_EQ(frames.size(), 4u);  // notice, menu, exit prompt, the end
    for (const auto& f : frames) EXPECT_EQ(f.size(), 25u);
    EXPECT_EQ(row_of(frames[0], 4), std::string(29, ' ') + "T A R N W I C K");
    EXPECT_EQ(row_of(frames[0], 24), std::string(26, ' ') + "(press any key to continue)");
    expect_menu(frames[1]);
    EXPECT_EQ(row_of(frames[2], 2), "PRESS ENTER TO EXIT PROGRAM");
    // The end of a run leaves one more frame, 25 empty rows, so the exit prompt is the last frame
    // but one.
    EXPECT_EQ(frames[3], frame(25, ""));
}

TEST(E2eMenu, InvalidMenuKeysRedrawTheMenu) {
    // The last key is a NUL followed by H, the two bytes of an arrow key. Its length is given
    // because a string made from the bare literal would end at the NUL.
    for (std::string key : std::vector<std::string>{"0", "6", "7", "8", "X", "?", "\x1b", std::string("\0H", 2)}) {
        temp_dir dir;
        in_process_run r = run_shell(" " + key + "9\r", dir.path);
        auto frames = transcript_frames(r.frames);
        // These four are the notice, the menu, the menu redrawn after the refused key and the exit
        // prompt; the in-process transcript has no empty frame at the end.
        ASSERT_EQ(frames.size(), 4u) << "key " << int(key[0]);
        expect_menu(frames[1]);
        expect_menu(frames[2]);
        // Alarm, the beep of the invalid key, alarm again, the exit prompt's beep.
        EXPECT_EQ(r.beeps, 3 + 1 + 3 + 1) << "key " << int(key[0]);
    }
}

TEST(E2eMenu, ExitPromptTakesOnlyEnter) {
    temp_dir dir;
    // Esc, X, the arrow and the space are refused before Enter is taken; the length 8 keeps the
    // bytes from the NUL on.
    run_result r = run_tarnwick(std::string(" 9\x1bX\0H \r", 8), dir.path);
    EXPECT_EQ(r.status, 0);
    auto frames = transcript_frames(r.out);
    // One frame for the first showing and one for each of the four refused keys: the two bytes of
    // the arrow count as a single key.
    EXPECT_EQ(frames_with(frames, "PRESS ENTER TO EXIT PROGRAM"), 5);
}

TEST(E2eMenu, EndOfKeyboardInputEndsWithStatusOne) {
    // The keys run out in turn at the notice, the menu, the exit prompt, the listing question and
    // the program name.
    for (std::string keys : {"", " ", " 9", " 1", " 2"}) {
        temp_dir dir;
        run_result r = run_tarnwick(keys, dir.path);
        EXPECT_EQ(r.status, 1) << keys;
        // Option 2 has sent condensed print to the printer before the keys ran out.
        std::string printed = keys == " 2" ? "tarnwick: printed output appended to LPT1.PRN\n" : "";
        EXPECT_EQ(r.err, "tarnwick: keyboard input ended\n" + printed) << keys;
        EXPECT_FALSE(r.timed_out);
    }
}

TEST(E2eMenu, YesNoQuestionsTakeOnlyCapitalYAndN) {
    temp_dir dir;
    in_process_run r = run_shell(std::string(" 1yn\0HQN", 8), dir.path);
    // The final N is accepted and leads to the program name, where the keys run out; that gives
    // status 1.
    EXPECT_EQ(r.status, 1);
    auto frames = transcript_frames(r.frames);
    // The menu, then the question each time it waits: y, n, the arrow, Q, N.
    const std::string question = "DO YOU WANT AN EXPANDED PROGRAM LISTING ALSO? (Y OR N) >";
    EXPECT_EQ(row_of(frames[2], 21), question);
    EXPECT_EQ(row_of(frames[2], 18), "           SELECT AND ENTER OPTION     1");
    EXPECT_EQ(frames_with(frames, question), 5);
    EXPECT_TRUE(frame_has(frames.back(), "ENTER THE BASIC PROGRAM NAME TO BE PROCESSED"));
    EXPECT_EQ(r.beeps, 3 + 4);  // the alarm and the four refused answers
}

TEST(E2eMenu, OptionFiveAsksBothQuestions) {
    temp_dir dir;
    in_process_run r = run_shell(" 5NY", dir.path);
    auto frames = transcript_frames(r.frames);
    ASSERT_GE(frames.size(), 4u);
    EXPECT_EQ(row_of(frames[2], 21),
              "DO YOU WANT A COMPRESSED PROGRAM LISTING ALSO? (Y OR N) >");
    EXPECT_EQ(row_of(frames[3], 21),
              "DO YOU WANT A COMPRESSED PROGRAM LISTING ALSO? (Y OR N) > N");
    EXPECT_EQ(row_of(frames[3], 23), "DO YOU WANT TO REMOVE UNREFERENCED LINE NUMBERS :");
    // N to the listing question sends nothing to the printer, and Y to the question about line
    // numbers does not change that, so the file is not even created.
    EXPECT_FALSE(file_exists(dir.file("LPT1.PRN")));
}

TEST(E2eMenu, EscAtAQuestionEndsAtTheExitPrompt) {
    temp_dir dir;
    run_result r = run_tarnwick(" 1\x1b\r", dir.path);
    EXPECT_EQ(r.status, 0);
    auto frames = transcript_frames(r.out);
    EXPECT_TRUE(frame_has(frames[frames.size() - 2], "PRESS ENTER TO EXIT PROGRAM"));
}

TEST(E2eMenu, PrinterIsPreparedForOptionsTwoToFourAndAfterYes) {
    struct printer_case {
        std::string keys;
        bool prepared;
    };
    const printer_case cases[] = {
        {" 2", true}, {" 3", true}, {" 4", true}, {" 1Y", true}, {" 5YN", true},
        {" 1N", false}, {" 5NN", false},
    };
    for (const auto& c : cases) {
        temp_dir dir;
        // Text already in the file shows that printing appends to it and does not replace it.
        write_file(dir.file("LPT1.PRN"), "EARLIER REPORT\r\n");
        // Esc at the drive prompt ends the run before anything else is printed.
        run_result r = run_tarnwick(c.keys + "PROG\r\x1b\r", dir.path);
        EXPECT_EQ(r.status, 0) << c.keys;
        EXPECT_EQ(read_file(dir.file("LPT1.PRN")),
                  c.prepared ? "EARLIER REPORT\r\n\x0f\r\n" : "EARLIER REPORT\r\n")
            << c.keys;
    }
}
