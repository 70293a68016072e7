#include "xref/reference_table.hpp"

#include <cstring>

#include "run/run_state.hpp"

reference_tables xref;

void prepare_reference_tables(int run_mode) {
    // Run mode 2 tells keywords from names by it too: the interpreter reads
    // digits behind a keyword as a number, behind a name as plain characters.
    if (run_mode >= 2) load_reserved_words(xref.reserved);
    if (run_mode < 2) return;
    xref.buffer.key = EMPTY_KEY;
    xref.buffer.count = 0;
    xref.buffer.entry_slot = EMPTY_KEY;
    for (int slot = 1; slot <= TABLE_SLOTS; ++slot) {
        xref.slots[slot] = {EMPTY_KEY, 0, 0, EMPTY_KEY};
        xref.names[slot][0] = '\0';
    }
    std::memset(xref.slot_of_key, 0, sizeof xref.slot_of_key);
    std::memset(xref.named_by_erl, 0, sizeof xref.named_by_erl);
    xref.slots_used = 1;
    xref.page_line_count = 0;
}
