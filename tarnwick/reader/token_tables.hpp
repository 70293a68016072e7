// Names of the interpreter's token codes, used to turn a tokenized program back
// into text. One-byte tokens 0x80..0xFC and the two-byte tokens after the
// prefixes 0xFF, 0xFE and 0xFD each have a table indexed by code - 0x80.
#pragma once

#include <string_view>

constexpr int ONE_BYTE_TABLE_SIZE = 124;   // 0x81..0xFC
constexpr int PREFIX_FF_TABLE_SIZE = 37;   // 0x81..0xA5
constexpr int PREFIX_FE_TABLE_SIZE = 40;   // 0x81..0xA8
constexpr int PREFIX_FD_TABLE_SIZE = 11;   // 0x81..0x8B
constexpr int TOKEN_NAME_COUNT =
    ONE_BYTE_TABLE_SIZE + PREFIX_FF_TABLE_SIZE + PREFIX_FE_TABLE_SIZE + PREFIX_FD_TABLE_SIZE;

// The names in load order: table 1, then the tables of 0xFF, 0xFE, 0xFD.
extern const char* const TOKEN_NAMES[TOKEN_NAME_COUNT];

// Name of a one-byte token (prefix 0) or of a two-byte token (prefix 0xFD,
// 0xFE or 0xFF, code the second byte). 0x80, the gaps of the two-byte tables
// and codes outside the tables give the empty text; the one-byte codes the
// interpreter gives no keyword give "?".
const char* token_name(int prefix, int code);

// Whether the name stands for a keyword: not empty and not "?".
bool is_keyword_name(const char* name);

// Whether a name stored as letters (with its type character, if any; next the
// character stored after it) would be read back by the interpreter as a
// keyword: it spells one (VIEW, CHR$, TAB and a bracket) or begins with FN or
// USR. The keywords of the PCjr and Tandy are names elsewhere.
bool reads_as_keyword(std::string_view name, char next);
