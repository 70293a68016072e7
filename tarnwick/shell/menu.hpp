// The notice screen, the main menu and the option questions.
#pragma once

struct run_state;

void show_notice_screen();
// Sets menu_option, run_mode, listing_wanted, remove_unreferenced and
// printer_prepared; option 9 and Esc at a question end the run.
void main_menu(run_state& run);
void ask_listing(run_state& run);
void ask_remove_unreferenced(run_state& run);
// The printer to 132 columns and condensed print.
void prepare_printer(run_state& run);
