#include "core/output_writer.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/diagnostics.hpp"
#include "core/labels.hpp"
#include "core/text.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"

namespace {

constexpr int OUTPUT_CAPACITY = OUTPUT_BLOCK + OUTPUT_RESERVE;
constexpr char NUMBER_BLANKS[] = "      ";

// A failure of the output ends the run, which then gives the output up: the
// file it was to replace stays as it was. Patches reach the file by offset
// (file_write_at, file_read_at): the file's own position stays at its end for
// the next block, and no seek is spent.
void check_written(int32_t written, int32_t wanted) {
    if (written != wanted) stop_on_file_failure("Write Error %lx %lx", written, wanted);
}

// Writes the first n buffer bytes behind what the file holds.
void checked_buffer_write(run_state& run, int32_t n) {
    check_written(file_write(run.output_file, run.output_buffer.get(), n), n);
}

// "%5u": right-aligned, blank-padded; done by hand as it runs once a line. The
// value (at most 65535) is split at its thousands, so that the digits do not
// each wait for the division before them.
void format_line_number(run_state& run) {
    unsigned high = run.line_counter / 1000u;
    unsigned low = run.line_counter % 1000u;
    char digits[5] = {static_cast<char>('0' + high / 10), static_cast<char>('0' + high % 10),
                      static_cast<char>('0' + low / 100), static_cast<char>('0' + low / 10 % 10),
                      static_cast<char>('0' + low % 10)};
    for (int i = 0; i < 4 && digits[i] == '0'; ++i) digits[i] = ' ';
    std::memcpy(run.line_number_text, digits, 5);
}

// Writes the first block out and keeps the bytes behind it for the next one.
void flush_block(run_state& run) {
    checked_buffer_write(run, OUTPUT_BLOCK);
    run.output_fill -= OUTPUT_BLOCK;
    std::memmove(run.output_buffer.get(), run.output_buffer.get() + OUTPUT_BLOCK,
                 static_cast<size_t>(run.output_fill));
    run.output_base += OUTPUT_BLOCK;
}

void append_output(run_state& run, const char* bytes, int n) {
    if (run.output_stream_mode) {
        check_written(file_write(run.output_file, bytes, n), n);
        run.output_position += n;
        return;
    }
    // A line longer than the reserve is taken in pieces, so none can overrun.
    while (n > 0) {
        int take = OUTPUT_CAPACITY - run.output_fill;
        if (take > n) take = n;
        std::memcpy(run.output_buffer.get() + run.output_fill, bytes, static_cast<size_t>(take));
        run.output_fill += take;
        bytes += take;
        n -= take;
        if (run.output_fill > OUTPUT_BLOCK) flush_block(run);
    }
    run.output_position = run.output_base + run.output_fill;
}

// One line: its number field (6 bytes, or none), its text and its line end
// (when it has one). A line that fits in the reserve is put together in the
// buffer itself, behind the block or across its end. The text goes by
// std::copy_n: a memcpy of a length known to be short is expanded by GCC into
// a string instruction that is slow to start, slower than the library call.
void append_line(run_state& run, const char* field, const char* text, int length, bool line_end) {
    int n = (field ? 6 : 0) + length + (line_end ? 2 : 0);
    if (run.output_stream_mode || n > OUTPUT_RESERVE) {
        if (field) append_output(run, field, 6);
        append_output(run, text, length);
        if (line_end) append_output(run, "\r\n", 2);
        return;
    }
    char* out = run.output_buffer.get() + run.output_fill;
    if (field) {
        std::memcpy(out, field, 6);
        out += 6;
    }
    out = std::copy_n(text, length, out);
    if (line_end) std::memcpy(out, "\r\n", 2);
    run.output_fill += n;
    if (run.output_fill > OUTPUT_BLOCK) flush_block(run);
    run.output_position = run.output_base + run.output_fill;
}

// The counter after a step or a jump to the next hundred; once it passes the
// highest line number (or wraps) every later number is one the interpreter
// refuses or already has.
void set_line_counter(run_state& run, unsigned value) {
    if (value > LAST_LINE_NUMBER) run.numbers_exhausted = true;
    run.line_counter = static_cast<uint16_t>(value);
    format_line_number(run);
}

// Reported once, before the first line that carries such a number.
void check_line_number(run_state& run) {
    if (!run.numbers_exhausted || run.numbers_reported) return;
    run.numbers_reported = true;
    report_error(run, "Line numbers run past 65529");
}

// Each jump leaves the list before its patch: a failed write of the output
// ends the run from inside the patch. The emptied list goes back, so that its
// room serves the next line's jumps.
void place_jumps_to_next_line(run_state& run) {
    std::vector<int32_t> jumps;
    jumps.swap(run.jumps_to_next_line);
    for (int32_t position : jumps) patch_placeholder(run, position, run.line_number_text);
    jumps.clear();
    jumps.swap(run.jumps_to_next_line);
    run.forced_number = true;
}

int emit(run_state& run, char* text, size_t length, bool number_field, bool line_end) {
    if (run.switch_x) {
        strip_comment_text(text);
        length = std::strlen(text);
        if (*text == 0 && number_field) {
            run.placeholder_written = false;
            return 0;
        }
    }
    if (number_field && run.waiting_labels) place_waiting_labels(run);
    if (number_field && run.next_line_jump != NO_PLACEHOLDER) {
        patch_placeholder(run, run.next_line_jump, run.line_number_text);
        run.next_line_jump = NO_PLACEHOLDER;
        run.forced_number = true;
    }
    if (number_field && !run.jumps_to_next_line.empty()) place_jumps_to_next_line(run);
    char field[6];
    if (number_field) {
        run.line_length = 0;
        if (run.switch_n && !run.forced_number) {
            std::memcpy(field, NUMBER_BLANKS, 6);
        } else {
            check_line_number(run);
            std::memcpy(field, run.line_number_text, 5);
            field[5] = ' ';
        }
    }
    append_line(run, number_field ? field : nullptr, text, static_cast<int>(length), line_end);
    run.placeholder_written = line_end && length >= 5 && std::memcmp(text + length - 5, PLACEHOLDER, 5) == 0;
    advance_line_counter(run);
    run.forced_number = false;
    // The interpreter refuses to load the whole program over one such line.
    run.line_length += (number_field ? 6 : 0) + static_cast<int>(length);
    if (line_end && run.line_length > LOADABLE_LINE) report_error(run, "Line longer than 255 characters");
    return 0;
}

void write_back_window(run_state& run) {
    check_written(
        file_write_at(run.output_file, run.window_base, run.patch_window.get(), PATCH_WINDOW),
        PATCH_WINDOW);
}

// Places the window about 1024 bytes before p on a 512-byte boundary, wholly
// inside what the file already holds. A window that could not be read whole is
// never written back: its bytes would replace good lines.
void load_window(run_state& run, int32_t p) {
    if (run.window_loaded) write_back_window(run);
    run.window_loaded = false;
    int32_t base = p >= 1024 ? (p - 1024) / 512 * 512 : 0;
    if (base > run.output_base - PATCH_WINDOW) base = run.output_base - PATCH_WINDOW;
    if (base < 0) base = 0;
    run.window_base = base;
    int32_t got = file_read_at(run.output_file, base, run.patch_window.get(), PATCH_WINDOW);
    if (got != PATCH_WINDOW) stop_on_file_failure("Read Error %lx %lx", got, PATCH_WINDOW);
    run.window_loaded = true;
}

void patch_block_mode(run_state& run, int32_t p, const char* digits, int n) {
    // Bytes at or after the buffer base are still in the buffer; the ones
    // before it are in the file and go to the window.
    int in_file = p < run.output_base ? static_cast<int>(run.output_base - p) : 0;
    if (in_file > n) in_file = n;
    for (int i = in_file; i < n; ++i) run.output_buffer[p + i - run.output_base] = digits[i];
    if (in_file == 0) return;
    bool covered = run.window_loaded && run.window_base <= p &&
                   p + in_file <= run.window_base + PATCH_WINDOW;
    if (!covered) load_window(run, p);
    std::memcpy(run.patch_window.get() + (p - run.window_base), digits,
                static_cast<size_t>(in_file));
}

void patch_stream_mode(run_state& run, int32_t p, const char* digits, int n) {
    check_written(file_write_at(run.output_file, p, digits, n), n);
}

char* allocate(run_state& run, size_t n) {
    if (n > run.memory_available) return nullptr;
    run.memory_available -= n;
    return new (std::nothrow) char[n];
}

// The word DATA, in any case, not the start of a longer name (DATAX is a variable).
bool starts_data_word(const char* p) {
    for (int i = 0; i < 4; ++i)
        if (std::toupper(static_cast<unsigned char>(p[i])) != "DATA"[i]) return false;
    return !is_name_character(static_cast<unsigned char>(p[4]));
}

}  // namespace

void setup_buffers(run_state& run) {
    run.patch_window.reset(allocate(run, PATCH_WINDOW));
    // The source buffer lives in the run record itself, so it is always there.
    run.output_buffer.reset(allocate(run, OUTPUT_CAPACITY));
    if (!run.output_buffer || !run.patch_window) {
        run.patch_window.reset();
        run.output_buffer.reset();
        console_text("Insufficient Memory for Full I/O Buffering\n");
        run.output_stream_mode = true;
    }
}

int emit_line(run_state& run, char* text) { return emit(run, text, std::strlen(text), true, true); }
int emit_line(run_state& run, char* text, int length) { return emit(run, text, static_cast<size_t>(length), true, true); }
int emit_line_start(run_state& run, char* text) { return emit(run, text, std::strlen(text), true, false); }
int emit_line_end(run_state& run, char* text) { return emit(run, text, std::strlen(text), false, true); }

int emit_fixed_line(run_state& run, const char* text) {
    char line[LINE_CAPACITY];
    size_t n = std::min(std::strlen(text), sizeof line - 1);
    std::memcpy(line, text, n);
    line[n] = 0;
    return emit_line(run, line);
}

void advance_line_counter(run_state& run) { set_line_counter(run, run.line_counter + LINE_STEP); }

int32_t placeholder_position(const run_state& run) {
    return run.placeholder_written ? run.output_position - 7 : NO_PLACEHOLDER;
}

int patch_placeholder(run_state& run, int32_t position, const char* text) {
    // Only bytes already emitted can be patched: a stray position must not
    // write outside the output.
    if (position < 0) return 0;
    int32_t start = position;
    int32_t end = position + 5 < run.output_position ? position + 5 : run.output_position;
    if (start >= end) return 0;
    const char* digits = text + (start - position);
    int n = static_cast<int>(end - start);
    if (run.output_stream_mode) patch_stream_mode(run, start, digits, n);
    else patch_block_mode(run, start, digits, n);
    return 0;
}

void aim_at_next_line(run_state& run, int32_t position) { run.next_line_jump = position; }

void lead_to_next_line(run_state& run, int32_t position) {
    if (position != NO_PLACEHOLDER) run.jumps_to_next_line.push_back(position);
    run.forced_number = true;
}

int force_line_number(run_state& run) {
    run.forced_number = true;
    return 0;
}

int next_hundred(run_state& run) {
    // 16-bit arithmetic, as the counter itself wraps.
    uint16_t above = static_cast<uint16_t>(run.line_counter + 100);
    if (above < run.line_counter) run.numbers_exhausted = true;
    set_line_counter(run, static_cast<uint16_t>(above - above % 100));
    return 0;
}

void strip_comment_text(char* text) {
    bool quoted = false;
    bool blank_run = true;
    bool data = false;  // inside the items of a DATA statement, up to its colon
    unsigned char previous = 0;
    char* out = text;
    for (char* p = text; *p; previous = static_cast<unsigned char>(*p++)) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"') {
            quoted = !quoted;
            blank_run = false;
        } else if (quoted) {
        } else if (data) {
            // DATA items are literal text to the interpreter: an apostrophe in
            // them is no comment, and their blanks are part of them.
            data = c != ':';
            blank_run = false;
        } else {
            if (c == '\'') break;
            if (c > 32) blank_run = false;
            else if (blank_run) continue;
            else blank_run = true;
            data = !is_name_character(previous) && starts_data_word(p);
        }
        *out++ = *p;
    }
    *out = 0;
}

void complete_output(run_state& run) {
    if (run.output_file == NO_FILE) return;
    if (run.output_stream_mode) {
        check_written(file_write(run.output_file, &CTRL_Z, 1), 1);
    } else {
        run.output_buffer[run.output_fill++] = CTRL_Z;
        checked_buffer_write(run, run.output_fill);
        run.output_base += run.output_fill;
        run.output_fill = 0;
        if (run.window_loaded) write_back_window(run);
    }
    change_directory(run.startup_directory);
}
