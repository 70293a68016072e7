// The least a line-numbering pass does: read in 4096-byte blocks, find each line
// end, write the line behind a "%5u " number through a 32 KB buffer, and one
// trace byte per line to standard output. Usage: line_number_baseline IN OUT
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr size_t BLOCK = 4096;
constexpr size_t OUT_BLOCK = 32768;

char out[OUT_BLOCK + 512];
size_t fill = 0;
int out_fd = -1;

void put(const char* bytes, size_t n) {
    std::memcpy(out + fill, bytes, n);
    fill += n;
    if (fill > OUT_BLOCK) {
        if (write(out_fd, out, OUT_BLOCK) != static_cast<ssize_t>(OUT_BLOCK)) _exit(1);
        fill -= OUT_BLOCK;
        std::memmove(out, out + OUT_BLOCK, fill);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    int in_fd = open(argv[1], O_RDONLY);
    out_fd = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (in_fd < 0 || out_fd < 0) return 1;
    char buffer[BLOCK * 2];
    size_t kept = 0;
    unsigned number = 0;
    for (;;) {
        ssize_t got = read(in_fd, buffer + kept, BLOCK);
        if (got <= 0) break;
        size_t end = kept + static_cast<size_t>(got);
        size_t start = 0;
        while (char* lf = static_cast<char*>(std::memchr(buffer + start, '\n', end - start))) {
            size_t line_end = static_cast<size_t>(lf - buffer);
            char field[8];
            number = (number + 5) & 0xFFFF;
            std::snprintf(field, sizeof field, "%5u ", number);
            put(field, 6);
            put(buffer + start, line_end - start);
            put("\r\n", 2);
            std::putchar('.');
            start = line_end + 1;
        }
        kept = end - start;
        std::memmove(buffer, buffer + start, kept);
    }
    if (write(out_fd, out, fill) != static_cast<ssize_t>(fill)) return 1;
    close(out_fd);
    return 0;
}
