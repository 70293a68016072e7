// What the html page shows of a program, gathered by the three passes of the
// html run from the same collections the reports use: each line as read with
// the line numbers it names (the line-number pass watches the reading pass),
// and the entries of the line-number, data-name and reserved-word reports as
// those reports would print them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct run_state;

struct line_number_list;
struct reference_tables;

// One line number a line names: where it stands in the line as read (from 0),
// its length, the number and the keyword that makes it a line number.
struct page_jump {
    uint32_t position;
    uint32_t length;
    long number;
    std::string_view keyword;
    bool trapping_off;  // ON ERROR GOTO 0
};

struct page_line {
    long number;
    bool numbered;  // the line has its number; otherwise the reader gave it one
    uint32_t text_start, text_length;  // in program_page::text
    uint32_t first_jump, jump_count;   // in program_page::jumps
};

// One entry of a report: the line number (line-number report) or the name,
// and the lines that refer to it, ascending, in the index's lines.
struct page_entry {
    long number;
    std::string name;
    uint32_t first_line, line_count;
};

struct page_index {
    std::vector<page_entry> entries;
    std::vector<long> lines;
};

constexpr int32_t NO_ROW = -1;

struct program_page {
    std::string program_name;  // as the command named it
    std::string text;          // every line as read, one after the other
    std::vector<page_line> lines;
    // The row of each line number (its first row when a text program numbers
    // several lines alike), NO_ROW for a number that is no line.
    std::vector<int32_t> row_of;
    std::vector<page_jump> jumps;
    page_index line_numbers, names, words;  // run modes 2, 3, 4
};

// Whether n is a line of the program.
bool page_has_line(const program_page& page, long n);

// Empties the page for the program named `name`. The html run owns the page
// for its three passes.
void start_page(program_page& page, const std::string& name);

// The reading pass's watcher in the line-number pass (reader/reading_pass.hpp):
// the line as read and the line numbers noted in it, whose list it empties.
void take_page_line(const run_state& run, program_page& page, line_number_list& noted,
                    std::string_view line_as_read);
// After the table sort of a pass: the report's entries into the index of the
// run mode.
void take_page_index(run_state& run, program_page& page, reference_tables& tables);
