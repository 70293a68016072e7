#include "xref/reserved_words.hpp"

#include <algorithm>

namespace {

// clang-format off
// The interpreter's later statements PALETTE, LCOPY, CALLS, PCOPY, LOCK and
// UNLOCK, the function EXTERR, and CHDIR, MKDIR, RMDIR, TIMER, VIEW and
// WINDOW are words of the language as well: listed with the statements
// (CALLS with CALL).
const reserved_word RESERVED_WORDS[RESERVED_WORD_COUNT] = {
    {"ABS", 2}, {"AND", 1}, {"ASC", 3}, {"ATN", 2}, {"AUTO", 9}, {"BEEP", 1}, {"BLOAD", 9},
    {"BSAVE", 9}, {"CALL", 4}, {"CALLS", 4}, {"CDBL", 1}, {"CHAIN", 4}, {"CHDIR", 1}, {"CHR", 3},
    {"CINT", 1}, {"CIRCLE", 1}, {"CLEAR", 1}, {"CLOSE", 1}, {"CLS", 1}, {"COLOR", 1}, {"COM", 1},
    {"COMMON", 4}, {"CONT", 9}, {"COS", 2}, {"CSNG", 1}, {"CSRLIN", 1}, {"CVD", 1}, {"CVI", 1},
    {"CVS", 1}, {"DATA", 0}, {"DATE", 1}, {"DEF", 1}, {"DEFDBL", 1}, {"DEFINT", 1}, {"DEFSNG", 1},
    {"DEFSTR", 1}, {"DELETE", 9}, {"DIM", 1}, {"DRAW", 1}, {"EDIT", 9}, {"ELSE", 0}, {"END", 1},
    {"ENVIRON", 1}, {"EOF", 1}, {"EQV", 1}, {"ERASE", 1}, {"ERDEV", 1}, {"ERL", 1}, {"ERR", 1},
    {"ERROR", 1}, {"EXP", 2}, {"EXTERR", 1}, {"FIELD", 1}, {"FILES", 9}, {"FIX", 1}, {"FOR", 4},
    {"FRE", 1}, {"GET", 1}, {"GOSUB", 4}, {"GOTO", 4}, {"HEX", 3}, {"IF", 1}, {"IMP", 1},
    {"INKEY", 1}, {"INP", 1}, {"INPUT", 1}, {"INSTR", 4}, {"INT", 2}, {"IOCTL", 1}, {"KEY", 1},
    {"KILL", 9}, {"LCOPY", 1}, {"LEFT", 3}, {"LEN", 3}, {"LET", 0}, {"LINE", 1}, {"LIST", 9},
    {"LLIST", 9}, {"LOAD", 9}, {"LOC", 1}, {"LOCATE", 1}, {"LOCK", 1}, {"LOF", 1}, {"LOG", 2},
    {"LPOS", 1}, {"LPRINT", 1}, {"LSET", 1}, {"MERGE", 9}, {"MID", 3}, {"MKD", 3}, {"MKDIR", 1},
    {"MKI", 3}, {"MKS", 3}, {"MOD", 2}, {"MOTOR", 1}, {"NAME", 9}, {"NEW", 9}, {"NEXT", 4},
    {"NOT", 0}, {"OCT", 3}, {"OFF", 1}, {"ON", 0}, {"OPEN", 1}, {"OPTION", 1}, {"OR", 0},
    {"OUT", 1}, {"PAINT", 1}, {"PALETTE", 1}, {"PCOPY", 1}, {"PEEK", 1}, {"PEN", 1}, {"PLAY", 1},
    {"PMAP", 1}, {"POINT", 1}, {"POKE", 1}, {"POS", 1}, {"PRESET", 1}, {"PRINT", 1}, {"PSET", 1},
    {"PUT", 1}, {"RANDOMIZE", 2}, {"READ", 1}, {"REM", 1}, {"RENUM", 9}, {"RESET", 1},
    {"RESTORE", 1}, {"RESUME", 4}, {"RETURN", 4}, {"RIGHT", 3}, {"RMDIR", 1}, {"RND", 2},
    {"RSET", 1}, {"RUN", 4}, {"SAVE", 9}, {"SCREEN", 1}, {"SGN", 2}, {"SHELL", 1}, {"SIN", 2},
    {"SOUND", 1}, {"SPACE", 3}, {"SPC", 3}, {"SQR", 2}, {"STEP", 0}, {"STICK", 1}, {"STOP", 1},
    {"STR", 3}, {"STRIG", 1}, {"STRING", 1}, {"SWAP", 1}, {"SYSTEM", 9}, {"TAB", 0}, {"TAN", 2},
    {"THEN", 0}, {"TIME", 1}, {"TIMER", 1}, {"TO", 0}, {"TROFF", 1}, {"TRON", 1}, {"UNLOCK", 1},
    {"USING", 1}, {"USR", 4}, {"VAL", 3}, {"VARPTR", 1}, {"VIEW", 1}, {"WAIT", 1}, {"WEND", 1},
    {"WHILE", 1}, {"WIDTH", 1}, {"WINDOW", 1}, {"WRITE", 1}, {"XOR", 0},
};
// clang-format on

}  // namespace

void load_reserved_words(reserved_word_table& table) {
    // The count has to change together with the list: surplus words would not compile, while a
    // short list would leave null word pointers in the last rows.
    table.reserved_word_count = RESERVED_WORD_COUNT;
    table.rows[0] = {"", 0};
    // Shifted by one, so that list element 0, ABS, becomes row 1.
    std::copy(RESERVED_WORDS, RESERVED_WORDS + RESERVED_WORD_COUNT, table.rows + 1);
}

// With 165 rows the first probe is row 83; ABS is then found through rows 42, 21, 11, 6, 3, 2 and
// 1. The match is exact: a lower-case word or CHR$ with its suffix is not found, and an empty word
// sorts below row 1 and gives {false, 0}.
word_match classify_word(const reserved_word_table& table, std::string_view word) {
    int lo = 1;
    int hi = table.reserved_word_count;
    int mid = (hi + 1) / 2;  // INT(hi * 0.5 + 0.5)
    for (;;) {
        // by character codes, a word before any longer word it begins
        int order = word.compare(table.rows[mid].word);
        if (order == 0) return {true, mid};
        if (order < 0) {
            // Both branches leave mid out of the new range, so it shrinks at each probe and the
            // loop ends.
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
        if (lo > hi) return {false, 0};
        mid = lo + (hi - lo + 1) / 2;  // lo + INT((hi - lo) * 0.5 + 0.5)
    }
}
