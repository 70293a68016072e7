#include "platform/console.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/cp437.hpp"
#include "platform/keyboard.hpp"
#include "platform/fault_injection.hpp"
#include "platform/screen.hpp"

namespace {

constexpr auto REDRAW_INTERVAL = std::chrono::milliseconds(20);
const char RESTORE_TERMINAL[] = "\x1b[0m\x1b[0 q\x1b[?25h\x1b[?1049l";
const char TOO_SMALL[] = "Please make the window at least 80 columns by 25 rows for tarnwick.";

// PC colour numbers in ANSI order.
constexpr int ANSI_COLOUR[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct console_record {
    console_kind kind = CONSOLE_MEMORY;
    int out_fd = 1;
    std::string* frames = nullptr;
    termios saved{};
    termios raw{};
    bool terminal_changed = false;
    bool too_small = false;  // the last drawing was the request for a larger window
    bool monochrome = false;  // NO_COLOR or TERM=dumb: no colour, no blinking
    int write_error = 0;  // errno of the first failed write
    long drawn_changes = -1;
    std::chrono::steady_clock::time_point last_draw{};
};

console_record console;
volatile sig_atomic_t window_resized = 0;

ssize_t host_write(int fd, const char* bytes, size_t size) {
    if (int injected = injected_fault(FAULT_CONSOLE_WRITE, size)) {
        errno = injected;
        return -1;
    }
    return write(fd, bytes, size);
}

// A screen that cannot be written (its reader gone, EPIPE, or any other
// failure) is written no more; the keyboard then ends the run.
void write_all(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size() && console.write_error == 0) {
        ssize_t n = host_write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) console.write_error = n < 0 ? errno : EIO;
        if (n > 0) done += static_cast<size_t>(n);
    }
}

void restore_terminal() {
    if (!console.terminal_changed) return;
    if (write(console.out_fd, RESTORE_TERMINAL, sizeof RESTORE_TERMINAL - 1) < 0) return;
    tcsetattr(console.out_fd, TCSAFLUSH, &console.saved);
    console.terminal_changed = false;
}

// The signal handlers make only async-signal-safe calls.

// Restore the terminal, then die of the signal.
void on_fatal_signal(int signal_number) {
    restore_terminal();
    ::signal(signal_number, SIG_DFL);
    raise(signal_number);
}

void on_resize(int) { window_resized = 1; }

void take_terminal() {
    if (console.terminal_changed) return;
    tcsetattr(console.out_fd, TCSAFLUSH, &console.raw);
    console.terminal_changed = true;
    const char alternate[] = "\x1b[?1049h";
    if (write(console.out_fd, alternate, sizeof alternate - 1) < 0) return;
}

void on_stop(int);

void catch_signal(int signal_number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    // No SA_RESTART: a wait for a key is interrupted, so that the screen is
    // drawn again at once after a resize or a continue.
    sigaction(signal_number, &action, nullptr);
}

// Stopped (Ctrl-Z in a shell, or kill -TSTP): the terminal is given back as
// it was, the process stops; once continued, on_continue has taken it again.
void on_stop(int) {
    int saved_errno = errno;
    restore_terminal();
    ::signal(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(SIGTSTP);
    catch_signal(SIGTSTP, on_stop);
    // An orphaned process group is not stopped: the terminal is taken again
    // here, since no continue will come.
    take_terminal();
    window_resized = 1;
    errno = saved_errno;
}

// Continued: raw mode and the alternate screen again, drawn in full.
void on_continue(int) {
    int saved_errno = errno;
    take_terminal();
    window_resized = 1;
    errno = saved_errno;
}

// Without colour an attribute is shown by brightness and inverse video alone:
// bold for a bright foreground, reverse for a lit background; no blinking.
std::string monochrome_sequence(unsigned char attr) {
    std::string s = "\x1b[0";
    if (attr & 8) s += ";1";
    if (attr & 0x70) s += ";7";
    return s + "m";
}

std::string attribute_sequence(unsigned char attr) {
    if (console.monochrome) return monochrome_sequence(attr);
    int fg = attr & 15, bg = (attr >> 4) & 7;
    std::string s = "\x1b[0;";
    s += std::to_string(fg < 8 ? 30 + ANSI_COLOUR[fg] : 90 + ANSI_COLOUR[fg - 8]);
    s += ';';
    s += std::to_string(40 + ANSI_COLOUR[bg]);
    if (attr & 0x80) s += ";5";
    return s + "m";
}

bool window_too_small() {
    winsize size{};
    if (ioctl(console.out_fd, TIOCGWINSZ, &size) != 0) return false;
    return size.ws_col < SCREEN_COLS || size.ws_row < SCREEN_ROWS;
}

void draw_terminal() {
    std::string out = "\x1b[?25l\x1b[H";
    if (window_resized) out += "\x1b[0m\x1b[2J";
    window_resized = 0;
    bool was_too_small = console.too_small;
    console.too_small = window_too_small();
    // Keys typed at the request for a larger window are no answers.
    if (was_too_small && !console.too_small) keyboard_flush();
    if (console.too_small) {
        out += "\x1b[0m\x1b[2J\x1b[H";
        out += TOO_SMALL;
    } else {
        int current = -1;
        for (int row = 0; row < SCREEN_ROWS; ++row) {
            out += "\x1b[";
            out += std::to_string(row + 1);
            out += ";1H";
            for (const auto& cell : screen.cells[row]) {
                if (cell.attr != current) out += attribute_sequence(current = cell.attr);
                out += cp437_glyph(cell.ch);
            }
        }
        // A block cursor for a shape that starts at the top, otherwise an underline.
        out += screen.cursor_start <= 1 ? "\x1b[2 q" : "\x1b[4 q";
        out += "\x1b[" + std::to_string(screen.row) + ";" + std::to_string(screen.col) + "H";
        if (screen.cursor_visible) out += "\x1b[?25h";
    }
    write_all(console.out_fd, out);
    console.drawn_changes = screen.changes;
    console.last_draw = std::chrono::steady_clock::now();
}

void start_terminal() {
    if (tcgetattr(console.out_fd, &console.saved) != 0) return;
    termios& raw = console.raw;
    raw = console.saved;
    raw.c_iflag &= ~(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    raw.c_oflag &= ~OPOST;
    raw.c_cflag |= CS8;
    raw.c_lflag &= ~(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(console.out_fd, TCSAFLUSH, &raw);
    console.terminal_changed = true;
    struct sigaction fatal {};
    fatal.sa_handler = on_fatal_signal;
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(s, &fatal, nullptr);
    catch_signal(SIGWINCH, on_resize);
    catch_signal(SIGTSTP, on_stop);
    catch_signal(SIGCONT, on_continue);
    write_all(console.out_fd, "\x1b[?1049h\x1b[2J");
}

}  // namespace

std::string screen_transcript() {
    std::string frame;
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        for (char c : screen_row_text(row)) frame += cp437_glyph(static_cast<unsigned char>(c));
        frame += '\n';
    }
    return frame + "\f\n";
}

void console_open(int out_fd) {
    console = console_record{};
    console.out_fd = out_fd;
    console.kind = isatty(out_fd) ? CONSOLE_TERMINAL : CONSOLE_TRANSCRIPT;
    const char* no_color = std::getenv("NO_COLOR");
    const char* term = std::getenv("TERM");
    console.monochrome = (no_color && *no_color) || (term && std::strcmp(term, "dumb") == 0);
    if (console.kind == CONSOLE_TERMINAL) start_terminal();
}

void console_open_memory(std::string* frames) {
    console = console_record{};
    console.frames = frames;
}

console_kind console_mode() { return console.kind; }

void console_changed() {
    if (console.kind != CONSOLE_TERMINAL) return;
    if (std::chrono::steady_clock::now() - console.last_draw >= REDRAW_INTERVAL) draw_terminal();
}

void console_before_wait() {
    switch (console.kind) {
        case CONSOLE_TERMINAL:
            if (console.drawn_changes != screen.changes || window_resized) draw_terminal();
            break;
        case CONSOLE_TRANSCRIPT:
            write_all(console.out_fd, screen_transcript());
            break;
        case CONSOLE_MEMORY:
            if (console.frames) *console.frames += screen_transcript();
            break;
    }
}

bool console_refuses_keys() { return console.kind == CONSOLE_TERMINAL && console.too_small; }

void console_after_signal() {
    if (console.kind == CONSOLE_TERMINAL && window_resized) draw_terminal();
}

int console_error() { return console.write_error; }

void console_beep() {
    if (console.kind == CONSOLE_TERMINAL) write_all(console.out_fd, "\a");
}

void console_pause(int idle_passes) {
    if (console.kind == CONSOLE_TERMINAL)
        std::this_thread::sleep_for(std::chrono::microseconds(idle_passes * 100));
}

void console_close() {
    if (console.kind == CONSOLE_TERMINAL)
        restore_terminal();
    else
        console_before_wait();
}
