#include "core/driver.hpp"

#include <cstring>

#include "core/file_dialogue.hpp"
#include "core/labels.hpp"
#include "core/map_file.hpp"
#include "core/output_writer.hpp"
#include "core/source_reader.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "statements/block_stack.hpp"
#include "statements/dispatch.hpp"
#include "statements/handlers.hpp"
#include "statements/procedures.hpp"
#include "statements/procedure_map.hpp"

namespace {

constexpr const char* BANNER_LINES[] = {
    " morvale, Version 1.0",
    " Structured BASIC to line-numbered BASIC translator",
    " Answer: source,output,map   Switches: /N /V /X /B /+ /I:directory",
};

void show_banner() {
    for (const char* line : BANNER_LINES) {
        console_text("\r\n");
        console_text(line);
    }
    console_text("\r\n\r\n");
}

void emit_header_lines(run_state& run) {
    emit_fixed_line(run, "DEFINT I-N");
    emit_fixed_line(run, "FALSE%=0: FALSE!=FALSE%: TRUE%=NOT FALSE%: TRUE!=TRUE%");
}

void translate_source(run_state& run) {
    char line[LINE_CAPACITY];
    for (int length; (length = read_source_line(run, line, LINE_CAPACITY)) >= 1;) {
        if (line[length - 1] == ']') translate_bracket_line(run, line, length);
        else translate_plain_line(run, line, length);
    }
}

void run_translation(run_state& run, const char* first_argument) {
    show_banner();
    // This host always offers DOS 2 services (handles, directories), so the
    // start-up directory is always known and block mode is the normal mode.
    current_directory(run.startup_directory, sizeof run.startup_directory);
    std::strcpy(run.include_directory, run.startup_directory);
    setup_buffers(run);
    open_run_files(run, first_argument);
    advance_line_counter(run);
    emit_header_lines(run);
    translate_source(run);
    // What the source leaves open is reported, so that no placeholder stays
    // in the output without a word.
    report_open_procedure(run);
    report_open_blocks(run);
    report_unresolved_labels(run);
    finish_run(run);
}

// Whatever a stopped run left open is closed: an output or map not delivered
// is given up, so that the files of an earlier run stay as they were.
void close_run_files(run_state& run) {
    if (run.current_file != NO_FILE) file_close(run.current_file);
    for (int i = 0; i < run.include_depth; ++i) file_close(run.include_stack[i].file);
    run.current_file = run.source_file = NO_FILE;
    run.include_depth = 0;
    for (int* file : {&run.output_file, &run.map_file}) {
        if (*file != NO_FILE) file_close(*file);
        *file = NO_FILE;
    }
}

void deliver(int& file, const char* name) {
    if (file == NO_FILE) return;
    bool delivered = file_deliver(file);
    file = NO_FILE;
    if (!delivered) stop_with_file_error(name, "create error");
}

}  // namespace

int translate_program(run_state& run, const char* first_argument) {
    int exit_code = 0;
    try {
        run_translation(run, first_argument);
        // A script looks at the map only when the status says there is something in it.
        if (run.diagnostics_reported > 0) exit_code = 1;
    } catch (const run_stopped& stop) {
        exit_code = stop.exit_code;
    }
    close_run_files(run);
    free_statement_records(run);
    console_flush();
    return exit_code;
}

void translate_plain_line(run_state& run, char* line, int length) {
    if (run.skipping_definition) return;  // the body of a procedure declared twice
    console_char('.');
    emit_line(run, line, length);
}

// Output and map reach their names only when both are complete, the output
// first: a run stopped before leaves the files of an earlier run as they were.
void finish_run(run_state& run) {
    lead_open_initend_to_end(run);
    emit_fixed_line(run, "END");
    complete_output(run);
    write_procedure_map(run);
    deliver(run.output_file, run.output_path.empty() ? run.output_name : host_name_shown(run.output_path).c_str());
    deliver(run.map_file, run.map_path.empty() ? run.map_name : host_name_shown(run.map_path).c_str());
}

void stop_run(int exit_code) { throw run_stopped{exit_code}; }

void stop_with_file_error(const char* name, const char* what) {
    console_end_line();
    console_text(name);
    console_text(" ");
    console_text(what);
    console_text("\n");
    console_error_text(("morvale: " + file_failure_text() + "\n").c_str());
    stop_run(2);
}
