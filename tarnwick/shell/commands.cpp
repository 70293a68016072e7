#include "shell/commands.hpp"

#include "platform/files.hpp"
#include "platform/printer_port.hpp"
#include "platform/work_directory.hpp"
#include "reader/line_record.hpp"
#include "shell/errors.hpp"
#include "shell/format_check.hpp"
#include "shell/menu.hpp"
#include "shell/prompts.hpp"
#include "shell/run_end.hpp"
#include "shell/run_state.hpp"
#include "shell/start_up.hpp"
#include "xref/reference_file.hpp"
#include "xref/reference_table.hpp"

namespace {

const char PRINTER_FILE[] = "LPT1.PRN";
const char EXPANDED_FILE[] = "TEMPFILE.BAS";
const char COMPRESSED_FILE[] = "TEMPCOMP.BAS";

// What each option leaves as its result.
const char* result_file(int menu_option) {
    switch (menu_option) {
        case 1:
            return EXPANDED_FILE;
        case 5:
            return COMPRESSED_FILE;
        default:
            return PRINTER_FILE;
    }
}

command_outcome file_failure() { return {COMMAND_FILE_FAILED, "tarnwick: " + host_failure_message()}; }

// The line the run had reached, as the program numbers it: the digits at the
// front of the line being read, or, for a line without, the number the reader
// gives it.
std::string line_met() {
    // A line that could not be written is named by the error itself: the reader
    // stopped before delivering it.
    if (state.logic_error_line >= 0) return std::to_string(state.logic_error_line);
    const char* b = state.line_buffer;
    int p = 1;
    while (p <= state.raw_length && static_cast<unsigned char>(b[p]) <= ' ') ++p;
    int digits = p;
    while (p <= state.raw_length && b[p] >= '0' && b[p] <= '9') ++p;
    if (p > digits) return std::string(b + digits, static_cast<size_t>(p - digits));
    long next = state.previous_line_key + LINE_KEY_OFFSET + 1;
    return std::to_string(next == 0 ? 1 : next);
}

command_outcome program_fault(const std::string& text) {
    return {COMMAND_PROGRAM_ERROR, state.input_file_spec + ":" + line_met() + ": " + text};
}

command_outcome outcome_of(run_end_kind ending) {
    if (ending == END_FILE_FAILED) return file_failure();
    if (state.logic_error_code != 0)
        return program_fault("error " + std::to_string(state.logic_error_code) + ": " +
                             input_program_error_text());
    return program_fault(state.stop_text.empty() ? "RUN ENDED" : state.stop_text);
}

// The menu's answers for the option, given without a menu.
void answer_menu(const command_request& request, const std::string& work_dir) {
    initialise();
    state.unattended = true;
    state.work_drive = work_dir + "/";
    state.menu_option = request.menu_option;
    state.run_mode = request.menu_option == 5 ? 2 : request.menu_option;
    state.remove_unreferenced = request.remove_unreferenced;
    if (state.run_mode >= 2 && state.menu_option != 5) prepare_printer();
    prepare_reference_tables(state.run_mode);
}

command_outcome process_file(const command_request& request, const std::string& work_dir,
                             const std::string& path) {
    try {
        answer_menu(request, work_dir);
        state.input_file_spec = path;
        if (open_input_program() != 0) return file_failure();
        if (state.reader_status == 0)
            return {COMMAND_FILE_FAILED, "tarnwick: " + path + ": " + NOT_A_PROGRAM_TEXT};
        process_program();
    } catch (const run_end& end) {
        return outcome_of(end.kind);
    }
    return {};
}

}  // namespace

command_outcome run_command(const command_request& request) {
    std::string work_dir;
    if (!work_directory_create({EXPANDED_FILE, COMPRESSED_FILE, XREF_FILE_NAME, PRINTER_FILE}, work_dir))
        return file_failure();
    files_use_host_paths(true);
    printer_use_path(work_dir + "/" + PRINTER_FILE);
    command_outcome outcome;
    for (const std::string& file : request.files) {
        std::string path;
        outcome = find_program_file(file, path) == 0 ? process_file(request, work_dir, path) : file_failure();
        if (outcome.status != COMMAND_DONE) break;
    }
    close_everything();
    if (outcome.status == COMMAND_DONE &&
        !deliver_output(work_dir + "/" + result_file(request.menu_option), request.output))
        outcome = file_failure();
    work_directory_remove();
    files_use_host_paths(false);
    return outcome;
}
