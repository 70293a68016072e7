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

struct compressed_output {
    char line[OUTPUT_LINE_LIMIT];
    int output_length;  // 0: nothing built
    output_block block;
};

compressed_output out;

void append(const char* text, int length) {
    std::memcpy(out.line + out.output_length, text, static_cast<size_t>(length));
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
    const int needed = out.output_length + 2;
    if (out.block.length + needed > OUTPUT_BLOCK_SIZE) flush_compressed_program(run);
    std::memcpy(out.block.bytes + out.block.length, out.line,
                static_cast<size_t>(out.output_length));
    std::memcpy(out.block.bytes + out.block.length + out.output_length, LINE_END, 2);
    out.block.length += needed;
    std::string_view printed(out.line, static_cast<size_t>(out.output_length));
    out.output_length = 0;
    if (!run.listing_wanted) return;
    flush_compressed_program(run);
    print_guarded(run, printed, PLACE_COMPRESSED_LISTING);
}

void flush_compressed_program(run_state& run) {
    flush_output_block(run, out.block, COMPRESSED_PROGRAM);
}
