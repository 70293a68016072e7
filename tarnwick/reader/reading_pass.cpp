#include "reader/reading_pass.hpp"

#include <cstring>

#include "reader/expanded_writer.hpp"
#include "reader/line_progress.hpp"
#include "reader/line_reader.hpp"
#include "reader/line_record.hpp"
#include "reader/normaliser.hpp"
#include "reader/statement_scanner.hpp"
#include "run/errors.hpp"
#include "run/run_end.hpp"
#include "run/run_state.hpp"

namespace {

constexpr int MAX_LINE_DIGITS = 5;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char line_as_read[LISTED_LINE_LIMIT];

void read_every_line(run_state& run, reference_tables& tables, const line_watcher& watcher) {
    while (read_next_program_line(run)) {
        if (watcher)
            std::memcpy(line_as_read, run.line_buffer + 1, static_cast<size_t>(run.raw_length));
        const int length_as_read = run.raw_length;
        normalise_line(run);
        trim_line(run);
        first_statement(run, tables, take_line_number(run));
        if (run.statement_start != 0) {
            show_progress(run);
            split_statements(run, tables);
        }
        if (watcher) watcher(std::string_view(line_as_read, static_cast<size_t>(length_as_read)));
    }
}

}  // namespace

void reading_pass(run_state& run, reference_tables& tables, const line_watcher& watcher) {
    start_line_reader(run);
    start_expanded_writer();
    try {
        read_every_line(run, tables, watcher);
    } catch (const run_end&) {
        // However the run ends, what was handed on so far reaches the file.
        flush_expanded_program(run);
        throw;
    }
    flush_expanded_program(run);
}

int take_line_number(run_state& run) {
    const char* b = run.line_buffer;
    run.statement_start = 0;
    int s = 1;
    int p = s;
    long number = 0;
    if (run.rebuilt_digits > 0) {
        // A rebuilt line: its digits stand from position 1, and neither
        // normalising nor trimming changes them or runs a digit into them.
        number = run.rebuilt_number;
        p += run.rebuilt_digits;
    } else {
        const int e = run.content_end;
        while (s <= e && static_cast<unsigned char>(b[s]) <= ' ') ++s;
        p = s;
        while (p <= e && is_digit(b[p])) ++p;
        if (p - s > MAX_LINE_DIGITS) input_program_error(run, 1);
        for (int q = s; q < p; ++q) number = number * 10 + (b[q] - '0');
    }
    if (p == s) {
        number = run.previous_line_key + LINE_KEY_OFFSET + 1;
        if (number == 0) number = 1;
    }
    if (number > MAX_LINE_NUMBER) input_program_error(run, 1);
    // Written from its value: no leading zeros, as in the expanded program.
    // Digits that have none are taken as they stand.
    if (p > s && b[s] != '0') {
        // The whole field at once, what follows the digits too: a fixed size
        // copies in one move, and only line_digits_length of it counts.
        std::memcpy(run.line_digits, b + s, sizeof run.line_digits);
        run.line_digits_length = p - s;
    } else {
        set_line_digits(run, number);
    }
    run.current_line_key = static_cast<int16_t>(number - LINE_KEY_OFFSET);
    if (expanding(run) && run.previous_line_key >= run.current_line_key)
        input_program_error(run, 5);
    run.previous_line_key = run.current_line_key;
    if (!run.rest_of_line) run.standing_line_key = run.current_line_key;
    return p;
}
