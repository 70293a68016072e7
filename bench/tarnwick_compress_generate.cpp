// Writes a generated text BASIC program for timing option 5 against option 1:
// one statement a line (line numbers 1, 2, 3, ...), with remarks, IF lines,
// DATA lines and jumps to about 400 different lines, so that the reference
// table never fills and both passes run to the end.
//
//   tarnwick_compress_generate LINES FILE
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr long TARGET_SPACING = 160;  // every 160th line is a jump target

std::string statement(long n, long lines) {
    const std::string label = "\"LINE " + std::to_string(n) + " OF A GENERATED PROGRAM\"";
    long target = (n / TARGET_SPACING + 1) * TARGET_SPACING + 1;
    if (target > lines) target = 1;
    switch (n % 8) {
        case 0:
            return "REM SECTION " + std::to_string(n / 8);
        case 1:
            return "PRINT " + label + ";X ' SHOW THE LINE";
        case 2:
            return "A$=" + label + "+A$";
        case 3:
            return "IF B>3 THEN B=0:C=C+1";
        case 4:
            return "B = B + 1";
        case 5:
            return "PRINT " + label;
        case 6:
            return "DATA 1,2,3";
        default:
            return "GOTO " + std::to_string(target);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tarnwick_compress_generate LINES FILE\n");
        return 2;
    }
    long lines = std::atol(argv[1]);
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out) return 1;
    for (long n = 1; n <= lines; ++n)
        std::fprintf(out, "%ld %s\r\n", n, statement(n, lines).c_str());
    return std::fclose(out) == 0 ? 0 : 1;
}
