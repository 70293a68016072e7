// tarnwick on a real terminal (tmux): the menu at its place in black on white,
// typed keys, and the terminal as it was after the exit prompt.
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>

#include "tarnwick_harness.hpp"
#include "tmux_session.hpp"

// Starts tarnwick in the session's directory (with the environment settings
// given in front of it), keeping the terminal's settings before and after the
// run and its status in files there.
bool start_with_terminal_record(const tmux_session& t, const std::string& dir, const std::string& settings) {
    return t.start("cd " + dir + " && stty -a > before.txt; " + settings + PROGRAM_BIN +
                   "; echo status=$? > status.txt; stty -a > after.txt; echo DONE");
}

// At the menu: option 2 on PROG.BAS, the default drives, up to the exit prompt.
bool report_program_to_exit_prompt(const tmux_session& t) {
    t.keys({"2"});
    if (!t.wait_for("PROGRAM NAME :")) return false;
    t.keys({"PROG", "Enter"});
    if (!t.wait_for("WHAT DRIVE IS THE FILE ON")) return false;
    t.keys({"Enter"});
    if (!t.wait_for("WHAT DRIVE IS THE FILE TO BE ON")) return false;
    t.keys({"Enter"});
    return t.wait_for("PRESS ENTER TO EXIT PROGRAM");
}

TEST(E2eTerminal, MenuKeysAndTheRestoredTerminalUnderTmux) {
    if (std::string(TMUX_BIN).empty()) GTEST_SKIP() << "tmux is not installed";
    temp_dir dir;
    tmux_session t(dir.path);
    ASSERT_TRUE(start_with_terminal_record(t, dir.path, ""));
    ASSERT_TRUE(t.wait_for("(press any key to continue)"));
    t.keys({" "});
    ASSERT_TRUE(t.wait_for("SELECT AND ENTER OPTION"));
    std::vector<std::string> rows = lines_of(t.capture());
    ASSERT_GE(rows.size(), 18u);
    EXPECT_EQ(rows[1].substr(0, 53), "                       *          TARNWICK          *");
    EXPECT_EQ(rows[9].substr(0, 48), "                   1        EXPAND ........BASIC");
    EXPECT_EQ(rows[17].substr(0, 34), "           SELECT AND ENTER OPTION");
    // Black on white: ANSI foreground 30 on background 47, from the top left.
    std::string coloured = t.capture(true);
    EXPECT_EQ(coloured.rfind("\x1b[30m\x1b[47m", 0), 0u) << coloured.substr(0, 40);
    // Caps Lock is on: a lower-case y is typed as Y.
    t.keys({"1"});
    ASSERT_TRUE(t.wait_for("PROGRAM LISTING ALSO?"));
    t.keys({"n"});
    ASSERT_TRUE(t.wait_for("ENTER THE BASIC PROGRAM NAME"));
    t.keys({"PROG", "Enter"});
    ASSERT_TRUE(t.wait_for("WHAT DRIVE IS THE FILE ON"));
    t.keys({"Escape"});
    ASSERT_TRUE(t.wait_for("PRESS ENTER TO EXIT PROGRAM"));
    t.keys({"Enter"});
    ASSERT_TRUE(t.wait_for("DONE"));
    EXPECT_EQ(read_file(dir.file("status.txt")), "status=0\n");
    EXPECT_EQ(read_file(dir.file("before.txt")), read_file(dir.file("after.txt")));
    EXPECT_EQ(t.tmux({"display-message", "-p", "-t", "t", "#{alternate_on}"}).out, "0\n");
}

// A window too small for the screen asks to be made larger; the resize redraws
// the screen at once, and the keys typed at the request are no answers. The
// report of the run then goes to the printer file, named on standard error once
// the terminal is back.
TEST(E2eTerminal, TooSmallWindowWaitsForTheResizeAndTheReportIsNamedAfterwards) {
    if (std::string(TMUX_BIN).empty()) GTEST_SKIP() << "tmux is not installed";
    temp_dir dir;
    write_file(dir.file("PROG.BAS"), "10 GOTO 20\r\n20 END\r\n");
    tmux_session t(dir.path);
    ASSERT_TRUE(t.start("cd " + dir.path + " && " + PROGRAM_BIN + "; echo DONE", 60, 20));
    ASSERT_TRUE(t.wait_for("at least 80 columns by 25 rows"));
    t.keys({" ", "2"});  // would pass the notice screen and choose option 2
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    t.tmux({"resize-window", "-t", "t", "-x", "80", "-y", "25"});
    ASSERT_TRUE(t.wait_for("(press any key to continue)")) << t.capture();
    EXPECT_EQ(t.capture().find("at least 80 columns"), std::string::npos);
    t.keys({" "});
    ASSERT_TRUE(t.wait_for("SELECT AND ENTER OPTION"));
    ASSERT_TRUE(report_program_to_exit_prompt(t));
    t.keys({"Enter"});
    ASSERT_TRUE(t.wait_for("DONE"));
    // On the normal screen, the line just before the shell goes on.
    EXPECT_EQ(t.tmux({"display-message", "-p", "-t", "t", "#{alternate_on}"}).out, "0\n");
    EXPECT_NE(t.capture().find("tarnwick: printed output appended to LPT1.PRN\nDONE\n"),
              std::string::npos)
        << t.capture();
    EXPECT_NE(read_file(dir.file("LPT1.PRN")).find("LINE NUMBER CROSS-REFERENCE"), std::string::npos);
}

TEST(E2eTerminal, AStopGivesTheTerminalBackAndAContinueTakesItAgain) {
    if (std::string(TMUX_BIN).empty()) GTEST_SKIP() << "tmux is not installed";
    temp_dir dir;
    tmux_session t(dir.path);
    // An interactive shell with job control, as a person has it.
    ASSERT_EQ(t.tmux({"new-session", "-d", "-s", "t", "-x", "80", "-y", "25", "env", "PS1=$ ",
                      "bash", "--norc", "--noprofile", "-i"})
                  .status,
              0);
    ASSERT_TRUE(t.wait_for("$"));
    // Starting the program with & lets the shell write its process id from $!; fg then gives it
    // the terminal.
    t.tmux({"send-keys", "-t", "t", "cd " + dir.path + "; stty -a > before.txt; " + PROGRAM_BIN +
                                        " & echo $! > pid.txt; fg",
            "Enter"});
    ASSERT_TRUE(t.wait_for("(press any key to continue)"));
    std::string pid;
    // The program runs beside the shell, so the notice can show before pid.txt is filled; the loop
    // allows about two seconds for it.
    for (int i = 0; i < 100 && pid.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        pid = read_file(dir.file("pid.txt"));
    }
    ASSERT_FALSE(pid.empty());
    // The last character is the newline that echo wrote and is cut off. TSTP, unlike STOP, can be
    // caught, which gives the program a chance to restore the terminal before it stops.
    ASSERT_EQ(run_program("/bin/kill", {"-TSTP", pid.substr(0, pid.size() - 1)}, "", "", 10).status, 0);
    ASSERT_TRUE(t.wait_for("Stopped"));
    EXPECT_EQ(t.tmux({"display-message", "-p", "-t", "t", "#{alternate_on}"}).out, "0\n");
    // The shell records the settings while the program is stopped, and only then does fg continue
    // it.
    t.tmux({"send-keys", "-t", "t", "stty -a > stopped.txt; fg", "Enter"});
    // No key has gone to the program since the stop, so it has to redraw the notice by itself.
    ASSERT_TRUE(t.wait_for("(press any key to continue)"));
    EXPECT_EQ(t.tmux({"display-message", "-p", "-t", "t", "#{alternate_on}"}).out, "1\n");
    EXPECT_EQ(read_file(dir.file("before.txt")), read_file(dir.file("stopped.txt")));
    // The program goes on where it was: a key, the menu, 9 and the exit prompt.
    t.tmux({"send-keys", "-t", "t", " "});
    ASSERT_TRUE(t.wait_for("SELECT AND ENTER OPTION"));
    t.tmux({"send-keys", "-t", "t", "9"});
    ASSERT_TRUE(t.wait_for("PRESS ENTER TO EXIT PROGRAM"));
    t.tmux({"send-keys", "-t", "t", "Enter"});
    // The pause gives the program time to end, so that the next line is typed to the shell and not
    // to the program.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The quotes keep the typed line from showing the word the output shows.
    t.tmux({"send-keys", "-t", "t", "stty -a > after.txt; echo DO''NE", "Enter"});
    ASSERT_TRUE(t.wait_for("DONE"));
    EXPECT_EQ(read_file(dir.file("before.txt")), read_file(dir.file("after.txt")));
}

// Ctrl-C ends the run as the interrupt signal does: the terminal as it was,
// the files as Esc leaves them at that point (here the report, printed before
// the exit prompt), status 130. NO_COLOR leaves brightness and inverse video
// but no colour and no blinking.
TEST(E2eTerminal, CtrlCEndsTheRunAndNoColorDrawsWithoutColour) {
    if (std::string(TMUX_BIN).empty()) GTEST_SKIP() << "tmux is not installed";
    temp_dir dir;
    write_file(dir.file("PROG.BAS"), "10 GOTO 20\r\n20 END\r\n");
    tmux_session t(dir.path);
    ASSERT_TRUE(start_with_terminal_record(t, dir.path, "NO_COLOR=1 "));
    ASSERT_TRUE(t.wait_for("Ctrl-C ends it wherever it waits for a key."));
    t.keys({" "});
    ASSERT_TRUE(t.wait_for("SELECT AND ENTER OPTION"));
    // tmux writes the attributes of the pane as SGR sequences; 39 and 49 are
    // its default colours.
    std::string coloured = t.capture(true);
    auto has = [&](const char* codes) {
        return std::regex_search(coloured, std::regex(std::string("\x1b\\[([0-9;]*;)?(") + codes + ")[;m]"));
    };
    EXPECT_FALSE(has("3[0-7]|4[0-7]|9[0-7]|10[0-7]")) << "a colour";
    EXPECT_FALSE(has("5")) << "blinking";
    EXPECT_TRUE(has("1")) << "the bright menu prompt";
    EXPECT_TRUE(has("7")) << "the menu in inverse video";
    ASSERT_TRUE(report_program_to_exit_prompt(t));
    t.keys({"C-c"});
    ASSERT_TRUE(t.wait_for("DONE")) << t.capture();
    EXPECT_EQ(read_file(dir.file("status.txt")), "status=130\n");
    EXPECT_EQ(read_file(dir.file("before.txt")), read_file(dir.file("after.txt")));
    EXPECT_EQ(t.tmux({"display-message", "-p", "-t", "t", "#{alternate_on}"}).out, "0\n");
    EXPECT_NE(read_file(dir.file("LPT1.PRN")).find("LINE NUMBER CROSS-REFERENCE"), std::string::npos);
}
