#include "core/map_file.hpp"

#include <cerrno>
#include <cstring>

#include "core/diagnostics.hpp"
#include "core/driver.hpp"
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

// A map that cannot be created is no map, without a word, unless its name is
// one that must never be written: a directory, or a file of this run (the
// source, the output), which ends the run before anything is written.
void open_map_file(run_state& run) {
    bool host = !run.map_path.empty();
    if (!host && !resolve_map_name(run, run.map_name)) return;
    run.map_file = host ? file_create_host(run.map_path) : file_create(run.map_name);
    int reason = file_failure();
    if (run.map_file == NO_FILE &&
        (reason == EISDIR || reason == FILE_READ_BY_RUN || reason == FILE_WRITTEN_BY_RUN))
        stop_with_file_error(host ? host_name_shown(run.map_path).c_str() : run.map_name, "create error");
}

namespace {

// A failed write ends the run, which gives the map up.
void flush_map_buffer(run_state& run) {
    if (run.map_fill == 0) return;
    int32_t written = file_write(run.map_file, run.map_buffer, run.map_fill);
    if (written != run.map_fill) stop_on_file_failure("Write Error %lx %lx", written, run.map_fill);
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

void complete_map_file(run_state& run) {
    if (run.map_file == NO_FILE) return;
    put_map_byte(run, CTRL_Z);
    flush_map_buffer(run);
}
