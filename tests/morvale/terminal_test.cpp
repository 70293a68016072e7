// morvale's diagnostic question on a real terminal (tmux): questions asked one
// after another all stay readable, and with the output sent to a file the
// question still reaches the person at the keyboard.
#include <gtest/gtest.h>

#include "harness.hpp"
#include "tmux_session.hpp"

namespace {

const std::string TWO_ERRORS = crlf_lines({"X=1", "ELSE]", "Y=2", "IFEND]", "Z=3"});

TEST(Terminal, QuestionsAskedOneAfterAnotherAllStayReadable) {
    if (std::string(TMUX_BIN).empty()) GTEST_SKIP() << "tmux is not installed";
    temp_dir dir;
    write_file(dir.file("PROG.SBL"), TWO_ERRORS);
    tmux_session t(dir.path);
    ASSERT_TRUE(t.start("cd " + dir.path + " && " + PROGRAM_BIN + " 'PROG,OUT;'; echo DONE"));
    ASSERT_TRUE(t.wait_for("Unmatched ELSE] in line 2 continue?"));
    t.keys({"y"});
    ASSERT_TRUE(t.wait_for("Unmatched IFEND] in line 4 continue?"));
    t.keys({"y"});
    ASSERT_TRUE(t.wait_for("DONE"));
    std::string pane = t.capture();
    // Each answered question is kept below the trace letters, and the shell's
    // line starts a line of its own.
    EXPECT_NE(pane.find("\nUnmatched ELSE] in line 2\n"), std::string::npos) << pane;
    EXPECT_NE(pane.find("\nUnmatched IFEND] in line 4\n"), std::string::npos) << pane;
    EXPECT_NE(pane.find("\nDONE"), std::string::npos) << pane;
}

TEST(Terminal, WithTheOutputInAFileTheQuestionGoesToStandardError) {
    if (std::string(TMUX_BIN).empty()) GTEST_SKIP() << "tmux is not installed";
    temp_dir dir;
    write_file(dir.file("PROG.SBL"), TWO_ERRORS);
    tmux_session t(dir.path);
    ASSERT_TRUE(t.start("cd " + dir.path + " && " + PROGRAM_BIN + " 'PROG,OUT;' > console.txt; echo DONE"));
    ASSERT_TRUE(t.wait_for("Unmatched ELSE] in line 2 continue?")) << t.capture();
    t.keys({"n"});
    ASSERT_TRUE(t.wait_for("DONE"));
    EXPECT_EQ(t.capture().find("IFEND"), std::string::npos);  // N stopped the run
    std::string console = read_file(dir.file("console.txt"));
    EXPECT_EQ(console.find("continue?"), std::string::npos) << console;
    EXPECT_NE(read_file(dir.file("OUT.BAS")).find("END\r\n\x1a"), std::string::npos);  // N completes the run
}

}  // namespace
