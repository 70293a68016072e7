#include "platform/screen.hpp"

#include "platform/console.hpp"

virtual_screen screen;

void screen_reset() {
    // The count of changes goes on: a later run never meets a count that
    // stood for another screen.
    long changes = screen.changes;
    screen = virtual_screen{};
    screen.changes = changes;
    screen_clear();
}

static void blank_row(int row) {
    for (auto& cell : screen.cells[row - 1]) cell = {' ', screen.attr};
}

void screen_clear() {
    for (int row = 1; row <= SCREEN_ROWS; ++row) blank_row(row);
    screen.row = 1;
    screen.col = 1;
    screen.wrapped = false;
    ++screen.changes;
}

void screen_locate(int row, int col) {
    screen.row = row < 1 ? 1 : row > SCREEN_ROWS ? SCREEN_ROWS : row;
    screen.col = col < 1 ? 1 : col > SCREEN_COLS ? SCREEN_COLS : col;
    // A cursor placed by hand no longer stands just behind a full row, so the next newline moves
    // down again.
    screen.wrapped = false;
    ++screen.changes;
}

void screen_show_cursor(bool visible) {
    screen.cursor_visible = visible;
    ++screen.changes;
}

void screen_cursor_shape(int start, int end) {
    screen.cursor_start = start;
    screen.cursor_end = end;
    ++screen.changes;
}

void screen_colour(int foreground, int background) {
    // Foreground 20 on background 1 gives 0x94: the 16 sets blink (0x80), the background adds 0x10
    // and the remaining 4 is the colour.
    screen.attr = static_cast<unsigned char>((foreground & 16 ? 0x80 : 0) | (background & 7) << 4 |
                                             (foreground & 15));
}

void screen_foreground(int foreground) {
    screen_colour(foreground, (screen.attr >> 4) & 7);
}

static void scroll_up() {
    // Works from the top down, so that each row is copied up before it is overwritten.
    for (int row = 1; row < SCREEN_ROWS; ++row)
        for (int col = 0; col < SCREEN_COLS; ++col)
            screen.cells[row - 1][col] = screen.cells[row][col];
    blank_row(SCREEN_ROWS);
}

static void next_row() {
    screen.col = 1;
    if (screen.row == SCREEN_ROWS)
        scroll_up();
    else
        ++screen.row;
}

void screen_print(std::string_view text) {
    // Text that ends before the last column goes straight into the row.
    if (screen.col - 1 + static_cast<long>(text.size()) < SCREEN_COLS) {
        screen_cell* cell = &screen.cells[screen.row - 1][screen.col - 1];
        for (char c : text) *cell++ = {static_cast<unsigned char>(c), screen.attr};
        screen.col += static_cast<int>(text.size());
        screen.wrapped = false;
        ++screen.changes;
        console_changed();
        return;
    }
    for (char c : text) {
        screen.cells[screen.row - 1][screen.col - 1] = {static_cast<unsigned char>(c), screen.attr};
        screen.wrapped = screen.col == SCREEN_COLS;
        if (screen.wrapped)
            next_row();
        else
            ++screen.col;
    }
    ++screen.changes;
    console_changed();
}

void screen_newline() {
    // A line that exactly filled the row has already moved the cursor on, as
    // BASIC's PRINT does: its line end adds no empty row.
    if (!screen.wrapped) next_row();
    screen.wrapped = false;
    ++screen.changes;
    console_changed();
}

void screen_print_line(std::string_view text) {
    screen_print(text);
    screen_newline();
}

void screen_beep() {
    ++screen.beeps;
    console_beep();
}

std::string screen_row_text(int row) {
    std::string text;
    for (const auto& cell : screen.cells[row - 1]) text += static_cast<char>(cell.ch);
    size_t end = text.find_last_not_of(' ');
    // A row of blanks has no last character to keep and becomes empty text.
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}
