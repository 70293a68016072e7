// libFuzzer target: include contents and nesting. The input is cut at every
// 0xFF byte into the source and the include files A.INC, B.INC and C.INC, which
// may include each other and themselves to any depth; the translation never
// fails, and the block writer writes what the stream writer writes.
#include "morvale_fuzz_run.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace morvale_fuzz;
    if (size == 0) return 0;
    const char* names[] = {"PROG.SBL", "A.INC", "B.INC", "C.INC"};
    std::string parts[4];
    size_t part = 0;
    for (size_t i = 1; i < size; ++i) {
        if (data[i] == 0xFF && part < 3) ++part;
        else parts[part] += static_cast<char>(data[i]);
    }
    for (int i = 0; i < 4; ++i) write_bytes(path(names[i]), parts[i]);
    std::string chosen = switches(data[0]);
    outcome block = translate(chosen);
    outcome stream = translate(chosen, 0);
    if (block.exit_code == 2) finding("the translation could not run");
    if (block.output != stream.output) finding("block and stream writers wrote different outputs");
    if (block.map != stream.map) finding("block and stream writers wrote different maps");
    return 0;
}
