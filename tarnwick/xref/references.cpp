#include "xref/references.hpp"

#include <cmath>
#include <cstring>
#include <string_view>

#include "shell/errors.hpp"
#include "xref/reference_file.hpp"
#include "xref/reference_table.hpp"

namespace {

constexpr int LINE_KEY_OFFSET = 32767;
constexpr double LAST_LINE_NUMBER = 65529;

enum keyword_kind { NOT_A_KEYWORD, LIST_KEYWORD, SINGLE_KEYWORD };

struct line_number_keyword {
    std::string_view word;
    keyword_kind kind;
};

// The words after which a statement names line numbers: a list after GOTO and
// GOSUB (ON X GOTO 10,20), one number after the others.
const line_number_keyword LINE_NUMBER_KEYWORDS[] = {
    {"GOTO", LIST_KEYWORD},     {"GOSUB", LIST_KEYWORD},    {"RESUME", SINGLE_KEYWORD},
    {"THEN", SINGLE_KEYWORD},   {"ELSE", SINGLE_KEYWORD},   {"ERL", SINGLE_KEYWORD},
    {"RESTORE", SINGLE_KEYWORD}, {"RETURN", SINGLE_KEYWORD}, {"RUN", SINGLE_KEYWORD},
};

// The statement being scanned: a working copy (positions from 0) and the scan
// position of the word loop.
struct statement_scan {
    char text[NAME_LIMIT + 1];
    int length;
    int position;
    int16_t line_key;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return c >= 'A' && c <= 'Z'; }
bool is_word_character(char c) { return c == '.' || c == '&' || is_digit(c) || is_letter(c); }

bool starts_with(const statement_scan& s, const char* prefix) {
    size_t n = std::strlen(prefix);
    return static_cast<size_t>(s.length) >= n && std::memcmp(s.text, prefix, n) == 0;
}

// A remark or DATA keyword of n letters at the start: the keyword alone, or
// followed by a character that cannot continue a name, makes the statement
// "KEYWORD "; a name that merely begins with it (REMARK, DATA1) stays.
void mark_keyword(statement_scan& s, const char* keyword, int n) {
    if (!starts_with(s, keyword)) return;
    if (s.length > n) {
        char c = s.text[n];
        if (c == ' ' || c == '.' || is_digit(c) || is_letter(c)) return;
    }
    s.text[n] = ' ';
    s.length = n + 1;
}

// Remarks and DATA statements become their keyword alone; literals and
// trailing remarks become blanks, and so does every character that cannot be
// part of a word: what is left is words separated by blanks.
void normalise_statement(statement_scan& s) {
    if (s.length > 0 && s.text[0] == '\'') {
        std::memcpy(s.text, "REM", 3);
        s.length = 3;
        return;
    }
    mark_keyword(s, "REM", 3);
    if (starts_with(s, "REM ")) {
        s.length = 3;
        return;
    }
    mark_keyword(s, "DATA", 4);
    if (starts_with(s, "DATA ")) {
        s.length = 4;
        return;
    }
    for (int p = 0; p < s.length; ++p) {
        if (s.text[p] == '"') {
            int q = p + 1;
            while (q < s.length && s.text[q] != '"') ++q;
            int end = q < s.length ? q : s.length - 1;
            std::memset(s.text + p, ' ', static_cast<size_t>(end - p + 1));
            p = end;
        } else if (s.text[p] == '\'') {
            s.length = p;
        }
    }
    for (int p = 0; p < s.length; ++p)
        if (!is_word_character(s.text[p])) s.text[p] = ' ';
    while (s.length > 0 && s.text[s.length - 1] == ' ') --s.length;
}

std::string_view next_word(statement_scan& s) {
    while (s.position < s.length && s.text[s.position] == ' ') ++s.position;
    int start = s.position;
    while (s.position < s.length && s.text[s.position] != ' ') ++s.position;
    return {s.text + start, static_cast<size_t>(s.position - start)};
}

long digit_value(char c) {
    if (is_digit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// The number a word stands for, as BASIC's VAL reads it: &H hex, &O or &
// octal, or a decimal number with an optional E or D exponent; reading stops
// at the first character that does not fit.
double basic_value(std::string_view word) {
    size_t p = 0;
    if (!word.empty() && word[0] == '&') {
        int base = 8;
        p = 1;
        if (p < word.size() && (word[p] == 'H' || word[p] == 'O')) base = word[p++] == 'H' ? 16 : 8;
        double value = 0;
        for (; p < word.size() && digit_value(word[p]) < base; ++p)
            value = value * base + static_cast<double>(digit_value(word[p]));
        return value;
    }
    double value = 0;
    for (; p < word.size() && is_digit(word[p]); ++p) value = value * 10 + (word[p] - '0');
    if (p < word.size() && word[p] == '.') {
        double scale = 0.1;
        for (++p; p < word.size() && is_digit(word[p]); ++p, scale /= 10)
            value += (word[p] - '0') * scale;
    }
    if (p + 1 < word.size() && (word[p] == 'E' || word[p] == 'D') && is_digit(word[p + 1])) {
        int exponent = 0;
        for (++p; p < word.size() && is_digit(word[p]) && exponent < 1000; ++p)
            exponent = exponent * 10 + (word[p] - '0');
        value *= std::pow(10.0, exponent);
    }
    return value;
}

void copy_name(char* name, std::string_view word) {
    std::memcpy(name, word.data(), word.size());
    name[word.size()] = '\0';
}

// The slot of a referenced line number: its entry, or the next free slot.
int line_number_slot(int16_t key) {
    int16_t& known = xref.slot_of_key[key + 32768];
    if (known != 0) return known;
    int slot = xref.slots[1].key == EMPTY_KEY ? 1 : xref.slots_used + 1;
    if (slot > TABLE_SLOTS) input_program_error(6);
    xref.slots_used = slot;
    known = static_cast<int16_t>(slot);
    return slot;
}

int data_name_slot(std::string_view word) {
    for (int slot = 1; slot <= TABLE_SLOTS; ++slot) {
        char* name = xref.names[slot];
        if (name[0] == '\0') {
            copy_name(name, word);
            xref.slots_used = slot;
            return slot;
        }
        if (word == name) return slot;
    }
    input_program_error(6);
}

// Enters one reference of the statement's line: the word is a line number
// (run mode 2), a data name (3) or a reserved word (4, its row number given).
void record_reference(run_state& run, const statement_scan& s, std::string_view word,
                      int reserved_row) {
    int slot;
    int16_t key;
    if (run.run_mode == 2) {
        double line_number = std::floor(basic_value(word) + 0.5);
        // A number above the last line number cannot be a line number.
        if (!(line_number <= LAST_LINE_NUMBER)) return;
        key = static_cast<int16_t>(static_cast<int>(line_number) - LINE_KEY_OFFSET);
        slot = line_number_slot(key);
    } else if (run.run_mode == 3) {
        slot = data_name_slot(word);
        key = static_cast<int16_t>(slot - LINE_KEY_OFFSET);
    } else {
        slot = reserved_row;
        copy_name(xref.names[slot], word);
        xref.slots_used = RESERVED_WORD_COUNT;
        key = static_cast<int16_t>(slot - LINE_KEY_OFFSET);
    }
    reference_slot& entry = xref.slots[slot];
    entry.key = key;
    entry.entry_slot = static_cast<int16_t>(slot);
    // Compress needs only to know that a line is referenced.
    if (run.menu_option == 5 && entry.ref_count == 1) return;
    if (entry.last_ref_line == s.line_key) return;
    entry.last_ref_line = s.line_key;
    ++entry.ref_count;
    if (run.menu_option != 5) write_reference_record(key, s.line_key);
}

keyword_kind line_number_keyword_kind(std::string_view word) {
    for (const auto& k : LINE_NUMBER_KEYWORDS)
        if (word == k.word) return k.kind;
    return NOT_A_KEYWORD;
}

// The line numbers after a keyword (run mode 2): a list, or one number. Returns
// the word that ends them when it begins with a letter, to be scanned as any
// other word; an empty word when the statement has ended.
std::string_view record_line_numbers(run_state& run, statement_scan& s, keyword_kind kind) {
    for (;;) {
        std::string_view word = next_word(s);
        if (word.empty() || word[0] > '@') return word;
        record_reference(run, s, word, 0);
        if (kind == SINGLE_KEYWORD) return next_word(s);
    }
}

}  // namespace

void collect_references(run_state& run, const char* statement, int length, int16_t line_key) {
    statement_scan s;
    s.length = length < 0 ? 0 : length > NAME_LIMIT ? NAME_LIMIT : length;
    std::memcpy(s.text, statement, static_cast<size_t>(s.length));
    s.position = 0;
    s.line_key = line_key;
    normalise_statement(s);
    std::string_view word = next_word(s);
    while (!word.empty()) {
        if (word[0] < 'A') {
            word = next_word(s);
            continue;
        }
        int row = 0;
        if (run.run_mode != 2) {
            word_match match = classify_word(xref.reserved, word);
            if (!match.found) {
                if (run.run_mode == 3) record_reference(run, s, word, 0);
                word = next_word(s);
                continue;
            }
            row = match.row;
        }
        bool listed = row > 0 && xref.reserved.rows[row].word_class != 0;
        if (run.run_mode == 4 && listed) record_reference(run, s, word, row);
        keyword_kind kind = line_number_keyword_kind(word);
        word = kind != NOT_A_KEYWORD && run.run_mode == 2 ? record_line_numbers(run, s, kind)
                                                         : next_word(s);
    }
}
