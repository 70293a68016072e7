#include "compress/treatment.hpp"

#include <cstring>
#include <string_view>

#include "reader/byte_set.hpp"

namespace {

enum statement_kind { KIND_REMARK, KIND_DATA, KIND_OTHER };

// By kind, for a line nobody refers to and for a referenced one. A bare DATA
// is kept too: it holds one empty item that a READ takes.
const treatment TREATMENTS[][2] = {
    /* KIND_REMARK */ {TREAT_DROP, TREAT_KEEP},
    /* KIND_DATA   */ {TREAT_KEEP, TREAT_KEEP},
    /* KIND_OTHER  */ {TREAT_COMPRESS, TREAT_COMPRESS},
};

// The bytes the compressor stops at. Only remarks, IFs and literals change
// what is kept or joined, and the words REM and IF end in M and F: the scan
// passes every other byte and looks at the word only where such a letter
// stands. The NUL behind the text ends the scan with no test of the length.
constexpr byte_set STOPS = make_byte_set(std::string_view("MmFf\"'\0", 7));

constexpr byte_set LETTERS = make_byte_set("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
constexpr byte_set NAME_CHARACTERS =
    make_byte_set("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.");

bool is_name_char(char c) {
    return NAME_CHARACTERS[static_cast<unsigned char>(c)];
}
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The characters from `from` up to `to` spell the keyword, in either case.
bool spells(const char* text, int from, int to, std::string_view keyword) {
    if (to - from != static_cast<int>(keyword.size())) return false;
    for (int i = from; i < to; ++i)
        if (upper(text[i]) != keyword[static_cast<size_t>(i - from)]) return false;
    return true;
}

// The end of the name that starts at from.
int name_end(const char* text, int from) {
    while (is_name_char(text[from])) ++from;
    return from;
}

// The next byte from `from` on that the compressor stops at. The run steps a
// pointer: an int index costs a sign extension at every byte.
int next_stop(const char* text, int from) {
    const char* s = text + from;
    while (!STOPS[static_cast<unsigned char>(*s)]) ++s;
    return static_cast<int>(s - text);
}

// Whether the letter at w begins a word: no letter stands before it in its
// name (a run of letters, digits and "."). Digits and "." before the first
// letter are a number that the interpreter reads apart, as in 100ELSE.
bool word_starts_at(const char* text, int w) {
    for (int q = w; q > 0 && is_name_char(text[q - 1]); --q)
        if (LETTERS[static_cast<unsigned char>(text[q - 1])]) return false;
    return true;
}

// Whether text[from..to) is a word of its own that spells the keyword.
bool is_word(const char* text, int from, int to, std::string_view keyword) {
    return from >= 0 && spells(text, from, to, keyword) && !is_name_char(text[to]) &&
           word_starts_at(text, from);
}

// The text up to the remark at p, without the blanks before it.
int cut_remark(const char* text, int p) {
    return without_blanks_behind(text, p);
}

statement_kind kind_of(const char* text, int length) {
    if (length == 0) return KIND_OTHER;
    const char first = upper(text[0]);
    if (first == '\'') return KIND_REMARK;
    if (first != 'R' && first != 'D') return KIND_OTHER;
    // REM or DATA followed by a name character starts a longer name.
    int end = name_end(text, 0);
    if (spells(text, 0, end, "REM")) return KIND_REMARK;
    if (spells(text, 0, end, "DATA")) return KIND_DATA;
    return KIND_OTHER;
}

// Whether a statement starts at the word at w: at the start of the text, or
// behind a colon, THEN or ELSE with only blanks between. Asked only when a
// REM is found, which is rare.
bool statement_starts_at(const char* text, int w) {
    const int r = without_blanks_behind(text, w);
    return r == 0 || text[r - 1] == ':' || is_word(text, r - 4, r, "THEN") ||
           is_word(text, r - 4, r, "ELSE");
}

}  // namespace

int without_blanks_behind(const char* text, int end) {
    while (end > 0 && text[end - 1] == ' ') --end;
    return end;
}

treatment choose_treatment(const char* text, int length, bool referenced) {
    return TREATMENTS[kind_of(text, length)][referenced ? 1 : 0];
}

int compress_statement(char* text, int length, bool& flush_after) {
    flush_after = false;
    for (int p = 0;; ++p) {
        p = next_stop(text, p);
        switch (text[p]) {
            case '\0':
                if (p >= length) return length;
                break;  // a NUL in the text, which the reader never delivers: a sign
            case '"': {
                const void* close =
                    std::memchr(text + p + 1, '"', static_cast<size_t>(length - p - 1));
                // A literal left open runs to the end of the line: whatever was
                // joined behind it would become part of it.
                if (!close) {
                    flush_after = true;
                    return length;
                }
                p = static_cast<int>(static_cast<const char*>(close) - text);
                break;
            }
            case '\'':
                return cut_remark(text, p);
            case 'F':
            case 'f':
                if (is_word(text, p - 1, p + 1, "IF")) flush_after = true;
                break;
            default:  // M or m
                if (!is_word(text, p - 2, p + 1, "REM")) break;
                if (statement_starts_at(text, p - 2)) return cut_remark(text, p - 2);
                // Where no statement starts it is the original's syntax error,
                // kept as it is; but it still starts a remark that runs to the
                // end of the line, and would take in whatever was joined behind.
                flush_after = true;
                return length;
        }
    }
}
