// Writes a structured source of plain BASIC lines of the given size in MB
// (CR LF line ends, lengths 8 to 80). Usage: make_plain_source OUT MEGABYTES
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) return 1;
    const long wanted = std::atol(argv[2]) * 1024L * 1024L;
    static const char* const STATEMENTS[] = {
        "PRINT \"RESULT\"; X", "X = X + 1: Y = Y * 2", "IF A > B THEN C = A ELSE C = B",
        "FOR I = 1 TO 10: S = S + I: NEXT I", "  A$ = LEFT$(B$, 3) + MID$(C$, 2, 4)",
        "REM a remark that says what the next lines do", "GOSUB 1000",
    };
    long written = 0;
    unsigned state = 12345;
    while (written < wanted) {
        state = state * 1103515245u + 12345u;
        std::string line = STATEMENTS[(state >> 16) % 7];
        line.append((state >> 8) % 24, ' ');
        line += "' n";
        line += "\r\n";
        written += static_cast<long>(std::fwrite(line.data(), 1, line.size(), out));
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
