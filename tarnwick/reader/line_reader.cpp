#include "reader/line_reader.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/files.hpp"
#include "platform/screen.hpp"
#include "reader/detokenizer.hpp"
#include "reader/line_breaks.hpp"
#include "reader/line_record.hpp"
#include "run/errors.hpp"
#include "run/format_check.hpp"
#include "run/run_end.hpp"
#include "run/run_state.hpp"

namespace {

constexpr int INPUT_BLOCK_SIZE = 32768;
constexpr char CTRL_Z = 26;

struct text_input {
    char bytes[INPUT_BLOCK_SIZE];
    int length;
    int position;
    bool ended;  // the end of the file or a Ctrl-Z was met
    bool cut;    // the last line read stopped at LINE_LIMIT, before its line end
    long lines_ended;  // line ends read so far
};

text_input input;
detokenizer tokenized;

bool is_tokenized() { return stored_tokenized(state.format_byte); }

// Makes a byte available unless the file has ended; false at its end.
bool byte_ready() {
    if (input.position < input.length) return true;
    if (input.ended) return false;
    int count = 0;
    while (int error = file_read_block(INPUT_FILE, input.bytes, INPUT_BLOCK_SIZE, count))
        read_failure(state, error);
    input.length = count;
    input.position = 0;
    input.ended = count == 0;
    return count > 0;
}

// Skips the byte that would come next when it is `c`.
void skip_if_next(char c) {
    if (byte_ready() && input.bytes[input.position] == c) ++input.position;
}

// The detokenizer's bytes: file 1 read in blocks, with the read-failure
// dialogue until a block is read (Esc ends the run).
long fill_from_input(void*, unsigned char* buffer, long size) {
    int count = 0;
    while (int error = file_read_block(INPUT_FILE, reinterpret_cast<char*>(buffer),
                                       static_cast<int>(size), count))
        read_failure(state, error);
    return count;
}

void open_tokenized_program() {
    while (int error = file_open_input(INPUT_FILE, state.input_file_spec)) read_failure(state, error);
    start_detokenizer(tokenized, byte_source{fill_from_input, nullptr});
}

static_assert(TOKENIZED_LINE_LIMIT <= LISTED_LINE_LIMIT, "a rebuilt line fits the line buffer");

// A rebuilt line that would pass its limit: the line, the text that did
// not fit and the two messages, then the end of the run.
[[noreturn]] void tokenized_line_too_long() {
    screen_newline();
    screen_print_line(std::string_view(tokenized.line, static_cast<size_t>(tokenized.line_length)));
    screen_print_line(std::string_view(pending_text(tokenized),
                                       static_cast<size_t>(pending_text_length(tokenized))));
    for (const char* message : LINE_TOO_LONG_MESSAGES) screen_print_line(message);
    state.stop_text = LINE_TOO_LONG_MESSAGES[0];
    state.logic_error_line = tokenized.line_number;  // the line read before is whole
    end_run();
}

void read_tokenized_line() {
    state.raw_length = 0;
    state.reader_status = next_tokenized_line(tokenized, state.line_buffer + 1, state.raw_length);
    if (state.reader_status != READER_FAILED) return;
    if (tokenized.failure == DETOKENIZER_UNNAMED_CODE)
        input_program_error(state, UNNAMED_CODE_ERROR, tokenized.line_number);
    if (tokenized.failure == DETOKENIZER_CONTROL_BYTE)
        input_program_error(state, CONTROL_BYTE_ERROR, tokenized.line_number);
    if (tokenized.failure == DETOKENIZER_KEYWORD_NAME)
        input_program_error(state, KEYWORD_NAME_ERROR, tokenized.line_number);
    tokenized_line_too_long();
}

void read_text_line() {
    state.rest_of_line = input.cut;
    input.cut = false;
    // A line longer than the reader takes goes on as the next one, on the
    // same line of the file.
    state.file_line = input.lines_ended + 1;
    int n = 0;
    while (n < LINE_LIMIT && byte_ready()) {
        // The ordinary bytes up to the next special one are copied at once.
        const char* from = input.bytes + input.position;
        int available = std::min(input.length - input.position, LINE_LIMIT - n);
        int plain = static_cast<int>(bytes_before_line_break(from, available));
        std::memcpy(state.line_buffer + n + 1, from, static_cast<size_t>(plain));
        n += plain;
        input.position += plain;
        if (plain == available) continue;
        char c = input.bytes[input.position++];
        if (c == '\r' || c == '\n') ++input.lines_ended;
        if (c == '\r') {
            skip_if_next('\n');
            break;
        }
        if (c == '\n') break;
        if (c == CTRL_Z) {
            input.ended = true;
            input.position = input.length;
            break;
        }
        // A NUL is dropped.
    }
    state.raw_length = n;
    input.cut = n == LINE_LIMIT && byte_ready();
}

// No line is left: file 1 has no more bytes (or Ctrl-Z has ended it), or the
// detokenizer has delivered the last line.
bool input_at_end() {
    return is_tokenized() ? state.reader_status == READER_PROGRAM_ENDED : !byte_ready();
}

void read_program_line() {
    if (is_tokenized())
        read_tokenized_line();
    else
        read_text_line();
}

// The interpreter's LOAD skips an empty line and a line of blanks and tabs
// only, and reads on; so does the reader. The line end behind a line of 255
// characters (or a NUL behind that) comes as an empty line too.
bool skipped_as_load_skips() {
    for (int p = 1; p <= state.raw_length; ++p)
        if (state.line_buffer[p] != ' ' && state.line_buffer[p] != '\t') return false;
    return true;
}

}  // namespace

void start_line_reader() {
    input.length = 0;
    input.position = 0;
    input.ended = false;
    input.cut = false;
    input.lines_ended = 0;
    state.file_line = 0;
    if (is_tokenized()) open_tokenized_program();
}

bool read_next_program_line() {
    while (!input_at_end()) {
        read_program_line();
        if (!skipped_as_load_skips()) return true;
    }
    return false;
}
