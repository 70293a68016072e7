// libFuzzer target: fault injection through the file seam. The first bytes
// choose which read, write, seek or delivery of which file fails and how; the
// rest is a list of statements as in morvale_outputs. A failure that fires ends
// the run with exit code 2 and leaves the output and the map of an earlier run
// as they were (only a failed delivery of the map comes after the output's);
// one that never fires changes nothing.
#include <cerrno>

#include "morvale_fuzz_run.hpp"

namespace {

using namespace morvale_fuzz;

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
    fault.operation = static_cast<file_operation>(data[1] % 4);
    fault.file = FILES[(data[1] / 4) % 6];
    fault.calls_before = data[2] % 64;
    fault.error = ERRORS[data[3] % 4];
    fault.bytes_before = data[4] * 160;
    fault.lasting = data[3] & 0x80;
    inject_file_fault(fault);
    outcome run = translate(chosen, data[0] & 0x80 ? 0 : SIZE_MAX);
    bool fired = file_fault_fired();
    clear_file_fault();

    if (!fired && (run.exit_code != reference.exit_code || run.output != reference.output ||
                   run.map != reference.map))
        finding("a fault that never fired changed the run");
    if (fired && run.exit_code != 2 && (run.output != reference.output || run.map != reference.map))
        finding("a fault changed the files but the run did not end with exit code 2");
    if (run.exit_code == 2) {
        bool map_delivery = fault.operation == file_operation::deliver && fault.file == "MAP.XMP";
        if (run.output != (map_delivery ? reference.output : EARLIER_OUTPUT))
            finding("a failed run changed the output");
        if (run.map != EARLIER_MAP) finding("a failed run changed the map");
    }
    return 0;
}
