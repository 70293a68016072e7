// The virtual 80 x 25 PC text screen. Every screen operation of the program acts
// on this record; the console (console.hpp) shows it on a terminal or writes it
// as a transcript. Rows and columns count from 1, as BASIC's LOCATE does.
#pragma once

#include <string>
#include <string_view>

constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_COLS = 80;

// PC text attribute byte: bit 7 blink, bits 4-6 background, bits 0-3 foreground.
struct screen_cell {
    unsigned char ch = ' ';
    unsigned char attr = 7;
};

struct virtual_screen {
    screen_cell cells[SCREEN_ROWS][SCREEN_COLS];
    int row = 1;
    int col = 1;
    bool cursor_visible = true;
    int cursor_start = 6;  // cursor shape as scan lines
    int cursor_end = 7;
    unsigned char attr = 7;
    bool wrapped = false;  // the last character filled column 80 and moved the cursor on
    long beeps = 0;        // every beep sounded, so that tests can count them
    long changes = 0;      // bumped on every change (never reset), so that the console knows to redraw
};

extern virtual_screen screen;

void screen_reset();
void screen_clear();
void screen_locate(int row, int col);
void screen_show_cursor(bool visible);
void screen_cursor_shape(int start, int end);
// BASIC's COLOR foreground, background: foreground 16 to 31 blinks.
void screen_colour(int foreground, int background);
void screen_foreground(int foreground);
// Writes text at the cursor, wrapping at column 80 and scrolling past row 25;
// every byte goes into a cell as it stands (control codes show as glyphs).
void screen_print(std::string_view text);
// Ends the line: the cursor goes to column 1 of the next row, scrolling at the bottom.
void screen_newline();
void screen_print_line(std::string_view text);
void screen_beep();

// The text of a row (1 to 25) as bytes, trailing blanks cut.
std::string screen_row_text(int row);
