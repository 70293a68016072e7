// libFuzzer target: a whole keystroke session through the menu, the questions,
// the prompts and the dialogues, with host failures injected into the reads
// and writes of the run. The input is framed as
//   [key count][fault count][keys][faults, two bytes each][program]
// with the counts taken modulo 64 and 16, so that every dialogue of a failed
// open, read, write, delete, listing or printer line can be reached.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tarnwick_fuzz_run.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.size() < 2) return 0;
    size_t keys = static_cast<unsigned char>(input[0]) % 64;
    size_t faults = static_cast<unsigned char>(input[1]) % 16 * 2;
    input.remove_prefix(2);
    keys = keys < input.size() ? keys : input.size();
    std::string key_text(input.substr(0, keys));
    input.remove_prefix(keys);
    faults = faults < input.size() ? faults : input.size();
    std::string_view fault_bytes = input.substr(0, faults);
    input.remove_prefix(faults);
    fuzz_run::run(input, key_text, fault_bytes);
    return 0;
}
