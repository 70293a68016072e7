// Text of the interpreter's binary constants, as the reader writes them back
// into a rebuilt line. A floating-point constant is written in the decimal
// form BASIC's STR$ gives (without its sign position) followed by the type
// character "!" or "#", except after an exponent (E marks single, D double
// precision: a type character after it would not belong to the number when
// read back).
#pragma once

constexpr int CONSTANT_TEXT_SIZE = 80;  // room for the longest text and a zero

// bytes: 4 (single) or 8 (double) bytes as stored after the codes 0x1D and 0x1F.
// Writes a zero-terminated text into text and returns its length.
int format_single_constant(const unsigned char* bytes, char* text);
int format_double_constant(const unsigned char* bytes, char* text);

// The integer constants and line numbers: digits of value in base 8, 10 or
// 16 (upper case), without leading zeros; returns their count. (Kept out of
// the detokenizer's own file, which calls them for every line and constant:
// inlined there, they made its decode loop slower.)
int write_unsigned(char* text, unsigned value, unsigned base);

// Writes an integer constant's text (prefix, digits, suffix: &H1F, 12%) and
// returns its length.
int write_number(char* text, const char* prefix, unsigned value, unsigned base, const char* suffix);
