// The bytes that end or change a line in both forms of program: CR, LF, NUL
// and Ctrl-Z. A text line ends at CR or LF, a NUL is dropped and Ctrl-Z ends
// the file; in a tokenized line record NUL ends the line and the others are
// bytes no text line can hold. Literals and remarks are copied in runs up to
// the next of them.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

inline bool is_line_break(unsigned char c) {
    constexpr unsigned char CTRL_Z = 26;
    return c <= CTRL_Z && (c == '\r' || c == '\n' || c == '\0' || c == CTRL_Z);
}

// How many of the first `available` bytes at from are no line break (and,
// with STOP_AT_QUOTE, for the text of a literal, no double quote). Eight
// bytes are passed at once while none is at or below Ctrl-Z (or a quote): a
// word w holds such a byte exactly when (w - 27 in every byte) & ~w has a high
// bit set, and a quote exactly when w xor '"' in every byte has a zero byte.
// In both tests the lowest such bit is the first such byte (a borrow only runs
// upwards from it), so on a little-endian machine that byte is found from the
// bit's place, with no loop over the bytes before it.
template <bool STOP_AT_QUOTE>
inline long bytes_before_stop(const char* from, long available) {
    constexpr uint64_t EVERY_BYTE = 0x0101010101010101;
    constexpr unsigned char CTRL_Z = 26;
    constexpr auto is_quote = [](char c) { return STOP_AT_QUOTE && c == '"'; };
    long n = 0;
    for (;;) {
        uint64_t stops = 0;  // the high bits of the stop bytes in the word at n
        for (uint64_t word; n + 8 <= available; n += 8) {
            std::memcpy(&word, from + n, 8);
            stops = (word - (CTRL_Z + 1) * EVERY_BYTE) & ~word;
            if constexpr (STOP_AT_QUOTE) {
                const uint64_t unquoted = word ^ ('"' * EVERY_BYTE);
                stops |= (unquoted - EVERY_BYTE) & ~unquoted;
            }
            stops &= 0x80 * EVERY_BYTE;
            if (stops) break;
        }
        if constexpr (std::endian::native == std::endian::little)
            if (stops) n += std::countr_zero(stops) / 8;
        while (n < available && static_cast<unsigned char>(from[n]) > CTRL_Z && !is_quote(from[n])) ++n;
        if (n == available || is_quote(from[n]) || is_line_break(static_cast<unsigned char>(from[n]))) return n;
        ++n;  // a tab or another control byte that is part of the line
    }
}

inline long bytes_before_line_break(const char* from, long available) {
    return bytes_before_stop<false>(from, available);
}

inline long bytes_before_quote_or_line_break(const char* from, long available) {
    return bytes_before_stop<true>(from, available);
}
