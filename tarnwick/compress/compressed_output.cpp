#include "compress/compressed_output.hpp"

#include <cstring>
#include <string_view>

#include "platform/files.hpp"
#include "platform/screen.hpp"
#include "run/errors.hpp"
#include "run/run_state.hpp"
#include "run/work_files.hpp"
#include "xref/printer.hpp"

namespace {

constexpr int OUTPUT_LINE_LIMIT = 255;
const char COMPRESSED_PROGRAM[] = "COMPRESSED PROGRAM";
const char LINE_END[] = "\r\n";

// The output line is built where it will stand in the block, behind the
// lines written out to it, so that it is not copied again.
struct compressed_output {
    int output_length;  // 0: nothing built
    output_block block;
};

compressed_output out;

char* output_line() {
    return out.block.bytes + out.block.length;
}

void append(const char* text, int length) {
    std::memcpy(output_line() + out.output_length, text, static_cast<size_t>(length));
    out.output_length += length;
}

}  // namespace

void start_compressed_output() {
    out.output_length = 0;
    out.block.length = 0;
}

void place_text(run_state& run, const char* digits, int digits_length, const char* text, int length,
                bool may_join, bool flush_after, bool unnumbered) {
    if (may_join && out.output_length > 0 && out.output_length + 1 + length > JOIN_LIMIT)
        may_join = false;
    if (!may_join) write_output_line(run);
    if (out.output_length == 0) {
        // The block is written out first when the longest line and its line
        // end might not fit behind what it holds.
        if (out.block.length + OUTPUT_LINE_LIMIT + 2 > OUTPUT_BLOCK_SIZE)
            flush_compressed_program(run);
        if (!unnumbered) append(digits, digits_length);
        // A line that is too long with the blank after its number goes without
        // it, as the expanded program has it (10PRINT is line 10, PRINT).
        if (unnumbered || digits_length + 1 + length <= OUTPUT_LINE_LIMIT) append(" ", 1);
    } else {
        append(":", 1);
    }
    append(text, length);
    if (flush_after) write_output_line(run);
}

void write_output_line(run_state& run) {
    if (out.output_length == 0) return;
    char* line = output_line();
    std::memcpy(line + out.output_length, LINE_END, 2);
    out.block.length += out.output_length + 2;
    // The block keeps the line's bytes until the next line is built.
    std::string_view printed(line, static_cast<size_t>(out.output_length));
    out.output_length = 0;
    if (!run.listing_wanted) return;
    flush_compressed_program(run);
    print_guarded(run, printed, PLACE_COMPRESSED_LISTING);
}

void flush_compressed_program(run_state& run) {
    flush_output_block(run, out.block, COMPRESSED_PROGRAM);
}
