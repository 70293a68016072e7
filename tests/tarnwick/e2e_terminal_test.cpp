// tarnwick on a real terminal (tmux): the menu at its place in black on white,
// typed keys, and the terminal as it was after the exit prompt.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tarnwick_harness.hpp"

namespace {

// Runs a tmux server of its own on a socket inside the test's directory, so no other tmux session
// is touched. Declare the temp_dir before it: locals are destroyed in reverse order, and the
// server has to end before its directory goes.
struct tmux_session {
    std::string socket;
    explicit tmux_session(const std::string& dir) : socket(dir + "/tmux.sock") {}
    // Also runs when an ASSERT leaves the test early, so no server or shell outlives the test.
    ~tmux_session() { tmux({"kill-server"}); }
    run_result tmux(std::vector<std::string> args) const {
        // tmux takes -S only ahead of the command name, so the pair goes in front of the caller's
        // arguments.
        args.insert(args.begin(), {"-S", socket});
        return run_program(TMUX_BIN, args, "", "", 10);
    }
    std::string capture(bool colours = false) const {
        std::vector<std::string> args = {"capture-pane", "-p", "-t", "t"};
        // With -e tmux keeps the colour escape sequences in the captured text; without it the text
        // is plain and can be compared by column.
        if (colours) args.push_back("-e");
        return tmux(args).out;
    }
    // Waits until the pane shows text; false after a few seconds.
    bool wait_for(const std::string& text) const {
        for (int i = 0; i < 100; ++i) {
            if (capture().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
};

// A final newline adds no empty line, and a last line without one is still kept: "a\nb\n" and
// "a\nb" both give a and b.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

TEST(E2eTerminal, MenuKeysAndTheRestoredTerminalUnderTmux) {
    if (std::string(TMUX_BIN).empty()) GTEST_SKIP() << "tmux is not installed";
    temp_dir dir;
    tmux_session t(dir.path);
    // The terminal settings are saved before and after the run for comparison. DONE is echoed
    // last, so once it shows, all three files are complete; the sleep added below keeps the pane
    // open to be read.
    std::string shell_line = "cd " + dir.path + " && stty -a > before.txt; " + PROGRAM_BIN +
                             "; echo status=$? > status.txt; stty -a > after.txt; echo DONE";
    ASSERT_EQ(t.tmux({"new-session", "-d", "-s", "t", "-x", "80", "-y", "25", "sh", "-c",
                      shell_line + "; sleep 30"})
                  .status,
              0);
    ASSERT_TRUE(t.wait_for("(press any key to continue)"));
    t.tmux({"send-keys", "-t", "t", " "});
    ASSERT_TRUE(t.wait_for("SELECT AND ENTER OPTION"));
    std::vector<std::string> rows = lines_of(t.capture());
    ASSERT_GE(rows.size(), 18u);
    // Row indexes count from 0 here, so rows[1] is screen row 2. Only the start of each row is
    // compared.
    EXPECT_EQ(rows[1].substr(0, 53), "                       *          TARNWICK          *");
    EXPECT_EQ(rows[9].substr(0, 48), "                   1        EXPAND ........BASIC");
    EXPECT_EQ(rows[17].substr(0, 34), "           SELECT AND ENTER OPTION");
    // Black on white: ANSI foreground 30 on background 47, from the top left.
    std::string coloured = t.capture(true);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test of how the capture begins.
    EXPECT_EQ(coloured.rfind("\x1b[30m\x1b[47m", 0), 0u) << coloured.substr(0, 40);
    // Caps Lock is on: a lower-case y is typed as Y.
    t.tmux({"send-keys", "-t", "t", "1"});
    ASSERT_TRUE(t.wait_for("PROGRAM LISTING ALSO?"));
    // A lower-case n is refused when it comes through a pipe; typed on a terminal it has to arrive
    // as N and lead to the program name.
    t.tmux({"send-keys", "-t", "t", "n"});
    ASSERT_TRUE(t.wait_for("ENTER THE BASIC PROGRAM NAME"));
    t.tmux({"send-keys", "-t", "t", "PROG", "Enter"});
    ASSERT_TRUE(t.wait_for("WHAT DRIVE IS THE FILE ON"));
    t.tmux({"send-keys", "-t", "t", "Escape"});
    ASSERT_TRUE(t.wait_for("PRESS ENTER TO EXIT PROGRAM"));
    t.tmux({"send-keys", "-t", "t", "Enter"});
    ASSERT_TRUE(t.wait_for("DONE"));
    EXPECT_EQ(read_file(dir.file("status.txt")), "status=0\n");
    EXPECT_EQ(read_file(dir.file("before.txt")), read_file(dir.file("after.txt")));
    // The pane must show the normal screen again, not the alternate one.
    EXPECT_EQ(t.tmux({"display-message", "-p", "-t", "t", "#{alternate_on}"}).out, "0\n");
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
