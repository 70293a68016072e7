#include "core/include_files.hpp"

#include <cstdio>
#include <cstring>

#include "core/diagnostics.hpp"
#include "core/driver.hpp"
#include "core/file_dialogue.hpp"
#include "core/source_reader.hpp"
#include "core/text.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"

namespace {

bool is_quote(char c) {
    return c == '\'' || c == '"';
}

// The file name inside the statement's text: leading white space and one
// opening quote skipped, one closing quote cut. Blanks behind the closing
// quote go first, so that INCLUDE "LIB" ] names LIB as well.
char* strip_name(char* name) {
    while (is_white(static_cast<unsigned char>(*name))) ++name;
    if (is_quote(*name)) ++name;
    trim_trailing_blanks(name);
    size_t n = std::strlen(name);
    if (n > 0 && is_quote(name[n - 1])) name[n - 1] = 0;
    return name;
}

// Opens the include file by its resolved name, or NO_FILE. Resolution starts
// from the start-up directory every time: a relative include directory or a
// relative path in the name then means the same directory for every INCLUDE,
// wherever the previous resolution left the current directory.
int open_include(run_state& run, const char* name, char* resolved) {
    if (run.startup_directory[0]) change_directory(run.startup_directory);
    if (resolve_file_name(resolved, name, run.include_directory, ".INC") != 0) return NO_FILE;
    return file_open_read(resolved);
}

}  // namespace

int include_file(run_state& run, char* name) {
    console_text("\r\nIncluding from file ");
    console_source_text(name);
    console_text("\r\n");
    if (run.include_depth == INCLUDE_LIMIT) {
        report_error(run, "Includes nested too deep");
        return 0;
    }
    char resolved[RESOLVED_LIMIT + 1];
    int file = open_include(run, strip_name(name), resolved);
    // Reading an output of this run back as source would translate what is
    // not yet there: the run ends before either reaches its name.
    if (file == NO_FILE && file_failure() == FILE_WRITTEN_BY_RUN)
        stop_with_file_error(resolved, "open error");
    if (file == NO_FILE) {
        char message[RESOLVED_LIMIT + 16];
        std::snprintf(message, sizeof message, "%s open error", resolved);
        report_error(run, message);
        return 0;
    }
    // The includer resumes at its first unread byte, which may lie anywhere in
    // the file: the buffer's file offset plus the read position within it.
    run.include_stack[run.include_depth++] = {run.current_file, run.input_base + run.input_position,
                                              run.source_line};
    read_from_file(run, file);
    return 0;
}

void return_from_include(run_state& run) {
    console_text("\nInclude File Completed\n");
    include_record& includer = run.include_stack[--run.include_depth];
    read_from_file(run, includer.file);
    run.source_line = includer.source_line;
    int32_t reached = file_seek(includer.file, includer.resume_position);
    // Reading on from anywhere else would translate the wrong lines.
    if (reached != includer.resume_position)
        stop_on_file_failure("Seek Error %lx %lx", reached, includer.resume_position);
    run.input_bytes_read = reached;
}
