#include "core/diagnostics.hpp"

#include <cstdio>
#include <string>

#include "core/driver.hpp"
#include "core/map_file.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"

namespace {

// The map quotes the line being read (or the one report_error_at names);
// an editor is sent to the line the message is about, in its own file.
int report_error_placed(run_state& run, int file, int32_t line, const char* message) {
    ++run.diagnostics_reported;
    // A message may quote a whole source line; the buffer holds the longest.
    char text[LINE_CAPACITY * 2 + 64];
    std::snprintf(text, sizeof text, "%s in line %ld", message, static_cast<long>(run.source_line));
    if (run.map_file != NO_FILE) {
        write_map_text(run, text);
        write_map_text(run, "\n");
    }
    if (run.editor_messages) {
        const std::string& name =
            file >= 0 && file < static_cast<int>(run.file_names.size()) ? run.file_names[file] : run.current_file_name;
        std::string place = name + ":" + std::to_string(line) + ": " + message + "\n";
        console_error_text(place.c_str());
    }
    if (run.switch_b) {
        console_text("\r\n");
        console_source_text(text);
        console_text("\r\n");
        return 0;
    }
    char question[sizeof text + 16];
    std::snprintf(question, sizeof question, "%s continue?", text);
    int key = console_ask_at_top(question, text);
    // The operator stops the run in an orderly way: what was translated so far
    // is completed (END, the procedure map) and delivered, and the status says
    // there were diagnostics.
    if (key == 'N' || key == 'n') {
        finish_run(run);
        stop_run(1);
    }
    return 0;
}

}  // namespace

int report_error(run_state& run, const char* message) {
    return report_error_placed(run, run.current_file_index, run.source_line, message);
}

int report_error_at(run_state& run, int32_t line, int file, const char* message) {
    int32_t current_line = run.source_line;
    run.source_line = line;
    report_error_placed(run, file, line, message);
    run.source_line = current_line;
    return 0;
}

int report_error_about(run_state& run, int32_t line, int file, const char* message) {
    return report_error_placed(run, file, line, message);
}

void stop_on_file_failure(const char* format, long achieved, long wanted) {
    char message[64];
    std::snprintf(message, sizeof message, format, achieved < 0 ? 0 : achieved, wanted);
    console_text("\r\n");
    console_text(message);
    console_text("\r\n");
    console_error_text(("morvale: " + file_failure_text() + "\n").c_str());
    stop_run(2);
}
