#include "reader/token_tables.hpp"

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
    // 0xA0..0xA8: the interpreter's later statements; 0xA2 to 0xA4 and 0xA6 it
    // gives no keyword
    /* 0xA0 */ "LCOPY", "CALLS", "", "", "", "PCOPY", "", "LOCK",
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
