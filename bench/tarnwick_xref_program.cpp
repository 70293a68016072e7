// Writes a text program for timing the line-number cross reference: LINES
// lines, REFERENCES references spread evenly over them as ON X GOTO lists
// (lines left without one PRINT), aimed at TARGETS distinct lines, so that
// LINENOS.XRF holds REFERENCES records. The targets are spread over the
// program; when the lists grow past 40 numbers they sit on the odd lines from
// 1 on, so that a list of short numbers still fits the 255-character line.
// Usage: tarnwick_xref_program LINES TARGETS REFERENCES OUT.BAS
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s LINES TARGETS REFERENCES OUT.BAS\n", argv[0]);
        return 2;
    }
    long lines = std::atol(argv[1]), targets = std::atol(argv[2]), references = std::atol(argv[3]);
    if (lines < 1 || lines > 65529 || targets < 1 || references < 0) return 2;
    long widest = (references + lines - 1) / lines;
    if (widest > targets) return 2;
    long spacing = widest > 40 || lines / targets < 1 ? 2 : lines / targets;
    std::FILE* out = std::fopen(argv[4], "wb");
    if (!out) return 1;
    long next_target = 0;
    for (long n = 1; n <= lines; ++n) {
        long count = references * n / lines - references * (n - 1) / lines;
        std::string text = std::to_string(n) + (count ? " ON X GOTO " : " PRINT X");
        // Consecutive targets, so the numbers of one line are all different.
        for (long i = 0; i < count; ++i) {
            if (i) text += ',';
            text += std::to_string(next_target * spacing + 1);
            next_target = (next_target + 1) % targets;
        }
        if (text.size() > 255) return 3;
        text += "\r\n";
        std::fwrite(text.data(), 1, text.size(), out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
