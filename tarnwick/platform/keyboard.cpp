#include "platform/keyboard.hpp"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/console.hpp"
#include "platform/cp437.hpp"
#include "platform/printer_port.hpp"

namespace {

constexpr int ESCAPE_WAIT_MS = 50;
constexpr char EXTENDED = '\0';
// The terminal is in raw mode, so Ctrl-C arrives as this byte, not as SIGINT.
constexpr int CTRL_C = 3;

struct keyboard_record {
    int fd = -1;  // -1: the keys come from `script`
    bool terminal = false;
    std::string script;
    size_t next = 0;
    bool after_cr = false;
    bool interrupted = false;  // Ctrl-C was typed at the terminal
};

keyboard_record keyboard;

// Escape sequences of terminals and the PC scan codes they stand for.
struct escape_key {
    const char* sequence;  // the bytes after ESC
    unsigned char scan;
};

const escape_key ESCAPE_KEYS[] = {
    {"[A", 72},   {"[B", 80},   {"[C", 77},   {"[D", 75},   {"[H", 71},   {"[F", 79},
    {"OA", 72},   {"OB", 80},   {"OC", 77},   {"OD", 75},   {"OH", 71},   {"OF", 79},
    {"[1~", 71},  {"[7~", 71},  {"[4~", 79},  {"[8~", 79},  {"[5~", 73},  {"[6~", 81},
    {"[2~", 82},  {"[3~", 83},  {"OP", 59},   {"OQ", 60},   {"OR", 61},   {"OS", 62},
    {"[11~", 59}, {"[12~", 60}, {"[13~", 61}, {"[14~", 62}, {"[15~", 63}, {"[17~", 64},
    {"[18~", 65}, {"[19~", 66}, {"[20~", 67}, {"[21~", 68},
};

// One byte, or -1 at the end of the input; with wait_ms >= 0 also -1 when
// nothing arrives in time.
int next_byte(int wait_ms = -1) {
    if (keyboard.fd < 0) {
        if (keyboard.next >= keyboard.script.size()) return -1;
        return static_cast<unsigned char>(keyboard.script[keyboard.next++]);
    }
    if (wait_ms >= 0) {
        pollfd p{keyboard.fd, POLLIN, 0};
        if (poll(&p, 1, wait_ms) <= 0) return -1;
    }
    for (;;) {
        unsigned char byte;
        ssize_t n = read(keyboard.fd, &byte, 1);
        if (n == 1) return byte;
        if (n < 0 && errno == EINTR) {
            console_after_signal();
            continue;
        }
        return -1;
    }
}

std::string extended(unsigned char scan) { return std::string(1, EXTENDED) + static_cast<char>(scan); }

std::string piped_key() {
    for (;;) {
        int byte = next_byte();
        if (byte < 0) return "";
        bool dropped_lf = byte == '\n' && keyboard.after_cr;
        keyboard.after_cr = byte == '\r';
        if (dropped_lf) continue;
        if (byte == '\n') return "\r";
        if (byte == 0) {
            int scan = next_byte();
            return scan < 0 ? "" : extended(static_cast<unsigned char>(scan));
        }
        return std::string(1, static_cast<char>(byte));
    }
}

std::string escape_sequence() {
    std::string seq;
    int byte = next_byte(ESCAPE_WAIT_MS);
    if (byte < 0) return "\x1b";  // a lone Esc
    seq += static_cast<char>(byte);
    // CSI sequences end at a byte from @ to ~; SS3 sequences after one byte.
    while (seq.size() < 8) {
        bool done = seq[0] == 'O' ? seq.size() == 2 : seq.size() >= 2 && seq.back() >= '@';
        if (seq[0] != '[' && seq[0] != 'O') done = true;
        if (done) break;
        byte = next_byte(ESCAPE_WAIT_MS);
        if (byte < 0) break;
        seq += static_cast<char>(byte);
    }
    for (const auto& key : ESCAPE_KEYS)
        if (seq == key.sequence) return extended(key.scan);
    return "";  // an unknown sequence is no key
}

// A UTF-8 character typed at the terminal, as its code page 437 byte.
std::string utf8_key(int lead) {
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (extra == 0) return "";
    char32_t code = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        int byte = next_byte(ESCAPE_WAIT_MS);
        if (byte < 0) return "";
        code = (code << 6) | (byte & 0x3F);
    }
    int pc = cp437_from_unicode(code);
    return pc < 0 ? "" : std::string(1, static_cast<char>(pc));
}

int invert_case(int byte) {
    if (byte >= 'a' && byte <= 'z') return byte - 32;
    if (byte >= 'A' && byte <= 'Z') return byte + 32;
    return byte;
}

std::string terminal_key() {
    for (;;) {
        int byte = next_byte();
        if (byte < 0) return "";
        std::string key;
        if (byte == CTRL_C) {
            keyboard.interrupted = true;
            return "";
        }
        if (byte == 27)
            key = escape_sequence();
        else if (byte == 127)
            key = "\b";
        else if (byte == '\n')
            key = "\r";
        else if (byte >= 0x80)
            key = utf8_key(byte);
        else
            key = std::string(1, static_cast<char>(invert_case(byte)));
        if (console_refuses_keys()) continue;
        if (!key.empty()) return key;
    }
}

}  // namespace

void keyboard_open(int in_fd) {
    keyboard = keyboard_record{};
    keyboard.fd = in_fd;
    keyboard.terminal = isatty(in_fd);
}

void keyboard_open_memory(const std::string& keys) {
    keyboard = keyboard_record{};
    keyboard.script = keys;
}

std::string keyboard_wait() {
    // What the printer holds is on paper before anyone is asked for a key. A
    // failure here leaves it held; the program's own next send meets it again.
    printer_flush_before_wait();
    // A screen that can no longer be written has no one to answer it: the run
    // ends as it does at the end of the input.
    if (console_error() != 0) return "";
    return keyboard.terminal ? terminal_key() : piped_key();
}

bool keyboard_interrupted() { return keyboard.interrupted; }

void keyboard_flush() {
    if (keyboard.terminal) tcflush(keyboard.fd, TCIFLUSH);
}
