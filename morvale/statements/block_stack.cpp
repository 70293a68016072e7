#include "statements/block_stack.hpp"

#include <new>
#include <vector>

#include "core/diagnostics.hpp"

namespace {

// Blocks open and close on almost every bracket line: a popped record is kept
// for the next push instead of going back to the heap.
int push_record(run_state& run, int32_t position, int32_t opening_line, char kind, int opening_file) {
    block_record* record = run.spare_blocks;
    if (record) run.spare_blocks = record->link;
    else record = new (std::nothrow) block_record;
    if (!record) {
        report_error(run, "Out of Memory");
        return 1;
    }
    *record = block_record{run.block_stack, position, opening_line, kind, opening_file};
    run.block_stack = record;
    return 0;
}

}  // namespace

int push_block(run_state& run, int32_t position, int32_t opening_line, char kind) {
    return push_record(run, position, opening_line, kind, run.current_file_index);
}

int push_back_block(run_state& run, const block_entry& entry) {
    return push_record(run, entry.position, entry.opening_line, entry.kind, entry.opening_file);
}

block_entry pop_block(run_state& run) {
    block_record* top = run.block_stack;
    if (!top) return {0, 0, 0, 0};
    block_entry entry{top->kind, top->position, top->opening_line, top->opening_file};
    run.block_stack = top->link;
    top->link = run.spare_blocks;
    run.spare_blocks = top;
    return entry;
}

namespace {

// What a block the source leaves open is reported as. The selections and end
// jumps of a CASE belong to its CASE record's report.
struct open_block_message {
    char kind;
    const char* message;
};

constexpr open_block_message OPEN_BLOCK_MESSAGES[] = {
    {BLOCK_IF, "IF statement without matching IFEND"},
    {BLOCK_FOR, "DO statement without matching ENDDO"},
    {BLOCK_WHILE, "DO statement without matching ENDDO"},
    {BLOCK_CASE, "CASE statement without matching CEND"},
};

}  // namespace

void report_open_blocks(run_state& run) {
    std::vector<const block_record*> open;
    for (const block_record* record = run.block_stack; record; record = record->link)
        open.push_back(record);
    // In source order, each at the line that opened it.
    for (auto record = open.rbegin(); record != open.rend(); ++record)
        for (const open_block_message& m : OPEN_BLOCK_MESSAGES)
            if (m.kind == (*record)->kind) report_error_at(run, (*record)->opening_line, (*record)->opening_file, m.message);
}

void free_block_stack(run_state& run) {
    while (run.block_stack) pop_block(run);
    while (block_record* spare = run.spare_blocks) {
        run.spare_blocks = spare->link;
        delete spare;
    }
}
