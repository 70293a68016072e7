// Whole translations in-process: every end of a run comes back as an exit code.
#include <gtest/gtest.h>

#include <filesystem>

#include "harness.hpp"

namespace {

// Runs the whole translator in-process on a temporary drive C: and checks exit codes, console
// messages and output bytes. The runs made through translate_in get a fresh run_state each, so a
// failed run can be followed by a good one. The last test builds its own run_state, because
// translate_in does not hand back the parsed switches.
TEST(Driver, StopsComeBackAsExitCodes) {
    temp_dir dir;
    translation t = translate_in(dir, "MISSING");
    EXPECT_EQ(t.exit_code, 2);
    EXPECT_NE(t.console.find("C:MISSING.SBL open error\n"), std::string::npos);
    // The next run in the same process starts afresh.
    write_file(dir.file("PROG.SBL"), "X=1\r\n");
    t = translate_in(dir, "PROG;");
    EXPECT_EQ(t.exit_code, 0);
    // The header takes 5 and 10, so the one source line gets 15 and END gets 20.
    EXPECT_EQ(read_file(dir.file("PROG.BAS")),
              header_lines() + numbered(15, "X=1") + numbered(20, "END") + "\x1a");
}

TEST(Driver, StreamModeGivesTheSameOutput) {
    temp_dir dir;
    std::string source;
    for (int i = 0; i < 3000; ++i) source += "PRINT " + std::to_string(i) + "\r\n";
    write_file(dir.file("PROG.SBL"), source);
    ASSERT_EQ(translate_in(dir, "PROG,BLOCK;").exit_code, 0);
    // The callback lowers the memory figure before translation starts, so only this second run is
    // short of memory.
    translation t = translate_in(dir, "PROG,STREAM;", "",
                                 [](run_state& run) { run.memory_available = 1000; });
    EXPECT_EQ(t.exit_code, 0);
    // Without this check, two fully buffered runs would also compare equal.
    EXPECT_NE(t.console.find("Insufficient Memory for Full I/O Buffering\n"), std::string::npos);
    EXPECT_EQ(read_file(dir.file("STREAM.BAS")), read_file(dir.file("BLOCK.BAS")));
}

TEST(Driver, StreamModeCreateFailureIsAnOpenError) {
    temp_dir dir;
    write_file(dir.file("PROG.SBL"), "X=1\r\n");
    // A directory already holding the output's name makes creating the file fail.
    std::filesystem::create_directory(dir.file("OUT.BAS"));
    translation t = translate_in(dir, "PROG,OUT;", "",
                                 [](run_state& run) { run.memory_available = 1000; });
    EXPECT_EQ(t.exit_code, 2);
    EXPECT_NE(t.console.find("C:OUT.BAS open error\n"), std::string::npos);
}

TEST(Driver, IncludeSwitchSetsTheIncludeDirectory) {
    temp_dir dir;
    write_file(dir.file("PROG.SBL"), "");
    auto run = std::make_unique<run_state>();
    host_reset_drives(dir.path);
    std::string console;
    console_use_memory(&console, "");
    EXPECT_EQ(translate_program(*run, "prog/i:c:\\lib/b,out;"), 0);
    console_use_host();
    // The lower-case path comes back in upper case and stops before /b.
    EXPECT_STREQ(run->include_directory, "C:\\LIB");
    EXPECT_TRUE(run->switch_b);
    EXPECT_FALSE(run->switch_n);
    EXPECT_STREQ(run->output_name, "C:OUT.BAS");
}

}  // namespace
