#include "reader/token_tables.hpp"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <string_view>
#include <unordered_set>

// "?" (and "" in the two-byte tables) marks a code to which the interpreter
// gives no keyword.
// clang-format off
const char* const TOKEN_NAMES[TOKEN_NAME_COUNT] = {
    // one-byte tokens 0x81..0xFC
    /* 0x81 */ "END", "FOR", "NEXT", "DATA", "INPUT", "DIM", "READ",
    /* 0x88 */ "LET", "GOTO", "RUN", "IF", "RESTORE", "GOSUB", "RETURN", "REM",
    /* 0x90 */ "STOP", "PRINT", "CLEAR", "LIST", "NEW", "ON", "WAIT", "DEF",
    /* 0x98 */ "POKE", "CONT", "?", "?", "OUT", "LPRINT", "LLIST", "?",
    /* 0xA0 */ "WIDTH", "ELSE", "TRON", "TROFF", "SWAP", "ERASE", "EDIT", "ERROR",
    /* 0xA8 */ "RESUME", "DELETE", "AUTO", "RENUM", "DEFSTR", "DEFINT", "DEFSNG", "DEFDBL",
    /* 0xB0 */ "LINE", "WHILE", "WEND", "CALL", "?", "?", "?", "WRITE",
    /* 0xB8 */ "OPTION", "RANDOMIZE", "OPEN", "CLOSE", "LOAD", "MERGE", "SAVE", "COLOR",
    /* 0xC0 */ "CLS", "MOTOR", "BSAVE", "BLOAD", "SOUND", "BEEP", "PSET", "PRESET",
    /* 0xC8 */ "SCREEN", "KEY", "LOCATE", "?", "TO", "THEN", "TAB(", "STEP",
    /* 0xD0 */ "USR", "FN", "SPC(", "NOT", "ERL", "ERR", "STRING$", "USING",
    /* 0xD8 */ "INSTR", "'", "VARPTR", "CSRLIN", "POINT", "OFF", "INKEY$", "?",
    /* 0xE0 */ "?", "?", "?", "?", "?", "?", ">", "=",
    /* 0xE8 */ "<", "+", "-", "*", "/", "^", "AND", "OR",
    /* 0xF0 */ "XOR", "EQV", "IMP", "MOD", "\\", "?", "?", "?",
    /* 0xF8 */ "?", "?", "?", "?", "?",
    // after 0xFF, 0x81..0xA5: functions
    /* 0x81 */ "LEFT$", "RIGHT$", "MID$", "SGN", "INT", "ABS", "SQR",
    /* 0x88 */ "RND", "SIN", "LOG", "EXP", "COS", "TAN", "ATN", "FRE",
    /* 0x90 */ "INP", "POS", "LEN", "STR$", "VAL", "ASC", "CHR$", "PEEK",
    /* 0x98 */ "SPACE$", "OCT$", "HEX$", "LPOS", "CINT", "CSNG", "CDBL", "FIX",
    /* 0xA0 */ "PEN", "STICK", "STRIG", "EOF", "LOC", "LOF",
    // after 0xFE, 0x81..0xA8; 0x95..0x9E in the order the interpreter's own
    // files use them
    /* 0x81 */ "FILES", "FIELD", "SYSTEM", "NAME", "LSET", "RSET", "KILL",
    /* 0x88 */ "PUT", "GET", "RESET", "COMMON", "CHAIN", "DATE$", "TIME$", "PAINT",
    /* 0x90 */ "COM", "CIRCLE", "DRAW", "PLAY", "TIMER", "ERDEV", "IOCTL", "CHDIR",
    /* 0x98 */ "MKDIR", "RMDIR", "SHELL", "ENVIRON", "VIEW", "WINDOW", "PMAP", "PALETTE",
    // 0xA0..0xA8: the interpreter's later statements, and NOISE and TERM of
    // the PCjr and Tandy; 0xA2 and 0xA3 it gives no keyword
    /* 0xA0 */ "LCOPY", "CALLS", "", "", "NOISE", "PCOPY", "TERM", "LOCK",
    /* 0xA8 */ "UNLOCK",
    // after 0xFD, 0x81..0x8B; 0x87 to 0x8A have no keyword
    /* 0x81 */ "CVI", "CVS", "CVD", "MKI$", "MKS$", "MKD$", "",
    /* 0x88 */ "", "", "", "EXTERR",
};
// clang-format on

struct token_table {
    int prefix;
    int first_name;  // index in TOKEN_NAMES of the name of code 0x81
    int size;
};

static const token_table TABLES[] = {
    {0x00, 0, ONE_BYTE_TABLE_SIZE},
    {0xFF, ONE_BYTE_TABLE_SIZE, PREFIX_FF_TABLE_SIZE},
    {0xFE, ONE_BYTE_TABLE_SIZE + PREFIX_FF_TABLE_SIZE, PREFIX_FE_TABLE_SIZE},
    {0xFD, ONE_BYTE_TABLE_SIZE + PREFIX_FF_TABLE_SIZE + PREFIX_FE_TABLE_SIZE, PREFIX_FD_TABLE_SIZE},
};

const char* token_name(int prefix, int code) {
    for (const token_table& table : TABLES) {
        if (table.prefix != prefix) continue;
        int index = code - 0x80;
        if (index < 1 || index > table.size) return "";
        return TOKEN_NAMES[table.first_name + index - 1];
    }
    return "";
}

bool is_keyword_name(const char* name) { return name[0] != '\0' && !(name[0] == '?' && name[1] == '\0'); }

namespace {

// Keywords of the PCjr and Tandy only: elsewhere the interpreter reads them as
// names.
constexpr std::string_view OTHER_MACHINES_ONLY[] = {"NOISE", "TERM"};

// Every keyword a name could spell: the names of the tables but the
// one-character operators and ', in the interpreter's own spelling (STR$, TAB().
struct spellable_keywords {
    std::unordered_set<std::string_view> words;
    size_t longest = 0;
    // The fewest letters a word has before its $ or bracket: a name with
    // fewer spells none, whatever follows it.
    size_t fewest_letters = SIZE_MAX;
    // The first two characters of every word: most names begin as no keyword
    // does and need no look-up.
    name_beginning_set beginnings;
    // Those and FN and US: a name that begins otherwise never reads as a
    // keyword.
    name_beginning_set name_beginnings;
};

const spellable_keywords& spellable() {
    static const spellable_keywords keywords = [] {
        spellable_keywords k;
        for (const char* name : TOKEN_NAMES) {
            std::string_view word = name;
            if (!is_keyword_name(name) || word.size() < 2) continue;
            if (std::find(std::begin(OTHER_MACHINES_ONLY), std::end(OTHER_MACHINES_ONLY), word) !=
                std::end(OTHER_MACHINES_ONLY))
                continue;
            k.words.insert(word);
            k.longest = std::max(k.longest, word.size());
            const bool sign_behind = word.back() == '$' || word.back() == '(';
            k.fewest_letters = std::min(k.fewest_letters, word.size() - (sign_behind ? 1 : 0));
            k.beginnings.set(name_beginning(word[0], word[1]));
        }
        k.name_beginnings = k.beginnings;
        k.name_beginnings.set(name_beginning('F', 'N'));
        k.name_beginnings.set(name_beginning('U', 'S'));
        return k;
    }();
    return keywords;
}

// Whether the word, with the character after it when there is one (0: none),
// spells a keyword. A name is read for every line of a program: the word is
// looked up in a hash set, with the character put behind it in place.
bool is_spellable_keyword(std::string_view word, char after = 0) {
    const spellable_keywords& keywords = spellable();
    const size_t length = word.size() + (after ? 1 : 0);
    if (length < 2 || length > keywords.longest) return false;
    if (!keywords.beginnings.test(name_beginning(word[0], word.size() >= 2 ? word[1] : after))) return false;
    char spelled[32];
    word.copy(spelled, word.size());
    if (after) spelled[word.size()] = after;
    return keywords.words.count(std::string_view(spelled, length)) != 0;
}

}  // namespace

const name_beginning_set& keyword_name_beginnings() { return spellable().name_beginnings; }

bool reads_as_keyword(std::string_view name, char next) {
    static const spellable_keywords& keywords = spellable();
    if (!may_read_as_keyword(name, keywords.name_beginnings)) return false;
    size_t letters = name.size();
    while (letters > 0 && !((name[letters - 1] >= 'A' && name[letters - 1] <= 'Z') ||
                            (name[letters - 1] >= '0' && name[letters - 1] <= '9') || name[letters - 1] == '.'))
        --letters;
    std::string_view word = name.substr(0, letters);
    // FN and USR are read wherever they begin a name (FNA, USR0).
    if (word.substr(0, 2) == "FN" || word.substr(0, 3) == "USR") return true;
    // A name with fewer letters than any keyword spells none.
    if (letters < keywords.fewest_letters) return false;
    if (is_spellable_keyword(word)) return true;
    if (letters < name.size() && name[letters] == '$' && is_spellable_keyword(word, '$')) return true;
    return letters == name.size() && next == '(' && is_spellable_keyword(word, '(');
}
