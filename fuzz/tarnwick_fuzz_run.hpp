// What the tarnwick fuzz targets share: one whole run of the shell in-process
// in a scratch directory, on a program the fuzzer made, with keys and a
// schedule of host failures injected through the platform's fault hook. Every
// run must end as a run ends (no crash, no sanitizer report, no program trap)
// and leave its files sound: the program as it was, and every work and
// printer file ending with a whole line. A breach aborts, which the fuzzer
// reports as a finding.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/console.hpp"
#include "platform/fault_injection.hpp"
#include "platform/files.hpp"
#include "platform/keyboard.hpp"
#include "platform/printer_port.hpp"
#include "platform/screen.hpp"
#include "scratch_dir.hpp"
#include "shell/start_up.hpp"

namespace fuzz_run {

// The errors a host gives, in the order a fault byte picks them; the last
// pick lets only part of the bytes through.
const int FAULT_ERRNOS[] = {ENOSPC, EIO, EACCES, EFBIG, EPIPE, EINTR, EAGAIN, ENXIO, EROFS, EDQUOT};
constexpr int FAULT_KINDS = sizeof FAULT_ERRNOS / sizeof FAULT_ERRNOS[0] + 1;
constexpr size_t MAX_FAULTS = 16;

struct fault {
    unsigned operation;  // the count of hooked operations at which it strikes
    int kind;
};

struct schedule {
    fault faults[MAX_FAULTS];
    size_t count = 0;
    size_t next = 0;
    unsigned operations = 0;
};

inline schedule& faults() {
    static schedule s;
    return s;
}

// Two bytes a fault: how many operations after the one before it strikes,
// and what it does.
inline void plan_faults(std::string_view bytes) {
    schedule& s = faults();
    s = schedule{};
    unsigned at = 0;
    for (size_t i = 0; i + 1 < bytes.size() && s.count < MAX_FAULTS; i += 2) {
        at += static_cast<unsigned char>(bytes[i]);
        s.faults[s.count++] = {at, static_cast<unsigned char>(bytes[i + 1]) % FAULT_KINDS};
    }
}

inline int injected(fault_site, size_t& size) {
    schedule& s = faults();
    unsigned now = s.operations++;
    while (s.next < s.count && s.faults[s.next].operation < now) ++s.next;
    if (s.next == s.count || s.faults[s.next].operation != now) return 0;
    int kind = s.faults[s.next++].kind;
    if (kind < FAULT_KINDS - 1) return FAULT_ERRNOS[kind];
    if (size > 1) size /= 2;
    return 0;
}

inline const std::string& scratch_dir() {
    static const fuzz_scratch::directory dir("tarnwick_fuzz");
    return dir.path;
}

inline std::string read_all(const std::string& path, bool& exists) {
    std::ifstream in(path, std::ios::binary);
    exists = static_cast<bool>(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A file the run wrote: missing, empty, or ending with a whole line.
inline void check_whole_lines(const std::string& path) {
    bool exists = false;
    std::string text = read_all(path, exists);
    if (!text.empty() && text.back() != '\n') abort();
}

// One run of the shell on program with the given keys and fault bytes.
inline void run(std::string_view program, const std::string& keys, std::string_view fault_bytes) {
    const std::string& dir = scratch_dir();
    for (const char* name : {"PROG.BAS", "TEMPFILE.BAS", "TEMPCOMP.BAS", "LINENOS.XRF", "LPT1.PRN"})
        unlink((dir + "/" + name).c_str());
    {
        std::ofstream out(dir + "/PROG.BAS", std::ios::binary);
        out.write(program.data(), static_cast<std::streamsize>(program.size()));
    }
    drives_reset(dir);
    printer_use_path(dir + "/LPT1.PRN");
    console_open_memory(nullptr);
    keyboard_open_memory(keys);
    plan_faults(fault_bytes);
    set_fault_hook(fault_bytes.empty() ? nullptr : injected);
    start_up();
    set_fault_hook(nullptr);
    for (int row = 1; row <= SCREEN_ROWS; ++row)
        if (std::string_view(screen_row_text(row)).find("PROGRAM TRAP REACHED") != std::string_view::npos)
            abort();
    bool exists = false;
    if (read_all(dir + "/PROG.BAS", exists) != program) abort();
    for (const char* name : {"TEMPFILE.BAS", "TEMPCOMP.BAS", "LPT1.PRN"}) check_whole_lines(dir + "/" + name);
}

}  // namespace fuzz_run
