// Faults of the host met by the built program: a work or printer file that is
// the program being read, a file-size limit, closed standard files, a printer
// FIFO without a reader or whose reader goes away, a screen whose reader goes
// away, and a stop and continue on a terminal. Each run must show its message,
// end with the right status and leave every file written before intact.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "live_process.hpp"
#include "tarnwick_harness.hpp"

namespace {

const std::string PROGRAM = "10 PRINT \"HELLO\":GOTO 30\r\n20 END\r\n30 GOTO 20\r\n";

const frame& last_before_end(const std::vector<frame>& frames) { return frames[frames.size() - 2]; }

bool any_row_is(const std::vector<frame>& frames, int row, const std::string& text) {
    for (const auto& f : frames)
        if (row_of(f, row) == text) return true;
    return false;
}

// Runs the program in dir with keys from a file and its output and error
// written to files beside it; prepare runs in the child just before the program
// starts (to close or replace a standard file). The signals start as a shell
// leaves them.
template <typename Prepare>
run_result run_prepared(const temp_dir& dir, const std::vector<std::string>& args,
                        const std::string& keys, Prepare prepare) {
    temp_dir io;
    write_file(io.file("keys"), keys);
    run_result result;
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGPIPE, SIG_DFL);
        signal(SIGXFSZ, SIG_DFL);
        int in = open(io.file("keys").c_str(), O_RDONLY);
        int out = open(io.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(io.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || chdir(dir.path.c_str()) != 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        for (int fd : {in, out, err}) close(fd);
        prepare();
        std::vector<char*> argv{const_cast<char*>(PROGRAM_BIN)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(PROGRAM_BIN, argv.data());
        _exit(127);
    }
    int status = 0;
    for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; ++waited) {
        if (waited == 3000) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            result.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = read_file(io.file("out"));
    result.err = read_file(io.file("err"));
    return result;
}

}  // namespace

TEST(E2eFaults, AWorkOrPrinterFileThatIsTheProgramIsRefusedAndNothingIsTruncated) {
    struct same_file_case {
        const char* name;
        std::string program_file;  // the program in the working directory
        std::string keys;
        std::vector<std::string> args;
        std::string message;  // on row 25, or a whole row of the dialogue
    };
    const same_file_case cases[] = {
        {"expanding TEMPFILE", "TEMPFILE.BAS", " 1NTEMPFILE\r\r\r\x1b\r", {},
         "EXPANDING PROGRAM FILE OPEN ON TEMPFILE.BAS FAILED. FILE ALREADY OPEN"},
        {"compressing TEMPFILE", "tempfile.bas", " 5NNTEMPFILE\r\r\r\x1b\r", {},
         "COMPRESSING PROGRAM FILE OPEN ON TEMPFILE.BAS FAILED. FILE ALREADY OPEN"},
        {"compressing TEMPCOMP", "TEMPCOMP.BAS", " 5NNTEMPCOMP\r\r\r\r\x1b\r", {},
         "COMPRESSING PROGRAM FILE OPEN ON TEMPCOMP.BAS FAILED. FILE ALREADY OPEN"},
        {"printer for the report", "PROG.BAS", " 2PROG\r\r\r\r", {"--printer=PROG.BAS"},
         "BASIC ERROR :  55  AT LINE NO. :  1"},
        {"printer for the listing", "PROG.BAS", " 1YPROG\r\r\r\r", {"--printer=./PROG.BAS"},
         "BASIC ERROR :  55  AT LINE NO. :  1"},
    };
    for (const auto& c : cases) {
        temp_dir dir;
        write_file(dir.file(c.program_file), PROGRAM);
        run_result r = run_tarnwick(c.keys, dir.path, c.args);
        EXPECT_EQ(r.status, 0) << c.name;
        auto frames = transcript_frames(r.out);
        ASSERT_GE(frames.size(), 2u) << c.name;
        EXPECT_TRUE(any_row_is(frames, 25, c.message) || frames_with(frames, c.message) > 0)
            << c.name << "\n" << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
        EXPECT_TRUE(frame_has(last_before_end(frames), "PRESS ENTER TO EXIT PROGRAM")) << c.name;
        EXPECT_EQ(read_file(dir.file(c.program_file)), PROGRAM) << c.name;
    }
}

TEST(E2eFaults, ALinkToTheProgramUnderTheWorkFileNameIsTheSameFile) {
    temp_dir dir, b;
    write_file(b.file("PROG.BAS"), PROGRAM);
    ASSERT_EQ(link(b.file("PROG.BAS").c_str(), b.file("TEMPFILE.BAS").c_str()), 0);
    // The work file on B: is refused; on the default drive it is written.
    run_result r = run_tarnwick(" 1NPROG\rBBX\r\r", dir.path, {"--drive=B:" + b.path});
    EXPECT_EQ(r.status, 0);
    auto frames = transcript_frames(r.out);
    EXPECT_TRUE(any_row_is(frames, 25,
                           "EXPANDING PROGRAM FILE OPEN ON TEMPFILE.BAS FAILED. FILE ALREADY OPEN"));
    EXPECT_TRUE(frame_has(last_before_end(frames), "PROG.BAS SUCCESSFULLY PROCESSED..."));
    EXPECT_EQ(read_file(b.file("PROG.BAS")), PROGRAM);
    EXPECT_EQ(read_file(dir.file("TEMPFILE.BAS")),
              "10 PRINT \"HELLO\"\r\n11 GOTO 30\r\n20 END\r\n30 GOTO 20\r\n");
}

TEST(E2eFaults, ClosedStandardFilesAreNoFileOfTheRun) {
    temp_dir dir;
    write_file(dir.file("PROG.BAS"), PROGRAM);
    // Standard output closed: the printer file gets the report and no screen.
    run_result r = run_prepared(dir, {}, " 2PROG\r\r\r\r", [] { close(1); });
    EXPECT_EQ(r.status, 0) << r.err;
    std::string printed = read_file(dir.file("LPT1.PRN"));
    EXPECT_EQ(printed.substr(0, 3), "\x0f\r\n");
    EXPECT_EQ(printed.find("\f\n"), std::string::npos);
    EXPECT_EQ(printed.find("SELECT AND ENTER OPTION"), std::string::npos);
    EXPECT_EQ(read_file(dir.file("PROG.BAS")), PROGRAM);
    // Standard input closed: no key to be read, so the run ends at once.
    r = run_prepared(dir, {}, "", [] { close(0); });
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tarnwick: keyboard input ended\n");
    // Standard error closed: an expand run as usual.
    r = run_prepared(dir, {}, " 1NPROG\r\r\r\r", [] { close(2); });
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(frame_has(last_before_end(transcript_frames(r.out)), "SUCCESSFULLY PROCESSED"));
    EXPECT_EQ(read_file(dir.file("PROG.BAS")), PROGRAM);
}

TEST(E2eFaults, AFileSizeLimitIsAFullDiskAndTheFileEndsWithAWholeLine) {
    temp_dir dir;
    const long_program program = four_thousand_lines();
    write_file(dir.file("PROG.BAS"), program.text);
    // 40,000 bytes at most, the signal of a too-large file left as it is: the
    // second block of the expansion stops part way.
    run_result r = run_prepared(dir, {}, " 1NPROG\r\r\r\x1b\r", [] {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 40000;
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(r.status, 0);
    auto frames = transcript_frames(r.out);
    EXPECT_TRUE(any_row_is(frames, 25, "EXPANDED PROGRAM WRITE FAILED. DISK FULL"));
    EXPECT_TRUE(frame_has(last_before_end(frames), "PRESS ENTER TO EXIT PROGRAM"));
    std::string kept = read_file(dir.file("TEMPFILE.BAS"));
    ASSERT_GE(kept.size(), 30000u);
    EXPECT_LT(kept.size(), 40000u);
    EXPECT_EQ(kept.substr(kept.size() - 2), "\r\n");
    EXPECT_EQ(program.expanded.compare(0, kept.size(), kept), 0);
    EXPECT_EQ(read_file(dir.file("PROG.BAS")), program.text);
}

TEST(E2eFaults, APrinterFifoWithoutAReaderIsNotReadyAndNeverBlocks) {
    temp_dir dir;
    write_file(dir.file("PROG.BAS"), PROGRAM);
    ASSERT_EQ(mkfifo(dir.file("PRINTER").c_str(), 0644), 0);
    // The preparing line of option 2 meets the dialogue; Esc ends the run.
    run_result r = run_prepared(dir, {"--printer=PRINTER"}, " 2\x1b\r", [] {});
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0);
    auto frames = transcript_frames(r.out);
    ASSERT_GE(frames.size(), 3u);
    EXPECT_TRUE(frame_has(frames[frames.size() - 3], "PRINTER NOT READY OR OUT OF PAPER"));
    EXPECT_TRUE(frame_has(last_before_end(frames), "PRESS ENTER TO EXIT PROGRAM"));
    // A FIFO named as the program or the work file is refused.
    ASSERT_EQ(mkfifo(dir.file("TEMPFILE.BAS").c_str(), 0644), 0);
    r = run_prepared(dir, {}, " 1NPROG\r\r\r\x1b\r", [] {});
    EXPECT_FALSE(r.timed_out);
    EXPECT_TRUE(any_row_is(transcript_frames(r.out), 25,
                           "EXPANDING PROGRAM FILE OPEN ON TEMPFILE.BAS FAILED. DISK NOT READY"));
    r = run_prepared(dir, {}, " 1NTEMPFILE\r\r\x1b\r", [] {});
    EXPECT_FALSE(r.timed_out);
    EXPECT_TRUE(frames_with(transcript_frames(r.out), "** ERROR  53  ACCESSING TEMPFILE.BAS"));
}

TEST(E2eFaults, APrinterPipeWhoseReaderGoesIsADeviceError) {
    temp_dir dir;
    write_file(dir.file("PROG.BAS"), PROGRAM);
    ASSERT_EQ(mkfifo(dir.file("PRINTER").c_str(), 0644), 0);
    int reader = open(dir.file("PRINTER").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    signal(SIGPIPE, SIG_DFL);  // the program starts with the signal as a shell leaves it
    live_program program;
    ASSERT_TRUE(start_live(program, PROGRAM_BIN, {"--printer=PRINTER"}, dir.path));
    send_input(program, " 2");
    ASSERT_TRUE(wait_for_output(program, "PROGRAM NAME :"));
    // The printer got condensed print before the prompt; then the reader goes.
    std::string got;
    for (int i = 0; i < 500 && got.size() < 3; ++i) {
        char bytes[16];
        ssize_t n = read(reader, bytes, sizeof bytes);
        if (n > 0) got.append(bytes, static_cast<size_t>(n));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    close(reader);
    EXPECT_EQ(got, "\x0f\r\n");
    run_result r = finish_live(program, "PROG\r\r\r\r");
    EXPECT_EQ(r.status, 0) << r.err;
    auto frames = transcript_frames(program.out);
    ASSERT_GE(frames.size(), 2u);
    const frame& end = last_before_end(frames);
    EXPECT_TRUE(frame_has(end, "BASIC ERROR :  57  AT LINE NO. :")) << program.out;
    EXPECT_TRUE(frame_has(end, "PRESS ENTER TO EXIT PROGRAM"));
    EXPECT_EQ(read_file(dir.file("LINENOS.XRF")).size(), 8u);
    EXPECT_EQ(read_file(dir.file("PROG.BAS")), PROGRAM);
}

TEST(E2eFaults, AScreenWhoseReaderGoesEndsTheRunWithAMessage) {
    temp_dir dir;
    write_file(dir.file("PROG.BAS"), PROGRAM);
    run_result r = run_prepared(dir, {}, " 1NPROG\r\r\r\r", [] {
        int screen[2];
        if (pipe(screen) != 0) _exit(127);
        close(screen[0]);
        dup2(screen[1], 1);
        close(screen[1]);
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tarnwick: screen output failed: Broken pipe\n");
    EXPECT_FALSE(file_exists(dir.file("TEMPFILE.BAS")));
    EXPECT_EQ(read_file(dir.file("PROG.BAS")), PROGRAM);
}
