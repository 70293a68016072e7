#include "run/keys.hpp"

#include "platform/console.hpp"
#include "platform/keyboard.hpp"
#include "platform/line_input.hpp"
#include "platform/screen.hpp"
#include "run/run_end.hpp"
#include "run/run_state.hpp"

namespace {

// No key to be had: Ctrl-C at the terminal, or the end of the input.
[[noreturn]] void end_without_key() {
    throw run_end{keyboard_interrupted() ? END_INTERRUPTED : END_INPUT_ENDED};
}

}  // namespace

std::string wait_key() {
    console_before_wait();
    std::string key = keyboard_wait();
    if (key.empty()) end_without_key();
    return key;
}

std::string read_line() {
    std::string line;
    if (!read_edited_line(line)) end_without_key();
    return line;
}

void flush_type_ahead() { keyboard_flush(); }

void beep() { screen_beep(); }

void alarm(const run_state& run) {
    for (int i = 0; i < run.alarm_count; ++i) {
        beep();
        console_pause(run.alarm_pause);
    }
}
