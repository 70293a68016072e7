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
    std::string chosen = switches(data[0]);
    outcome block = translate(chosen);
    outcome stream = translate(chosen, 0);
    if (block.failed()) finding("the translation could not run");
    if (block.output != stream.output) finding("block and stream writers wrote different outputs");
    if (block.map != stream.map) finding("block and stream writers wrote different maps");
    if (block.output.empty() || block.output.back() != CTRL_Z) finding("the output does not end in Ctrl-Z");
    return 0;
}
