// libFuzzer target: the fuzz input is a structured source, translated
// in-process in batch mode so that no diagnostic waits for a key. The low bits
// of the first byte choose the other switches, so the /N, /V, /X and /+ paths
// of the writer and the reader are taken as well. The source may INCLUDE
// itself (PROG.SBL) or the small include file written beside it.
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "core/driver.hpp"
#include "core/run_state.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"

namespace {

constexpr char LIBRARY_SOURCE[] =
    "PROCEDURE SHOW(V:X,Y)]\r\nPRINT X;Y\r\nPEND]\r\nINITIAL]\r\nN=1\r\nINITEND]\r\n";

void write_bytes(const std::string& path, const char* bytes, size_t n) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes, static_cast<std::streamsize>(n));
}

std::string work_dir() {
    static std::string dir = [] {
        char name[] = "/tmp/morvale_fuzz.XXXXXX";
        std::string made = mkdtemp(name);
        write_bytes(made + "/LIB.INC", LIBRARY_SOURCE, sizeof LIBRARY_SOURCE - 1);
        return made;
    }();
    return dir;
}

std::string first_argument(const uint8_t* data, size_t size) {
    std::string argument = "PROG,PROG,PROG/B";
    unsigned choice = size > 0 ? data[0] : 0;
    if (choice & 1) argument += "/N";
    if (choice & 2) argument += "/V";
    if (choice & 4) argument += "/X";
    if (choice & 8) argument += "/+";
    return argument;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string dir = work_dir();
    write_bytes(dir + "/PROG.SBL", reinterpret_cast<const char*>(data), size);
    host_reset_drives(dir);
    std::string console;
    console_use_memory(&console, "");
    auto run = std::make_unique<run_state>();
    int exit_code = translate_program(*run, first_argument(data, size).c_str());
    console_use_host();
    // Batch mode never stops at a diagnostic (exit code 1 says there were
    // some), and the files are there.
    if (exit_code == 2) __builtin_trap();
    return 0;
}
