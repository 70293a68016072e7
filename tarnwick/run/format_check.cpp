#include "run/format_check.hpp"

#include "platform/files.hpp"
#include "platform/screen.hpp"
#include "run/run_state.hpp"

int check_program_format(run_state& run) {
    run.reader_status = 0;
    // Read-only, so that checking never creates the file or needs write access.
    if (int error = file_open_input(INPUT_FILE, run.input_file_spec)) return error;
    char first = 0;
    int count = 0;
    int error = file_read_block(INPUT_FILE, &first, 1, count);
    if (error != 0 || count == 0) {
        file_close_all();
        return error;
    }
    run.format_byte = static_cast<unsigned char>(first);
    // A protected program (0xFE) is deciphered as it is read and then read as
    // the tokenized program it is.
    if (run.format_byte == FORMAT_NOT_BASIC) {
        screen_clear();
        file_close_all();
        screen_newline();
        screen_print_line(NOT_A_PROGRAM_TEXT);
        return 0;
    }
    file_close(INPUT_FILE);
    run.reader_status = -1;
    return 0;
}
