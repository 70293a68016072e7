#include "shell/start_up.hpp"

#include "compress/compress_pass.hpp"
#include "html/page_model.hpp"
#include "html/page_writer.hpp"
#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "platform/printer_port.hpp"
#include "platform/screen.hpp"
#include "reader/reading_pass.hpp"
#include "run/keys.hpp"
#include "run/prompts.hpp"
#include "run/run_end.hpp"
#include "run/run_state.hpp"
#include "run/work_files.hpp"
#include "shell/menu.hpp"
#include "xref/printer.hpp"
#include "xref/reference_file.hpp"
#include "xref/reference_table.hpp"
#include "xref/reports.hpp"
#include "xref/table_sorts.hpp"

namespace {

// The PC's block cursor: scan lines 0 to 7 of a colour adapter (this host never
// shows a monochrome one, whose block is 0 to 13).
constexpr int CURSOR_TOP = 0;
constexpr int CURSOR_BOTTOM = 7;

}  // namespace

void close_everything() {
    close_reference_file(state);
    file_close_all();
    printer_close();
    file_forget_input();
}

void initialise() {
    close_everything();
    reset_run_state();
    screen_reset();
    screen_colour(7, 0);
    screen_clear();
    screen_cursor_shape(CURSOR_TOP, CURSOR_BOTTOM);
}

namespace {

void choose_input_program() {
    do {
        ask_program_name(state);
        ask_input_drive(state);
    } while (!confirm_input_file(state));
}

void create_work_file() {
    switch (state.menu_option) {
        case 1:
        case 5:
            state.output_file_name = "TEMPFILE.BAS";
            state.activity_text = state.menu_option == 1 ? "EXPANDING PROGRAM" : "COMPRESSING PROGRAM";
            create_temp_file(state);
            break;
        default:
            state.activity_text = "CREATING LINE NUMBER FILE";
            create_xref_file(state, open_reference_file);
            break;
    }
}

void show_processing_line() {
    state.start_time = clock_time_of_day();
    screen_locate(25, 1);
    screen_show_cursor(false);
    screen_print("PROCESSING LINE NUMBER =             ");
}

void run() {
    initialise();
    show_notice_screen();
    main_menu();
    prepare_reference_tables(state.run_mode);
    choose_input_program();
    process_program();
    end_run();
}

// Runs one part of the run; how it ended.
template <typename Part>
run_end_kind ending_of(Part part) {
    try {
        part();
    } catch (const run_end& end) {
        return end.kind;
    }
    return END_AT_EXIT_PROMPT;
}

}  // namespace

void process_program() {
    create_work_file();
    show_processing_line();
    const bool page_lines = state.menu_option == HTML_OPTION && state.run_mode == 2;
    watch_lines(page_lines ? take_page_line : nullptr);
    reading_pass(state);
    run_summary();
    // The compress pass sends its listing itself and leaves the printer as it is;
    // the html run writes its page once its last pass has collected.
    if (state.menu_option == 5)
        compress_pass(state, referenced_line_keys());
    else if (state.menu_option == HTML_OPTION && state.run_mode == 4)
        write_page(state);
    else if (state.menu_option != HTML_OPTION)
        printer_reset(state);
}

void run_summary() {
    screen_clear();
    if (state.run_mode == 2) {
        sort_line_number_table(state);
        if (state.menu_option == HTML_OPTION)
            take_page_index(state);
        else if (state.menu_option != 5)
            print_line_number_report(state);
    } else if (state.run_mode >= 3) {
        if (state.run_mode == 3) sort_data_name_table(state);
        if (state.menu_option == HTML_OPTION)
            take_page_index(state);
        else
            print_name_report(state);
    }
    screen_newline();
    state.finish_time = clock_time_of_day();
    screen_print_line("PROGRAM START  TIME = " + state.start_time);
    screen_print_line("PROGRAM FINISH TIME = " + state.finish_time);
    screen_print_line(state.input_file_spec + " SUCCESSFULLY PROCESSED...");
    screen_newline();
}

void exit_prompt() {
    close_everything();
    screen_newline();
    beep();
    screen_print_line("PRESS ENTER TO EXIT PROGRAM");
    flush_type_ahead();
    while (wait_key() != ENTER_KEY) {
    }
    reset_run_state();
    screen_colour(7, 0);
    screen_clear();
}

int start_up() {
    run_end_kind how = ending_of(run);
    if (how == END_AT_EXIT_PROMPT) how = ending_of(exit_prompt);
    close_everything();
    if (how != END_INPUT_ENDED && how != END_INTERRUPTED) return 0;
    screen_colour(7, 0);
    screen_clear();
    return how == END_INTERRUPTED ? EXIT_INTERRUPTED : EXIT_INPUT_ENDED;
}
