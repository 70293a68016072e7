// Text of the interpreter's binary floating-point constants, as the reader
// writes them back into a rebuilt line: the decimal form BASIC's STR$ gives
// (without its sign position) followed by the type character "!" or "#",
// except after an exponent (E marks single, D double precision: a type
// character after it would not belong to the number when read back).
#pragma once

constexpr int CONSTANT_TEXT_SIZE = 80;  // room for the longest text and a zero

// bytes: 4 (single) or 8 (double) bytes as stored after the codes 0x1D and 0x1F.
// Writes a zero-terminated text into text and returns its length.
int format_single_constant(const unsigned char* bytes, char* text);
int format_double_constant(const unsigned char* bytes, char* text);
