#include "renumber/renumber_pass.hpp"

#include <cstdint>
#include <cstring>

#include "platform/files.hpp"
#include "reader/detokenizer.hpp"
#include "reader/expanded_writer.hpp"
#include "reader/line_reader.hpp"
#include "reader/line_record.hpp"
#include "reader/normaliser.hpp"
#include "reader/reading_pass.hpp"
#include "reader/statement_scanner.hpp"
#include "run/errors.hpp"
#include "run/format_check.hpp"
#include "run/run_end.hpp"
#include "run/run_state.hpp"
#include "run/work_files.hpp"
#include "xref/references.hpp"

namespace {

constexpr int32_t NO_LINE = -1;

// Indexed by line number: the number the line gets, and back again.
int32_t new_number_of[MAX_LINE_NUMBER + 1];
int32_t old_number_of[MAX_LINE_NUMBER + 1];
// Indexed by line number: the line of the text program's file that holds it.
int32_t file_line_of[MAX_LINE_NUMBER + 1];

struct raw_line {
    char text[LISTED_LINE_LIMIT];
    int length;
};

// The line as read, before the normaliser changes its case and its control
// characters: what is written back, with only its line numbers changed.
raw_line raw;

void read_from_start(run_state& run) {
    file_close(INPUT_FILE);
    if (run.format_byte <= FORMAT_TEXT_LIMIT)
        while (int error = file_open_input(INPUT_FILE, run.input_file_spec))
            read_failure(run, error);
    run.previous_line_key = EMPTY_KEY;
    run.reader_status = READER_LINE_DELIVERED;
    start_line_reader(run);
}

// Reads, normalises and numbers the next line; false at the end of the input.
bool take_next_line(run_state& run, reference_tables& tables) {
    if (!read_next_program_line(run)) return false;
    std::memcpy(raw.text, run.line_buffer + 1, static_cast<size_t>(run.raw_length));
    raw.length = run.raw_length;
    normalise_line(run);
    trim_line(run);
    tables.line_numbers.count = 0;
    first_statement(run, tables, take_line_number(run));
    return true;
}

long current_line_number(const run_state& run) {
    return run.current_line_key + LINE_KEY_OFFSET;
}

[[noreturn]] void refuse(renumber_report& report, long line, const std::string& reason) {
    report.refused_line = line;
    report.refusal = reason;
    end_run();
}

// The first pass: which lines there are, in ascending order (the interpreter
// would sort them when it loads the program; a line would then replace another
// of the same number, so tarnwick refuses instead, as expand does).
void take_line_numbers(run_state& run, reference_tables& tables) {
    std::fill(std::begin(new_number_of), std::end(new_number_of), NO_LINE);
    std::fill(std::begin(file_line_of), std::end(file_line_of), 0);
    long last = -1;
    while (take_next_line(run, tables)) {
        long n = current_line_number(run);
        if (n <= last) input_program_error(run, 5);
        new_number_of[n] = static_cast<int32_t>(n);
        file_line_of[n] = static_cast<int32_t>(run.file_line);
        last = n;
    }
}

void choose_new_numbers(const renumber_settings& settings, renumber_report& report) {
    std::fill(std::begin(old_number_of), std::end(old_number_of), NO_LINE);
    long kept = -1, next = settings.start;
    for (long n = 0; n <= MAX_LINE_NUMBER; ++n) {
        if (new_number_of[n] == NO_LINE) continue;
        if (n < settings.from) {
            kept = n;
        } else {
            if (next <= kept)
                refuse(report, n, "renumbering gives line " + std::to_string(n) + " the number " +
                                      std::to_string(next) + ", not above line " + std::to_string(kept) +
                              " before it");
            if (next > MAX_LINE_NUMBER)
                refuse(report, n, "renumbering gives line " + std::to_string(n) + " the number " +
                                      std::to_string(next) + ", past " + std::to_string(MAX_LINE_NUMBER));
            new_number_of[n] = static_cast<int32_t>(next);
            next += settings.step;
        }
        old_number_of[new_number_of[n]] = static_cast<int32_t>(n);
    }
}

// The first pass has taken every line's number; this one writes the line with
// its number and the numbers it names changed.
void write_renumbered_line(run_state& run, const line_number_list& noted, renumber_report& report) {
    const char* b = run.line_buffer;
    long line = current_line_number(run);
    int s = 1;
    while (s <= raw.length && static_cast<unsigned char>(b[s]) <= ' ') ++s;
    int p = s;
    while (p <= raw.length && b[p] >= '0' && b[p] <= '9') ++p;
    std::string out(raw.text, static_cast<size_t>(s - 1));
    out += std::to_string(new_number_of[line]);
    if (p == s) out += ' ';  // a line without number gets the one the reader gave it
    int copied = p;
    for (int i = 0; i < noted.count; ++i) {
        const line_number_use& use = noted.uses[i];
        if (use.position < copied) continue;
        out.append(raw.text + copied - 1, static_cast<size_t>(use.position - copied));
        copied = use.position + use.length;
        int32_t target = use.number <= MAX_LINE_NUMBER ? new_number_of[use.number] : NO_LINE;
        if (target != NO_LINE) {
            out += std::to_string(target);
            continue;
        }
        out.append(raw.text + use.position - 1, static_cast<size_t>(use.length));
        if (!switches_trapping_off(run, use)) report.undefined.push_back({line, use.number});
    }
    out.append(raw.text + copied - 1, static_cast<size_t>(raw.length - copied + 1));
    if (static_cast<int>(out.size()) > STATEMENT_LIMIT)
        refuse(report, line, "renumbered, line " + std::to_string(line) + " would pass " +
                                 std::to_string(STATEMENT_LIMIT) + " characters");
    write_line(run, out);
    ++report.lines_written;
}

void write_renumbered_program(run_state& run, reference_tables& tables, renumber_report& report) {
    run.output_file_name = RENUMBERED_FILE;
    run.activity_text = "RENUMBERING PROGRAM";
    create_temp_file(run);
    start_expanded_writer();
    try {
        while (take_next_line(run, tables)) {
            if (run.statement_start != 0) split_statements(run, tables);
            write_renumbered_line(run, tables.line_numbers, report);
        }
    } catch (const run_end&) {
        flush_expanded_program(run);
        throw;
    }
    flush_expanded_program(run);
}

}  // namespace

void renumber_pass(run_state& run, reference_tables& tables, const renumber_settings& settings,
                   renumber_report& report) {
    report = renumber_report{};
    read_from_start(run);
    take_line_numbers(run, tables);
    choose_new_numbers(settings, report);
    read_from_start(run);
    write_renumbered_program(run, tables, report);
}

long program_file_line(long old_number) {
    return old_number < 0 || old_number > MAX_LINE_NUMBER ? 0 : file_line_of[old_number];
}

long old_line_number(long new_number) {
    if (new_number < 0 || new_number > MAX_LINE_NUMBER) return new_number;
    int32_t old = old_number_of[new_number];
    return old == NO_LINE ? new_number : old;
}
