// libFuzzer target: the fuzz input is the program of a whole run of the
// line-number cross-reference (option 2): the reference collection, the reference file, the sort by line and the report.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tarnwick_fuzz_run.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_run::run(std::string_view(reinterpret_cast<const char*>(data), size), " 2PROG\r\r\r\r", "");
    return 0;
}
