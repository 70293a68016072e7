// The bytes that end or change a line in both forms of program: CR, LF, NUL
// and Ctrl-Z. A text line ends at CR or LF, a NUL is dropped and Ctrl-Z ends
// the file; in a tokenized line record NUL ends the line and the others are
// bytes no text line can hold. Literals and remarks are copied in runs up to
// the next of them.
#pragma once

#include <cstdint>
#include <cstring>

inline bool is_line_break(unsigned char c) {
    constexpr unsigned char CTRL_Z = 26;
    return c <= CTRL_Z && (c == '\r' || c == '\n' || c == '\0' || c == CTRL_Z);
}

// How many of the first `available` bytes at from are no line break. Eight
// bytes are passed at once while none is at or below Ctrl-Z: a word w holds
// such a byte exactly when (w - 27 in every byte) & ~w has a high bit set.
inline long bytes_before_line_break(const char* from, long available) {
    constexpr uint64_t EVERY_BYTE = 0x0101010101010101;
    constexpr unsigned char CTRL_Z = 26;
    long n = 0;
    for (;;) {
        for (uint64_t word; n + 8 <= available; n += 8) {
            std::memcpy(&word, from + n, 8);
            if ((word - (CTRL_Z + 1) * EVERY_BYTE) & ~word & 0x80 * EVERY_BYTE) break;
        }
        while (n < available && static_cast<unsigned char>(from[n]) > CTRL_Z) ++n;
        if (n == available || is_line_break(static_cast<unsigned char>(from[n]))) return n;
        ++n;  // a tab or another control byte that is part of the line
    }
}

// The same up to a line break or a double quote, for the text of a literal:
// a word holds a quote exactly when the word with every byte xor '"' has a
// zero byte.
inline long bytes_before_quote_or_line_break(const char* from, long available) {
    constexpr uint64_t EVERY_BYTE = 0x0101010101010101;
    constexpr unsigned char CTRL_Z = 26;
    long n = 0;
    for (;;) {
        for (uint64_t word; n + 8 <= available; n += 8) {
            std::memcpy(&word, from + n, 8);
            const uint64_t unquoted = word ^ ('"' * EVERY_BYTE);
            if ((((word - (CTRL_Z + 1) * EVERY_BYTE) & ~word) | ((unquoted - EVERY_BYTE) & ~unquoted)) &
                0x80 * EVERY_BYTE)
                break;
        }
        while (n < available && static_cast<unsigned char>(from[n]) > CTRL_Z && from[n] != '"') ++n;
        if (n == available || from[n] == '"' || is_line_break(static_cast<unsigned char>(from[n]))) return n;
        ++n;  // a tab or another control byte that is part of the line
    }
}
