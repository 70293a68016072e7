// The guarded printer line and the printer control texts, shared by every
// report and listing. print_guarded() retries a timed-out line at once, shows
// the printer-not-ready dialogue when the printer is out of paper (any key
// prints the line again, Esc ends the run), and ends the run at the exit prompt
// after any other printer error, naming the place in the program that failed.
// The printer holds lines back and sends them together; finish_printing()
// sends them with the same handling, and a run that prints ends with it.
#pragma once

#include <string>
#include <string_view>

struct run_state;

inline const std::string CONDENSED_PRINT_ON = "\x0f";
inline const std::string CONDENSED_PRINT_OFF_AND_FORM_FEED = "\x12\x0c";
inline const std::string NEW_SHEET = "\x0d\x0c";

constexpr int NORMAL_WIDTH = 80;
constexpr int CONDENSED_WIDTH = 132;

// Places in the program reported by " AT LINE NO. : " after a printer error.
enum printer_place {
    PLACE_PREPARE_PRINTER = 1,
    PLACE_RESET_PRINTER = 2,
    PLACE_PAGE_HEADING = 3,
    PLACE_ENTRY_NAME = 4,
    PLACE_ENTRY_REFERENCES = 5,
    PLACE_CLOSING_NOTE = 6,
    PLACE_EXPANDED_LISTING = 7,
    PLACE_COMPRESSED_LISTING = 8,
};

void print_guarded(const run_state& run, std::string_view text, printer_place place);
// Sends the lines the printer holds back, handling a failure as print_guarded.
void finish_printing(const run_state& run);
// The printer dialogue for error 27; returns for another try, ends on Esc.
void printer_not_ready(const run_state& run);
// Condensed print off and a form feed, width 80, only after prepare_printer;
// then everything held back is sent.
void printer_reset(const run_state& run);
