#include "xref/printer.hpp"

#include "platform/printer_port.hpp"
#include "platform/screen.hpp"
#include "shell/errors.hpp"
#include "shell/keys.hpp"
#include "shell/run_end.hpp"
#include "shell/run_state.hpp"

void printer_not_ready() {
    screen_clear();
    beep();
    beep();
    screen_newline();
    screen_print_line("PRINTER NOT READY OR OUT OF PAPER");
    screen_print_line("READY THE PRINTER, AND PRESS ANY KEY TO CONTINUE");
    flush_type_ahead();
    if (wait_key() == ESC_KEY) end_run();
}

void print_guarded(std::string_view text, printer_place place) {
    for (;;) {
        int error = printer_print_line(text);
        if (error == 0) return;
        if (error == PRINTER_TIME_OUT) {
            printer_wait_ready();
        } else if (error == PRINTER_OUT_OF_PAPER) {
            printer_not_ready();
        } else {
            screen_newline();
            screen_print_line("BASIC ERROR : " + basic_number(error) + " AT LINE NO. : " +
                              basic_number(place));
            end_run();
        }
    }
}

void printer_reset() {
    if (!state.printer_prepared) return;
    print_guarded(CONDENSED_PRINT_OFF_AND_FORM_FEED, PLACE_RESET_PRINTER);
    printer_set_width(NORMAL_WIDTH);
}
