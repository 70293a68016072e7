#include "run/prompts.hpp"

#include <vector>

#include "platform/files.hpp"
#include "platform/screen.hpp"
#include "run/errors.hpp"
#include "run/format_check.hpp"
#include "run/keys.hpp"
#include "run/run_end.hpp"
#include "run/run_state.hpp"

namespace {

constexpr int MAX_NAME_LENGTH = 8;
constexpr int LISTING_COLUMN_STEP = 13;
const std::string BLANKS_79(79, ' ');

std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool is_drive_letter(const std::string& key) { return key[0] >= 'A' && key[0] <= 'Z'; }

// One directory entry as DOS lists it: the name padded to 8, "." (a blank for
// no extension) and the extension padded to 3.
std::string listing_entry(const std::string& dos_name) {
    size_t dot = dos_name.find('.');
    std::string name = dos_name.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : dos_name.substr(dot + 1);
    name.resize(8, ' ');
    std::string entry = name + (ext.empty() ? " " : ".") + ext;
    entry.resize(12, ' ');
    return entry;
}

void show_listing(const std::vector<std::string>& names) {
    for (size_t i = 0; i < names.size(); ++i) {
        screen_print(listing_entry(names[i]));
        bool last = i + 1 == names.size();
        int next_col = screen.col + 1;
        if (last || next_col + 12 - 1 > SCREEN_COLS || screen.col == 1)
            screen_newline();
        else
            screen_print(std::string(static_cast<size_t>(LISTING_COLUMN_STEP - 12), ' '));
    }
}

}  // namespace

void ask_program_name(run_state& run) {
    for (;;) {
        screen_clear();
        screen_locate(2, 1);
        screen_show_cursor(true);
        screen_print_line("ENTER THE BASIC PROGRAM NAME TO BE PROCESSED");
        screen_newline();
        flush_type_ahead();
        screen_print("PROGRAM NAME : ");
        std::string name = trimmed(read_line());
        if (!name.empty() && name.size() <= MAX_NAME_LENGTH) {
            run.program_name = name;
            return;
        }
    }
}

void ask_input_drive(run_state& run) {
    for (;;) {
        screen_locate(5, 1);
        screen_show_cursor(false);
        for (int row = 5; row <= 23; ++row) screen_print_line(BLANKS_79);
        clear_status_lines();
        screen_locate(6, 1);
        screen_show_cursor(true);
        beep();
        screen_print_line("WHAT DRIVE IS THE FILE ON, (PRESS ENTER FOR DEFAULT DRIVE)");
        screen_newline();
        screen_print("DRIVE : ");
        flush_type_ahead();
        std::string key = wait_key();
        if (key == ENTER_KEY) {
            run.input_drive = "";
        } else if (is_extended(key)) {
            continue;
        } else if (key == ESC_KEY) {
            end_run();
        } else if (!is_drive_letter(key)) {
            continue;
        } else {
            screen_print(key);
            run.input_drive = key + ":";
        }
        run.input_file_spec = run.input_drive + run.program_name + ".BAS";
        return;
    }
}

int open_input_program(run_state& run) {
    // From here on no work file or printer file may be this program.
    if (int error = file_mark_input(run.input_file_spec)) return error;
    int error = check_program_format(run);
    if (error != 0 || run.reader_status == 0) return error;
    // A text program is read line by line from file 1; a tokenized one is
    // opened by its reader.
    if (run.format_byte <= FORMAT_TEXT_LIMIT)
        error = file_open_input(INPUT_FILE, run.input_file_spec);
    return error;
}

bool confirm_input_file(run_state& run) {
    screen_newline();
    std::vector<std::string> names;
    int error = list_directory(run.input_file_spec, names);
    if (error == 0) {
        show_listing(names);
        error = open_input_program(run);
    }
    if (error == 0 && run.reader_status == 0) end_run();
    if (error == 0) return true;
    file_access_dialogue(run, error);
    return false;
}

std::string ask_drive_key(const run_state& run) {
    // Nobody answers an unattended run: its work files go on its work drive.
    if (run.unattended) return run.work_drive;
    flush_type_ahead();
    for (;;) {
        std::string key = wait_key();
        if (key == ESC_KEY) end_run();
        if (key == ENTER_KEY) return "";
        if (is_extended(key) || !is_drive_letter(key)) {
            beep();
            continue;
        }
        screen_print(key);
        return key + ":";
    }
}
