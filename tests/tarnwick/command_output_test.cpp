// Where a command's -o output lands, by what the name names: a regular file
// or a link to one is replaced whole (the link stays), a device, FIFO or
// socket is written in place and stays what it is, a directory or a dangling
// link is refused; every failure of the final steps is a failure; a partial
// output or a work directory that a killed run left is removed by the next
// run, and a SIGQUIT leaves none behind.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "command_harness.hpp"
#include "live_process.hpp"
#include "platform/fault_injection.hpp"
#include "process.hpp"

namespace {

namespace fs = std::filesystem;

const std::string PROGRAM = "10 PRINT 1:PRINT 2\r\n";
const std::string EXPANDED = "10 PRINT 1\r\n11 PRINT 2\r\n";
const std::string OLD_OUTPUT = "10 PRINT \"OLD\"\r\n";

mode_t type_of(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

// The names in dir, hidden ones included.
std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

run_result expand_to(const temp_dir& dir, const std::string& out) {
    return run_program(PROGRAM_BIN, {"expand", "-o", out, "P.BAS"}, "", dir.path, 20);
}

// A pid that no process has: a child that has ended and been reaped.
pid_t ended_pid() {
    pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

}  // namespace

TEST(CommandOutput, EachKindOfTargetIsReplacedWrittenInPlaceOrRefused) {
    struct target_case {
        const char* name;
        std::function<void(const temp_dir&)> make;
        std::string out;
        int status;
        std::string err;
        mode_t type_after;  // what OUT is afterwards
    };
    auto nothing = [](const temp_dir&) {};
    const target_case CASES[] = {
        {"a new file", nothing, "OUT", 0, "", S_IFREG},
        {"a directory", [](const temp_dir& d) { fs::create_directory(d.file("OUT")); }, "OUT", 2,
         "tarnwick: OUT: Is a directory\n", S_IFDIR},
        {"a directory with a slash", [](const temp_dir& d) { fs::create_directory(d.file("OUT")); },
         "OUT/", 2, "tarnwick: OUT/: Is a directory\n", S_IFDIR},
        {"a slash after a new name", nothing, "OUT/", 2, "tarnwick: OUT/: Is a directory\n", 0},
        {"a dangling link", [](const temp_dir& d) { EXPECT_EQ(symlink("GONE", d.file("OUT").c_str()), 0); },
         "OUT", 2, "tarnwick: OUT: not writing through a dangling symbolic link\n", S_IFLNK},
        {"a FIFO nobody reads", [](const temp_dir& d) { mkfifo(d.file("OUT").c_str(), 0644); },
         "OUT", 2, "tarnwick: OUT: no program is reading the FIFO\n", S_IFIFO},
        {"a socket",
         [](const temp_dir& d) {
             int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::strncpy(address.sun_path, d.file("OUT").c_str(), sizeof address.sun_path - 1);
             bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
             close(fd);
         },
         "OUT", 2, "tarnwick: OUT: No such device or address\n", S_IFSOCK},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.name);
        temp_dir dir;
        write_file(dir.file("P.BAS"), PROGRAM);
        c.make(dir);
        run_result r = expand_to(dir, c.out);
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(type_of(dir.file("OUT")), c.type_after);
        if (c.status == 0) {
            EXPECT_EQ(read_file(dir.file("OUT")), EXPANDED);
        }
        // Nothing else is left: no partial output, no file the link pointed to.
        EXPECT_EQ(names_in(dir.path).size(), c.type_after ? 2u : 1u);
    }
}

TEST(CommandOutput, ALinkKeepsPointingAtTheFileItNamesWhichIsReplacedWithItsPermissions) {
    temp_dir dir;
    write_file(dir.file("P.BAS"), PROGRAM);
    fs::create_directory(dir.file("sub"));
    write_file(dir.file("sub/REAL.BAS"), OLD_OUTPUT);
    chmod(dir.file("sub/REAL.BAS").c_str(), 0640);
    ASSERT_EQ(symlink("sub/REAL.BAS", dir.file("LINK").c_str()), 0);
    ASSERT_EQ(symlink("LINK", dir.file("CHAIN").c_str()), 0);
    run_result r = expand_to(dir, "CHAIN");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(type_of(dir.file("CHAIN")), S_IFLNK);
    EXPECT_EQ(type_of(dir.file("LINK")), S_IFLNK);
    EXPECT_EQ(read_file(dir.file("sub/REAL.BAS")), EXPANDED);
    struct stat info {};
    stat(dir.file("sub/REAL.BAS").c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(names_in(dir.file("sub")), std::vector<std::string>{"REAL.BAS"});
}

TEST(CommandOutput, StandardOutputAndAFifoWithAReaderGetTheBytes) {
    temp_dir dir;
    write_file(dir.file("P.BAS"), PROGRAM);
    run_result r = expand_to(dir, "-");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, EXPANDED);
    EXPECT_FALSE(file_exists(dir.file("-")));

    // The read end is open before the program starts (a FIFO nobody reads is
    // refused at once), and is read once the program has ended: the expansion
    // is far smaller than the FIFO's buffer.
    ASSERT_EQ(mkfifo(dir.file("PIPE").c_str(), 0644), 0);
    int read_end = open(dir.file("PIPE").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(read_end, 0);
    r = expand_to(dir, "PIPE");
    std::string got;
    char block[4096];
    for (ssize_t n; (n = read(read_end, block, sizeof block)) > 0;) got.append(block, n);
    close(read_end);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(got, EXPANDED);
    EXPECT_EQ(type_of(dir.file("PIPE")), S_IFIFO);
}

TEST(CommandOutput, ADeviceNodeIsWrittenInPlaceNeverReplaced) {
    temp_dir dir;
    write_file(dir.file("P.BAS"), PROGRAM);
    // The nodes of /dev/null and /dev/full, made here.
    if (mknod(dir.file("NULL").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "mknod needs root: " << std::strerror(errno);
    ASSERT_EQ(mknod(dir.file("FULL").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    run_result r = expand_to(dir, "NULL");
    EXPECT_EQ(r.status, 0) << r.err;
    r = expand_to(dir, "FULL");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tarnwick: FULL: No space left on device\n");
    EXPECT_EQ(type_of(dir.file("NULL")), S_IFCHR);
    EXPECT_EQ(type_of(dir.file("FULL")), S_IFCHR);
    EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"FULL", "NULL", "P.BAS"}));
}

namespace {

int failing_step = 0;
int steps_seen = 0;
int failing_errno = 0;

int fail_output_step(fault_site site, size_t&) {
    return site == FAULT_OUTPUT_STEP && ++steps_seen == failing_step ? failing_errno : 0;
}

}  // namespace

TEST(CommandOutput, AFailedChmodCloseOrRenameIsAFailureAndLeavesTheOldOutput) {
    // The steps after the copy, in their order: chmod, close, rename.
    const std::pair<int, int> STEPS[] = {{1, EPERM}, {2, EDQUOT}, {3, EXDEV}};
    for (auto [step, host_errno] : STEPS) {
        SCOPED_TRACE(step);
        temp_dir dir;
        write_file(dir.file("P.BAS"), PROGRAM);
        write_file(dir.file("OUT.BAS"), OLD_OUTPUT);
        failing_step = step;
        failing_errno = host_errno;
        steps_seen = 0;
        set_fault_hook(fail_output_step);
        command_result r;
        {
            working_directory here(dir.path);
            r = run_in_process({"expand", "-o", "OUT.BAS", "P.BAS"});
        }
        set_fault_hook(nullptr);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "tarnwick: OUT.BAS: " + std::string(std::strerror(host_errno)) + "\n");
        EXPECT_EQ(read_file(dir.file("OUT.BAS")), OLD_OUTPUT);
        EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"OUT.BAS", "P.BAS"}));
    }
}

TEST(CommandOutput, TheNextRunRemovesWhatAKilledRunOfTheSameUserLeft) {
    temp_dir dir;
    write_file(dir.file("P.BAS"), PROGRAM);
    const std::string dead = std::to_string(ended_pid());
    const std::string alive = std::to_string(getpid());
    // Partial outputs beside OUT: a killed run's, a live run's, and files that
    // only look alike.
    const std::string killed_partial = ".OUT.tarnwick-" + dead + "-Ab12Cd";
    const std::vector<std::string> kept = {".OUT.tarnwick-" + alive + "-Ab12Cd",
                                           ".OUT.tarnwick-" + dead + "-toolong", ".OUT.Ab12Cd",
                                           "P.BAS"};
    for (const auto& name : kept) write_file(dir.file(name), "x");
    write_file(dir.file(killed_partial), "partial");
    // Work directories in the temporary folder, as killed runs leave them.
    const std::string killed_work = std::string(P_tmpdir) + "/tarnwick-" + dead + "-Ab12Cd";
    const std::string live_work = std::string(P_tmpdir) + "/tarnwick-" + alive + "-Ab12Cd";
    for (const auto& work : {killed_work, live_work}) {
        fs::create_directory(work);
        write_file(work + "/TEMPFILE.BAS", PROGRAM);
    }
    run_result r = expand_to(dir, "OUT");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(file_exists(dir.file(killed_partial)));
    for (const auto& name : kept) EXPECT_TRUE(file_exists(dir.file(name))) << name;
    EXPECT_FALSE(file_exists(killed_work));
    EXPECT_TRUE(file_exists(live_work + "/TEMPFILE.BAS"));
    fs::remove_all(live_work);
}

TEST(CommandOutput, SigquitRemovesTheWorkDirectoryAsSigtermDoes) {
    temp_dir dir;
    std::string program;
    for (int n = 1; n <= 20000; ++n) program += std::to_string(n) + " GOTO 1\r\n";
    write_file(dir.file("BIG.BAS"), program);
    // The run stops in its delivery to a FIFO whose reader reads nothing, its
    // work directory still there, until the signal comes.
    ASSERT_EQ(mkfifo(dir.file("PIPE").c_str(), 0644), 0);
    int reader = open(dir.file("PIPE").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // The signal's core dump is not wanted here.
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    for (int signal_number : {SIGQUIT, SIGTERM}) {
        SCOPED_TRACE(signal_number);
        live_program p;
        ASSERT_TRUE(start_live(p, PROGRAM_BIN, {"lines", "-o", "PIPE", "BIG"}, dir.path));
        const std::string work_prefix = "tarnwick-" + std::to_string(p.pid) + "-";
        auto work_directory_there = [&] {
            for (const auto& entry : fs::directory_iterator(P_tmpdir))
                if (entry.path().filename().string().rfind(work_prefix, 0) == 0) return true;
            return false;
        };
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!work_directory_there() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(work_directory_there());
        kill(p.pid, signal_number);
        run_result r = finish_live(p, "");
        EXPECT_EQ(r.status, 128 + signal_number);
        EXPECT_FALSE(work_directory_there());
        // What the pipe holds is thrown away for the next run.
        char drain[65536];
        while (read(reader, drain, sizeof drain) > 0) {
        }
    }
    close(reader);
    EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"BIG.BAS", "PIPE"}));
}
