// Names of the interpreter's token codes, used to turn a tokenized program back
// into text. One-byte tokens 0x80..0xFC and the two-byte tokens after the
// prefixes 0xFF, 0xFE and 0xFD each have a table indexed by code - 0x80.
#pragma once

#include <bitset>
#include <cstddef>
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

// The first two characters of every name that may read as a keyword: those
// of the keywords a name can spell, and FN and US. Indexed by
// name_beginning().
using name_beginning_set = std::bitset<1 << 16>;
const name_beginning_set& keyword_name_beginnings();

inline std::size_t name_beginning(char first, char second) {
    return static_cast<std::size_t>(static_cast<unsigned char>(first)) << 8 | static_cast<unsigned char>(second);
}

// Whether reads_as_keyword can hold for the name, a test that a reader of
// many names makes in line before the call: a name of one character spells
// no keyword (every keyword a name can spell has two characters or more),
// and a longer one only when its first two characters begin one, FN or USR.
inline bool may_read_as_keyword(std::string_view name, const name_beginning_set& beginnings) {
    return name.size() >= 2 && beginnings.test(name_beginning(name[0], name[1]));
}
