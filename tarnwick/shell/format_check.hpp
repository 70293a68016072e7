// The format check: the first byte of the input program tells text (0x00 to
// 0xFC) from tokenized (0xFF). A file that is empty, not a BASIC program (0xFD)
// or protected (0xFE, which no reader decodes) is rejected.
#pragma once

constexpr int FORMAT_TEXT_LIMIT = 0xFC;
constexpr int FORMAT_NOT_BASIC = 0xFD;
constexpr int FORMAT_PROTECTED = 0xFE;
constexpr int FORMAT_TOKENIZED = 0xFF;

inline const char NOT_A_PROGRAM_TEXT[] = "PROGRAM NOT STORED AS TEXT OR TOKENIZED, UNPROTECTED, BASIC FILE";

// Sets format_byte, and reader_status to -1 (accepted) or 0 (rejected, with
// its message shown); leaves the file closed. Returns the error number of a
// failure to open or read the file, for the file-access dialogue.
int check_program_format();
