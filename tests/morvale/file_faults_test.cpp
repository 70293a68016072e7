// File failures of a translation: every failed read, write, seek or delivery
// of the output, the map, the source or an include ends the run with its
// message, the reason on standard error and exit code 2, and leaves the output
// and the map of an earlier run as they were, with no temporary file. Also the
// files that are no files (FIFOs), an include that is this run's output, closed
// standard descriptors and a file-size limit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "harness.hpp"

namespace {

constexpr size_t npos = std::string::npos;

// Over 170 KB of output: several blocks, and IF blocks and a loop closed far
// behind their openers, so that the jumps are patched through the window. An
// include in the middle and stray closers give the include and the map their
// reads and writes. A label defined at the end is jumped to from the start, so
// that its jump too is patched far behind.
std::string big_source() {
    std::string text = "CEND]\r\nGOTO(FAR)]\r\nFOR K=1 TO 2 DO]\r\n";
    for (int block = 0; block < 4; ++block) {
        text += "IF A" + std::to_string(block) + " THEN]\r\n";
        for (int i = 0; i < 1400; ++i)
            text += "PRINT \"block " + std::to_string(block) + " line " + std::to_string(i) + "\"\r\n";
        if (block == 1) text += "INCLUDE LIB]\r\nELSE]\r\nBREAK]\r\n";
    }
    for (int block = 0; block < 4; ++block) text += "IFEND]\r\n";
    return text + "ENDDO]\r\nELSE]\r\nLABEL FAR]\r\nPRINT \"far\"\r\n";
}

constexpr char LIBRARY[] = "PRINT \"library\"\r\nELSE]\r\nIFEND]\r\nIF L THEN]\r\n";
// What an earlier run left: a failed run must not touch it.
constexpr char EARLIER_OUTPUT[] = "earlier output\r\n";
constexpr char EARLIER_MAP[] = "earlier map\r\n";

struct outcome {
    int exit_code;
    std::string console, output, map;
};

void write_big_files(const temp_dir& dir) {
    write_file(dir.file("PROG.SBL"), big_source());
    write_file(dir.file("LIB.INC"), LIBRARY);
    write_file(dir.file("OUT.BAS"), EARLIER_OUTPUT);
    write_file(dir.file("MAP.XMP"), EARLIER_MAP);
}

outcome translate_big(const file_fault* fault) {
    temp_dir dir;
    write_big_files(dir);
    if (fault) inject_file_fault(*fault);
    translation t = translate_in(dir, "PROG,OUT,MAP/B");
    clear_file_fault();
    return {t.exit_code, t.console, read_file(dir.file("OUT.BAS")), read_file(dir.file("MAP.XMP"))};
}

struct fault_sweep {
    const char* name;
    file_operation operation;
    const char* file;
    const char* message;  // the console line of the failure
    const char* reason;   // the line on standard error
    bool output_delivered;  // the output reached its name before the failure
};

const fault_sweep SWEEPS[] = {
    {"output_write", file_operation::write, "OUT.BAS", "Write Error ",
     "OUT.BAS: Input/output error", false},
    {"output_read", file_operation::read, "OUT.BAS", "Read Error 0 1000\r\n",
     "OUT.BAS: Input/output error", false},
    {"output_deliver", file_operation::deliver, "OUT.BAS", "C:OUT.BAS create error\n",
     "OUT.BAS: Input/output error", false},
    {"source_read", file_operation::read, "PROG.SBL", "Read Error 0 ",
     "PROG.SBL: Input/output error", false},
    {"source_seek", file_operation::seek, "PROG.SBL", "Seek Error 0 ",
     "PROG.SBL: Input/output error", false},
    {"include_read", file_operation::read, "LIB.INC", "Read Error 0 ",
     "LIB.INC: Input/output error", false},
    {"map_write", file_operation::write, "MAP.XMP", "Write Error ", "MAP.XMP: Input/output error",
     false},
    {"map_deliver", file_operation::deliver, "MAP.XMP", "C:MAP.XMP create error\n",
     "MAP.XMP: Input/output error", true},
};

class FaultSweep : public testing::TestWithParam<fault_sweep> {};

// Fails the first, the second, ... call of the operation on the file until the
// run needs no more such calls: every one ends the run and delivers nothing.
TEST_P(FaultSweep, EveryFailureEndsTheRunAndLeavesTheEarlierFiles) {
    const fault_sweep& sweep = GetParam();
    outcome reference = translate_big(nullptr);
    ASSERT_EQ(reference.map.find("Unmatched IF] or CASE] in CASE...OF ...CEND] construction in line 1\r\n"), 0u);
    ASSERT_NE(reference.map.find("Unmatched ELSE] in line 5616\r\n"), npos);
    ASSERT_GT(reference.output.size(), 5u * OUTPUT_BLOCK);
    int fired = 0;
    for (long call = 0;; ++call) {
        file_fault fault{sweep.operation, sweep.file, call, EIO, 100, false};
        outcome run = translate_big(&fault);
        if (run.exit_code != 2) {
            EXPECT_EQ(run.output, reference.output) << "call " << call;
            EXPECT_EQ(run.map, reference.map) << "call " << call;
            break;
        }
        ++fired;
        std::string what = std::string(sweep.name) + " call " + std::to_string(call);
        EXPECT_NE(run.console.find(sweep.message), npos) << what << run.console;
        EXPECT_NE(run.console.find(std::string("morvale: ") + sweep.reason + "\n"), npos) << what;
        EXPECT_EQ(run.output, sweep.output_delivered ? reference.output : EARLIER_OUTPUT) << what;
        EXPECT_EQ(run.map, EARLIER_MAP) << what;
    }
    EXPECT_GT(fired, 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultSweep, testing::ValuesIn(SWEEPS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Faults, FullDiskLeavesTheEarlierFiles) {
    // The third block gets 5000 bytes on the disk, then nothing more fits.
    file_fault full{file_operation::write, "OUT.BAS", 2, ENOSPC, 5000, true};
    outcome run = translate_big(&full);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.console.find("\r\nWrite Error 1388 8000\r\n"), npos);
    EXPECT_NE(run.console.find("morvale: OUT.BAS: No space left on device\n"), npos);
    EXPECT_EQ(run.output, EARLIER_OUTPUT);
    EXPECT_EQ(run.map, EARLIER_MAP);
}

// The built program under a real file-size limit: the signal is ignored and the
// write that passes the limit fails as on a full disk.
TEST(Faults, FileSizeLimitEndsTheRunWithItsMessage) {
    temp_dir dir;
    write_big_files(dir);
    // ulimit -f counts 512-byte blocks: 100 KB.
    run_result r = run_program("/bin/sh", {"-c", "ulimit -f 200 && exec \"$0\" PROG,OUT,MAP/B", PROGRAM_BIN},
                               "", dir.path);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("\r\nWrite Error "), npos);
    EXPECT_EQ(r.err, "morvale: OUT.BAS: File too large\n");
    EXPECT_EQ(read_file(dir.file("OUT.BAS")), EARLIER_OUTPUT);
    EXPECT_EQ(read_file(dir.file("MAP.XMP")), EARLIER_MAP);
    EXPECT_EQ(temporaries_left(dir), std::vector<std::string>{});
}

// An include that is the output or the map of the run, however named, ends the
// run when it is opened: neither file has reached its name, so the include is
// as it was.
TEST(Faults, IncludeThatIsAnOutputOfTheRunEndsItBeforeAnythingIsWritten) {
    struct include_case {
        const char* argument;
        const char* include;
        const char* included_file;
    };
    const include_case cases[] = {
        {"PROG/B,UNITS.INC,NUL", "UNITS", "UNITS.INC"},
        {"PROG/B,OUT,MAP", "MAP.XMP", "MAP.XMP"},
        {"PROG/B,OUT,units.inc", "UNITS", "UNITS.INC"},
    };
    for (const include_case& c : cases) {
        temp_dir dir;
        write_file(dir.file("PROG.SBL"), std::string("PRINT 1\r\nINCLUDE ") + c.include + "]\r\nPRINT 2\r\n");
        write_file(dir.file(c.included_file), "PRINT 3\r\n");
        translation t = translate_in(dir, c.argument);
        EXPECT_EQ(t.exit_code, 2) << c.argument;
        EXPECT_NE(t.console.find(std::string("\r\nC:") + c.included_file + " open error\n"), npos)
            << c.argument;
        EXPECT_NE(t.console.find(std::string("morvale: ") + c.included_file +
                                 ": Is written by this run\n"),
                  npos)
            << c.argument;
        EXPECT_EQ(read_file(dir.file(c.included_file)), "PRINT 3\r\n") << c.argument;
        EXPECT_FALSE(file_exists(dir.file("OUT.BAS"))) << c.argument;
    }
}

// A FIFO never blocks the run: as the source it cannot be opened, as an
// include it is an open error; as the output without a reader it cannot be
// created, as the map without a reader it is no map.
TEST(Faults, FifoIsNeverWaitedOn) {
    struct fifo_case {
        const char* fifo;
        int status;
        const char* message;
        const char* reason;
    };
    const fifo_case cases[] = {
        {"PROG.SBL", 2, "C:PROG.SBL open error\n", "morvale: PROG.SBL: Is not a regular file\n"},
        {"OUT.BAS", 2, "C:OUT.BAS create error\n", "morvale: OUT.BAS: No such device or address\n"},
        {"LIB.INC", 0, "C:LIB.INC open error in line 1", ""},
        {"MAP.XMP", 0, "", ""},
    };
    for (const fifo_case& c : cases) {
        temp_dir dir;
        if (std::string(c.fifo) != "PROG.SBL") write_file(dir.file("PROG.SBL"), "INCLUDE LIB]\r\nPRINT 1\r\n");
        ASSERT_EQ(mkfifo(dir.file(c.fifo).c_str(), 0600), 0);
        run_result r = run_program(PROGRAM_BIN, {"PROG,OUT,MAP/B"}, "", dir.path, 20);
        EXPECT_FALSE(r.timed_out) << c.fifo;
        EXPECT_NE(r.out.find(c.message), npos) << c.fifo;
        EXPECT_EQ(r.err, c.reason) << c.fifo;
        if (c.status == 2) {
            EXPECT_EQ(r.status, 2) << c.fifo;
        } else {
            EXPECT_NE(r.status, 2) << c.fifo;
            EXPECT_EQ(read_file(dir.file("OUT.BAS")), program({"PRINT 1"})) << c.fifo;
        }
    }
}

// A source in a directory whose path is longer than the host takes: the
// message says so, and does not call a file that is there missing.
TEST(Faults, OverlongPathIsSaidToBeOne) {
    temp_dir dir;
    const std::string part(200, 'd');
    std::string deep = dir.path;
    int fd = open(dir.path.c_str(), O_RDONLY | O_DIRECTORY);
    for (int level = 0; level < 22; ++level) {  // past PATH_MAX, made one level at a time
        ASSERT_EQ(mkdirat(fd, part.c_str(), 0755), 0);
        int below = openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY);
        close(fd);
        fd = below;
        deep += "/" + part;
    }
    int source = openat(fd, "PROG.SBL", O_WRONLY | O_CREAT, 0644);
    ASSERT_EQ(write(source, "X=1\r\n", 5), 5);
    close(source);
    host_reset_drives(deep);
    std::string console;
    console_use_memory(&console, "");
    auto run = std::make_unique<run_state>();
    EXPECT_EQ(translate_program(*run, "PROG;"), 2);
    console_use_host();
    EXPECT_NE(console.find("C:PROG.SBL open error\n"), npos) << console;
    EXPECT_NE(console.find("morvale: C:PROG.SBL: File name too long\n"), npos) << console;
    // Taken down the same way, so that the temporary directory can go.
    unlinkat(fd, "PROG.SBL", 0);
    for (int level = 0; level < 22; ++level) {
        int above = openat(fd, "..", O_RDONLY | O_DIRECTORY);
        close(fd);
        fd = above;
        unlinkat(fd, part.c_str(), AT_REMOVEDIR);
    }
    close(fd);
}

// A standard descriptor closed at start is no slot for a file: the source does
// not answer the diagnostic question, the output does not get the trace.
TEST(Faults, ClosedStandardDescriptorsTakeNoFile) {
    const std::string source = "ELSE]\r\nPRINT 1\r\nPRINT 2\r\n";
    for (const char* closing : {"<&-", ">&-", "2>&-", "<&- >&- 2>&-"}) {
        temp_dir dir;
        write_file(dir.file("PROG.SBL"), source);
        std::string command = std::string("exec \"$0\" PROG,OUT,MAP ") + closing;
        run_result r = run_program("/bin/sh", {"-c", command, PROGRAM_BIN}, "", dir.path, 20);
        EXPECT_FALSE(r.timed_out) << closing;
        EXPECT_NE(r.status, 2) << closing;
        EXPECT_EQ(read_file(dir.file("OUT.BAS")), program({"PRINT 1", "PRINT 2"})) << closing;
        EXPECT_EQ(read_file(dir.file("MAP.XMP")), map_file("Unmatched ELSE] in line 1\r\n")) << closing;
        EXPECT_EQ(read_file(dir.file("PROG.SBL")), source) << closing;
    }
}

TEST(Faults, NumbersPastTheLastLineNumberAreReportedOnce) {
    temp_dir dir;
    std::string source;
    for (int i = 1; i <= 13200; ++i) source += "X=" + std::to_string(i) + "\r\n";
    write_file(dir.file("PROG.SBL"), source);
    translation t = translate_in(dir, "PROG,OUT,MAP/B");
    EXPECT_NE(t.exit_code, 2);
    // Line 13104 of the source is the first to get 65530.
    EXPECT_EQ(read_file(dir.file("MAP.XMP")), map_file("Line numbers run past 65529 in line 13104\r\n"));
    EXPECT_NE(read_file(dir.file("OUT.BAS")).find(numbered(65530, "X=13104")), npos);
}

}  // namespace
