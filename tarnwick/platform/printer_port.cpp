#include "platform/printer_port.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <chrono>
#include <thread>

#include "platform/fault_injection.hpp"
#include "platform/files.hpp"

namespace {

constexpr int FILE_ALREADY_OPEN = 55;
constexpr int DEVICE_IO_ERROR = 57;
// Bytes held back before they must go out.
constexpr size_t HOLD_LIMIT = 65536;

struct printer_record {
    std::string path = "LPT1.PRN";
    int fd = -1;
    bool seekable = false;  // a regular file, whose torn last row can be cut off
    int width = 80;
    int column = 0;    // characters printed on the current line
    std::string held;  // bytes taken but not yet written
    bool printed = false;  // bytes have reached the file since printer_use_path
    bool plain = false;    // control characters other than LF left out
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
            if (!printer.plain || byte == '\n') printer.held += text[p];
            ++p;
            continue;
        }
        if (column >= printer.width) {
            printer.held += printer.plain ? "\n" : "\r\n";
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
// it goes out whole, and once, with the next try. A pipe or a device cannot
// take bytes back: what got out stays out and the rest goes with the next try.
int keep_unwritten(size_t written, int error) {
    if (!printer.seekable) {
        printer.held.erase(0, written);
        return error;
    }
    size_t row_end = printer.held.rfind('\n', written == 0 ? 0 : written - 1);
    size_t kept_from = row_end == std::string::npos || written == 0 ? 0 : row_end + 1;
    off_t end = lseek(printer.fd, 0, SEEK_END);
    off_t cut = static_cast<off_t>(written - kept_from);
    if (cut > 0 && (end < cut || ftruncate(printer.fd, end - cut) != 0)) return DEVICE_IO_ERROR;
    printer.held.erase(0, kept_from);
    return error;
}

ssize_t host_write(const char* bytes, size_t size) {
    if (int injected = injected_fault(FAULT_PRINTER_WRITE, size)) {
        errno = injected;
        return -1;
    }
    return write(printer.fd, bytes, size);
}

// A printer file that is the program being read gets none of the report: it
// is refused as a file already open.
int write_held() {
    if (printer.seekable && file_is_input(printer.fd)) {
        note_host_failure(printer.path, EBUSY);
        return FILE_ALREADY_OPEN;
    }
    size_t done = 0;
    while (done < printer.held.size()) {
        ssize_t n = host_write(printer.held.data() + done, printer.held.size() - done);
        if (n < 0) {
            note_host_failure(printer.path, errno);
            return keep_unwritten(done, printer_error(errno));
        }
        if (n > 0) printer.printed = true;
        done += static_cast<size_t>(n);
    }
    printer.held.clear();
    return 0;
}

// Opens without blocking, so that a FIFO without a reader is a printer that
// is not ready rather than a program that hangs; then writes block as usual.
int open_printer() {
    size_t none = 0;
    if (int injected = injected_fault(FAULT_PRINTER_OPEN, none)) {
        note_host_failure(printer.path, injected);
        return PRINTER_OUT_OF_PAPER;
    }
    int fd = open(printer.path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        note_host_failure(printer.path, errno);
        return PRINTER_OUT_OF_PAPER;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        note_host_failure(printer.path, errno);
        close(fd);
        return DEVICE_IO_ERROR;
    }
    if (file_is_input(fd)) {
        note_host_failure(printer.path, EBUSY);
        close(fd);
        return FILE_ALREADY_OPEN;
    }
    // Another run printing to the same file would interleave its report.
    if (S_ISREG(info.st_mode))
        if (int error = file_lock(fd, printer.path, true)) {
            close(fd);
            return error;
        }
    printer.fd = fd;
    printer.seekable = S_ISREG(info.st_mode);
    printer.held.reserve(2 * HOLD_LIMIT);
    return 0;
}

int send(std::string_view text, std::string_view line_end) {
    if (printer.fd < 0)
        if (int error = open_printer()) return error;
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
        printer.held += bytes;
    }
    printer.column = column;
    return 0;
}

}  // namespace

void printer_use_path(const std::string& path) {
    printer_close();
    printer.path = path;
    printer.printed = false;
}

const std::string& printer_path() { return printer.path; }
bool printer_printed() { return printer.printed; }

void printer_use_plain(bool plain) { printer.plain = plain; }
void printer_set_width(int width) { printer.width = width; }
int printer_width() { return printer.width; }
int printer_column() { return printer.column + 1; }

int printer_write(std::string_view text) { return send(text, ""); }

int printer_print_line(std::string_view text) { return send(text, "\r\n"); }

int printer_flush() { return printer.fd < 0 ? 0 : write_held(); }

int printer_flush_before_wait() {
    // A printer file may yet be named as the program (a pipe or a device
    // cannot be one), so it keeps what it holds until the run knows it.
    if (printer.seekable && !file_input_known()) return 0;
    return printer_flush();
}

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
    printer.seekable = false;
    printer.column = 0;
    printer.width = 80;
    printer.held.clear();
}
