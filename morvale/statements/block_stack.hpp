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
    int opening_file;  // the file of opening_line, in run.file_names
};

// What pop_block hands back; kind 0 when the stack was empty.
struct block_entry {
    char kind;
    int32_t position;
    int32_t opening_line;
    int opening_file;
};

// 0 on success; 1 after "Out of Memory", nothing pushed. The block opens on
// opening_line of the file being read.
int push_block(run_state& run, int32_t position, int32_t opening_line, char kind);
// A block popped by a closer that does not match it, put back as it was.
int push_back_block(run_state& run, const block_entry& entry);
block_entry pop_block(run_state& run);
void free_block_stack(run_state& run);
// At the end of the source: every block still open is reported at the line
// that opened it, as its jumps still hold the placeholder.
void report_open_blocks(run_state& run);
