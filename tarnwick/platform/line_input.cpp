/*
 * Reads one line key by key, keeping the string and its echo on the screen in step, until Enter or
 * the end of the input.
 */
#include "platform/line_input.hpp"

#include "platform/console.hpp"
#include "platform/keyboard.hpp"
#include "platform/screen.hpp"

static void erase_last(std::string& line) {
    line.pop_back();
    int row = screen.row, col = screen.col - 1;
    // From column 1 the last character lies at the end of the row above: row 5, column 1 gives row
    // 4, column 80.
    if (col < 1) {
        col = SCREEN_COLS;
        row = row > 1 ? row - 1 : 1;
    }
    screen_locate(row, col);
    screen_print(" ");
    // Printing the blank moved the cursor on, so it is put back.
    screen_locate(row, col);
}

bool read_edited_line(std::string& line) {
    line.clear();
    console_before_wait();
    for (;;) {
        std::string key = keyboard_wait();
        if (key.empty()) return false;
        // Scan code 75 (K) is Left; the length 2 keeps the NUL in the comparison.
        bool erase = key == "\b" || key == std::string("\0K", 2);
        if (key == "\r") {
            screen_newline();
            return true;
        } else if (erase && !line.empty()) {
            erase_last(line);
        } else if (key == "\x1b") {
            while (!line.empty()) erase_last(line);
        } else if (key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32 &&
                   line.size() < LINE_INPUT_LIMIT) {
            line += key;
            screen_print(key);
        }
        if (console_mode() == CONSOLE_TERMINAL) console_before_wait();
    }
}
