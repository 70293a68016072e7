// libFuzzer target: the fuzz input is the program of a whole run of the
// reserved-word cross-reference (option 4): the reserved-word table, name recognition and the report.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tarnwick_fuzz_run.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_run::run(std::string_view(reinterpret_cast<const char*>(data), size), " 4PROG\r\r\r\r", "");
    return 0;
}
