// The block stack: one record for every open IF block, loop, CASE block and
// selection, newest on top. The placeholder position a record keeps is what
// lets the closing statement fill in a forward jump.
#pragma once

#include <cstdint>

#include "core/run_state.hpp"

// Kinds of block record.
constexpr char BLOCK_IF = 't';
constexpr char BLOCK_FOR = 'F';
constexpr char BLOCK_WHILE = 'W';
constexpr char BLOCK_CASE = 'c';
constexpr char BLOCK_SELECTION = 's';
constexpr char BLOCK_SELECTION_END = 'f';

struct block_record {
    block_record* link;
    int32_t position;
    int32_t opening_line;
    char kind;
};

// What pop_block hands back; kind 0 when the stack was empty.
struct block_entry {
    char kind;
    int32_t position;
    int32_t opening_line;
};

// 0 on success; 1 after "Out of Memory", nothing pushed.
int push_block(run_state& run, int32_t position, int32_t opening_line, char kind);
block_entry pop_block(run_state& run);
void free_block_stack(run_state& run);
// At the end of the source: every block still open is reported at the line
// that opened it, as its jumps still hold the placeholder.
void report_open_blocks(run_state& run);
