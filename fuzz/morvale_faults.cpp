// libFuzzer target: fault injection through the file seam. The first bytes
// choose which read, write or seek of which file fails and how; the rest is a
// list of statements as in morvale_outputs. A failure that fires ends the run
// with exit code 2, and the output and the map hold whole lines equal to those
// of the run without it (jump targets excepted); one that never fires changes
// nothing.
#include <cerrno>

#include "morvale_fuzz_run.hpp"

namespace {

using namespace morvale_fuzz;

bool number_character(char c) { return c == ' ' || (c >= '0' && c <= '9'); }

// Whole lines of the reference, or the whole reference, with no NUL byte. Only
// jump targets may differ: a stopped run has not patched them all, or not yet
// to their last value (a jump over procedures is led on as they end).
bool intact(const std::string& got, const std::string& reference) {
    if (got == reference) return true;
    if (got.find('\0') != std::string::npos || got.size() > reference.size()) return false;
    if (!got.empty() && !got.ends_with("\r\n")) return false;
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != reference[i] && !(number_character(got[i]) && number_character(reference[i])))
            return false;
    return true;
}

constexpr const char* FILES[] = {"OUT.BAS", "PROG.SBL", "MAP.XMP", "LIB0.INC", "LIB1.INC", "LIB3.INC"};
constexpr int ERRORS[] = {EIO, ENOSPC, EFBIG, EBADF};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    static bool libraries = (write_libraries(), true);
    (void)libraries;
    write_bytes(path("PROG.SBL"), generated_source(data + 5, size - 5));
    std::string chosen = switches(data[0]);
    outcome reference = translate(chosen, data[0] & 0x80 ? 0 : SIZE_MAX);

    file_fault fault;
    fault.operation = static_cast<file_operation>(data[1] % 3);
    fault.file = FILES[(data[1] / 3) % 6];
    fault.calls_before = data[2] % 64;
    fault.error = ERRORS[data[3] % 4];
    fault.bytes_before = data[4] * 160;
    fault.lasting = data[3] & 0x80;
    inject_file_fault(fault);
    outcome run = translate(chosen, data[0] & 0x80 ? 0 : SIZE_MAX);
    bool fired = file_fault_fired();
    clear_file_fault();

    if (!fired && (run.exit_code != reference.exit_code || run.output != reference.output))
        finding("a fault that never fired changed the run");
    if (fired && run.exit_code != 2 && run.output != reference.output)
        finding("a fault changed the output but the run did not end with exit code 2");
    std::string map = run.map.ends_with("\x1a") && run.map != reference.map
                          ? run.map.substr(0, run.map.size() - 1)
                          : run.map;
    if (!intact(run.output, reference.output)) finding("the output is not whole lines of the run without the fault");
    if (!intact(map, reference.map)) finding("the map is not whole lines of the run without the fault");
    return 0;
}
