#include "platform/printer_port.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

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

// The bytes as the device puts them on paper: a CR LF before every character
// that would pass the width; CR returns to column 0.
std::string with_line_breaks(std::string_view text, int& column) {
    std::string out;
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte == '\r') {
            column = 0;
        } else if (byte >= 32) {
            if (column == printer.width) {
                out += "\r\n";
                column = 0;
            }
            ++column;
        }
        out += c;
    }
    return out;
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
        if (n < 0) return keep_unwritten(done, printer_error(errno));
        done += static_cast<size_t>(n);
    }
    printer.held.clear();
    return 0;
}

int send(std::string_view text) {
    if (printer.fd < 0) {
        printer.fd = open(printer.path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        if (printer.fd < 0) return PRINTER_OUT_OF_PAPER;
        printer.held.reserve(HOLD_LIMIT);
    }
    int column = printer.column;
    std::string bytes = with_line_breaks(text, column);
    if (printer.held.size() + bytes.size() > HOLD_LIMIT) {
        int error = write_held();
        if (error != 0) return error;
    }
    printer.held += bytes;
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

int printer_write(std::string_view text) { return send(text); }

int printer_print_line(std::string_view text) {
    std::string line(text);
    return send(line + "\r\n");
}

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
