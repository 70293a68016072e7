// Names of the interpreter's token codes, used to turn a tokenized program back
// into text. One-byte tokens 0x80..0xFC and the two-byte tokens after the
// prefixes 0xFF, 0xFE and 0xFD each have a table indexed by code - 0x80.
#pragma once

constexpr int TOKEN_NAME_COUNT = 197;
constexpr int ONE_BYTE_TABLE_SIZE = 124;
constexpr int PREFIX_FF_TABLE_SIZE = 37;
constexpr int PREFIX_FE_TABLE_SIZE = 30;
constexpr int PREFIX_FD_TABLE_SIZE = 6;

// The 197 names in load order: table 1, then the tables of 0xFF, 0xFE, 0xFD.
extern const char* const TOKEN_NAMES[TOKEN_NAME_COUNT];

// Name of a one-byte token (prefix 0) or of a two-byte token (prefix 0xFD,
// 0xFE or 0xFF, code the second byte). Codes without a name, 0x80 and codes
// outside the tables give the empty text.
const char* token_name(int prefix, int code);
