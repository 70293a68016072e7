// Feeds arbitrary bytes through the detokenizer until it stops, in small and
// uneven fills, checking that every delivered line stays within its limit.
// Every input is read twice: as it stands, and as a protected program (first
// byte 0xFE), so that the deciphering path sees every input too.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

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
char line_room[TOKENIZED_BUILD_SIZE];

void read_through(const uint8_t* data, size_t size) {
    fuzz_bytes source{data, size, 0};
    start_detokenizer(state, {fill_unevenly, &source}, line_room);
    for (size_t calls = 0;; calls++) {
        int raw_length = 0;
        int status = next_tokenized_line(state, raw_length);
        if (raw_length < 0 || raw_length > TOKENIZED_LINE_LIMIT) abort();
        if (status != READER_LINE_DELIVERED) break;
        if (calls > size) abort();  // every line needs at least one byte of its own
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    read_through(data, size);
    if (size > 0) {
        std::vector<uint8_t> protected_form(data, data + size);
        protected_form[0] = 0xFE;
        read_through(protected_form.data(), size);
    }
    return 0;
}
