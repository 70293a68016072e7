#include "run/errors.hpp"

#include "platform/screen.hpp"
#include "run/keys.hpp"
#include "run/run_end.hpp"
#include "run/run_state.hpp"

namespace {

struct error_entry {
    int number;
    const char* text;
};

const error_entry ERROR_TEXTS[] = {
    {52, "BAD FILE NUMBER"},   {53, "FILE NOT FOUND"},      {54, "BAD FILE MODE"},
    {55, "FILE ALREADY OPEN"}, {57, "DEVICE I/O ERROR"},    {58, "FILE ALREADY EXISTS"},
    {61, "DISK FULL"},         {62, "END OF FILE"},         {63, "BAD RECORD NUMBER"},
    {64, "BAD FILE NAME"},     {67, "TOO MANY FILES"},      {70, "DISK WRITE PROTECTED"},
    {71, "DISK NOT READY"},    {72, "DISK MEDIA ERROR"},
};

const char* const LOGIC_ERROR_TEXTS[] = {
    "INVALID OR MISSING LINE NUMBER OR BINARY FILE USED AS INPUT",
    "LINE NUMBER WITH NO BASIC STATEMENT",
    "INPUT PROGRAM CONTAINS A BLANK LINE OR ONE WAS GENERATED",
    "LITERAL STRING BOUND IN QUOTES MISSING TERMINATING QUOTE",
    "CURRENT LINE NUMBER NOT GREATER THAN PREVIOUS LINE NUMBER",
    "LINE NUMBER TABLE IS FULL, TOO MANY LOGIC BRANCH REFERENCES",
    // A program that cannot be written as text that means the same is not
    // written wrongly: these name the line they met.
    "TOKENIZED CODE WITHOUT A KEYWORD IN LINE",
    "CR, LF OR CTRL-Z THAT A TEXT LINE CANNOT HOLD IN LINE",
    "NUMBERED STATEMENT LONGER THAN 255 CHARACTERS IN LINE",
    "NAME THAT THE INTERPRETER READS AS A KEYWORD IN LINE",
};

// How each retry dialogue treats the colour and error_text.
struct retry_rule {
    retry_failure failure;
    bool bright_message;     // the message in foreground colour 15
    bool blank_error_text;   // error_text becomes a single blank once shown
};

const retry_rule RETRY_RULES[] = {
    {RETRY_OPEN, true, false},  {RETRY_DELETE, false, false}, {RETRY_READ, true, true},
    {RETRY_WRITE, true, true},  {RETRY_RECORD, false, false},
};

const std::string BLANKS_79(79, ' ');

// Back to the screen as it was when a read or write failed, for the retry.
void restore_after_failure(int row, int col) {
    screen_colour(7, 0);
    clear_status_lines();
    screen_locate(row, col);
    screen_show_cursor(false);
}

}  // namespace

std::string basic_number(long number) {
    std::string text(1, number < 0 ? '-' : ' ');
    text += std::to_string(number < 0 ? -number : number);
    text += ' ';
    return text;
}

void lookup_error_text(run_state& run, int number) {
    for (const auto& e : ERROR_TEXTS)
        if (e.number == number) {
            run.error_text = e.text;
            return;
        }
    // The number in PRINT form without its trailing blank: "BASIC ERROR  25".
    std::string n = basic_number(number);
    run.error_text = "BASIC ERROR " + n.substr(0, n.size() - 1);
}

const char* logic_error_text(int code) { return LOGIC_ERROR_TEXTS[code - 1]; }

void clear_status_lines() {
    screen_locate(24, 1);
    screen_print(BLANKS_79);
    screen_locate(25, 1);
    screen_show_cursor(false);
    screen_print(BLANKS_79);
    screen_show_cursor(true);
}

void retry_dialogue(run_state& run, const std::string& message, retry_failure failure) {
    if (run.unattended) end_unattended();
    const retry_rule& rule = RETRY_RULES[failure];
    clear_status_lines();
    screen_locate(25, 1);
    if (rule.bright_message) screen_foreground(15);
    screen_print(message);
    if (rule.blank_error_text) run.error_text.assign(1, ' ');
    screen_locate(24, 1);
    screen_print("CORRECT PROBLEM AND PRESS ANY KEY TO CONTINUE");
    flush_type_ahead();
    if (wait_key() == ESC_KEY) end_run();
}

void read_failure(run_state& run, int error) {
    int row = screen.row, col = screen.col;
    lookup_error_text(run, error);
    retry_dialogue(run, "READ ON BASIC PROGRAM FAILED. " + run.error_text, RETRY_READ);
    restore_after_failure(row, col);
}

void write_failure(run_state& run, int error, const char* what) {
    int row = screen.row, col = screen.col;
    lookup_error_text(run, error);
    retry_dialogue(run, std::string(what) + " WRITE FAILED. " + run.error_text, RETRY_WRITE);
    restore_after_failure(row, col);
}

void file_access_dialogue(const run_state& run, int error) {
    screen_newline();
    screen_print_line("** ERROR " + basic_number(error) + " ACCESSING " + run.input_file_spec);
    if (error == 53) screen_print_line(run.input_file_spec + " NOT ON DISKETTE");
    screen_newline();
    screen_print_line("PRESS ANY KEY TO CONTINUE");
    flush_type_ahead();
    if (wait_key() == ESC_KEY) end_run();
}

std::string input_program_error_text(const run_state& run) {
    std::string text = logic_error_text(run.logic_error_code);
    if (run.logic_error_line >= 0) {
        // Appended in two steps: GCC 12 -O2 misreads `" " + to_string(...)` as an
        // overlapping copy (-Wrestrict).
        text += ' ';
        text += std::to_string(run.logic_error_line);
    }
    return text;
}

void input_program_error(run_state& run, int code, long line_number) {
    run.logic_error_code = code;
    run.logic_error_line = line_number;
    screen_newline();
    screen_print_line("error - check logic or data");
    screen_newline();
    screen_print_line(input_program_error_text(run));
    end_run();
}

void end_unattended() { throw run_end{END_FILE_FAILED}; }

void program_trap(run_state& run, const std::string& message) {
    run.stop_text = message;
    screen_newline();
    screen_print_line(message);
    halt_run();
}
