/*
 * Asks for a drive and creates the run's work files there, with the dialogue drawn at one fixed
 * place on the screen. Both create functions first store the cursor position in run, then loop:
 * blank the prompt area, draw the question, read the drive, try the file. The stored position
 * brings each retry back to the same spot, so it has to be taken before anything is drawn.
 */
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
void clear_work_prompt(const run_state& run) {
    screen_locate(run.work_prompt_row, run.work_prompt_col);
    screen_show_cursor(false);
    for (int row = run.work_prompt_row; row <= 23; ++row) screen_print_line(BLANKS_79);
    clear_status_lines();
}

void show_work_prompt(const run_state& run, const std::string& file_name) {
    screen_locate(run.work_prompt_row, run.work_prompt_col);
    screen_show_cursor(true);
    screen_newline();
    screen_print_line("CREATING OUTPUT FILE : " + file_name + " WHILE " + run.activity_text);
    screen_newline();
    screen_print_line("WHAT DRIVE IS THE FILE TO BE ON (PRESS ENTER FOR DEFAULT)");
    screen_print("DRIVE : ");
}

void remember_work_prompt(run_state& run) {
    run.work_prompt_row = screen.row;
    run.work_prompt_col = screen.col;
}

// Deletes an old LINENOS.XRF; a missing one is no error, nor one another run
// has open, which the open then meets.
void delete_old_xref_file(run_state& run) {
    // Repeats on the same drive until the delete gives 0, 53 or 55; a new drive is asked for only
    // when the open in create_xref_file fails.
    for (;;) {
        int error = file_delete(run.xref_drive + XREF_FILE_NAME);
        if (error == 0 || error == 53 || error == 55) return;
        retry_dialogue(run, "** ERROR " + basic_number(error) + " ACCESSING " + XREF_FILE_NAME,
                       RETRY_DELETE);
        // Only row 24 and the status lines are cleared, so the drive question above them is left
        // alone while the delete is tried again.
        screen_locate(24, 1);
        screen_print(BLANKS_79);
        clear_status_lines();
        screen_locate(run.work_prompt_row, run.work_prompt_col);
        screen_show_cursor(true);
    }
}

}  // namespace

void create_temp_file(run_state& run) {
    remember_work_prompt(run);
    for (;;) {
        clear_work_prompt(run);
        run.output_drive = "";
        beep();
        show_work_prompt(run, run.output_file_name);
        run.output_drive = ask_drive_key(run);
        int error = file_open_output(OUTPUT_FILE, run.output_drive + run.output_file_name);
        if (error == 0) return;
        lookup_error_text(run, error);
        retry_dialogue(run,
                       run.activity_text + " FILE OPEN ON " + run.output_file_name + " FAILED. " +
                           run.error_text,
                       RETRY_OPEN);
        // The foreground colour stays bright for the prompt shown again.
        clear_status_lines();
        screen_locate(run.work_prompt_row, run.work_prompt_col);
        screen_show_cursor(false);
    }
}

void create_xref_file(run_state& run, void (*open_file)(run_state& run)) {
    remember_work_prompt(run);
    for (;;) {
        clear_work_prompt(run);
        run.xref_drive = "";
        show_work_prompt(run, XREF_FILE_NAME);
        run.xref_drive = ask_drive_key(run);
        delete_old_xref_file(run);
        open_file(run);
        // open_file returns nothing and reports through error_text alone. A non-empty text starts
        // over with the drive question, and the delete then runs on the newly chosen drive.
        if (run.error_text.empty()) return;
    }
}
