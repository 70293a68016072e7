#include "reader/line_progress.hpp"

#include <charconv>
#include <cstring>

#include "platform/screen.hpp"
#include "run/run_state.hpp"

namespace {

constexpr int PROGRESS_ROW = 25;
constexpr int PROGRESS_COLUMN = 29;

// The progress digits last drawn, and the screen as they left it.
struct progress_shown {
    long changes = -1;
    unsigned char attr = 0;
    char digits[sizeof run_state::line_digits];
    int length = 0;
};

progress_shown shown;

// Out of line: the check before it nearly always finds the digits drawn
// already, and returns without saving a register.
[[gnu::noinline]] void draw_progress(const run_state& run) {
    const int length = run.line_digits_length;
    screen_locate(PROGRESS_ROW, PROGRESS_COLUMN);
    screen_show_cursor(false);
    screen_print(std::string_view(run.line_digits, static_cast<size_t>(length)));
    shown.changes = screen.changes;
    shown.attr = screen.attr;
    std::memcpy(shown.digits, run.line_digits, sizeof shown.digits);
    shown.length = length;
}

}  // namespace

void set_line_digits(run_state& run, long number) {
    char* end =
        std::to_chars(run.line_digits, run.line_digits + sizeof run.line_digits, number).ptr;
    run.line_digits_length = static_cast<int>(end - run.line_digits);
}

void show_progress(const run_state& run) {
    // A line is shown when it is read and again after each of its statements:
    // digits that stand on the screen untouched since they were drawn are not
    // drawn again. The whole field is compared and kept: a fixed size costs
    // least, and a stale byte behind the digits can only cause one more drawing.
    if (shown.changes == screen.changes && shown.attr == screen.attr &&
        shown.length == run.line_digits_length &&
        std::memcmp(shown.digits, run.line_digits, sizeof shown.digits) == 0)
        return;
    draw_progress(run);
}
