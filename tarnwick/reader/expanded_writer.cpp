#include "reader/expanded_writer.hpp"

#include <cstring>
#include <string_view>

#include "platform/files.hpp"
#include "reader/line_record.hpp"
#include "shell/errors.hpp"
#include "shell/run_state.hpp"
#include "xref/printer.hpp"

namespace {

constexpr int OUTPUT_BLOCK_SIZE = 32768;
const char LINE_END[] = "\r\n";

struct output_block {
    char bytes[OUTPUT_BLOCK_SIZE];
    int length;
};

output_block block;

}  // namespace

void start_expanded_writer() { block.length = 0; }

void number_statement() {
    char numbered[STATEMENT_LIMIT];
    int n = state.line_digits_length;
    std::memcpy(numbered, state.line_digits, static_cast<size_t>(n));
    numbered[n++] = ' ';
    int room = STATEMENT_LIMIT - n;
    int text = state.statement_length < room ? state.statement_length : room;
    std::memcpy(numbered + n, state.statement_text, static_cast<size_t>(text));
    state.statement_length = n + text;
    std::memcpy(state.statement_text, numbered, static_cast<size_t>(state.statement_length));
}

void list_statement() {
    print_guarded(std::string_view(state.statement_text, static_cast<size_t>(state.statement_length)),
                  PLACE_EXPANDED_LISTING);
}

void write_statement() {
    const int needed = state.statement_length + 2;
    if (block.length + needed > OUTPUT_BLOCK_SIZE) flush_expanded_program();
    std::memcpy(block.bytes + block.length, state.statement_text,
                static_cast<size_t>(state.statement_length));
    std::memcpy(block.bytes + block.length + state.statement_length, LINE_END, 2);
    block.length += needed;
}

void flush_expanded_program() {
    while (block.length > 0) {
        int error = file_write_text(OUTPUT_FILE, std::string_view(block.bytes, static_cast<size_t>(block.length)));
        int pending = block.length;
        block.length = 0;
        if (error == 0) return;
        // Esc in the dialogue ends the run with this block given up, so that the
        // flush on the way out does not ask again.
        write_failure(error, "EXPANDED PROGRAM");
        block.length = pending;
    }
}
