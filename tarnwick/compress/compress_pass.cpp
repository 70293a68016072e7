#include "compress/compress_pass.hpp"

#include <cstring>
#include <string>

#include "compress/compressed_output.hpp"
#include "compress/treatment.hpp"
#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "platform/screen.hpp"
#include "reader/line_progress.hpp"
#include "reader/line_reader.hpp"
#include "reader/line_record.hpp"
#include "run/errors.hpp"
#include "run/format_check.hpp"
#include "run/run_end.hpp"
#include "run/run_state.hpp"
#include "run/work_files.hpp"
#include "xref/printer.hpp"
#include "xref/reference_table.hpp"

namespace {

constexpr int MAX_LINE_DIGITS = 5;

struct compress_walk {
    std::span<const int16_t> keys;
    size_t table_position;  // only moves forward: the lines come in ascending order
    int16_t previous_key;
};

compress_walk walk;

bool at_most_blank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// One merge step over the sorted keys: whether the line with this key is referenced.
bool referenced(int16_t key) {
    for (; walk.table_position < walk.keys.size(); ++walk.table_position) {
        int16_t k = walk.keys[walk.table_position];
        if (k == key) return true;
        if (k > key) return false;
    }
    return false;
}

void open_expanded_program(run_state& run) {
    file_close_all();
    while (int error = file_open_input(INPUT_FILE, run.output_drive + "TEMPFILE.BAS"))
        read_failure(run, error);
    run.format_byte = FORMAT_TEXT_LIMIT;  // read as a text program
    start_line_reader(run);
}

void create_compressed_program(run_state& run) {
    run.output_file_name = "TEMPCOMP.BAS";
    run.activity_text = "COMPRESSING PROGRAM";
    create_temp_file(run);
}

// An input-program error in a line of TEMPFILE.BAS taken where the reader
// holds it: the line is put into line_buffer first, where the command's report
// of the line reached reads it.
[[noreturn]] void line_error(run_state& run, const char* line, int length, int code) {
    std::memmove(run.line_buffer + 1, line, static_cast<size_t>(length));
    run.raw_length = length;
    input_program_error(run, code);
}

// The line number at the front of the line: its digits as they stand, shown
// and kept in line_digits; returns the position after them. The lines of
// TEMPFILE.BAS ascend, which the merge walk needs; a hand-edited file that
// breaks the order ends the run like the first pass would.
int take_line_digits(run_state& run, const char* line, int length) {
    int s = 0;
    while (s < length && at_most_blank(line[s])) ++s;
    int p = s;
    int number = 0;  // five digits at most
    for (; is_digit(line[p]); ++p) {
        if (p - s == MAX_LINE_DIGITS) line_error(run, line, length, 1);
        number = number * 10 + (line[p] - '0');
        run.line_digits[p - s] = line[p];
    }
    if (p == s || number > MAX_LINE_NUMBER) line_error(run, line, length, 1);
    run.line_digits_length = p - s;
    show_progress(run);
    run.current_line_key = static_cast<int16_t>(number - LINE_KEY_OFFSET);
    if (walk.previous_key >= run.current_line_key) line_error(run, line, length, 5);
    walk.previous_key = run.current_line_key;
    return p;
}

// One line of TEMPFILE.BAS, its blanks behind cut off, with a NUL behind it.
void compress_line(run_state& run, const reference_tables& tables, char* line, int end) {
    int p = take_line_digits(run, line, end);
    bool is_referenced = referenced(run.current_line_key);
    while (p < end && at_most_blank(line[p])) ++p;
    if (p == end) line_error(run, line, end, 2);
    char* text = line + p;
    int length = end - p;
    treatment t = choose_treatment(text, length, is_referenced);
    if (t == TREAT_DROP) return;
    bool may_join = false, flush_after = true;
    if (t == TREAT_COMPRESS) {
        may_join = !is_referenced;
        length = compress_statement(text, length, flush_after);
        if (length == 0) line_error(run, line, end, 3);
        // A statement joined onto a line that ERL is compared with would report
        // that line's number when it fails.
        if (is_referenced && tables.named_by_erl[run.current_line_key + 32768]) flush_after = true;
    }
    place_text(run, run.line_digits, run.line_digits_length, text, length, may_join, flush_after,
               run.remove_unreferenced && !is_referenced);
}

void compress_every_line(run_state& run, const reference_tables& tables) {
    // Each line is taken where the reader holds it. The reader never hands
    // out an empty line or one of blanks and tabs only.
    line_view line;
    while (read_next_text_line_in_place(run, line)) {
        const int end = without_blanks_behind(line.text, line.length);
        // Behind the line (the reader leaves that byte to the caller): the
        // scans of its number and of its statement's text stop there.
        line.text[end] = '\0';
        compress_line(run, tables, line.text, end);
    }
    write_output_line(run);
}

}  // namespace

std::vector<int16_t> referenced_line_keys(const reference_tables& tables) {
    std::vector<int16_t> keys;
    for (int slot = 1; slot <= tables.slots_used; ++slot)
        if (tables.slots[slot].key != EMPTY_KEY) keys.push_back(tables.slots[slot].key);
    return keys;
}

void compress_pass(run_state& run, const reference_tables& tables,
                   std::span<const int16_t> referenced_keys) {
    walk = compress_walk{referenced_keys, 0, EMPTY_KEY};
    start_compressed_output();
    open_expanded_program(run);
    create_compressed_program(run);
    run.start_time = clock_time_of_day();
    screen_locate(25, 1);
    screen_show_cursor(false);
    screen_print("PROCESSING LINE NUMBER =                ");
    try {
        compress_every_line(run, tables);
    } catch (const run_end&) {
        // However the run ends, the lines written out so far reach the file.
        flush_compressed_program(run);
        throw;
    }
    flush_compressed_program(run);
    // The printer holds the last listing lines back; a failure sending them is
    // reported here, as the run ends without the printer reset.
    finish_printing(run);
    run.finish_time = clock_time_of_day();
    screen_newline();
    screen_print_line("COMPRESS PROCESSING FINISHED AT : " + run.finish_time);
    screen_print_line("COMPRESS PROCESSING STARTED  AT : " + run.start_time);
}
