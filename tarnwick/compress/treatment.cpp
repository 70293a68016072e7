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

// Every byte but letters, quotes, the apostrophe, the colon and the blank.
constexpr byte_set NO_WORD_STARTS = [] {
    byte_set set = make_byte_set("\"': ", true);
    for (int c = 'A'; c <= 'Z'; ++c) set[static_cast<size_t>(c)] = set[static_cast<size_t>(c + 32)] = false;
    return set;
}();

constexpr byte_set LETTERS = make_byte_set("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
constexpr byte_set NAME_CHARACTERS =
    make_byte_set("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.");

bool is_letter(char c) { return LETTERS[static_cast<unsigned char>(c)]; }
bool is_name_char(char c) { return NAME_CHARACTERS[static_cast<unsigned char>(c)]; }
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

statement_kind kind_of(const char* text, int length) {
    if (length > 0 && text[0] == '\'') return KIND_REMARK;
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
    int cut = length;              // where the remark starts
    bool starts_statement = true;  // a word here would start a statement
    int p = 0;
    while (p < length) {
        char c = text[p];
        if (c == '"') {
            const void* close = std::memchr(text + p + 1, '"', static_cast<size_t>(length - p - 1));
            int q = close ? static_cast<int>(static_cast<const char*>(close) - text) : length;
            // A literal left open runs to the end of the line: whatever was
            // joined behind it would become part of it.
            if (q == length) {
                flush_after = true;
                break;
            }
            p = q + 1;
            starts_statement = false;
        } else if (c == '\'') {
            cut = p;
            break;
        } else if (is_letter(c)) {
            int q = name_end(text, p, length);
            if (spells(text, p, q, "REM")) {
                if (starts_statement) {
                    cut = p;
                    break;
                }
                // Where no statement starts it is the original's syntax error,
                // kept as it is; but it still starts a remark that runs to the
                // end of the line, and would take in whatever was joined behind.
                flush_after = true;
                break;
            }
            if (spells(text, p, q, "IF")) flush_after = true;
            starts_statement = spells(text, p, q, "THEN") || spells(text, p, q, "ELSE");
            p = q;
        } else if (c == ':') {
            starts_statement = true;
            ++p;
        } else if (c == ' ') {
            ++p;
        } else {
            // Numbers and signs, taken at once: no word starts in them, and the
            // interpreter reads a word right behind a number apart (100ELSE).
            while (p < length && NO_WORD_STARTS[static_cast<unsigned char>(text[p])]) ++p;
            starts_statement = false;
        }
    }
    if (cut < length)
        while (cut > 0 && text[cut - 1] == ' ') --cut;
    return cut;
}
