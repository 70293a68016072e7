#include "shell/start_up.hpp"

#include <memory>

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

void close_everything(const run_state& run) {
    close_reference_file(run);
    file_close_all();
    printer_close();
    file_forget_input();
}

void initialise(run_state& run) {
    // The files the record's last run left open are closed before it starts afresh.
    close_everything(run);
    run = run_state{};
    screen_reset();
    screen_colour(7, 0);
    screen_clear();
    screen_cursor_shape(CURSOR_TOP, CURSOR_BOTTOM);
}

namespace {

void choose_input_program(run_state& run) {
    do {
        ask_program_name(run);
        ask_input_drive(run);
    } while (!confirm_input_file(run));
}

void create_work_file(run_state& run) {
    switch (run.menu_option) {
        case 1:
        case 5:
            run.output_file_name = "TEMPFILE.BAS";
            run.activity_text = run.menu_option == 1 ? "EXPANDING PROGRAM" : "COMPRESSING PROGRAM";
            create_temp_file(run);
            break;
        default:
            run.activity_text = "CREATING LINE NUMBER FILE";
            create_xref_file(run, open_reference_file);
            break;
    }
}

void show_processing_line(run_state& run) {
    run.start_time = clock_time_of_day();
    screen_locate(25, 1);
    screen_show_cursor(false);
    screen_print("PROCESSING LINE NUMBER =             ");
}

void menu_run(run_state& run) {
    // The tables are large and of fixed size: allocated once for the run, not
    // cleared (prepare_reference_tables() readies them for a run that uses them).
    auto tables = std::make_unique_for_overwrite<reference_tables>();
    initialise(run);
    show_notice_screen();
    main_menu(run);
    prepare_reference_tables(*tables, run.run_mode);
    choose_input_program(run);
    process_program(run, *tables, nullptr);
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
    // Reached when the part simply returns, as exit_prompt() does; run() always leaves by a throw.
    return END_AT_EXIT_PROMPT;
}

}  // namespace

void process_program(run_state& run, reference_tables& tables, program_page* page) {
    create_work_file(run);
    show_processing_line(run);
    line_watcher watcher;
    if (run.menu_option == HTML_OPTION && run.run_mode == 2)
        watcher = [&run, page, &tables](std::string_view line_as_read) {
            take_page_line(run, *page, tables.line_numbers, line_as_read);
        };
    reading_pass(run, tables, watcher);
    run_summary(run, tables, page);
    // The compress pass sends its listing itself and leaves the printer as it is;
    // the html run writes its page once its last pass has collected.
    if (run.menu_option == 5)
        compress_pass(run, tables, referenced_line_keys(tables));
    else if (run.menu_option == HTML_OPTION && run.run_mode == 4)
        write_page(run, *page, tables.reserved);
    else if (run.menu_option != HTML_OPTION)
        printer_reset(run);
}

void run_summary(run_state& run, reference_tables& tables, program_page* page) {
    screen_clear();
    if (run.run_mode == 2) {
        sort_line_number_table(run, tables);
        if (run.menu_option == HTML_OPTION)
            take_page_index(run, *page, tables);
        else if (run.menu_option != 5)
            print_line_number_report(run, tables);
    } else if (run.run_mode >= 3) {
        if (run.run_mode == 3) sort_data_name_table(run, tables);
        if (run.menu_option == HTML_OPTION)
            take_page_index(run, *page, tables);
        else
            print_name_report(run, tables);
    }
    screen_newline();
    run.finish_time = clock_time_of_day();
    screen_print_line("PROGRAM START  TIME = " + run.start_time);
    screen_print_line("PROGRAM FINISH TIME = " + run.finish_time);
    screen_print_line(run.input_file_spec + " SUCCESSFULLY PROCESSED...");
    screen_newline();
}

void exit_prompt(const run_state& run) {
    close_everything(run);
    screen_newline();
    beep();
    screen_print_line("PRESS ENTER TO EXIT PROGRAM");
    flush_type_ahead();
    while (wait_key() != ENTER_KEY) {
    }
    screen_colour(7, 0);
    screen_clear();
}

int start_up() {
    // The menu run's record, passed to everything the run does.
    run_state run{};
    run_end_kind how = ending_of([&] { menu_run(run); });
    if (how == END_AT_EXIT_PROMPT) how = ending_of([&] { exit_prompt(run); });
    close_everything(run);
    if (how != END_INPUT_ENDED && how != END_INTERRUPTED) return 0;
    screen_colour(7, 0);
    screen_clear();
    return how == END_INTERRUPTED ? EXIT_INTERRUPTED : EXIT_INPUT_ENDED;
}
