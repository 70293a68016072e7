#include "core/map_file.hpp"

#include <cstring>

#include "core/diagnostics.hpp"
#include "core/file_dialogue.hpp"
#include "core/text.hpp"
#include "platform/files.hpp"

bool resolve_map_name(const run_state& run, char* resolved) {
    char name[FIELD_LIMIT + 1];
    std::strcpy(name, run.map_field);
    edit_text(name, EDIT_REMOVE_WHITE | EDIT_UPPER);
    if (name[0] == 0 || is_blank_or_control(static_cast<unsigned char>(name[0])) ||
        std::strcmp(name, "NUL") == 0)
        return false;
    return resolve_file_name(resolved, name, run.startup_directory, ".XMP") == 0;
}

void open_map_file(run_state& run) {
    char resolved[RESOLVED_LIMIT + 1];
    if (resolve_map_name(run, resolved)) run.map_file = file_create(resolved);
}

namespace {

// A failed write ends the run; the map is cut back to its last whole line and
// closed at once, with nothing more written to it.
void flush_map_buffer(run_state& run) {
    if (run.map_fill == 0) return;
    int32_t written = file_write(run.map_file, run.map_buffer, run.map_fill);
    for (int32_t i = written; i > 0; --i)
        if (run.map_buffer[i - 1] == '\n') {
            run.map_line_end = run.map_position + i;
            break;
        }
    run.map_position += written;
    if (written != run.map_fill) {
        file_truncate(run.map_file, run.map_line_end);
        file_close(run.map_file);
        run.map_file = NO_FILE;
        stop_on_file_failure("Write Error %lx %lx", written, run.map_fill);
    }
    run.map_fill = 0;
}

void put_map_byte(run_state& run, char c) {
    if (run.map_fill == MAP_BLOCK) flush_map_buffer(run);
    run.map_buffer[run.map_fill++] = c;
}

}  // namespace

// The map goes to the file in blocks: a line at a time would cost two system
// calls for every line of a large table.
void write_map_text(run_state& run, const char* text) {
    if (run.map_file == NO_FILE) return;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') put_map_byte(run, '\r');
        put_map_byte(run, *p);
    }
}

void close_map_file(run_state& run) {
    if (run.map_file == NO_FILE) return;
    put_map_byte(run, CTRL_Z);
    flush_map_buffer(run);
    file_close(run.map_file);
    run.map_file = NO_FILE;
}
