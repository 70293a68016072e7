// The second pass of option 5: TEMPFILE.BAS, the expanded program of the first
// pass, is read back line by line and written to TEMPCOMP.BAS with remarks
// dropped, and every line that nothing refers to joined onto the line before
// it where it fits; with remove_unreferenced such a line that starts an output
// line loses its number.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct run_state;

struct reference_tables;

// The keys of the lines the program refers to, from the reference table after
// its sort by key: ascending, free slots left out.
std::vector<int16_t> referenced_line_keys(const reference_tables& tables);

// referenced_keys: the keys of every line the program refers to, ascending
// (the sorted reference table); the tables tell the lines ERL is compared
// with. Returns when TEMPCOMP.BAS is complete.
void compress_pass(run_state& run, const reference_tables& tables,
                   std::span<const int16_t> referenced_keys);
