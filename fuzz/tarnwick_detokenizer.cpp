// Feeds arbitrary bytes through the detokenizer until it stops, in small and
// uneven fills, checking that every delivered line stays within its limit.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "reader/detokenizer.hpp"

namespace {

struct fuzz_bytes {
    const uint8_t* data;
    size_t size;
    size_t position;
};

long fill_unevenly(void* context, unsigned char* buffer, long size) {
    auto* source = static_cast<fuzz_bytes*>(context);
    size_t left = source->size - source->position;
    size_t count = left < size_t(size) ? left : size_t(size);
    if (count > 1) count = 1 + source->position % count;  // fills of varying size
    memcpy(buffer, source->data + source->position, count);
    source->position += count;
    return long(count);
}

detokenizer state;  // its read block is large: kept out of the stack

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_bytes source{data, size, 0};
    start_detokenizer(state, {fill_unevenly, &source});
    char line_buffer[TOKENIZED_LINE_LIMIT];
    for (size_t calls = 0;; calls++) {
        int raw_length = 0;
        int status = next_tokenized_line(state, line_buffer, raw_length);
        if (raw_length < 0 || raw_length > TOKENIZED_LINE_LIMIT) abort();
        if (status != READER_LINE_DELIVERED) break;
        if (calls > size) abort();  // every line needs at least one byte of its own
    }
    return 0;
}
