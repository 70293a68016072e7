// libFuzzer target: the fuzz input is the program file of an option 1 run (or,
// when its length is odd, of an option 2 run, whose normaliser keeps blanks),
// driven in-process through the line reader, the detokenizer, the
// normaliser and the statement scanner. Any input must end at the exit prompt:
// a program trap, which marks a state the reader should never reach, aborts.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/keyboard.hpp"
#include "platform/printer_port.hpp"
#include "platform/screen.hpp"
#include "shell/start_up.hpp"

namespace {

std::string work_dir() {
    static std::string dir = [] {
        char name[] = "/tmp/tarnwick_fuzz.XXXXXX";
        return std::string(mkdtemp(name));
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string dir = work_dir();
    {
        std::ofstream program(dir + "/PROG.BAS", std::ios::binary | std::ios::trunc);
        program.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    bool cross_reference = size & 1;
    drives_reset(dir);
    printer_use_path("/dev/null");
    console_open_memory(nullptr);
    keyboard_open_memory(cross_reference ? " 2PROG\r\r\r\r" : " 1NPROG\r\r\r\r");
    start_up();
    for (int row = 1; row <= SCREEN_ROWS; ++row)
        if (std::string_view(screen_row_text(row)).starts_with("PROGRAM TRAP REACHED")) abort();
    return 0;
}
