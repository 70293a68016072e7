// File failures of a translation: every failed read, write or seek of the
// output, the map, the source or an include ends the run with its message and
// exit code 2, and leaves every file with whole lines that are those of the run
// without the failure. Also the files that are no files (FIFOs), an include
// that is this run's output, closed standard descriptors and a file-size limit.
#include <gtest/gtest.h>
#include <sys/stat.h>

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

struct outcome {
    int exit_code;
    std::string console, output, map;
};

outcome translate_big(const file_fault* fault) {
    temp_dir dir;
    write_file(dir.file("PROG.SBL"), big_source());
    write_file(dir.file("LIB.INC"), LIBRARY);
    if (fault) inject_file_fault(*fault);
    translation t = translate_in(dir, "PROG,OUT,MAP/B");
    clear_file_fault();
    return {t.exit_code, t.console, read_file(dir.file("OUT.BAS")), read_file(dir.file("MAP.XMP"))};
}

// Whole lines, byte for byte those of the run without the fault, except for
// jumps still waiting for a target the stopped run never reached; or the whole
// file, when it was complete before the fault.
void expect_intact(const std::string& got, const std::string& reference, const std::string& what) {
    if (got == reference) return;
    std::string restored = got;
    for (size_t at = 0; (at = restored.find("65529", at)) != npos && at + 5 <= reference.size();
         at += 5)
        restored.replace(at, 5, reference, at, 5);
    EXPECT_EQ(restored, reference.substr(0, restored.size())) << what;
    EXPECT_TRUE(got.empty() || got.ends_with("\r\n")) << what << " ends in a torn line";
    EXPECT_EQ(got.find('\0'), npos) << what;
}

struct fault_sweep {
    const char* name;
    file_operation operation;
    const char* file;
    const char* message;  // the console line of the failure
};

const fault_sweep SWEEPS[] = {
    {"output_write", file_operation::write, "OUT.BAS", "Write Error "},
    {"output_read", file_operation::read, "OUT.BAS", "Read Error 0 1000\r\n"},
    {"source_read", file_operation::read, "PROG.SBL", "Read Error 0 "},
    {"source_seek", file_operation::seek, "PROG.SBL", "Seek Error 0 "},
    {"include_read", file_operation::read, "LIB.INC", "Read Error 0 "},
    {"map_write", file_operation::write, "MAP.XMP", "Write Error "},
};

class FaultSweep : public testing::TestWithParam<fault_sweep> {};

// Fails the first, the second, ... call of the operation on the file until the
// run needs no more such calls: every one ends the run cleanly.
TEST_P(FaultSweep, EveryFailureEndsTheRunWithWholeLines) {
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
            break;
        }
        ++fired;
        std::string what = std::string(sweep.name) + " call " + std::to_string(call);
        EXPECT_NE(run.console.find(std::string("\r\n") + sweep.message), npos) << what;
        expect_intact(run.output, reference.output, what + ", output");
        std::string map = run.map.ends_with("\x1a") ? run.map.substr(0, run.map.size() - 1) : run.map;
        expect_intact(map, reference.map, what + ", map");
    }
    EXPECT_GT(fired, 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultSweep, testing::ValuesIn(SWEEPS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Faults, FullDiskKeepsEveryWholeLineWritten) {
    outcome reference = translate_big(nullptr);
    // The third block gets 5000 bytes on the disk, then nothing more fits.
    file_fault full{file_operation::write, "OUT.BAS", 2, ENOSPC, 5000, true};
    outcome run = translate_big(&full);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.console.find("\r\nWrite Error 1388 8000\r\n"), npos);
    expect_intact(run.output, reference.output, "output");
    EXPECT_GT(run.output.size(), 2u * OUTPUT_BLOCK + 4900);
    EXPECT_LE(run.output.size(), 2u * OUTPUT_BLOCK + 5000);
}

// The built program under a real file-size limit: the signal is ignored and the
// write that passes the limit fails as on a full disk.
TEST(Faults, FileSizeLimitEndsTheRunWithItsMessage) {
    outcome reference = translate_big(nullptr);
    temp_dir dir;
    write_file(dir.file("PROG.SBL"), big_source());
    write_file(dir.file("LIB.INC"), LIBRARY);
    // ulimit -f counts 512-byte blocks: 100 KB.
    run_result r = run_program("/bin/sh", {"-c", "ulimit -f 200 && exec \"$0\" PROG,OUT,MAP/B", PROGRAM_BIN},
                               "", dir.path);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("\r\nWrite Error "), npos);
    std::string output = read_file(dir.file("OUT.BAS"));
    expect_intact(output, reference.output, "output");
    EXPECT_GT(output.size(), 3u * OUTPUT_BLOCK - 300);
    EXPECT_LE(output.size(), 102400u);
}

TEST(Faults, IncludeThatIsAnOutputOfTheRunIsAnOpenError) {
    struct include_case {
        const char* argument;
        const char* include;
        const char* written;  // the output file, left as the translation wrote it
        const char* message;
    };
    const include_case cases[] = {
        {"PROG/B,UNITS.INC,NUL", "UNITS", "UNITS.INC", "C:UNITS.INC open error in line 2"},
        {"PROG/B,OUT,MAP", "MAP.XMP", "OUT.BAS", "C:MAP.XMP open error in line 2"},
    };
    for (const include_case& c : cases) {
        temp_dir dir;
        write_file(dir.file("PROG.SBL"), std::string("PRINT 1\r\nINCLUDE ") + c.include + "]\r\nPRINT 2\r\n");
        translation t = translate_in(dir, c.argument);
        EXPECT_NE(t.exit_code, 2) << c.argument;
        EXPECT_NE(t.console.find(c.message), npos) << c.argument;
        EXPECT_EQ(read_file(dir.file(c.written)), program({"PRINT 1", "PRINT 2"})) << c.argument;
    }
}

// A FIFO never blocks the run: as source or output it cannot be opened, as an
// include it is an open error, as the map it is no map.
TEST(Faults, FifoIsNoFileAndNeverWaits) {
    struct fifo_case {
        const char* fifo;
        int status;
        const char* message;
    };
    const fifo_case cases[] = {
        {"PROG.SBL", 2, "C:PROG.SBL open error\n"},
        {"OUT.BAS", 2, "C:OUT.BAS create error\n"},
        {"LIB.INC", 0, "C:LIB.INC open error in line 1"},
        {"MAP.XMP", 0, ""},
    };
    for (const fifo_case& c : cases) {
        temp_dir dir;
        if (std::string(c.fifo) != "PROG.SBL") write_file(dir.file("PROG.SBL"), "INCLUDE LIB]\r\nPRINT 1\r\n");
        ASSERT_EQ(mkfifo(dir.file(c.fifo).c_str(), 0600), 0);
        run_result r = run_program(PROGRAM_BIN, {"PROG,OUT,MAP/B"}, "", dir.path, 20);
        EXPECT_FALSE(r.timed_out) << c.fifo;
        EXPECT_NE(r.out.find(c.message), npos) << c.fifo;
        if (c.status == 2) {
            EXPECT_EQ(r.status, 2) << c.fifo;
        } else {
            EXPECT_NE(r.status, 2) << c.fifo;
            EXPECT_EQ(read_file(dir.file("OUT.BAS")), program({"PRINT 1"})) << c.fifo;
        }
    }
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
