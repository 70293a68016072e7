// The reference table of the cross references and of compress: one slot per
// referenced line number, data name or reserved word, with the name list beside
// it, the reference buffer in which a report gathers one entry's referencing
// lines, and the line numbers noted in the current line. Everything here has a
// fixed size: the face that runs a job allocates the tables once and passes
// them to every pass that reads or fills them.
#pragma once

#include <bitset>
#include <cstdint>
#include <string_view>

#include "xref/reserved_words.hpp"

constexpr int TABLE_SLOTS = 500;  // run modes 2 and 3; run mode 4 uses RESERVED_WORD_COUNT
constexpr int NAME_LIMIT = 255;   // longest word of a statement

// One referenced thing. Slots count from 1.
struct reference_slot {
    int16_t key;            // run mode 2: the referenced line's key; 3, 4: entry_slot - 32767
    int16_t entry_slot;     // the slot the entry was made in; travels with it in the sorts
    long ref_count;         // distinct lines that referenced it (compress stops at 1)
    int16_t last_ref_line;  // the last line that referenced it; EMPTY_KEY before the first
};

// The referencing lines of one printed entry. A line key is 16 bits, so an
// entry of a program whose line numbers are all different has at most this
// many distinct referencing lines: the buffer holds the largest program.
constexpr long BUFFER_LINES = 65536;

struct reference_buffer {
    int16_t key;         // the entry's key
    long count;          // lines gathered
    int16_t entry_slot;  // the entry's slot
    int16_t lines[BUFFER_LINES];
};

// A renumber run enters nothing in the table: the collector notes where each
// line number of the line stands (position in line_buffer, characters taken),
// the number it names and the keyword that makes it a line number (GOTO for
// ON X GOTO and GO TO, ERL for 100=ERL). The html run notes them as well as
// entering them. The pass that reads the notes empties the list for each line.
struct line_number_use {
    int position;
    int length;
    long number;
    std::string_view keyword;
};
// A line of 255 characters holds at most 128 numbers ("1,1,1,...").
constexpr int LINE_NUMBER_USES = 128;
struct line_number_list {
    line_number_use uses[LINE_NUMBER_USES];
    int count;
};

struct reference_tables {
    reference_slot slots[TABLE_SLOTS + 1];           // slots[1..TABLE_SLOTS]
    char names[TABLE_SLOTS + 1][NAME_LIMIT + 1];     // "" when free
    int slots_used;                                  // highest slot taken, 1 before any
    // Run mode 2, during the line pass: the slot of each line key (index key +
    // 32768), 0 for none, so that a reference finds its entry at once.
    int16_t slot_of_key[65536];
    // Whether a comparison with ERL names the line (index key + 32768): compress
    // joins nothing onto such a line, so that an error in a statement behind it
    // still gives the ERL it gave.
    bool named_by_erl[65536];
    // Compress, during the line pass: lines (index key + 32768) whose slot
    // counts a reference already, so that a later reference passes at once.
    // Compress needs to know no more, and a bit a line stays in the nearest
    // cache where the slots do not.
    std::bitset<65536> line_referenced;
    reserved_word_table reserved;                    // loaded in run modes 2 to 4
    reference_buffer buffer;
    int page_line_count;                             // printer lines on the current page
    line_number_list line_numbers;                   // renumber and html runs
};

// Loads the reserved words and clears the table, the name list, the buffer and
// the line numbers noted (run mode 2 and above); run mode 1 uses none of them.
void prepare_reference_tables(reference_tables& tables, int run_mode);
