// Writes a generated BASIC program of one statement a line, as text and in
// the interpreter's tokenized form, for timing option 1.
//
//   tarnwick_generate_program LINES TEXT_FILE TOKENIZED_FILE
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr unsigned char PRINT_TOKEN = 0x91;
constexpr unsigned char GOTO_TOKEN = 0x89;
constexpr unsigned char EQUALS_TOKEN = 0xE7;
constexpr unsigned char PLUS_TOKEN = 0xE9;
constexpr unsigned char LINE_NUMBER_CODE = 0x0E;
constexpr unsigned PROGRAM_START = 0x126E;  // where the interpreter loads a program

// The statement of line n, as text and as tokenized bytes.
void statement(long n, std::string& text, std::string& bytes) {
    // The label is plain characters in both forms, so only the keywords, the operators and the
    // GOTO target differ between text and tokenized bytes.
    std::string label = "\"LINE " + std::to_string(n) + " OF A GENERATED PROGRAM, ONE STATEMENT A LINE\"";
    switch (n % 4) {
        case 0:
        case 1:
            text = "PRINT " + label + ";X";
            bytes = std::string(1, static_cast<char>(PRINT_TOKEN)) + " " + label + ";X";
            break;
        case 2:
            text = "A$=" + label + "+A$";
            // The left operand has to be a std::string, as adding a char to a bare literal would
            // move the pointer instead of appending.
            bytes = std::string("A$") + static_cast<char>(EQUALS_TOKEN) + label +
                    static_cast<char>(PLUS_TOKEN) + "A$";
            break;
        default: {
            long target = n + 1;
            text = "GOTO " + std::to_string(target);
            bytes = std::string(1, static_cast<char>(GOTO_TOKEN)) + " " +
                    static_cast<char>(LINE_NUMBER_CODE) + static_cast<char>(target & 0xFF) +
                    static_cast<char>((target >> 8) & 0xFF);
            break;
        }
    }
}

// Appends the low 16 bits, low byte first: 0x1278 becomes 78 12.
void put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s LINES TEXT_FILE TOKENIZED_FILE\n", argv[0]);
        return 2;
    }
    long lines = std::atol(argv[1]);
    std::string text, tokenized = "\xff";
    // Counts from the first record; the leading 0xFF is not included.
    unsigned address = PROGRAM_START;
    for (long n = 1; n <= lines && n <= 65529; ++n) {
        std::string t, b;
        statement(n, t, b);
        text += std::to_string(n) + " " + t + "\r\n";
        unsigned record = 2 + 2 + static_cast<unsigned>(b.size()) + 1;
        address += record;
        // The link holds the address of the following record, so the address is advanced first. It
        // wraps at 64 KB in long programs.
        put16(tokenized, address & 0xFFFF);
        put16(tokenized, static_cast<unsigned>(n));
        tokenized += b;
        tokenized += '\0';
    }
    // A zero link in place of another record ends the program.
    put16(tokenized, 0);
    tokenized += '\x1a';
    FILE* t = std::fopen(argv[2], "wb");
    FILE* k = std::fopen(argv[3], "wb");
    if (!t || !k) return 1;
    std::fwrite(text.data(), 1, text.size(), t);
    std::fwrite(tokenized.data(), 1, tokenized.size(), k);
    std::fclose(t);
    std::fclose(k);
    return 0;
}
