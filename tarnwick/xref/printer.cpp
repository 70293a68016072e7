#include "xref/printer.hpp"

#include "platform/printer_port.hpp"
#include "platform/screen.hpp"
#include "run/errors.hpp"
#include "run/keys.hpp"
#include "run/run_end.hpp"
#include "run/run_state.hpp"

namespace {

// The place that printed the lines the printer holds back. They are sent
// before a line from another place is taken, so that a failure met while they
// go out is reported at the place that printed them.
printer_place held_place = PLACE_PREPARE_PRINTER;

// Ends the run after a printer failure; the lines still held, from the one
// that failed on, are never printed.
[[noreturn]] void give_up_printing() {
    printer_discard();
    end_run();
}

// Handles a printer failure; returns for another try.
void printer_failed(const run_state& run, int error, printer_place place) {
    if (error == PRINTER_TIME_OUT) {
        printer_wait_ready();
    } else if (error == PRINTER_OUT_OF_PAPER) {
        printer_not_ready(run);
    } else if (run.unattended) {
        printer_discard();
        end_unattended();
    } else {
        screen_newline();
        screen_print_line("BASIC ERROR : " + basic_number(error) + " AT LINE NO. : " +
                          basic_number(place));
        give_up_printing();
    }
}

}  // namespace

void printer_not_ready(const run_state& run) {
    if (run.unattended) {
        printer_discard();
        end_unattended();
    }
    screen_clear();
    beep();
    beep();
    screen_newline();
    screen_print_line("PRINTER NOT READY OR OUT OF PAPER");
    screen_print_line("READY THE PRINTER, AND PRESS ANY KEY TO CONTINUE");
    flush_type_ahead();
    if (wait_key() == ESC_KEY) give_up_printing();
}

void print_guarded(const run_state& run, std::string_view text, printer_place place) {
    if (place != held_place) {
        finish_printing(run);
        held_place = place;
    }
    for (int error; (error = printer_print_line(text)) != 0;) printer_failed(run, error, place);
}

void finish_printing(const run_state& run) {
    for (int error; (error = printer_flush()) != 0;) printer_failed(run, error, held_place);
}

void printer_reset(const run_state& run) {
    if (run.printer_prepared) {
        print_guarded(run, CONDENSED_PRINT_OFF_AND_FORM_FEED, PLACE_RESET_PRINTER);
        printer_set_width(NORMAL_WIDTH);
    }
    finish_printing(run);
}
