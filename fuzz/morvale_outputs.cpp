// libFuzzer target: outputs larger than the output block and the patch window.
// The input is a list of statements (morvale_fuzz_run.hpp) that a short input
// turns into many blocks with jumps patched far behind the buffer. The block
// writer, with its buffer and window, must write byte for byte what the plain
// stream writer writes.
#include "morvale_fuzz_run.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace morvale_fuzz;
    if (size == 0) return 0;
    static bool libraries = (write_libraries(), true);
    (void)libraries;
    write_bytes(path("PROG.SBL"), generated_source(data + 1, size - 1));
    outcome block = block_as_stream(switches(data[0]));
    if (block.output.empty() || block.output.back() != CTRL_Z) finding("the output does not end in Ctrl-Z");
    return 0;
}
