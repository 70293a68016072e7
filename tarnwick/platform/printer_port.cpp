#include "platform/printer_port.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace {

constexpr int DEVICE_IO_ERROR = 57;

struct printer_record {
    std::string path = "LPT1.PRN";
    int fd = -1;
    int width = 80;
    int column = 0;  // characters printed on the current line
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

int send(std::string_view text) {
    if (printer.fd < 0) {
        printer.fd = open(printer.path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        if (printer.fd < 0) return PRINTER_OUT_OF_PAPER;
    }
    int column = printer.column;
    std::string bytes = with_line_breaks(text, column);
    off_t start = lseek(printer.fd, 0, SEEK_END);
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(printer.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            int error = printer_error(errno);
            // Take back a part of the line, so that sending it again prints it once.
            if (done > 0 && start >= 0 && ftruncate(printer.fd, start) != 0) return DEVICE_IO_ERROR;
            return error;
        }
        done += static_cast<size_t>(n);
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

int printer_write(std::string_view text) { return send(text); }

int printer_print_line(std::string_view text) {
    std::string line(text);
    return send(line + "\r\n");
}

void printer_wait_ready() { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }

void printer_close() {
    if (printer.fd >= 0) close(printer.fd);
    printer.fd = -1;
    printer.column = 0;
    printer.width = 80;
}
