#include "compress/treatment.hpp"

#include <array>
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

// What a byte is to the compressor. Only words, literals and remarks can
// change what is kept or joined; the bytes of CLASS_PLAIN (numbers, signs,
// blanks and colons) are passed over in runs. The NUL behind the text ends
// every run the scan passes over, with no test of the length in its loops.
enum char_class : unsigned char {
    CLASS_END,
    CLASS_PLAIN,
    CLASS_LETTER,
    CLASS_QUOTE,
    CLASS_APOSTROPHE,
};

constexpr std::array<char_class, 256> CLASSES = [] {
    std::array<char_class, 256> classes{};
    classes.fill(CLASS_PLAIN);
    classes[0] = CLASS_END;
    for (int c = 'A'; c <= 'Z'; ++c)
        classes[static_cast<size_t>(c)] = classes[static_cast<size_t>(c + 32)] = CLASS_LETTER;
    classes['"'] = CLASS_QUOTE;
    classes['\''] = CLASS_APOSTROPHE;
    return classes;
}();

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

// The ends of a name, and of a run of plain bytes, that start at from. The
// runs step a pointer: an int index costs a sign extension at every byte.
int name_end(const char* text, int from) {
    const char* s = text + from;
    while (is_name_char(*s)) ++s;
    return static_cast<int>(s - text);
}
int plain_end(const char* text, int from) {
    const char* s = text + from;
    while (CLASSES[static_cast<unsigned char>(*s)] == CLASS_PLAIN) ++s;
    return static_cast<int>(s - text);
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

// Whether a statement starts at the word at p: at the start of the text, or
// behind a colon, THEN or ELSE with only blanks between. The word before is
// text[word_from..word_to). Asked only when a REM is found, which is rare.
bool statement_starts_at(const char* text, int p, int word_from, int word_to) {
    const int r = without_blanks_behind(text, p);
    if (r == 0 || text[r - 1] == ':') return true;
    return r == word_to &&
           (spells(text, word_from, word_to, "THEN") || spells(text, word_from, word_to, "ELSE"));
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
    int word_from = 0, word_to = -1;  // the last word passed, none yet
    int p = 0;
    for (;;) {
        // Numbers, signs, blanks and colons, taken at once: no word starts in
        // them (the interpreter reads a word right behind a number apart, as
        // in 100ELSE).
        p = plain_end(text, p);
        switch (CLASSES[static_cast<unsigned char>(text[p])]) {
            case CLASS_LETTER: {
                int q = name_end(text, p);
                // Only the words of two and three letters matter here.
                if (q - p == 2 && spells(text, p, q, "IF")) flush_after = true;
                if (q - p == 3 && spells(text, p, q, "REM")) {
                    if (statement_starts_at(text, p, word_from, word_to))
                        return cut_remark(text, p);
                    // Where no statement starts it is the original's syntax
                    // error, kept as it is; but it still starts a remark that
                    // runs to the end of the line, and would take in whatever
                    // was joined behind.
                    flush_after = true;
                    return length;
                }
                word_from = p;
                word_to = p = q;
                break;
            }
            case CLASS_QUOTE: {
                const void* close =
                    std::memchr(text + p + 1, '"', static_cast<size_t>(length - p - 1));
                // A literal left open runs to the end of the line: whatever was
                // joined behind it would become part of it.
                if (!close) {
                    flush_after = true;
                    return length;
                }
                p = static_cast<int>(static_cast<const char*>(close) - text) + 1;
                break;
            }
            case CLASS_APOSTROPHE:
                return cut_remark(text, p);
            case CLASS_END:
                if (p >= length) return length;
                ++p;  // a NUL in the text, which the reader never delivers: a sign
                break;
            case CLASS_PLAIN:
                break;  // not reached: the run above takes every plain byte
        }
    }
}
