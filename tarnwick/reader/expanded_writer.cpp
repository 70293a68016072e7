#include "reader/expanded_writer.hpp"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/files.hpp"
#include "reader/line_record.hpp"
#include "run/errors.hpp"
#include "run/run_state.hpp"
#include "run/work_files.hpp"
#include "xref/printer.hpp"

namespace {

const char EXPANDED_PROGRAM[] = "EXPANDED PROGRAM";
const char LINE_END[] = "\r\n";

output_block block;

// The statement where it stands in line_buffer.
const char* statement(const run_state& run) { return run.line_buffer + run.statement_position; }

// Puts the number in front of the statement: the digits, and a blank when
// front has room for it.
void put_number(const run_state& run, char* to, int front) {
    const int n = run.line_digits_length;
    std::memcpy(to, run.line_digits, static_cast<size_t>(n));
    if (front > n) to[n] = ' ';
}

// Takes room for a line of `length` characters and its line end in the block
// (written out first when they would not fit there) and puts the line end:
// the line goes where this returns.
char* take_line_room(run_state& run, int length) {
    if (block.length + length + 2 > OUTPUT_BLOCK_SIZE) flush_expanded_program(run);
    char* to = block.bytes + block.length;
    std::memcpy(to + length, LINE_END, 2);
    block.length += length + 2;
    return to;
}

}  // namespace

void start_expanded_writer() { block.length = 0; }

int number_statement(run_state& run) {
    const int n = run.line_digits_length;
    // Too long with the blank after the number, the line goes without it, as
    // the interpreter reads it (10PRINT is line 10, PRINT); a statement that
    // begins with a digit would make a different number of it. What fits in
    // no way is reported, never written shortened.
    const bool blank_fits = n + 1 + run.statement_length <= STATEMENT_LIMIT;
    const char first = run.statement_length > 0 ? *statement(run) : ' ';
    if (!blank_fits &&
        (n + run.statement_length > STATEMENT_LIMIT || (first >= '0' && first <= '9')))
        input_program_error(run, STATEMENT_TOO_LONG_ERROR,
                            std::atol(std::string(run.line_digits, n).c_str()));
    return n + (blank_fits ? 1 : 0);
}

void list_statement(const run_state& run, int front) {
    char line[STATEMENT_LIMIT];
    put_number(run, line, front);
    std::memcpy(line + front, statement(run), static_cast<size_t>(run.statement_length));
    print_guarded(run, std::string_view(line, static_cast<size_t>(front + run.statement_length)),
                  PLACE_EXPANDED_LISTING);
}

// The statement's expanded line is put together where it will stand in the
// file, the statement copied once from line_buffer.
void write_statement(run_state& run, int front) {
    char* to = take_line_room(run, front + run.statement_length);
    put_number(run, to, front);
    std::memcpy(to + front, statement(run), static_cast<size_t>(run.statement_length));
}

void write_line(run_state& run, std::string_view line) {
    std::memcpy(take_line_room(run, static_cast<int>(line.size())), line.data(), line.size());
}

void flush_expanded_program(run_state& run) { flush_output_block(run, block, EXPANDED_PROGRAM); }
