// libFuzzer target: the fuzz input is a structured source, translated
// in-process in batch mode so that no diagnostic waits for a key. The low bits
// of the first byte choose the other switches, so the /N, /V, /X and /+ paths
// of the writer and the reader are taken as well. The source may INCLUDE
// itself (PROG.SBL) or the small include file written beside it.
#include "morvale_fuzz_run.hpp"

namespace {

constexpr char LIBRARY_SOURCE[] =
    "PROCEDURE SHOW(V:X,Y)]\r\nPRINT X;Y\r\nPEND]\r\nINITIAL]\r\nN=1\r\nINITEND]\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace morvale_fuzz;
    static bool library = (write_bytes(path("LIB.INC"), LIBRARY_SOURCE), true);
    (void)library;
    write_bytes(path("PROG.SBL"), std::string(reinterpret_cast<const char*>(data), size));
    // Batch mode never stops at a diagnostic (exit code 1 says there were
    // some), and the files are there.
    if (translate(switches(size > 0 ? data[0] : 0)).failed())
        finding("the translation could not run");
    return 0;
}
