// The notice screen, the main menu and the option questions.
#pragma once

void show_notice_screen();
// Sets menu_option, run_mode, listing_wanted, remove_unreferenced and
// printer_prepared; option 9 and Esc at a question end the run.
void main_menu();
void ask_listing();
void ask_remove_unreferenced();
// The printer to 132 columns and condensed print.
void prepare_printer();
