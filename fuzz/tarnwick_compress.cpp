// libFuzzer target: the fuzz input is the program of a whole compress run
// (option 5): the first pass into TEMPFILE.BAS, then the compress pass into
// TEMPCOMP.BAS. The length of the input picks the answers to the listing and
// the remove-unreferenced questions, so that the corpus programs serve as they
// stand.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tarnwick_fuzz_run.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string keys = " 5";
    keys += size & 1 ? 'Y' : 'N';
    keys += size & 2 ? 'Y' : 'N';
    keys += "PROG\r\r\r\r\r";
    fuzz_run::run(std::string_view(reinterpret_cast<const char*>(data), size), keys, "");
    return 0;
}
