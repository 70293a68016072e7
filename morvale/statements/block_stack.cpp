#include "statements/block_stack.hpp"

#include <new>

#include "core/diagnostics.hpp"

int push_block(run_state& run, int32_t position, int32_t opening_line, char kind) {
    block_record* record = new (std::nothrow) block_record{run.block_stack, position, opening_line, kind};
    if (!record) {
        report_error(run, "Out of Memory");
        return 1;
    }
    run.block_stack = record;
    return 0;
}

block_entry pop_block(run_state& run) {
    block_record* top = run.block_stack;
    if (!top) return {0, 0, 0};
    block_entry entry{top->kind, top->position, top->opening_line};
    run.block_stack = top->link;
    delete top;
    return entry;
}

void free_block_stack(run_state& run) {
    while (run.block_stack) pop_block(run);
}
