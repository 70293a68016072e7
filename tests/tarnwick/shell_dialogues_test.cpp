// The shell's error texts and dialogues, driven in-process where a screen place
// is easier to check than through a whole run.
#include <gtest/gtest.h>

#include "run/errors.hpp"
#include "run/run_end.hpp"
#include "run/run_state.hpp"
#include "tarnwick_harness.hpp"
#include "xref/printer.hpp"

namespace {

// Runs a dialogue with the given keys; how it ended (-1: it returned). Each
// test gives the dialogue a run state of its own.
template <typename Dialogue>
int run_dialogue(const std::string& keys, std::string& frames, Dialogue dialogue) {
    // The screen is shared by the whole process, so it is reset before a dialogue and not after:
    // the tests can still read what the dialogue left on it.
    screen_reset();
    console_open_memory(&frames);
    keyboard_open_memory(keys);
    try {
        dialogue();
    } catch (const run_end& end) {
        return end.kind;
    }
    return -1;
}

}  // namespace

TEST(ShellErrors, LookupGivesTheOperatorTextOrTheNumber) {
    // The last three numbers have no text of their own and fall back to the number, with two
    // blanks before it.
    const std::pair<int, const char*> cases[] = {
        {52, "BAD FILE NUMBER"}, {53, "FILE NOT FOUND"}, {61, "DISK FULL"},
        {70, "DISK WRITE PROTECTED"}, {71, "DISK NOT READY"}, {72, "DISK MEDIA ERROR"},
        {25, "BASIC ERROR  25"}, {56, "BASIC ERROR  56"}, {76, "BASIC ERROR  76"},
    };
    run_state run{};
    for (const auto& [number, text] : cases) {
        lookup_error_text(run, number);
        EXPECT_EQ(run.error_text, text);
    }
    // A number that is not negative has a blank where the minus sign would stand, and both kinds
    // end in a blank.
    EXPECT_EQ(basic_number(53), " 53 ");
    EXPECT_EQ(basic_number(-5), "-5 ");
}

TEST(ShellErrors, WriteFailureShowsItsLinesAndRetriesWithTheScreenRestored) {
    std::string frames;
    run_state run{};
    int how = run_dialogue("X", frames, [&] {
        // A place away from the corner, so that the row and column checked below show that the
        // dialogue put the cursor back.
        screen_locate(10, 7);
        write_failure(run, 61, "EXPANDED PROGRAM");
    });
    EXPECT_EQ(how, -1);
    // The frame holds the prompt as it was shown; the checks on screen further down see what
    // remains after the key, when row 25 is blank again.
    frame f = transcript_frames(frames).back();
    EXPECT_EQ(row_of(f, 25), "EXPANDED PROGRAM WRITE FAILED. DISK FULL");
    EXPECT_EQ(row_of(f, 24), "CORRECT PROBLEM AND PRESS ANY KEY TO CONTINUE");
    EXPECT_EQ(run.error_text, " ");
    EXPECT_EQ(screen_row_text(25), "");
    EXPECT_EQ(screen.row, 10);
    EXPECT_EQ(screen.col, 7);
    EXPECT_FALSE(screen.cursor_visible);
    EXPECT_EQ(screen.attr, 0x07);
}

TEST(ShellErrors, EscInARetryDialogueEndsAtTheExitPrompt) {
    std::string frames;
    run_state run{};
    // Esc leaves by a thrown run_end, where the X of the test before made the dialogue return.
    EXPECT_EQ(run_dialogue("\x1b", frames, [&] { read_failure(run, 57); }), END_AT_EXIT_PROMPT);
    EXPECT_EQ(row_of(transcript_frames(frames).back(), 25),
              "READ ON BASIC PROGRAM FAILED. DEVICE I/O ERROR");
}

TEST(ShellErrors, InputProgramErrorAndTrapEndTheRun) {
    std::string frames;
    run_state run{};
    // No keys are given, as neither dialogue here offers a retry. The error text stands two rows
    // below its heading.
    EXPECT_EQ(run_dialogue("", frames, [&] { input_program_error(run, 5); }), END_AT_EXIT_PROMPT);
    EXPECT_EQ(run.logic_error_code, 5);
    EXPECT_EQ(screen_row_text(2), "error - check logic or data");
    EXPECT_EQ(screen_row_text(4), "CURRENT LINE NUMBER NOT GREATER THAN PREVIOUS LINE NUMBER");
    EXPECT_EQ(run_dialogue("", frames, [&] { program_trap(run); }), END_HALT);
    EXPECT_EQ(screen_row_text(2), "PROGRAM TRAP REACHED");
}

TEST(ShellPrinter, OutOfPaperAsksForTheReadyPrinterAndPrintsAgain) {
    temp_dir dir;
    std::string frames;
    const run_state run{};
    // The directory named missing is never made, so the printer file cannot be opened and each try
    // fails.
    printer_use_path(dir.file("missing/LPT1.PRN"));
    // The first key retries (still no printer); Esc gives up.
    int how =
        run_dialogue("X\x1b", frames, [&] { print_guarded(run, "\x0f", PLACE_PREPARE_PRINTER); });
    EXPECT_EQ(how, END_AT_EXIT_PROMPT);
    auto all = transcript_frames(frames);
    // One frame for the first failure and one for the retry after X; Esc at the second prompt ends
    // the run.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(row_of(all[0], 2), "PRINTER NOT READY OR OUT OF PAPER");
    EXPECT_EQ(row_of(all[0], 3), "READY THE PRINTER, AND PRESS ANY KEY TO CONTINUE");
    EXPECT_EQ(screen.beeps, 4);
    // With a path that can be opened the same call returns without asking for a key.
    printer_use_path(dir.file("LPT1.PRN"));
    EXPECT_EQ(run_dialogue("", frames, [&] { print_guarded(run, "\x0f", PLACE_PREPARE_PRINTER); }),
              -1);
    // Closed before the file is read, so that everything printed is in it.
    printer_close();
    EXPECT_EQ(read_file(dir.file("LPT1.PRN")), "\x0f\r\n");
}

TEST(ShellRuns, ManyRunsInOneProcess) {
    // Drives, screen, keyboard and printer are shared by the process, so a later run would show
    // anything an earlier one left set. The new directory each time keeps old files from passing
    // for new ones.
    for (int i = 0; i < 3; ++i) {
        temp_dir dir;
        write_file(dir.file("PROG.BAS"), "10 END\r\n");
        // A blank for the notice, option 2, then the name with its Enter; the other three Enters
        // take the default input drive and work-file drive and answer the exit prompt.
        in_process_run r = run_shell(" 2PROG\r\r\r\r", dir.path);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(file_exists(dir.file("LINENOS.XRF")));
        std::string printed = read_file(dir.file("LPT1.PRN"));
        // Just the first five and last four bytes are compared, which leaves out whatever the
        // report holds between them.
        EXPECT_EQ(printed.substr(0, 5), "\x0f\r\n\r\x0c");
        EXPECT_EQ(printed.substr(printed.size() - 4), "\x12\x0c\r\n");
    }
}
