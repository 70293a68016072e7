// What the commands say when they fail: the host's reason as it is (a name
// too long is not a missing file), what is not a regular file refused with
// its kind and at once, a program another run is writing refused, names that hold unprintable bytes escaped as `ls -b`
// does, and an error in the rest of a line too long to be read at once named
// by the line where it stands.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "process.hpp"

namespace {

const std::string PROGRAM = "10 PRINT 1\r\n";

run_result tarnwick(const temp_dir& dir, const std::vector<std::string>& args) {
    return run_program(PROGRAM_BIN, args, "", dir.path, 20);
}

}  // namespace

TEST(CommandMessages, AFileThatCannotBeReadIsNamedWithTheHostsReason) {
    temp_dir dir;
    write_file(dir.file("P.BAS"), PROGRAM);
    mkfifo(dir.file("FIFO").c_str(), 0644);
    mkdir(dir.file("D").c_str(), 0755);
    // An existing file, named by a path longer than the host takes.
    std::string long_path;
    while (long_path.size() < 5000) long_path += "./";
    struct message_case {
        std::vector<std::string> args;
        std::string err;
    };
    const message_case CASES[] = {
        {{"expand", long_path + "P.BAS"}, "tarnwick: " + long_path + "P.BAS: File name too long\n"},
        {{"expand", "/dev/zero"}, "tarnwick: /dev/zero: not a regular file: a character device\n"},
        {{"lines", "FIFO"}, "tarnwick: FIFO: not a regular file: a FIFO\n"},
        {{"expand", "D"}, "tarnwick: D: Is a directory\n"},
        {{"expand", "A\nB\t\xe9\\"}, "tarnwick: A\\nB\\t\\351\\\\: No such file or directory\n"},
        {{"expand", "-o", "OUT\n", "D"}, "tarnwick: D: Is a directory\n"},
        {{"expand", "-o", "NO\x01WHERE/OUT", "P"},
         "tarnwick: NO\\001WHERE/OUT: No such file or directory\n"},
    };
    for (const auto& c : CASES) {
        run_result r = tarnwick(dir, c.args);
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.err);
    }
}

TEST(CommandMessages, AnErrorInTheRestOfALongLineNamesTheLineWhereItStands) {
    temp_dir dir;
    // The rest of line 20, past the 255 characters read at once, starts with
    // digits that are no line of the program.
    write_file(dir.file("NUMBER.BAS"), "10 PRINT 1\r\n20 REM " + std::string(248, 'X') + "65530 A\r\n");
    write_file(dir.file("ORDER.BAS"), "10 PRINT " + [] {
        std::string items;
        for (int i = 0; i < 140; ++i) items += "1;";
        return items;
    }() + "\r\n20 END\r\n");
    write_file(dir.file("A\nB.BAS"), "10 PRINT 1\r\n10 PRINT 2\r\n");
    struct line_case {
        std::vector<std::string> args;
        std::string err;
    };
    const line_case CASES[] = {
        {{"expand", "NUMBER"},
         "NUMBER.BAS:2: line 20: error 1: INVALID OR MISSING LINE NUMBER OR BINARY FILE USED AS INPUT\n"},
        {{"expand", "ORDER"},
         "ORDER.BAS:1: line 10: error 5: CURRENT LINE NUMBER NOT GREATER THAN PREVIOUS LINE NUMBER\n"},
        {{"expand", "A\nB"},
         "A\\nB.BAS:2: line 10: error 5: CURRENT LINE NUMBER NOT GREATER THAN PREVIOUS LINE NUMBER\n"},
    };
    for (const auto& c : CASES) {
        run_result r = tarnwick(dir, c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.err);
    }
}

TEST(CommandMessages, AProgramAnotherRunIsWritingIsRefused) {
    temp_dir dir;
    write_file(dir.file("TEMPFILE.BAS"), PROGRAM);
    // This process writes it, as a menu run writing its TEMPFILE.BAS does.
    int fd = open(dir.file("TEMPFILE.BAS").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(fd, F_SETLK, &lock), 0);
    run_result r = tarnwick(dir, {"expand", "TEMPFILE"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tarnwick: TEMPFILE.BAS: in use by another run\n");
    close(fd);
    r = tarnwick(dir, {"expand", "TEMPFILE"});
    EXPECT_EQ(r.status, 0) << r.err;
}
