// Feeding tokenized bytes from memory to tarnwick's detokenizer (tarnwick tests only).
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "reader/detokenizer.hpp"

struct memory_bytes {
    std::string data;
    size_t position = 0;
    long chunk = READ_BLOCK_SIZE;  // largest piece handed out per fill
    long fail_with = 0;            // what fill returns once the data is used up
};

inline long fill_from_memory(void* context, unsigned char* buffer, long size) {
    auto* source = static_cast<memory_bytes*>(context);
    long left = long(source->data.size() - source->position);
    if (left == 0) return source->fail_with;
    long count = std::min({size, left, source->chunk});
    memcpy(buffer, source->data.data() + source->position, count);
    source->position += count;
    return count;
}

struct reading {
    std::vector<std::string> lines;
    int status = 0;
    int calls = 0;
    std::unique_ptr<detokenizer> state;
};

// Reads a whole tokenized file, calling until the reader stops (bounded, so
// that a reader that never ends fails the test instead of hanging it).
inline reading read_all(memory_bytes& source) {
    reading result;
    result.state = std::make_unique<detokenizer>();
    start_detokenizer(*result.state, {fill_from_memory, &source});
    char line_buffer[TOKENIZED_LINE_LIMIT];
    for (;;) {
        int raw_length = -1;
        result.status = next_tokenized_line(*result.state, line_buffer, raw_length);
        result.calls++;
        if (raw_length >= 0) result.lines.emplace_back(line_buffer, raw_length);
        if (result.status != READER_LINE_DELIVERED || result.calls > 1000000) break;
    }
    return result;
}

inline reading read_bytes(const std::string& bytes) {
    memory_bytes source{bytes};
    return read_all(source);
}
