#include "core/source_reader.hpp"

#include <algorithm>
#include <cstring>

#include "core/diagnostics.hpp"
#include "core/include_files.hpp"
#include "core/text.hpp"
#include "platform/files.hpp"

namespace {

unsigned char byte(char c) { return static_cast<unsigned char>(c); }

// The offset of the first c among the n bytes at p, or n when there is none.
size_t offset_of(const char* p, char c, size_t n) {
    const void* found = std::memchr(p, c, n);
    return found ? static_cast<size_t>(static_cast<const char*>(found) - p) : n;
}

// Keeps at least one line ahead in the buffer: the unread tail moves to the
// front and the rest fills from the file. The text of a file ends at its first
// Ctrl-Z or zero byte, or with its data: the buffer then holds no byte behind
// that end, and nothing more is read. A read error is no end of the file: it
// ends the translation.
void refill(run_state& run) {
    int kept = run.input_fill - run.input_position;
    std::memmove(run.input_buffer, run.input_buffer + run.input_position,
                 static_cast<size_t>(kept));
    int wanted = INPUT_BLOCK - kept;
    int32_t got = run.input_ended ? 0 : file_read(run.current_file, run.input_buffer + kept, wanted);
    if (got < 0) stop_on_file_failure("Read Error %lx %lx", got, wanted);
    char* fresh = run.input_buffer + kept;
    size_t text = offset_of(fresh, 0, offset_of(fresh, CTRL_Z, static_cast<size_t>(got)));
    if (got < wanted || text < static_cast<size_t>(got)) run.input_ended = true;
    run.input_base = run.input_bytes_read - kept;
    run.input_bytes_read += got;
    run.input_fill = kept + static_cast<int>(text);
    run.input_position = 0;
}

// The end of the line among the n bytes at p that a CR ends with no LF after it
// (old Macintosh sources), just after that CR; n when there is none. CRs that
// run into the LF (CR LF, CR CR LF) or into the end of the n bytes are part of
// the line end there.
size_t after_lone_cr(const char* p, size_t n) {
    size_t cr = offset_of(p, '\r', n);
    size_t after = cr;
    while (after < n && p[after] == '\r') ++after;
    return after < n ? cr + 1 : n;
}

// Copies one line up to and including its line end (LF, CR LF or a CR alone),
// at most capacity - 1 bytes and no further than the file's text. The length,
// 0 at the end of that text; line_continues says whether the piece taken filled
// the buffer before its line ended. slash tells whether the line holds a '/',
// as every /* comment does. Most lines hold none: one search of the bytes where
// they were read says so (the copy, only just written, is slower to read back
// at once).
int take_line(run_state& run, char* line, int capacity, bool& slash) {
    if (run.input_fill - run.input_position <= capacity) refill(run);
    const char* start = run.input_buffer + run.input_position;
    int left = run.input_fill - run.input_position;
    size_t limit = static_cast<size_t>(left < capacity - 1 ? left : capacity - 1);
    size_t n = offset_of(start, '\n', limit);
    size_t lone_end = after_lone_cr(start, n);
    bool ended = n < limit || lone_end < n;
    n = lone_end < n ? lone_end : n < limit ? n + 1 : n;
    run.line_continues = !ended && static_cast<int>(n) == capacity - 1;
    slash = std::memchr(start, '/', n) != nullptr;
    std::memcpy(line, start, n);
    line[n] = 0;
    run.input_position += static_cast<int>(n);
    return static_cast<int>(n);
}

// Cuts a /* comment outside double quotes (a CR ends the search); returns the
// length left.
int cut_comment(char* line, int length) {
    bool quoted = false;
    for (char* p = line + std::strcspn(line, "\"/\r"); *p && *p != '\r';
         p += 1 + std::strcspn(p + 1, "\"/\r")) {
        if (*p == '"') quoted = !quoted;
        if (!quoted && p[0] == '/' && p[1] == '*') {
            *p = 0;
            return static_cast<int>(p - line);
        }
    }
    return length;
}

// Cuts a /* comment (only a line with a slash can hold one) and the trailing
// blanks and control characters; returns the length left.
int clean_line(char* line, int length, bool slash) {
    if (slash) length = cut_comment(line, length);
    while (length > 0 && is_blank_or_control(byte(line[length - 1]))) --length;
    line[length] = 0;
    return length;
}

// The next non-empty physical line, from an includer once an include file ends;
// -1 at the end of the source.
int read_physical_line(run_state& run, char* line, int capacity) {
    for (;;) {
        if (run.current_file == NO_FILE) return -1;
        // Diagnostics quote physical lines: the pieces of an over-long line
        // share its number.
        if (!run.line_continues) ++run.source_line;
        bool slash;
        int taken = take_line(run, line, capacity, slash);
        if (taken == 0) {
            file_close(run.current_file);
            run.current_file = NO_FILE;
            if (run.include_depth == 0) {
                run.source_file = NO_FILE;
                return -1;
            }
            return_from_include(run);
            continue;
        }
        int length = clean_line(line, taken, slash);
        if (length > 0) return length;
    }
}

// A continuation that starts with blanks joins with exactly one of them.
int squeeze_join(char* line, int length) {
    if (!is_blank_or_control(byte(line[0]))) return length;
    char* rest = skip_blanks(line + 1);
    std::memmove(line + 1, rest, std::strlen(rest) + 1);
    return static_cast<int>(std::strlen(line));
}

}  // namespace

void read_from_file(run_state& run, int file) {
    run.current_file = file;
    run.current_file_name = file_name_shown(file);
    auto known = std::find(run.file_names.begin(), run.file_names.end(), run.current_file_name);
    run.current_file_index = static_cast<int>(known - run.file_names.begin());
    if (known == run.file_names.end()) run.file_names.push_back(run.current_file_name);
    run.source_line = 0;
    run.line_continues = false;
    run.input_bytes_read = 0;
    run.input_ended = false;
    // The buffer still holds the previous file: empty, the next read refills it.
    run.input_fill = 0;
    run.input_position = 0;
}

int read_source_line(run_state& run, char* buffer, int capacity) {
    int length = read_physical_line(run, buffer, capacity);
    if (length < 0) return -1;
    while (!run.switch_plus && buffer[length - 1] == '+') {
        buffer[--length] = 0;
        int room = capacity - length;
        if (room <= 2) break;
        int more = read_physical_line(run, buffer + length, room);
        if (more < 0) break;  // a last line ending in '+' is kept, without it
        length += squeeze_join(buffer + length, more);
    }
    return length;
}
