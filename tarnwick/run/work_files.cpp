#include "run/work_files.hpp"

#include <string>

#include "platform/files.hpp"
#include "platform/screen.hpp"
#include "run/errors.hpp"
#include "run/keys.hpp"
#include "run/prompts.hpp"
#include "run/run_state.hpp"

namespace {

const std::string BLANKS_79(79, ' ');

// Clears the screen from the remembered prompt position down to the status lines.
void clear_work_prompt() {
    screen_locate(state.work_prompt_row, state.work_prompt_col);
    screen_show_cursor(false);
    for (int row = state.work_prompt_row; row <= 23; ++row) screen_print_line(BLANKS_79);
    clear_status_lines();
}

void show_work_prompt(const std::string& file_name) {
    screen_locate(state.work_prompt_row, state.work_prompt_col);
    screen_show_cursor(true);
    screen_newline();
    screen_print_line("CREATING OUTPUT FILE : " + file_name + " WHILE " + state.activity_text);
    screen_newline();
    screen_print_line("WHAT DRIVE IS THE FILE TO BE ON (PRESS ENTER FOR DEFAULT)");
    screen_print("DRIVE : ");
}

void remember_work_prompt() {
    state.work_prompt_row = screen.row;
    state.work_prompt_col = screen.col;
}

// Deletes an old LINENOS.XRF; a missing one is no error, nor one another run
// has open, which the open then meets.
void delete_old_xref_file() {
    for (;;) {
        int error = file_delete(state.xref_drive + XREF_FILE_NAME);
        if (error == 0 || error == 53 || error == 55) return;
        retry_dialogue("** ERROR " + basic_number(error) + " ACCESSING " + XREF_FILE_NAME,
                       RETRY_DELETE);
        screen_locate(24, 1);
        screen_print(BLANKS_79);
        clear_status_lines();
        screen_locate(state.work_prompt_row, state.work_prompt_col);
        screen_show_cursor(true);
    }
}

}  // namespace

void create_temp_file() {
    remember_work_prompt();
    for (;;) {
        clear_work_prompt();
        state.output_drive = "";
        beep();
        show_work_prompt(state.output_file_name);
        state.output_drive = ask_drive_key();
        int error = file_open_output(OUTPUT_FILE, state.output_drive + state.output_file_name);
        if (error == 0) return;
        lookup_error_text(error);
        retry_dialogue(state.activity_text + " FILE OPEN ON " + state.output_file_name +
                           " FAILED. " + state.error_text,
                       RETRY_OPEN);
        // The foreground colour stays bright for the prompt shown again.
        clear_status_lines();
        screen_locate(state.work_prompt_row, state.work_prompt_col);
        screen_show_cursor(false);
    }
}

void create_xref_file(void (*open_file)()) {
    remember_work_prompt();
    for (;;) {
        clear_work_prompt();
        state.xref_drive = "";
        show_work_prompt(XREF_FILE_NAME);
        state.xref_drive = ask_drive_key();
        delete_old_xref_file();
        open_file();
        if (state.error_text.empty()) return;
    }
}
