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
void checked_map_write(run_state& run, const char* bytes, int32_t n) {
    int32_t written = file_write(run.map_file, bytes, n);
    run.map_position += written;
    if (written == n) {
        if (n > 0 && bytes[n - 1] == '\n') run.map_line_end = run.map_position;
        return;
    }
    file_truncate(run.map_file, run.map_line_end);
    file_close(run.map_file);
    run.map_file = NO_FILE;
    stop_on_file_failure("Write Error %lx %lx", written, n);
}

}  // namespace

void write_map_text(run_state& run, const char* text) {
    if (run.map_file == NO_FILE) return;
    for (const char* p = text; *p;) {
        size_t n = std::strcspn(p, "\n");
        checked_map_write(run, p, static_cast<int32_t>(n));
        p += n;
        if (*p == '\n') {
            checked_map_write(run, "\r\n", 2);
            ++p;
        }
    }
}

void close_map_file(run_state& run) {
    if (run.map_file == NO_FILE) return;
    checked_map_write(run, &CTRL_Z, 1);
    file_close(run.map_file);
    run.map_file = NO_FILE;
}
