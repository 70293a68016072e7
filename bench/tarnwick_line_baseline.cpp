// The least a line-numbering pass must do, as a yardstick for option 1: read
// the program in blocks, find each line end, and write each line with a CR LF
// through a 32 KB buffer. Line ends are CR or LF in a text file and the 0x00
// that ends each record in a tokenized one.
//
//   tarnwick_line_baseline INPUT OUTPUT [text|tokenized]
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int INPUT_BLOCK = 32768;
constexpr int OUTPUT_BLOCK = 32768;
constexpr int LINE_LIMIT = 255;

struct output {
    int fd;
    char bytes[OUTPUT_BLOCK];
    int length = 0;
};

bool flush(output& out) {
    bool ok = write(out.fd, out.bytes, static_cast<size_t>(out.length)) == out.length;
    out.length = 0;
    return ok;
}

bool put_line(output& out, const char* text, int length) {
    if (out.length + length + 2 > OUTPUT_BLOCK && !flush(out)) return false;
    std::memcpy(out.bytes + out.length, text, static_cast<size_t>(length));
    std::memcpy(out.bytes + out.length + length, "\r\n", 2);
    out.length += length + 2;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s INPUT OUTPUT [text|tokenized]\n", argv[0]);
        return 2;
    }
    bool tokenized = argc > 3 && std::strcmp(argv[3], "tokenized") == 0;
    int in = open(argv[1], O_RDONLY);
    static output out;
    out.fd = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out.fd < 0) return 1;
    static char block[INPUT_BLOCK];
    char line[LINE_LIMIT];
    int length = 0;
    long lines = 0;
    for (ssize_t n; (n = read(in, block, sizeof block)) > 0;) {
        for (ssize_t i = 0; i < n; ++i) {
            char c = block[i];
            bool end = tokenized ? c == '\0' : c == '\r' || c == '\n';
            if (end) {
                if (length > 0 && !put_line(out, line, length)) return 1;
                lines += length > 0;
                length = 0;
            } else if (length < LINE_LIMIT) {
                line[length++] = c;
            }
        }
    }
    if (length > 0 && !put_line(out, line, length)) return 1;
    if (!flush(out)) return 1;
    std::printf("%ld lines\n", lines + (length > 0));
    return 0;
}
