#include "reader/line_reader.hpp"

#include "platform/files.hpp"
#include "reader/line_record.hpp"
#include "shell/errors.hpp"
#include "shell/run_state.hpp"

namespace {

constexpr int INPUT_BLOCK_SIZE = 32768;
constexpr char CTRL_Z = 26;

struct text_input {
    char bytes[INPUT_BLOCK_SIZE];
    int length;
    int position;
    bool ended;  // the end of the file or a Ctrl-Z was met
};

text_input input;

// Makes a byte available unless the file has ended; false at its end.
bool byte_ready() {
    if (input.position < input.length) return true;
    if (input.ended) return false;
    int count = 0;
    while (int error = file_read_block(INPUT_FILE, input.bytes, INPUT_BLOCK_SIZE, count))
        read_failure(error);
    input.length = count;
    input.position = 0;
    input.ended = count == 0;
    return count > 0;
}

// Skips the byte that would come next when it is `c`.
void skip_if_next(char c) {
    if (byte_ready() && input.bytes[input.position] == c) ++input.position;
}

}  // namespace

void start_line_reader() {
    input.length = 0;
    input.position = 0;
    input.ended = false;
}

bool input_at_end() { return !byte_ready(); }

void read_program_line() {
    int n = 0;
    while (n < LINE_LIMIT && byte_ready()) {
        char c = input.bytes[input.position++];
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
        if (c != '\0') line.line_buffer[++n] = c;
    }
    // A line of exactly 255 characters keeps its own line end: read as the next
    // line, it would be an empty line, which ends the input.
    if (n == LINE_LIMIT && byte_ready()) {
        char c = input.bytes[input.position];
        if (c == '\r') {
            ++input.position;
            skip_if_next('\n');
        } else if (c == '\n') {
            ++input.position;
        }
    }
    line.raw_length = n;
}
