#include "shell/menu.hpp"

#include <string>

#include "platform/printer_port.hpp"
#include "platform/screen.hpp"
#include "run/keys.hpp"
#include "run/run_end.hpp"
#include "run/run_state.hpp"
#include "xref/printer.hpp"

namespace {

struct notice_line {
    int row;
    int col;
    const char* text;
};

const notice_line NOTICE_LINES[] = {
    {4, 30, "T A R N W I C K"},
    {9, 33, "N O T I C E"},
    {14, 15, "This program reads a BASIC program, stored as text or in the"},
    {15, 15, "interpreter's tokenized form, and expands it, prints a cross"},
    {16, 15, "reference of its line numbers, data names or reserved words,"},
    {17, 15, "or compresses it."},
    {18, 15, "Expanded and compressed programs are written to TEMPFILE.BAS"},
    {19, 15, "and TEMPCOMP.BAS; the reports go to the printer."},
    {20, 15, "Keep a copy of every program you process."},
    {22, 15, "Esc ends the run at a drive prompt, a question or an error."},
    {23, 15, "Ctrl-C ends it wherever it waits for a key."},
};

const char* const MENU_LINES[] = {
    "                       ******************************",
    "                       *          TARNWICK          *",
    "                       ******************************",
    "",
    "                     A LISTING AND ANALYSIS AID FOR BASIC",
    "",
    "                 OPTION          DESCRIPTION",
    "                 ------     ---------------------------",
    "",
    "                   1        EXPAND ........BASIC PROGRAM",
    "                   2        LINE NUMBER ...CROSS REFERENCE",
    "                   3        DATA NAME .....CROSS REFERENCE",
    "                   4        RESERVED WORD .CROSS REFERENCE",
    "                   5        COMPRESS ......BASIC PROGRAM",
    "                   9        EXIT ..........PROGRAM",
    "",
    "",
};

const char MENU_PROMPT[] = "           SELECT AND ENTER OPTION     ";
const std::string BLANKS_79(79, ' ');

void draw_menu() {
    screen_colour(0, 7);
    screen_clear();
    for (const char* line : MENU_LINES) screen_print_line(line);
}

// BASIC's VAL of a one-character key: a digit's value, anything else 0.
int key_value(const std::string& key) { return key[0] >= '0' && key[0] <= '9' ? key[0] - '0' : 0; }

// Asks at the question row until Y or N; true for Y. Esc ends the run.
bool ask_yes_no(int row, const std::string& prompt) {
    for (;;) {
        screen_locate(row, 1);
        screen_show_cursor(false);
        screen_print(BLANKS_79);
        screen_locate(row, 1);
        screen_show_cursor(true);
        screen_colour(15, 0);
        screen_print(prompt);
        flush_type_ahead();
        std::string key = wait_key();
        while (is_extended(key)) {
            beep();
            key = wait_key();
        }
        if (key == ESC_KEY) end_run();
        screen_colour(15, 0);
        screen_print(key);
        screen_colour(0, 7);
        if (key == "N" || key == "Y") return key == "Y";
        beep();
    }
}

}  // namespace

void show_notice_screen() {
    screen_colour(7, 0);
    screen_clear();
    for (const auto& line : NOTICE_LINES) {
        screen_locate(line.row, line.col);
        screen_print(line.text);
    }
    screen_locate(24, 27);
    screen_print("(press any key to continue)");
    wait_key();
}

void main_menu(run_state& run) {
    for (;;) {
        draw_menu();
        screen_colour(31, 0);
        run.menu_prompt_row = screen.row;
        run.menu_prompt_col = screen.col;
        screen_print(MENU_PROMPT);
        alarm(run);
        flush_type_ahead();
        std::string key = wait_key();
        if (is_extended(key)) {
            beep();
            continue;
        }
        screen_colour(15, 0);
        screen_print_line(key);
        int value = key_value(key);
        if (value == 9) {
            screen_colour(7, 0);
            screen_clear();
            end_run();
        }
        if (value >= 1 && value <= 5) {
            run.menu_option = value;
            break;
        }
        beep();
    }
    if (run.menu_option == 1) ask_listing(run);
    if (run.menu_option == 5) {
        ask_listing(run);
        ask_remove_unreferenced(run);
    }
    if (run.listing_wanted || (run.menu_option >= 2 && run.menu_option <= 4)) prepare_printer(run);
    run.run_mode = run.menu_option == 5 ? 2 : run.menu_option;
    screen_colour(7, 0);
}

void ask_listing(run_state& run) {
    screen_newline();
    screen_newline();
    run.question_row = screen.row;
    // The option prompt shown again in steady colours stops its blinking.
    screen_locate(run.menu_prompt_row, run.menu_prompt_col);
    screen_colour(15, 0);
    screen_print(MENU_PROMPT);
    screen_colour(0, 7);
    std::string what = run.menu_option == 1 ? "AN EXPANDED " : "A COMPRESSED ";
    if (ask_yes_no(run.question_row, "DO YOU WANT " + what + "PROGRAM LISTING ALSO? (Y OR N) > "))
        run.listing_wanted = true;
}

void ask_remove_unreferenced(run_state& run) {
    if (ask_yes_no(run.question_row + 2, "DO YOU WANT TO REMOVE UNREFERENCED LINE NUMBERS : "))
        run.remove_unreferenced = true;
}

void prepare_printer(run_state& run) {
    printer_set_width(CONDENSED_WIDTH);
    print_guarded(run, CONDENSED_PRINT_ON, PLACE_PREPARE_PRINTER);
    run.printer_prepared = true;
}
