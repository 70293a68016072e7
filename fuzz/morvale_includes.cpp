// libFuzzer target: include contents and nesting. The input is cut at every
// 0xFF byte into the source and the include files A.INC, B.INC and C.INC, which
// may include each other and themselves to any depth; the translation never
// fails, and the block writer writes what the stream writer writes.
#include <algorithm>

#include "morvale_fuzz_run.hpp"

namespace {

size_t include_statements(const std::string& text) {
    std::string upper = text;
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    size_t count = 0;
    for (size_t at = 0; (at = upper.find("INCLUDE", at)) != std::string::npos; at += 7) ++count;
    return count;
}

// Files that include each other k times a file grow to k to the ninth power
// copies over nine levels: a legal program, but one that only measures the disk.
bool expands_too_far(const std::string* parts, int count) {
    size_t most = 0, bytes = 0;
    for (int i = 0; i < count; ++i) {
        most = std::max(most, include_statements(parts[i]));
        bytes += parts[i].size();
    }
    double copies = 1;
    for (int level = 0; level <= INCLUDE_LIMIT; ++level) copies *= static_cast<double>(most);
    return copies * static_cast<double>(bytes) > 1e6;
}

}  // namespace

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
    if (expands_too_far(parts, 4)) return 0;
    for (int i = 0; i < 4; ++i) write_bytes(path(names[i]), parts[i]);
    block_as_stream(switches(data[0]));
    return 0;
}
