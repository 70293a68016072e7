/*
 * Carries console output through one buffer to standard output and takes answers and keys from
 * standard input. The functions share a single state record, whose memory_output pointer diverts
 * both directions to strings. Reading flushes first, and so does text for standard error, which
 * keeps the order the operator sees. console_ask_at_top combines these parts: it shows a question,
 * waits for a key and leaves the kept text behind on a screen.
 */
#include "platform/console.hpp"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t CONSOLE_BUFFER = 65536;
constexpr int LINE_ACCEPTED = 127;

// What bytes 128 to 255 of a DOS text are in code page 437. Written raw, 128 to
// 159 would reach a UTF-8 terminal as C1 control codes.
constexpr char16_t CP437_HIGH[] =
    u"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»"
    u"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    u"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0";
// 128 characters and the terminator: a lost or doubled character would shift the glyphs after it,
// and this stops the build when the count is off.
static_assert(sizeof CP437_HIGH / sizeof CP437_HIGH[0] == 129);

struct console_state {
    char buffer[CONSOLE_BUFFER];
    size_t fill = 0;
    // Null means the host's files. The string belongs to the caller and must live until
    // console_use_host or the next console_use_memory, as both still flush into it.
    std::string* memory_output = nullptr;  // set: tests read the console from memory
    std::string memory_input;
    size_t memory_read = 0;
    // True only while the terminal is in raw mode; saved then holds the settings to go back to.
    bool raw = false;
    termios saved{};
    char last = '\n';  // the last byte written: the console starts at a line's start
};

console_state console;

void write_all(int fd, const char* bytes, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, bytes, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;  // a closed console loses the text, the run goes on
        bytes += w;
        n -= static_cast<size_t>(w);
    }
}

// One byte of input, or -1 at its end.
int read_byte() {
    if (console.memory_output) {
        if (console.memory_read >= console.memory_input.size()) return -1;
        return static_cast<unsigned char>(console.memory_input[console.memory_read++]);
    }
    unsigned char c;
    for (;;) {
        // Reading single bytes takes nothing past the line end, so what follows an answer is still
        // there for the next read. An error other than an interrupted call counts as the end of
        // the input.
        ssize_t r = read(0, &c, 1);
        if (r == 1) return c;
        if (r < 0 && errno == EINTR) continue;
        return -1;
    }
}

}  // namespace

// Does nothing unless raw mode is on, so a second call is harmless.
void console_restore_terminal() {
    if (console.raw) tcsetattr(0, TCSANOW, &console.saved);
    console.raw = false;
}

void console_write(const char* bytes, size_t n) {
    if (console.fill + n > CONSOLE_BUFFER) {
        console_flush();
        if (n > CONSOLE_BUFFER) {
            if (console.memory_output) console.memory_output->append(bytes, n);
            else write_all(1, bytes, n);
            // These bytes never pass through the buffer, so console_flush cannot note the last
            // one.
            console.last = bytes[n - 1];
            return;
        }
    }
    std::memcpy(console.buffer + console.fill, bytes, n);
    console.fill += n;
}

void console_text(const char* text) { console_write(text, std::strlen(text)); }

void console_char(char c) {
    if (console.fill == CONSOLE_BUFFER) console_flush();
    console.buffer[console.fill++] = c;
}

void console_source_text(const char* text) {
    for (const char* p = text; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 128) {
            // Glyphs below 0x800 take two UTF-8 bytes, the others three: byte 128 is U+00C7 and
            // goes out as C3 87, byte 176 is U+2591 and goes out as E2 96 91.
            unsigned glyph = CP437_HIGH[c - 128];
            char utf8[3] = {static_cast<char>(0xC0 | glyph >> 6), static_cast<char>(0x80 | (glyph & 0x3F))};
            if (glyph >= 0x800) {
                utf8[0] = static_cast<char>(0xE0 | glyph >> 12);
                utf8[1] = static_cast<char>(0x80 | (glyph >> 6 & 0x3F));
                utf8[2] = static_cast<char>(0x80 | (glyph & 0x3F));
            }
            console_write(utf8, glyph >= 0x800 ? 3 : 2);
            continue;
        }
        bool shown = c == 9 || c == 10 || c == 13 || (c >= 32 && c != 127);
        console_char(shown ? *p : '?');
    }
}

void console_flush() {
    // Taken before fill is reset; an empty flush keeps the earlier value.
    if (console.fill > 0) console.last = console.buffer[console.fill - 1];
    if (console.memory_output) console.memory_output->append(console.buffer, console.fill);
    else write_all(1, console.buffer, console.fill);
    console.fill = 0;
}

void console_end_line() {
    // last covers only flushed bytes, so the buffer has to go out before the test.
    console_flush();
    if (console.last != '\n') console_text("\r\n");
    console_flush();
}

void console_error_text(const char* text) {
    console_flush();
    std::string shown;
    for (const char* p = text; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        shown += c == 9 || c == 10 || c == 13 || (c >= 32 && c != 127) ? *p : '?';
    }
    if (console.memory_output) console.memory_output->append(shown);
    else write_all(2, shown.data(), shown.size());
}

int console_read_line(char* answer, int capacity) {
    console_flush();
    // One place stays free for the terminating zero: capacity 48 allows 47 characters, and
    // capacity must be at least 1.
    int limit = capacity - 1 < LINE_ACCEPTED ? capacity - 1 : LINE_ACCEPTED;
    int n = 0;
    // Characters over the limit are still read and dropped; otherwise they would become the next
    // answer.
    for (int c = read_byte(); c != -1 && c != '\n'; c = read_byte())
        if (n < limit) answer[n++] = static_cast<char>(c);
    if (n > 0 && answer[n - 1] == '\r') --n;  // CR LF from a DOS-style script
    answer[n] = 0;
    return n;
}

int console_read_key() {
    console_flush();
    // A pipe or memory input has no terminal mode to change, so its next byte is the key.
    if (console.memory_output || !isatty(0)) return read_byte();
    if (tcgetattr(0, &console.saved) == 0) {
        termios raw = console.saved;
        // Without ICANON the read returns before Enter is pressed, and without ECHO the key is not
        // shown. Signal keys keep their setting, so an interrupt can arrive in raw mode, and
        // console_restore_terminal then has the saved settings.
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        console.raw = tcsetattr(0, TCSANOW, &raw) == 0;
    }
    int key = read_byte();
    console_restore_terminal();
    return key;
}

int console_ask_at_top(const char* question, const char* kept) {
    bool screen = !console.memory_output && isatty(1);
    // Cursor sequences go out through console_text, since console_source_text would turn their
    // escape character into '?'. The literals are split because a digit straight after \x1b would
    // be read as part of the hex code.
    if (screen) {
        // Save the cursor, blank rows 1 and 2 (78 columns), write on row 1.
        console_text("\x1b" "7" "\x1b[1;1H");
        for (int row = 1; row <= 2; ++row) {
            char move[16];
            std::snprintf(move, sizeof move, "\x1b[%d;1H", row);
            console_text(move);
            for (int i = 0; i < 78; ++i) console_char(' ');
        }
        console_text("\x1b[1;1H");
        console_source_text(question);
    } else if (!console.memory_output && isatty(0)) {
        // The person who must answer sees the terminal, not where the output goes.
        console_error_text("\r\n");
        console_error_text(question);
        console_error_text("\r\n");
    } else {
        console_text("\r\n");
        console_source_text(question);
        console_text("\r\n");
    }
    // Reading the key flushes the buffer, which is what brings the question to the screen.
    int key = console_read_key();
    if (screen) {
        // The next question takes the top row: this one stays readable where
        // the trace letters run.
        console_text("\x1b" "8" "\r\n");
        console_source_text(kept);
        console_text("\r\n");
    }
    return key;
}

bool console_input_is_terminal() { return !console.memory_output && isatty(0); }

void console_use_memory(std::string* output, const std::string& input) {
    // What is still buffered belongs to the old destination, so it goes out before the switch.
    console_flush();
    console.memory_output = output;
    console.memory_input = input;
    console.memory_read = 0;
}

void console_use_host() {
    console_flush();
    console.memory_output = nullptr;
}
