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
    std::unique_ptr<char[]> line_room;  // where the lines are built
};

// Reads a whole tokenized file, calling until the reader stops (bounded, so
// that a reader that never ends fails the test instead of hanging it).
inline reading read_all(memory_bytes& source) {
    reading result;
    result.state = std::make_unique<detokenizer>();
    result.line_room = std::make_unique<char[]>(TOKENIZED_BUILD_SIZE);
    start_detokenizer(*result.state, {fill_from_memory, &source}, result.line_room.get());
    for (;;) {
        int raw_length = -1;
        result.status = next_tokenized_line(*result.state, raw_length);
        result.calls++;
        if (raw_length >= 0) result.lines.emplace_back(result.line_room.get(), raw_length);
        if (result.status != READER_LINE_DELIVERED || result.calls > 1000000) break;
        // The caller may change the delivered line, as the reading pass
        // does: the next one is built without reading it back.
        std::memset(result.line_room.get(), '?', TOKENIZED_BUILD_SIZE);
    }
    return result;
}

inline reading read_bytes(const std::string& bytes) {
    memory_bytes source{bytes};
    return read_all(source);
}
