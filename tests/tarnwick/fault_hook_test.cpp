// Whole runs in-process with one host failure injected through the platform's
// fault hook: each shows the dialogue of the operation that failed, and a key
// retries it, after which the run writes exactly what a run without the
// failure writes; the program itself is never touched.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/clock.hpp"
#include "platform/fault_injection.hpp"
#include "tarnwick_harness.hpp"

namespace {

const std::string PROGRAM = "10 PRINT \"HELLO\":GOTO 30\r\n20 END\r\n30 GOSUB 20\r\n";

// The one failure of a run: the operation of that site, counted from 0, fails.
// (The printer cases fail the second write, the report's: a printer write
// that fails while the program waits for a key is tried again by the next
// line sent.)
struct planned_fault {
    fault_site site;
    int operation;
    int host_errno;
};

planned_fault plan;
int seen[FAULT_CONSOLE_WRITE + 1];

int fail_once(fault_site site, size_t&) {
    return site == plan.site && seen[site]++ == plan.operation ? plan.host_errno : 0;
}

struct faulted_run {
    in_process_run run;
    std::string tempfile, tempcomp, linenos, printed;
};

faulted_run run_with_fault(const std::string& keys, const planned_fault* fault) {
    temp_dir dir;
    write_file(dir.file("PROG.BAS"), PROGRAM);
    clock_fix(2024, 3, 4, 5, 6, 7);
    std::fill(std::begin(seen), std::end(seen), 0);
    if (fault) plan = *fault;
    set_fault_hook(fault ? fail_once : nullptr);
    faulted_run r{run_shell(keys, dir.path), "", "", "", ""};
    set_fault_hook(nullptr);
    clock_follow_host();
    EXPECT_EQ(read_file(dir.file("PROG.BAS")), PROGRAM);
    r.tempfile = read_file(dir.file("TEMPFILE.BAS"));
    r.tempcomp = read_file(dir.file("TEMPCOMP.BAS"));
    r.linenos = read_file(dir.file("LINENOS.XRF"));
    r.printed = read_file(dir.file("LPT1.PRN"));
    return r;
}

}  // namespace

TEST(FaultHook, EveryFailedOperationShowsItsDialogueAndTheRetryWritesTheSameFiles) {
    struct fault_case {
        const char* name;
        planned_fault fault;
        std::string keys;        // the option, X at the dialogue, the rest of the run
        std::string clean_keys;  // the same run without the failure
        std::string shown;
    };
    const fault_case cases[] = {
        {"listing", {FAULT_LISTING, 0, EIO}, " 1NPROG\r\rXPROG\r\r\r\r", " 1NPROG\r\r\r\r",
         "** ERROR  57  ACCESSING PROG.BAS"},
        {"reading a line", {FAULT_FILE_READ, 1, EIO}, " 1NPROG\r\r\rX\r", " 1NPROG\r\r\r\r",
         "READ ON BASIC PROGRAM FAILED. DEVICE I/O ERROR"},
        {"opening TEMPFILE", {FAULT_FILE_OPEN, 2, EROFS}, " 1NPROG\r\r\rX\r\r", " 1NPROG\r\r\r\r",
         "EXPANDING PROGRAM FILE OPEN ON TEMPFILE.BAS FAILED. DISK WRITE PROTECTED"},
        {"writing TEMPFILE", {FAULT_FILE_WRITE, 0, ENOSPC}, " 1NPROG\r\r\rX\r", " 1NPROG\r\r\r\r",
         "EXPANDED PROGRAM WRITE FAILED. DISK FULL"},
        {"reading TEMPFILE back", {FAULT_FILE_READ, 3, EIO}, " 5NNPROG\r\r\r\rX\r",
         " 5NNPROG\r\r\r\r\r", "READ ON BASIC PROGRAM FAILED. DEVICE I/O ERROR"},
        {"writing TEMPCOMP", {FAULT_FILE_WRITE, 1, EIO}, " 5NNPROG\r\r\r\rX\r",
         " 5NNPROG\r\r\r\r\r", "COMPRESSED PROGRAM WRITE FAILED. DEVICE I/O ERROR"},
        {"deleting LINENOS.XRF", {FAULT_FILE_DELETE, 0, EACCES}, " 2PROG\r\r\rX\r",
         " 2PROG\r\r\r\r", "** ERROR  70  ACCESSING LINENOS.XRF"},
        {"writing a record", {FAULT_FILE_WRITE, 0, EFBIG}, " 2PROG\r\r\rX\r", " 2PROG\r\r\r\r",
         "INPUT/OUTPUT ERROR ON FILE :LINENOS.XRF : DISK FULL"},
        {"reading a record", {FAULT_FILE_READ, 3, EIO}, " 2PROG\r\r\rX\r", " 2PROG\r\r\r\r",
         "INPUT/OUTPUT ERROR ON FILE :LINENOS.XRF : DEVICE I/O ERROR"},
        {"printer out of paper", {FAULT_PRINTER_WRITE, 1, ENOSPC}, " 2PROG\r\r\rX\r",
         " 2PROG\r\r\r\r", "PRINTER NOT READY OR OUT OF PAPER"},
        {"printer time-out", {FAULT_PRINTER_WRITE, 1, EAGAIN}, " 2PROG\r\r\r\r", " 2PROG\r\r\r\r",
         "SUCCESSFULLY PROCESSED"},
    };
    for (const auto& c : cases) {
        faulted_run clean = run_with_fault(c.clean_keys, nullptr);
        faulted_run r = run_with_fault(c.keys, &c.fault);
        EXPECT_EQ(r.run.status, 0) << c.name;
        EXPECT_GE(seen[c.fault.site], c.fault.operation + 1) << c.name;
        auto frames = transcript_frames(r.run.frames);
        EXPECT_GE(frames_with(frames, c.shown), 1) << c.name << "\n" << r.run.frames.substr(0, 4000);
        ASSERT_FALSE(frames.empty()) << c.name;
        EXPECT_TRUE(frame_has(frames.back(), "PRESS ENTER TO EXIT PROGRAM")) << c.name;
        EXPECT_EQ(r.tempfile, clean.tempfile) << c.name;
        EXPECT_EQ(r.tempcomp, clean.tempcomp) << c.name;
        EXPECT_EQ(r.linenos, clean.linenos) << c.name;
        EXPECT_EQ(r.printed, clean.printed) << c.name;
    }
}

TEST(FaultHook, APrinterDeviceErrorEndsTheRunWithWhatWasWrittenKept) {
    // The first write, condensed print at the wait for the drive of LINENOS.XRF,
    // gets out; the second, the report's, fails.
    const planned_fault fault{FAULT_PRINTER_WRITE, 1, EIO};
    faulted_run clean = run_with_fault(" 2PROG\r\r\r\r", nullptr);
    faulted_run r = run_with_fault(" 2PROG\r\r\r\r", &fault);
    EXPECT_EQ(r.run.status, 0);
    auto frames = transcript_frames(r.run.frames);
    ASSERT_FALSE(frames.empty());
    EXPECT_TRUE(frame_has(frames.back(), "BASIC ERROR :  57  AT LINE NO. :"));
    EXPECT_FALSE(frame_has(frames.back(), "SUCCESSFULLY PROCESSED"));
    EXPECT_EQ(r.linenos, clean.linenos);
    EXPECT_EQ(r.printed, "\x0f\r\n");
}
