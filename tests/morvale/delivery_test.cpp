// How the built program delivers its output and map: whole at the end of the
// run or not at all. A stopped run (a signal at the question, Ctrl-C on a
// terminal) and a failed last step leave the files of an earlier run as they
// were and no temporary file; a file of the run named twice is refused before
// anything is written; a symbolic link, a device and a FIFO keep what they are.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "harness.hpp"
#include "live_process.hpp"
#include "tmux_session.hpp"

namespace {

constexpr size_t npos = std::string::npos;
const std::string QUESTION_SOURCE = crlf_lines({"X=1", "ELSE]", "Y=2"});
const char EARLIER_OUTPUT[] = "earlier output\r\n";
const char EARLIER_MAP[] = "earlier map\r\n";
const std::string TRANSLATION = program({"X=1", "Y=2"});

void write_earlier_files(const temp_dir& dir) {
    write_file(dir.file("PROG.SBL"), QUESTION_SOURCE);
    write_file(dir.file("OUT.BAS"), EARLIER_OUTPUT);
    write_file(dir.file("OUT.XMP"), EARLIER_MAP);
}

void expect_earlier_files(const temp_dir& dir, const std::string& what) {
    EXPECT_EQ(read_file(dir.file("OUT.BAS")), EARLIER_OUTPUT) << what;
    EXPECT_EQ(read_file(dir.file("OUT.XMP")), EARLIER_MAP) << what;
    EXPECT_EQ(files_in(dir), (std::set<std::string>{"PROG.SBL", "OUT.BAS", "OUT.XMP"})) << what;
}

// A signal while the question waits for its key ends the run by that signal,
// with nothing of the run delivered.
TEST(Delivery, SignalAtTheQuestionLeavesTheEarlierFiles) {
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        std::string what = strsignal(signal_number);
        temp_dir dir;
        write_earlier_files(dir);
        live_program morvale;
        ASSERT_TRUE(start_live(morvale, PROGRAM_BIN, {"PROG,OUT,OUT"}, dir.path));
        ASSERT_TRUE(wait_for_output(morvale, "continue?")) << what;
        kill(morvale.pid, signal_number);
        int status = 0;
        waitpid(morvale.pid, &status, 0);
        morvale.pid = -1;
        EXPECT_TRUE(WIFSIGNALED(status)) << what;
        EXPECT_EQ(WTERMSIG(status), signal_number) << what;
        std::filesystem::remove(dir.file("core"));
        expect_earlier_files(dir, what);
    }
}

// Ctrl-C at the question on a terminal: the terminal is as it was (canonical
// input, echo) and nothing of the run is delivered.
TEST(Delivery, CtrlCAtTheQuestionOnATerminal) {
    if (std::string(TMUX_BIN).empty()) GTEST_SKIP() << "tmux is not installed";
    temp_dir dir;
    write_earlier_files(dir);
    tmux_session t(dir.path);
    ASSERT_TRUE(t.start("trap : INT; cd " + dir.path + " && " + PROGRAM_BIN +
                        " 'PROG,OUT,OUT'; echo status $?; stty -a > stty.txt; echo DONE"));
    ASSERT_TRUE(t.wait_for("Unmatched ELSE] in line 2 continue?"));
    t.keys({"C-c"});
    ASSERT_TRUE(t.wait_for("DONE"));
    EXPECT_NE(t.capture().find("status 130"), npos) << t.capture();
    std::string stty = read_file(dir.file("stty.txt"));
    EXPECT_NE(stty.find(" icanon"), npos) << stty;
    EXPECT_NE(stty.find(" echo "), npos) << stty;
    std::filesystem::remove(dir.file("stty.txt"));
    std::filesystem::remove(dir.file("tmux.sock"));
    expect_earlier_files(dir, "Ctrl-C");
}

// The last step fails for real: while the question waits, the output's name
// has become a directory, so that the rename cannot put the output there.
TEST(Delivery, FailedRenameIsAFailureWithItsReason) {
    temp_dir dir;
    write_earlier_files(dir);
    live_program morvale;
    ASSERT_TRUE(start_live(morvale, PROGRAM_BIN, {"PROG,OUT,OUT"}, dir.path));
    ASSERT_TRUE(wait_for_output(morvale, "continue?"));
    std::filesystem::remove(dir.file("OUT.BAS"));
    std::filesystem::create_directory(dir.file("OUT.BAS"));
    run_result r = finish_live(morvale, "y");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("\r\nC:OUT.BAS create error\n"), npos) << r.out;
    EXPECT_EQ(r.err, "morvale: OUT.BAS: Is a directory\n");
    EXPECT_EQ(read_file(dir.file("OUT.XMP")), EARLIER_MAP);  // the map comes after the output
    EXPECT_EQ(files_in(dir), (std::set<std::string>{"PROG.SBL", "OUT.BAS", "OUT.XMP"}));
}

// A source or include that is also the output or the map, and an output that
// is also the map, however named: refused before anything is written.
TEST(Delivery, FileOfTheRunNamedAgainIsRefused) {
    struct refusal {
        const char* argument;
        const char* console;
        const char* reason;
    };
    const refusal cases[] = {
        {"PROG/B,LIB.INC;", "C:LIB.INC open error\n", "morvale: LIB.INC: Is written by this run\n"},
        {"PROG/B,LIB.INC", "C:LIB.INC create error\n",
         "morvale: LIB.INC: Is written by this run\n"},
        {"PROG/B,OUT,LIB.INC", "C:LIB.INC open error\n",
         "morvale: LIB.INC: Is written by this run\n"},
        {"PROG/B,OUT,PROG.SBL", "C:PROG.SBL create error\n",
         "morvale: PROG.SBL: Is read by this run\n"},
        {"PROG/B,OUT,SOURCE.LNK", "C:SOURCE.LNK create error\n",
         "morvale: SOURCE.LNK: Is read by this run\n"},
        {"PROG/B,X.BAS,X.BAS", "C:X.BAS create error\n",
         "morvale: X.BAS: Is written by this run\n"},
        {"PROG/B,NEW.BAS,NEW.BAS", "C:NEW.BAS create error\n",
         "morvale: NEW.BAS: Is written by this run\n"},
        {"PROG/B,X,LIB.LNK", "C:LIB.INC open error\n",
         "morvale: LIB.INC: Is written by this run\n"},
    };
    for (const refusal& c : cases) {
        temp_dir dir;
        write_file(dir.file("PROG.SBL"), "PRINT 1\r\nINCLUDE LIB]\r\nPRINT 2\r\n");
        write_file(dir.file("LIB.INC"), "PRINT 3\r\n");
        write_file(dir.file("X.BAS"), "earlier\r\n");
        std::filesystem::create_symlink("PROG.SBL", dir.file("SOURCE.LNK"));
        std::filesystem::create_symlink("LIB.INC", dir.file("LIB.LNK"));
        std::set<std::string> before = files_in(dir);
        run_result r = run_program(PROGRAM_BIN, {c.argument}, "", dir.path);
        EXPECT_EQ(r.status, 2) << c.argument;
        EXPECT_NE(r.out.find(c.console), npos) << c.argument << r.out;
        EXPECT_EQ(r.err, c.reason) << c.argument;
        EXPECT_EQ(files_in(dir), before) << c.argument;
        EXPECT_EQ(read_file(dir.file("PROG.SBL")), "PRINT 1\r\nINCLUDE LIB]\r\nPRINT 2\r\n")
            << c.argument;
        EXPECT_EQ(read_file(dir.file("LIB.INC")), "PRINT 3\r\n") << c.argument;
        EXPECT_EQ(read_file(dir.file("X.BAS")), "earlier\r\n") << c.argument;
    }
}

bool is_link(const std::string& path) {
    return std::filesystem::is_symlink(std::filesystem::symlink_status(path));
}

// A link to a regular file, or one to a name not there yet: the file the link
// names gets the output; the link stays a link. A replaced file keeps its
// permissions.
TEST(Delivery, SymbolicLinkNamesTheFileWritten) {
    temp_dir dir;
    write_file(dir.file("PROG.SBL"), "X=1\r\nY=2\r\n");
    std::filesystem::create_directory(dir.file("real"));
    write_file(dir.file("real/TARGET.BAS"), EARLIER_OUTPUT);
    chmod(dir.file("real/TARGET.BAS").c_str(), 0640);
    std::filesystem::create_symlink("real/TARGET.BAS", dir.file("OUT.BAS"));
    std::filesystem::create_symlink("real/NEW.XMP", dir.file("OUT.XMP"));
    run_result r = run_program(PROGRAM_BIN, {"PROG,OUT,OUT"}, "", dir.path);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(is_link(dir.file("OUT.BAS")));
    EXPECT_TRUE(is_link(dir.file("OUT.XMP")));
    EXPECT_EQ(read_file(dir.file("real/TARGET.BAS")), TRANSLATION);
    EXPECT_EQ(read_file(dir.file("real/NEW.XMP")), map_file(""));
    struct stat st;
    ASSERT_EQ(stat(dir.file("real/TARGET.BAS").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(files_in(dir), (std::set<std::string>{"PROG.SBL", "OUT.BAS", "OUT.XMP", "real"}));
}

// A FIFO with a reader gets the whole output once the run is complete, and
// stays a FIFO.
TEST(Delivery, FifoWithAReaderGetsTheOutput) {
    temp_dir dir;
    write_file(dir.file("PROG.SBL"), "X=1\r\nY=2\r\n");
    ASSERT_EQ(mkfifo(dir.file("OUT.BAS").c_str(), 0600), 0);
    int reader = open(dir.file("OUT.BAS").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    run_result r = run_program(PROGRAM_BIN, {"PROG,OUT;"}, "", dir.path, 20);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    std::string got;
    char block[4096];
    for (ssize_t n; (n = read(reader, block, sizeof block)) > 0;)
        got.append(block, static_cast<size_t>(n));
    close(reader);
    EXPECT_EQ(got, TRANSLATION);
    struct stat st;
    ASSERT_EQ(lstat(dir.file("OUT.BAS").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Device nodes (made only where the tests may make them): written in place,
// never replaced; a device that refuses the bytes is a failure.
TEST(Delivery, DeviceIsWrittenInPlace) {
    struct device_case {
        unsigned minor;  // of the memory devices: 3 null, 7 full
        int status;
        const char* reason;
    };
    for (const device_case& c :
         {device_case{3, 0, ""},
          device_case{7, 2, "morvale: OUT.BAS: No space left on device\n"}}) {
        temp_dir dir;
        write_file(dir.file("PROG.SBL"), "X=1\r\n");
        if (mknod(dir.file("OUT.BAS").c_str(), S_IFCHR | 0666, makedev(1, c.minor)) != 0)
            GTEST_SKIP() << "no device node can be made here: " << std::strerror(errno);
        run_result r = run_program(PROGRAM_BIN, {"PROG,OUT;"}, "", dir.path, 20);
        EXPECT_EQ(r.status, c.status) << c.minor;
        EXPECT_EQ(r.err, c.reason) << c.minor;
        struct stat st;
        ASSERT_EQ(lstat(dir.file("OUT.BAS").c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << c.minor;
        EXPECT_EQ(files_in(dir), (std::set<std::string>{"PROG.SBL", "OUT.BAS"})) << c.minor;
    }
}

TEST(Delivery, MapThatIsADirectoryIsRefused) {
    temp_dir dir;
    write_file(dir.file("PROG.SBL"), "X=1\r\n");
    std::filesystem::create_directory(dir.file("MAP.XMP"));
    run_result r = run_program(PROGRAM_BIN, {"PROG,OUT,MAP"}, "", dir.path);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("C:MAP.XMP create error\n"), npos);
    EXPECT_EQ(r.err, "morvale: MAP.XMP: Is a directory\n");
    EXPECT_EQ(files_in(dir), (std::set<std::string>{"PROG.SBL", "MAP.XMP"}));
}

}  // namespace
