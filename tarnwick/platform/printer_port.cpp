#include "platform/printer_port.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <chrono>
#include <thread>

#include "platform/files.hpp"

namespace {

constexpr int DEVICE_IO_ERROR = 57;
// Bytes held back before they must go out.
constexpr size_t HOLD_LIMIT = 65536;

struct printer_record {
    std::string path = "LPT1.PRN";
    int fd = -1;
    int width = 80;
    int column = 0;    // characters printed on the current line
    std::string held;  // bytes taken but not yet written
};

printer_record printer;

int printer_error(int host_errno) {
    switch (host_errno) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return PRINTER_OUT_OF_PAPER;
        case EINTR:
        case EAGAIN:
            return PRINTER_TIME_OUT;
        default:
            return DEVICE_IO_ERROR;
    }
}

// How many of the first limit bytes of text are printable (32 and up). Eight
// bytes are tested at once: a word has a byte below 32 exactly when
// (w - 0x20 in every byte) & ~w has a high bit set.
size_t printable_run(const char* text, size_t limit) {
    constexpr uint64_t EVERY_BYTE = 0x0101010101010101;
    size_t n = 0;
    for (uint64_t word; n + 8 <= limit; n += 8) {
        std::memcpy(&word, text + n, 8);
        if ((word - 32 * EVERY_BYTE) & ~word & 0x80 * EVERY_BYTE) break;
    }
    while (n < limit && static_cast<unsigned char>(text[n]) >= 32) ++n;
    return n;
}

// Adds text to the held bytes as the device puts it on paper: a CR LF before
// every character that would pass the width; CR returns to column 0. Runs of
// printable characters are taken whole, up to the width.
void hold_with_line_breaks(std::string_view text, int& column) {
    size_t p = 0;
    while (p < text.size()) {
        unsigned char byte = static_cast<unsigned char>(text[p]);
        if (byte < 32) {
            if (byte == '\r') column = 0;
            printer.held += text[p++];
            continue;
        }
        if (column >= printer.width) {
            printer.held += "\r\n";
            column = 0;
        }
        size_t room = static_cast<size_t>(printer.width - column);
        size_t run = printable_run(text.data() + p, std::min(room, text.size() - p));
        printer.held.append(text.data() + p, run);
        column += static_cast<int>(run);
        p += run;
    }
}

// After a write stopped part way: the rows written whole stay in the file and
// leave the buffer; a row cut part way is taken back out of the file, so that
// it goes out whole, and once, with the next try.
int keep_unwritten(size_t written, int error) {
    size_t row_end = printer.held.rfind('\n', written == 0 ? 0 : written - 1);
    size_t kept_from = row_end == std::string::npos || written == 0 ? 0 : row_end + 1;
    off_t end = lseek(printer.fd, 0, SEEK_END);
    off_t cut = static_cast<off_t>(written - kept_from);
    if (cut > 0 && (end < cut || ftruncate(printer.fd, end - cut) != 0)) return DEVICE_IO_ERROR;
    printer.held.erase(0, kept_from);
    return error;
}

int write_held() {
    size_t done = 0;
    while (done < printer.held.size()) {
        ssize_t n = write(printer.fd, printer.held.data() + done, printer.held.size() - done);
        if (n < 0) {
            note_host_failure(printer.path, errno);
            return keep_unwritten(done, printer_error(errno));
        }
        done += static_cast<size_t>(n);
    }
    printer.held.clear();
    return 0;
}

int send(std::string_view text, std::string_view line_end) {
    if (printer.fd < 0) {
        printer.fd = open(printer.path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        if (printer.fd < 0) {
            note_host_failure(printer.path, errno);
            return PRINTER_OUT_OF_PAPER;
        }
        printer.held.reserve(2 * HOLD_LIMIT);
    }
    size_t before = printer.held.size();
    int column = printer.column;
    hold_with_line_breaks(text, column);
    hold_with_line_breaks(line_end, column);
    if (printer.held.size() > HOLD_LIMIT && before > 0) {
        // The bytes held before must go out first; this line is taken only
        // once they have.
        std::string bytes = printer.held.substr(before);
        printer.held.resize(before);
        int error = write_held();
        if (error != 0) return error;
        printer.held = bytes;
    }
    printer.column = column;
    return 0;
}

}  // namespace

void printer_use_path(const std::string& path) {
    printer_close();
    printer.path = path;
}

void printer_set_width(int width) { printer.width = width; }
int printer_width() { return printer.width; }
int printer_column() { return printer.column + 1; }

int printer_write(std::string_view text) { return send(text, ""); }

int printer_print_line(std::string_view text) { return send(text, "\r\n"); }

int printer_flush() { return printer.fd < 0 ? 0 : write_held(); }

void printer_discard() {
    printer.held.clear();
    // Every line ends with CR LF, so the paper ends at the start of a row.
    printer.column = 0;
}

void printer_wait_ready() { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }

void printer_close() {
    if (printer.fd >= 0) {
        write_held();
        close(printer.fd);
    }
    printer.fd = -1;
    printer.column = 0;
    printer.width = 80;
    printer.held.clear();
}
