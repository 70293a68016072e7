#include "xref/reference_table.hpp"

#include <cstring>

#include "run/run_state.hpp"

void prepare_reference_tables(reference_tables& tables, int run_mode) {
    // Run mode 2 tells keywords from names by it too: the interpreter reads
    // digits behind a keyword as a number, behind a name as plain characters.
    if (run_mode >= 2) load_reserved_words(tables.reserved);
    if (run_mode < 2) return;
    tables.buffer.key = EMPTY_KEY;
    tables.buffer.count = 0;
    tables.buffer.entry_slot = EMPTY_KEY;
    for (int slot = 1; slot <= TABLE_SLOTS; ++slot) {
        tables.slots[slot] = {EMPTY_KEY, 0, 0, EMPTY_KEY};
        tables.names[slot][0] = '\0';
    }
    std::memset(tables.slot_of_key, 0, sizeof tables.slot_of_key);
    std::memset(tables.named_by_erl, 0, sizeof tables.named_by_erl);
    tables.line_referenced.reset();
    tables.slots_used = 1;
    tables.page_line_count = 0;
    tables.line_numbers.count = 0;
}
