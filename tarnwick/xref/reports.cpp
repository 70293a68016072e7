#include "xref/reports.hpp"

#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/clock.hpp"
#include "run/errors.hpp"
#include "run/run_state.hpp"
#include "xref/printer.hpp"
#include "xref/reference_file.hpp"
#include "xref/reference_table.hpp"

namespace {

constexpr int LINE_KEY_OFFSET = 32767;
constexpr int HEADING_LINES = 8;
constexpr int FIRST_REFERENCE_COLUMN = 20;
constexpr int REFERENCE_SPACING = 8;

struct report_heading {
    const char* title;
    const char* first_column_line;
    const char* column_line;
};

const report_heading LINE_NUMBER_HEADING = {
    "                                   LINE NUMBER CROSS-REFERENCE",
    " LINE",
    "NUMBER                -------REFERENCES------REFERENCES------REFERENCES------REFERENCES------",
};
const report_heading DATA_NAME_HEADING = {
    "                                   DATA NAME CROSS-REFERENCE",
    " DATA",
    " NAME                 ------REFERENCES------REFERENCES------REFERENCES------REFERENCES------",
};
const report_heading RESERVED_WORD_HEADING = {
    "                              RESERVED WORD CROSS-REFERENCE",
    " RESERVED",
    "   WORD               ------REFERENCES------REFERENCES------REFERENCES------REFERENCES------",
};

const char* const CLOSING_NOTE[] = {
    "",
    "",
    "NOTE: LINE NUMBER APPLIES TO ANY line-number REFERENCED BY A :",
    "",
    "     GOTO, GOSUB, RESUME, RESTORE, RETURN, RUN, THEN, ELSE OR ERL STATEMENT",
    "",
};

void print_heading(const run_state& run, reference_tables& tables, const report_heading& heading) {
    print_guarded(run, NEW_SHEET, PLACE_PAGE_HEADING);
    std::string program = "PROGRAM : " + run.input_file_spec;
    if (clock_has_time()) program += std::string(75, ' ') + clock_date() + " @ " + clock_time_of_day();
    print_guarded(run, program, PLACE_PAGE_HEADING);
    print_guarded(run, "", PLACE_PAGE_HEADING);
    print_guarded(run, heading.title, PLACE_PAGE_HEADING);
    print_guarded(run, "", PLACE_PAGE_HEADING);
    print_guarded(run, heading.first_column_line, PLACE_PAGE_HEADING);
    print_guarded(run, heading.column_line, PLACE_PAGE_HEADING);
    tables.page_line_count = HEADING_LINES;
}

void print_page_heading(const run_state& run, reference_tables& tables) {
    if (run.run_mode == 2) {
        print_line_number_heading(run, tables);
    } else {
        print_name_heading(run, tables);
    }
}

std::string line_number_text(int16_t key) { return basic_number(key + LINE_KEY_OFFSET); }

// The widest row: refs_per_row line numbers in the PRINT form from column 20 on.
constexpr int ROW_CAPACITY = 512;

// The digits of a line number (0 to 65535) and the blanks after them, each
// written the first time it is printed: a report prints millions of them.
struct line_digits {
    char text[7];  // at most five digits and two blanks
    int length;    // of the digits; 0 until written
};

const line_digits& digits_of_line(long number) {
    static std::array<line_digits, 65536> written{};
    line_digits& digits = written[static_cast<size_t>(number)];
    if (digits.length == 0) {
        std::memset(digits.text, ' ', sizeof digits.text);
        digits.length = static_cast<int>(std::to_chars(digits.text, digits.text + sizeof digits.text, number).ptr -
                                         digits.text);
    }
    return digits;
}

// The rows of references, refs_per_row to a row at columns 20, 28, ...; the
// first row goes behind what the line holds already. A row is built in place
// over blanks: a report prints millions of these numbers.
void print_references(const run_state& run, reference_tables& tables, std::string_view first) {
    const reference_buffer& buffer = tables.buffer;
    char row[ROW_CAPACITY];
    size_t length = first.copy(row, ROW_CAPACITY);
    long k = 0;
    do {
        std::memset(row + length, ' ', ROW_CAPACITY - length);
        for (int n = 0; n < run.refs_per_row && k < buffer.count; ++n, ++k) {
            size_t column = static_cast<size_t>(FIRST_REFERENCE_COLUMN - 1 + n * REFERENCE_SPACING);
            if (column + 8 > ROW_CAPACITY) break;
            // A line number in the PRINT form: never negative, so the sign
            // position is a blank, and a blank after it.
            const line_digits& digits = digits_of_line(buffer.lines[k] + LINE_KEY_OFFSET);
            row[column] = ' ';
            std::memcpy(row + column + 1, digits.text, sizeof digits.text);
            length = column + 2 + static_cast<size_t>(digits.length);
        }
        print_guarded(run, std::string_view(row, length), PLACE_ENTRY_REFERENCES);
        tables.page_line_count += 2;
        length = 0;
    } while (k < buffer.count);
}

}  // namespace

void print_line_number_heading(const run_state& run, reference_tables& tables) {
    print_heading(run, tables, LINE_NUMBER_HEADING);
}

void print_name_heading(const run_state& run, reference_tables& tables) {
    print_heading(run, tables, run.run_mode == 3 ? DATA_NAME_HEADING : RESERVED_WORD_HEADING);
}

void print_entry(run_state& run, reference_tables& tables, int slot) {
    const reference_slot& entry = tables.slots[slot];
    gather_entry_lines(run, tables, entry.key, entry.entry_slot);
    if (tables.page_line_count > run.page_length) print_page_heading(run, tables);
    print_guarded(run, "", PLACE_ENTRY_REFERENCES);
    if (run.run_mode == 2) {
        print_references(run, tables, line_number_text(entry.key));
        return;
    }
    print_guarded(run, tables.names[slot], PLACE_ENTRY_NAME);
    tables.page_line_count += 1;
    print_references(run, tables, "");
}

void for_each_report_entry(const run_state& run, const reference_tables& tables,
                           const std::function<void(int slot)>& take) {
    for (int slot = 1; slot <= tables.slots_used; ++slot)
        if (run.run_mode == 2 ? tables.slots[slot].key != EMPTY_KEY : tables.names[slot][0] != '\0')
            take(slot);
}

void print_line_number_report(run_state& run, reference_tables& tables) {
    print_line_number_heading(run, tables);
    for_each_report_entry(run, tables, [&](int slot) { print_entry(run, tables, slot); });
    for (const char* line : CLOSING_NOTE) print_guarded(run, line, PLACE_CLOSING_NOTE);
}

void print_name_report(run_state& run, reference_tables& tables) {
    print_name_heading(run, tables);
    for_each_report_entry(run, tables, [&](int slot) { print_entry(run, tables, slot); });
}
