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

}  // namespace

void start_expanded_writer() { block.length = 0; }

void number_statement(run_state& run) {
    const int n = run.line_digits_length;
    // Too long with the blank after the number, the line goes without it, as
    // the interpreter reads it (10PRINT is line 10, PRINT); a statement that
    // begins with a digit would make a different number of it. What fits in
    // no way is reported, never written shortened.
    const bool blank_fits = n + 1 + run.statement_length <= STATEMENT_LIMIT;
    const char first = run.statement_length > 0 ? run.statement_text[0] : ' ';
    if (!blank_fits &&
        (n + run.statement_length > STATEMENT_LIMIT || (first >= '0' && first <= '9')))
        input_program_error(run, STATEMENT_TOO_LONG_ERROR,
                            std::atol(std::string(run.line_digits, n).c_str()));
    // The statement moves up behind the number, in place.
    const int front = n + (blank_fits ? 1 : 0);
    std::memmove(run.statement_text + front, run.statement_text,
                 static_cast<size_t>(run.statement_length));
    std::memcpy(run.statement_text, run.line_digits, static_cast<size_t>(n));
    if (blank_fits) run.statement_text[n] = ' ';
    run.statement_length += front;
}

void list_statement(const run_state& run) {
    print_guarded(run,
                  std::string_view(run.statement_text, static_cast<size_t>(run.statement_length)),
                  PLACE_EXPANDED_LISTING);
}

void write_statement(run_state& run) {
    const int needed = run.statement_length + 2;
    if (block.length + needed > OUTPUT_BLOCK_SIZE) flush_expanded_program(run);
    std::memcpy(block.bytes + block.length, run.statement_text,
                static_cast<size_t>(run.statement_length));
    std::memcpy(block.bytes + block.length + run.statement_length, LINE_END, 2);
    block.length += needed;
}

void flush_expanded_program(run_state& run) { flush_output_block(run, block, EXPANDED_PROGRAM); }
