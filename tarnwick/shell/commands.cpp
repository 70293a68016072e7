#include "shell/commands.hpp"

#include <cerrno>
#include <memory>

#include "html/page_model.hpp"
#include "html/page_writer.hpp"
#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "platform/printer_port.hpp"
#include "platform/work_directory.hpp"
#include "reader/line_record.hpp"
#include "renumber/renumber_pass.hpp"
#include "run/errors.hpp"
#include "run/format_check.hpp"
#include "run/prompts.hpp"
#include "run/run_end.hpp"
#include "run/run_state.hpp"
#include "run/work_files.hpp"
#include "shell/menu.hpp"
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
        case RENUMBER_OPTION:
            return RENUMBERED_FILE;
        case HTML_OPTION:
            return PAGE_FILE;
        default:
            return PRINTER_FILE;
    }
}

// One program of a command: the path it was named by, and whether it is read
// through its renumbered copy, whose line numbers the messages turn back.
struct program_run {
    const command_request& request;
    reference_tables& tables;  // the command's, prepared afresh for each run
    std::string work_dir;
    std::string path;
    bool renumbered_copy = false;
    // The program file is tokenized: its lines have no place in it but their number.
    bool tokenized = false;
    renumber_report renumbered = {};  // what renumbering the program found
};

// "PATH:PLACE: line N: ", PLACE being where an editor finds line N: the line
// of a text program's file, the number itself for a tokenized program.
std::string place_of(const program_run& program, long line, long file_line) {
    const std::string path = printable_name(program.path);
    if (program.tokenized || file_line <= 0) return path + ":" + std::to_string(line) + ": ";
    return path + ":" + std::to_string(file_line) + ": line " + std::to_string(line) + ": ";
}

// The file line of a program line: the one being read, or, in a run on the
// renumbered copy and after it, the line of the program file it came from.
long file_line_of(const run_state& run, const program_run& program, long old_line) {
    return program.renumbered_copy || run.file_line <= 0 ? program_file_line(old_line)
                                                         : run.file_line;
}

command_outcome file_failure() { return {COMMAND_FILE_FAILED, "tarnwick: " + host_failure_message()}; }

// The line the run had reached, as the program numbers it: the digits at the
// front of the line being read, or, for a line without, the number the reader
// gives it.
long line_met(const run_state& run) {
    // A line that could not be written is named by the error itself: the reader
    // stopped before delivering it.
    if (run.logic_error_line >= 0) return run.logic_error_line;
    // The rest of a line too long to be read at once stands in that line.
    if (run.rest_of_line) return run.standing_line_key + LINE_KEY_OFFSET;
    const char* b = run.line_buffer;
    int p = 1;
    while (p <= run.raw_length && static_cast<unsigned char>(b[p]) <= ' ') ++p;
    long number = 0;
    int digits = 0;
    for (; p <= run.raw_length && b[p] >= '0' && b[p] <= '9'; ++p, ++digits)
        if (number <= MAX_LINE_NUMBER) number = number * 10 + (b[p] - '0');
    if (digits > 0) return number;
    long next = run.previous_line_key + LINE_KEY_OFFSET + 1;
    return next == 0 ? 1 : next;
}

// The digits as they stand, which may be too many for a line number.
std::string line_digits_met(const run_state& run) {
    if (run.logic_error_line >= 0 || run.rest_of_line) return "";
    const char* b = run.line_buffer;
    int p = 1;
    while (p <= run.raw_length && static_cast<unsigned char>(b[p]) <= ' ') ++p;
    int digits = p;
    while (p <= run.raw_length && b[p] >= '0' && b[p] <= '9') ++p;
    return p - digits > 5 ? std::string(b + digits, static_cast<size_t>(p - digits)) : "";
}

command_outcome program_fault(const run_state& run, const program_run& program, long line,
                              const std::string& text) {
    return {COMMAND_PROGRAM_ERROR,
            place_of(program, line, file_line_of(run, program, line)) + text};
}

// Statements after the first of a line are numbered one apart: in a program
// renumbered with step S, a line of more than S statements runs into the next.
// The line that did not fit, by its renumbered number, and its statements.
long statements_past_step(const run_state& run, const program_run& program, long& line) {
    line = line_met(run) - program.request.renumbering.step;
    return run.previous_line_key + LINE_KEY_OFFSET - line + 1;
}

command_outcome step_too_small(const run_state& run, const program_run& program,
                               const std::string& text) {
    long line;
    long statements = statements_past_step(run, program, line);
    return program_fault(run, program, old_line_number(line),
                         text + " (the line holds " + std::to_string(statements) +
                             " statements: --step " + std::to_string(statements) + " would fit)");
}

command_outcome input_program_fault(const run_state& run, const program_run& program) {
    int code = run.logic_error_code;
    std::string text = "error " + std::to_string(code) + ": " + input_program_error_text(run);
    if (program.renumbered_copy && code == 5) return step_too_small(run, program, text);
    std::string digits = line_digits_met(run);
    if (!digits.empty())
        return {
            COMMAND_PROGRAM_ERROR,
            printable_name(program.path) + ":" +
                (program.tokenized ? digits : std::to_string(run.file_line) + ": line " + digits) +
                ": " + text};
    long line = line_met(run);
    return program_fault(run, program, program.renumbered_copy ? old_line_number(line) : line,
                         text);
}

command_outcome outcome_of(const run_state& run, const program_run& program, run_end_kind ending) {
    if (ending == END_FILE_FAILED) return file_failure();
    if (run.logic_error_code != 0) return input_program_fault(run, program);
    if (program.renumbered.refused_line >= 0) {
        program_run named = program;
        named.renumbered_copy = true;  // the line named is found through the table
        return program_fault(run, named, program.renumbered.refused_line,
                             program.renumbered.refusal);
    }
    return program_fault(run, program, line_met(run),
                         run.stop_text.empty() ? "RUN ENDED" : run.stop_text);
}

// The run mode the menu gives an option (the html run sets each of its own).
int run_mode_of(int menu_option) {
    return menu_option == 1 ? 1 : menu_option == 3 || menu_option == 4 ? menu_option : 2;
}

// The menu's answers for the option, given without a menu.
void answer_menu(run_state& run, const program_run& program, int menu_option, int run_mode) {
    initialise(run);
    run.unattended = true;
    run.work_drive = program.work_dir + "/";
    run.menu_option = menu_option;
    run.run_mode = run_mode;
    run.remove_unreferenced = program.request.remove_unreferenced;
    if (menu_option >= 2 && menu_option <= 4) prepare_printer(run);
    prepare_reference_tables(program.tables, run.run_mode);
}

// Opens the program the option reads; an outcome other than done when it cannot.
command_outcome open_program(run_state& run, program_run& program, const std::string& input) {
    run.input_file_spec = input;
    if (open_input_program(run) != 0) return file_failure();
    if (!program.renumbered_copy) program.tokenized = stored_tokenized(run.format_byte);
    if (run.reader_status == 0)
        return {COMMAND_FILE_FAILED, "tarnwick: " + printable_name(program.path) + ": " + NOT_A_PROGRAM_TEXT};
    return {};
}

// One run of an option on input; the run's input_file_spec is the name it
// shows (the renumbered copy is read under the program's own name). page: the
// html run's, nullptr for every other option.
command_outcome run_option(run_state& run, program_run& program, int menu_option,
                           const std::string& input, int run_mode, program_page* page) {
    try {
        answer_menu(run, program, menu_option, run_mode);
        command_outcome opened = open_program(run, program, input);
        if (opened.status != COMMAND_DONE) return opened;
        if (menu_option == RENUMBER_OPTION)
            renumber_pass(run, program.tables, program.request.renumbering, program.renumbered);
        else
            process_program(run, program.tables, page);
    } catch (const run_end& end) {
        return outcome_of(run, program, end.kind);
    }
    return {};
}

// The undefined line numbers the renumbering left, as warnings before the outcome.
command_outcome with_warnings(const program_run& program, command_outcome outcome) {
    std::string warnings;
    for (const auto& u : program.renumbered.undefined)
        warnings += place_of(program, u.line, program_file_line(u.line)) + "undefined line " +
                    std::to_string(u.number) + "\n";
    if (!warnings.empty() && outcome.message.empty()) warnings.pop_back();
    outcome.message = warnings + outcome.message;
    return outcome;
}

command_outcome run_option(run_state& run, program_run& program, int menu_option,
                           const std::string& input) {
    return run_option(run, program, menu_option, input, run_mode_of(menu_option), nullptr);
}

// The html run's three collections, one pass each; the last writes the page.
command_outcome make_page(run_state& run, program_run& program) {
    program_page page;
    start_page(page, program.path);
    command_outcome outcome;
    for (int run_mode = 2; run_mode <= 4 && outcome.status == COMMAND_DONE; ++run_mode)
        outcome = run_option(run, program, HTML_OPTION, program.path, run_mode, &page);
    return outcome;
}

command_outcome process_file(run_state& run, program_run& program);

// After error 5 in a program read as numbered: when the statements of a line,
// numbered one apart, ran into the next line, --renumber is the way forward.
// The step it needs is found by running the option on the program renumbered,
// from step 10 on, each time with the step the line that did not fit needs;
// "" when renumbering does not help (the lines themselves out of order).
std::string renumber_advice(run_state& run, const program_run& failed) {
    constexpr int MOST_TRIES = 16;
    command_request trial = failed.request;
    trial.renumber_first = true;
    trial.renumbering = renumber_settings{};
    for (int tries = 0; tries < MOST_TRIES; ++tries) {
        program_run program{trial, failed.tables, failed.work_dir, failed.path};
        if (process_file(run, program).status == COMMAND_DONE) {
            long step = trial.renumbering.step;
            return std::string(" (statements numbered one apart run into this line: --renumber") +
                   (step == renumber_settings{}.step ? "" : " --step " + std::to_string(step)) +
                   " gives every statement a number of its own)";
        }
        if (!program.renumbered_copy || run.logic_error_code != 5) return "";
        long line;
        long needed = statements_past_step(run, program, line);
        if (needed <= trial.renumbering.step) return "";
        trial.renumbering.step = needed;
    }
    return "";
}

command_outcome process_file(run_state& run, program_run& program) {
    if (program.request.menu_option != RENUMBER_OPTION && !program.request.renumber_first) {
        command_outcome outcome =
            program.request.menu_option == HTML_OPTION
                ? make_page(run, program)
                : run_option(run, program, program.request.menu_option, program.path);
        if (outcome.status == COMMAND_PROGRAM_ERROR && run.logic_error_code == 5)
            outcome.message += renumber_advice(run, program);
        return outcome;
    }
    command_outcome outcome = run_option(run, program, RENUMBER_OPTION, program.path);
    if (outcome.status == COMMAND_DONE && program.request.menu_option != RENUMBER_OPTION) {
        // A program without lines (a tokenized one may hold none) has nothing
        // to renumber: the option runs on it as it stands, as it would without
        // --renumber, not on the empty copy, which is no program at all.
        program.renumbered_copy = program.renumbered.lines_written > 0;
        outcome = run_option(run, program, program.request.menu_option,
                             program.renumbered_copy ? program.work_dir + "/" + RENUMBERED_FILE
                                                     : program.path);
    }
    return with_warnings(program, outcome);
}

}  // namespace

command_outcome run_command(const command_request& request) {
    std::string work_dir;
    if (!work_directory_create(
            {EXPANDED_FILE, COMPRESSED_FILE, RENUMBERED_FILE, XREF_FILE_NAME, PRINTER_FILE, PAGE_FILE},
            work_dir))
        return file_failure();
    files_use_host_paths(true);
    printer_use_path(work_dir + "/" + PRINTER_FILE);
    printer_use_plain(request.plain);
    if (request.plain) clock_use_source_date();
    // The tables are large and of fixed size: allocated once for every program,
    // not cleared (prepare_reference_tables() readies them for each run).
    auto tables = std::make_unique_for_overwrite<reference_tables>();
    // The command's run state: each run of an option starts it afresh, and the
    // outcome is read from what the run that ended left in it.
    run_state run{};
    command_outcome outcome;
    for (const std::string& file : request.files) {
        program_run program{request, *tables, work_dir, ""};
        outcome = find_program_file(file, program.path) == 0 ? process_file(run, program)
                                                             : file_failure();
        if (outcome.status != COMMAND_DONE) break;
    }
    close_everything(run);
    if (outcome.status == COMMAND_DONE &&
        !deliver_output(work_dir + "/" + result_file(request.menu_option), request.output))
        outcome = request.output.empty() && host_failure_errno() == EPIPE
                      ? command_outcome{COMMAND_OUTPUT_CLOSED, ""}
                      : file_failure();
    work_directory_remove();
    files_use_host_paths(false);
    printer_use_plain(false);
    if (request.plain) clock_follow_host();
    return outcome;
}
