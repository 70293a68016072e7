/*
 * Fills the page in three stages that share one program_page. start_page must come first, since it
 * sizes row_of, which take_page_line indexes by line number; take_page_index then files each
 * pass's entries under the current run_mode. Records point into the shared text, jumps and index
 * lines by start and count, so those may only be appended to.
 */
#include "html/page_model.hpp"

#include "reader/line_record.hpp"
#include "run/run_state.hpp"
#include "xref/reference_file.hpp"
#include "xref/reference_table.hpp"
#include "xref/references.hpp"
#include "xref/reports.hpp"

// The table runs to MAX_LINE_NUMBER + 1 so that the highest number is itself a valid index.
void start_page(program_page& page, const std::string& name) {
    page = program_page{};
    page.program_name = name;
    page.row_of.assign(MAX_LINE_NUMBER + 1, NO_ROW);
}

// The range tests come before the lookup, so a negative or too large n is simply no line.
bool page_has_line(const program_page& page, long n) {
    return n >= 0 && n < static_cast<long>(page.row_of.size()) && page.row_of[static_cast<size_t>(n)] != NO_ROW;
}

void take_page_line(const run_state& run, program_page& page, line_number_list& noted,
                    std::string_view line_as_read) {
    size_t blanks = 0;
    while (blanks < line_as_read.size() && static_cast<unsigned char>(line_as_read[blanks]) <= ' ')
        ++blanks;
    const bool numbered = blanks < line_as_read.size() && line_as_read[blanks] >= '0' && line_as_read[blanks] <= '9';
    const long number = run.current_line_key + LINE_KEY_OFFSET;
    int32_t& row = page.row_of[static_cast<size_t>(number)];
    // Of several lines with one number the first keeps the row: with 100 at rows 4 and 5,
    // row_of[100] stays 4.
    if (row == NO_ROW) row = static_cast<int32_t>(page.lines.size());
    // The starts are the sizes before this line's text and jumps are appended; pushed later, they
    // would point behind them.
    page.lines.push_back({number, numbered,
                          static_cast<uint32_t>(page.text.size()), static_cast<uint32_t>(line_as_read.size()),
                          static_cast<uint32_t>(page.jumps.size()), static_cast<uint32_t>(noted.count)});
    page.text += line_as_read;
    for (int i = 0; i < noted.count; ++i) {
        const line_number_use& use = noted.uses[i];
        // use.position counts from 1, the page from 0.
        page.jumps.push_back({static_cast<uint32_t>(use.position - 1),
                              static_cast<uint32_t>(use.length), use.number, use.keyword,
                              switches_trapping_off(run, use)});
    }
    noted.count = 0;
}

namespace {

page_index& index_of_run(const run_state& run, program_page& page) {
    return run.run_mode == 2 ? page.line_numbers : run.run_mode == 3 ? page.names : page.words;
}

void take_entry(run_state& run, program_page& page, reference_tables& tables, int slot) {
    const reference_slot& entry = tables.slots[slot];
    // Gathering comes first: the count and lines read below are this slot's.
    gather_entry_lines(run, tables, entry.key, entry.entry_slot);
    page_index& index = index_of_run(run, page);
    const reference_buffer& buffer = tables.buffer;
    index.entries.push_back({run.run_mode == 2 ? entry.key + LINE_KEY_OFFSET : 0,
                             run.run_mode == 2 ? std::string() : std::string(tables.names[slot]),
                             static_cast<uint32_t>(index.lines.size()),
                             static_cast<uint32_t>(buffer.count)});
    // With 7 lines already held and 3 gathered, the entry has first_line 7 and line_count 3.
    for (long k = 0; k < buffer.count; ++k) index.lines.push_back(buffer.lines[k] + LINE_KEY_OFFSET);
}

}  // namespace

void take_page_index(run_state& run, program_page& page, reference_tables& tables) {
    for_each_report_entry(run, tables, [&](int slot) { take_entry(run, page, tables, slot); });
}
