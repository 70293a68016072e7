// Writes the worst case of the line-number cross reference: 65,000 lines, each
// one statement with four references among 500 distinct targets (260,000 references, so
// LINENOS.XRF holds 260,000 records and the report reads it 500 times).
// Usage: tarnwick_xref_worst_case OUT.BAS
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) return 1;
    constexpr long LINES = 65000;
    constexpr long TARGETS = 500;
    constexpr long SPACING = LINES / TARGETS;  // targets are lines 1, 131, 261, ...
    for (long n = 1; n <= LINES; ++n) {
        long t = (n * 7) % TARGETS;
        std::fprintf(out, "%ld ON X GOSUB %ld,%ld,%ld,%ld\r\n", n, t * SPACING + 1,
                     (t + 1) % TARGETS * SPACING + 1, (t + 2) % TARGETS * SPACING + 1,
                     (t + 3) % TARGETS * SPACING + 1);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
