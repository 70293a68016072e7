#include "shell/keys.hpp"

#include "platform/console.hpp"
#include "platform/keyboard.hpp"
#include "platform/line_input.hpp"
#include "platform/screen.hpp"
#include "shell/run_end.hpp"
#include "shell/run_state.hpp"

std::string wait_key() {
    console_before_wait();
    std::string key = keyboard_wait();
    if (key.empty()) throw run_end{END_INPUT_ENDED};
    return key;
}

std::string read_line() {
    std::string line;
    if (!read_edited_line(line)) throw run_end{END_INPUT_ENDED};
    return line;
}

void flush_type_ahead() { keyboard_flush(); }

void beep() { screen_beep(); }

void alarm() {
    for (int i = 0; i < state.alarm_count; ++i) {
        beep();
        console_pause(state.alarm_pause);
    }
}
