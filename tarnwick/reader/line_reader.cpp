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

bool is_tokenized(const run_state& run) {
    return stored_tokenized(run.format_byte);
}

// Makes a byte available unless the file has ended; false at its end.
bool byte_ready(run_state& run) {
    if (input.position < input.length) return true;
    if (input.ended) return false;
    int count = 0;
    while (int error = file_read_block(INPUT_FILE, input.bytes, INPUT_BLOCK_SIZE, count))
        read_failure(run, error);
    input.length = count;
    input.position = 0;
    input.ended = count == 0;
    return count > 0;
}

// Skips the byte that would come next when it is `c`.
void skip_if_next(run_state& run, char c) {
    if (byte_ready(run) && input.bytes[input.position] == c) ++input.position;
}

// The detokenizer's bytes: file 1 read in blocks, with the read-failure
// dialogue until a block is read (Esc ends the run). The context is the run.
long fill_from_input(void* context, unsigned char* buffer, long size) {
    run_state& run = *static_cast<run_state*>(context);
    int count = 0;
    while (int error = file_read_block(INPUT_FILE, reinterpret_cast<char*>(buffer),
                                       static_cast<int>(size), count))
        read_failure(run, error);
    return count;
}

void open_tokenized_program(run_state& run) {
    while (int error = file_open_input(INPUT_FILE, run.input_file_spec)) read_failure(run, error);
    // The detokenizer builds each line where the reading pass reads it.
    start_detokenizer(tokenized, byte_source{fill_from_input, &run}, run.line_buffer + 1);
}

static_assert(TOKENIZED_LINE_LIMIT <= LISTED_LINE_LIMIT, "a rebuilt line fits the line buffer");
static_assert(sizeof run_state::line_buffer >= 1 + TOKENIZED_BUILD_SIZE, "a line is built in the line buffer");

// A rebuilt line that would pass its limit: the line, the text that did
// not fit and the two messages, then the end of the run.
[[noreturn]] void tokenized_line_too_long(run_state& run) {
    screen_newline();
    screen_print_line(std::string_view(tokenized.line, static_cast<size_t>(tokenized.line_length)));
    screen_print_line(std::string_view(pending_text(tokenized),
                                       static_cast<size_t>(pending_text_length(tokenized))));
    for (const char* message : LINE_TOO_LONG_MESSAGES) screen_print_line(message);
    run.stop_text = LINE_TOO_LONG_MESSAGES[0];
    run.logic_error_line = tokenized.line_number;  // the line read before is whole
    end_run();
}

void read_tokenized_line(run_state& run) {
    run.raw_length = 0;
    run.reader_status = next_tokenized_line(tokenized, run.raw_length);
    run.rebuilt_number = tokenized.delivered_number;
    run.rebuilt_digits = tokenized.delivered_digits;
    if (run.reader_status != READER_FAILED) return;
    if (tokenized.failure == DETOKENIZER_UNNAMED_CODE)
        input_program_error(run, UNNAMED_CODE_ERROR, tokenized.line_number);
    if (tokenized.failure == DETOKENIZER_CONTROL_BYTE)
        input_program_error(run, CONTROL_BYTE_ERROR, tokenized.line_number);
    if (tokenized.failure == DETOKENIZER_KEYWORD_NAME)
        input_program_error(run, KEYWORD_NAME_ERROR, tokenized.line_number);
    tokenized_line_too_long(run);
}

void read_text_line(run_state& run) {
    run.rest_of_line = input.cut;
    input.cut = false;
    // A line longer than the reader takes goes on as the next one, on the
    // same line of the file.
    run.file_line = input.lines_ended + 1;
    int n = 0;
    while (n < LINE_LIMIT && byte_ready(run)) {
        // The ordinary bytes up to the next special one are copied at once.
        const char* from = input.bytes + input.position;
        int available = std::min(input.length - input.position, LINE_LIMIT - n);
        int plain = static_cast<int>(bytes_before_line_break(from, available));
        std::memcpy(run.line_buffer + n + 1, from, static_cast<size_t>(plain));
        n += plain;
        input.position += plain;
        if (plain == available) continue;
        char c = input.bytes[input.position++];
        if (c == '\r' || c == '\n') ++input.lines_ended;
        if (c == '\r') {
            skip_if_next(run, '\n');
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
    run.raw_length = n;
    input.cut = n == LINE_LIMIT && byte_ready(run);
}

// No line is left: file 1 has no more bytes (or Ctrl-Z has ended it), or the
// detokenizer has delivered the last line.
bool input_at_end(run_state& run) {
    return is_tokenized(run) ? run.reader_status == READER_PROGRAM_ENDED : !byte_ready(run);
}

void read_program_line(run_state& run) {
    if (is_tokenized(run))
        read_tokenized_line(run);
    else
        read_text_line(run);
}

// The interpreter's LOAD skips an empty line and a line of blanks and tabs
// only, and reads on; so does the reader. The line end behind a line of 255
// characters (or a NUL behind that) comes as an empty line too.
bool skipped_as_load_skips(const char* line, int length) {
    for (const char* c = line; c < line + length; ++c)
        if (*c != ' ' && *c != '\t') return false;
    return true;
}

// The common line of a text program, taken where it stands: it lies in the
// block whole, with its line end (LF, or CR and the byte behind it), and holds
// no NUL or Ctrl-Z. It is the line read_text_line would copy out, with the
// same count of lines; anything else (a line that goes on in the next block,
// reaches LINE_LIMIT, or holds a byte to drop or that ends the file) returns
// false with nothing changed, for read_text_line to read.
bool take_line_in_block(run_state& run, line_view& line) {
    char* from = input.bytes + input.position;
    const int in_block = input.length - input.position;
    const int available = std::min(in_block, LINE_LIMIT);
    const int length = static_cast<int>(bytes_before_line_break(from, available));
    if (length == available) return false;
    int end = length + 1;  // behind the line end
    if (from[length] == '\r') {
        if (end == in_block) return false;  // a line feed behind it would be in the next block
        if (from[end] == '\n') ++end;
    } else if (from[length] != '\n') {
        return false;
    }
    run.rest_of_line = input.cut;
    input.cut = false;
    run.file_line = ++input.lines_ended;
    input.position += end;
    line = line_view{from, length};
    return true;
}

}  // namespace

void start_line_reader(run_state& run) {
    input.length = 0;
    input.position = 0;
    input.ended = false;
    input.cut = false;
    input.lines_ended = 0;
    run.file_line = 0;
    run.rebuilt_digits = 0;
    if (is_tokenized(run)) open_tokenized_program(run);
}

bool read_next_program_line(run_state& run) {
    while (!input_at_end(run)) {
        read_program_line(run);
        if (!skipped_as_load_skips(run.line_buffer + 1, run.raw_length)) return true;
    }
    return false;
}

bool read_next_text_line_in_place(run_state& run, line_view& line) {
    while (byte_ready(run)) {
        if (!take_line_in_block(run, line)) {
            // Any other line is read as ever, into line_buffer.
            if (!read_next_program_line(run)) return false;
            line = line_view{run.line_buffer + 1, run.raw_length};
            return true;
        }
        if (!skipped_as_load_skips(line.text, line.length)) return true;
    }
    return false;
}
