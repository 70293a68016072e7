// The format check: the first byte of the input program tells text (0x00 to
// 0xFC) from tokenized (0xFF) and protected (0xFE, the tokenized program
// enciphered). A file that is empty or not a BASIC program (0xFD) is rejected.
#pragma once

struct run_state;

constexpr int FORMAT_TEXT_LIMIT = 0xFC;
constexpr int FORMAT_NOT_BASIC = 0xFD;
constexpr int FORMAT_PROTECTED = 0xFE;
constexpr int FORMAT_TOKENIZED = 0xFF;

inline const char NOT_A_PROGRAM_TEXT[] = "PROGRAM NOT STORED AS TEXT OR TOKENIZED, UNPROTECTED, BASIC FILE";

// Sets format_byte, and reader_status to -1 (accepted) or 0 (rejected, with
// its message shown); leaves the file closed. Returns the error number of a
// failure to open or read the file, for the file-access dialogue.
int check_program_format(run_state& run);

// Tokenized or protected: read through the detokenizer.
inline bool stored_tokenized(int format_byte) { return format_byte >= FORMAT_PROTECTED; }
