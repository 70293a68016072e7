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

// What a byte is to the compressor: the bytes of CLASS_OTHER (numbers and
// signs) start no word.
enum char_class : unsigned char {
    CLASS_OTHER,
    CLASS_LETTER,
    CLASS_QUOTE,
    CLASS_APOSTROPHE,
    CLASS_COLON,
    CLASS_BLANK,
};

constexpr std::array<char_class, 256> CLASSES = [] {
    std::array<char_class, 256> classes{};
    for (int c = 'A'; c <= 'Z'; ++c)
        classes[static_cast<size_t>(c)] = classes[static_cast<size_t>(c + 32)] = CLASS_LETTER;
    classes['"'] = CLASS_QUOTE;
    classes['\''] = CLASS_APOSTROPHE;
    classes[':'] = CLASS_COLON;
    classes[' '] = CLASS_BLANK;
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

int name_end(const char* text, int from, int length) {
    while (from < length && is_name_char(text[from])) ++from;
    return from;
}

// The text up to the remark at p, without the blanks before it.
int cut_remark(const char* text, int p) {
    while (p > 0 && text[p - 1] == ' ') --p;
    return p;
}

statement_kind kind_of(const char* text, int length) {
    if (length == 0) return KIND_OTHER;
    const char first = upper(text[0]);
    if (first == '\'') return KIND_REMARK;
    if (first != 'R' && first != 'D') return KIND_OTHER;
    // REM or DATA followed by a name character starts a longer name.
    int end = name_end(text, 0, length);
    if (spells(text, 0, end, "REM")) return KIND_REMARK;
    if (spells(text, 0, end, "DATA")) return KIND_DATA;
    return KIND_OTHER;
}

}  // namespace

treatment choose_treatment(const char* text, int length, bool referenced) {
    return TREATMENTS[kind_of(text, length)][referenced ? 1 : 0];
}

int compress_statement(char* text, int length, bool& flush_after) {
    flush_after = false;
    bool starts_statement = true;  // a word here would start a statement
    int p = 0;
    while (p < length) {
        switch (CLASSES[static_cast<unsigned char>(text[p])]) {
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
                starts_statement = false;
                break;
            }
            case CLASS_APOSTROPHE:
                return cut_remark(text, p);
            case CLASS_LETTER: {
                int q = name_end(text, p, length);
                // Only the words of two, three and four letters matter.
                if (q - p == 3 && spells(text, p, q, "REM")) {
                    if (starts_statement) return cut_remark(text, p);
                    // Where no statement starts it is the original's syntax
                    // error, kept as it is; but it still starts a remark that
                    // runs to the end of the line, and would take in whatever
                    // was joined behind.
                    flush_after = true;
                    return length;
                }
                if (q - p == 2 && spells(text, p, q, "IF")) flush_after = true;
                starts_statement =
                    q - p == 4 && (spells(text, p, q, "THEN") || spells(text, p, q, "ELSE"));
                p = q;
                break;
            }
            case CLASS_COLON:
                starts_statement = true;
                ++p;
                break;
            case CLASS_BLANK:
                ++p;
                break;
            case CLASS_OTHER:
                // Numbers and signs, taken at once: no word starts in them, and
                // the interpreter reads a word right behind a number apart
                // (100ELSE).
                while (p < length && CLASSES[static_cast<unsigned char>(text[p])] == CLASS_OTHER)
                    ++p;
                starts_statement = false;
                break;
        }
    }
    return length;
}
