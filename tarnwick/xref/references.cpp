#include "xref/references.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "reader/byte_set.hpp"
#include "run/errors.hpp"
#include "xref/reference_file.hpp"
#include "xref/reference_table.hpp"

namespace {

constexpr int LINE_KEY_OFFSET = 32767;

// The words after which the interpreter reads numbers as line numbers, as its
// tokenizer stores them (GOTO 100, ON X GOSUB 10,20, IF ERL=100 THEN 200,
// LIST 100-200, DELETE-1180); its RENUM renumbers every one of them.
constexpr std::string_view LINE_NUMBER_KEYWORDS[] = {
    "GOTO", "GOSUB", "RESUME", "THEN", "ELSE", "ERL",   "RESTORE", "RETURN",
    "RUN",  "LIST",  "LLIST",  "EDIT", "AUTO", "DELETE", "RENUM",
};

// Between a keyword and its line numbers, and between the numbers of a list,
// the tokenizer lets pass operators, separators, brackets and even the ? that
// stands for PRINT; behind each of them it reads digits as a number. Behind
// any other character, as behind a name, digits are plain characters, and a
// list of line numbers has ended.
constexpr byte_set NUMBERS_FOLLOW = make_byte_set("+-=/\\^*<>,;#()[?");

// The tokenizer reads at most five digits of a line number, and stops before a
// fifth that would take it past 65529: GOTO 65530 names lines 6553 and 0.
constexpr int LINE_NUMBER_DIGITS = 5;
constexpr long LAST_FOUR_DIGITS = 6552;

// The statement being scanned, positions from 0: the statement as handed on
// (`raw`), read through WORD_FORM where only its words count, the word last
// read in capitals, and the state of the word loop.
struct statement_scan {
    const char* raw;
    char word[LISTED_LINE_LIMIT + 1];
    int length;
    int position;
    int16_t line_key;
    bool line_numbers_follow;  // digits here are a line number
    bool after_erl;            // ... that ERL is compared with
    std::string_view keyword;  // the keyword that made them line numbers
    bool numbers_follow;       // digits here are a number, not plain characters
    // The word before, when numbers_follow waits for its class: a reserved
    // word is looked up only where digits come after it.
    std::string_view unclassified;
    int number_end;            // where the last number read ended, -1 for none
};

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_letter(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool is_word_character(char c) { return c == '.' || c == '&' || is_digit(c) || is_letter(c); }
constexpr char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr byte_set NAME_CHARACTERS =
    make_byte_set("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.");
bool is_name_character(char c) { return NAME_CHARACTERS[static_cast<unsigned char>(c)]; }
// What normalising leaves of each byte: a word character, upper-cased, or a blank.
constexpr std::array<char, 256> WORD_FORM = [] {
    std::array<char, 256> form{};
    for (int c = 0; c < 256; ++c) {
        char u = upper(static_cast<char>(c));
        form[static_cast<size_t>(c)] = is_word_character(u) ? u : ' ';
    }
    return form;
}();
// The character at p as the word loop sees it: literals are passed over
// where blanks before a word are skipped, and never read through this.
char word_form(const statement_scan& s, int p) { return WORD_FORM[static_cast<unsigned char>(s.raw[p])]; }
bool is_hex_digit(char c) { return is_digit(c) || (c >= 'A' && c <= 'F'); }
bool is_octal_digit(char c) { return c >= '0' && c <= '7'; }

bool starts_with(const statement_scan& s, std::string_view prefix) {
    return static_cast<size_t>(s.length) >= prefix.size() && s.raw[0] == prefix[0] &&
           std::memcmp(s.raw, prefix.data(), prefix.size()) == 0;
}

// Whether the statement as handed on holds `text` at position p, in either case.
bool raw_spells(const statement_scan& s, int p, std::string_view text) {
    if (p + static_cast<int>(text.size()) > s.length) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (upper(s.raw[p + static_cast<int>(i)]) != text[i]) return false;
    return true;
}

// A remark or DATA keyword at the start: the keyword alone, or
// followed by a character that cannot continue a name; a name that merely
// begins with it (REMARK, DATA1) is none.
bool starts_with_keyword(const statement_scan& s, std::string_view keyword) {
    const int n = static_cast<int>(keyword.size());
    if (!starts_with(s, keyword)) return false;
    if (s.length == n) return true;
    char c = s.raw[n];
    return c == ' ' || !(c == '.' || is_digit(c) || is_letter(c));
}

// Remarks and DATA statements are their keyword alone. What the word loop
// reads of the rest is words separated by blanks: literals are blanks to it,
// and so is every character that cannot be part of a word; an apostrophe
// outside a literal ends it, since a trailing remark follows. Letters left in
// lower case (behind a DATA statement on the same line) are read as capitals,
// as the interpreter reads every keyword and name.
void normalise_statement(statement_scan& s) {
    if (s.length > 0 && s.raw[0] == '\'') {
        s.raw = "REM";
        s.length = 3;
        return;
    }
    if (s.length > 0 && s.raw[0] == 'R' && starts_with_keyword(s, "REM")) {
        s.length = 3;
        return;
    }
    if (s.length > 0 && s.raw[0] == 'D' && starts_with_keyword(s, "DATA")) {
        s.length = 4;
        return;
    }
}

// Skips the blanks before the next word, following what the characters of the
// statement among them make of the digits after them; blanks and literals
// change nothing.
void skip_blanks(statement_scan& s) {
    const int n = s.length;
    int p = s.position;
    while (p < n && word_form(s, p) == ' ') {
        char c = s.raw[p];
        if (c == '"') {
            const void* close = std::memchr(s.raw + p + 1, '"', static_cast<size_t>(n - p - 1));
            p = close ? static_cast<int>(static_cast<const char*>(close) - s.raw) : n;
        } else if (c == '\'') {
            p = n;  // a trailing remark
            break;
        } else if (NUMBERS_FOLLOW[static_cast<unsigned char>(c)]) {
            s.numbers_follow = true;
            s.unclassified = {};
        } else if (c != ' ') {
            s.numbers_follow = false;
            s.unclassified = {};
            s.line_numbers_follow = false;
        }
        ++p;
    }
    s.position = p;
}

// The word at the scan position, a letter and the name characters after it,
// in capitals: an & behind it starts a constant (RESUME&H1F is RESUME and &H1F).
// A word written in capitals, as nearly all are, is read where it stands; one
// with small letters is copied in capitals.
std::string_view next_word(statement_scan& s) {
    const char* raw = s.raw;
    const int n = s.length;
    const int start = s.position;
    int p = start;
    bool small = false;
    for (; p < n && is_name_character(raw[p]); ++p) small |= raw[p] >= 'a';
    s.position = p;
    const auto length = static_cast<size_t>(p - start);
    if (!small) return {raw + start, length};
    for (size_t i = 0; i < length; ++i) s.word[i] = upper(raw[start + static_cast<int>(i)]);
    return {s.word, length};
}

// GO followed by blanks and TO or SUB, where the tokenizer stores GOTO or
// GOSUB: GO SUB with one blank, whatever follows; GO TO with one blank when no
// name character follows TO; GO, two blanks or more and TO, whatever follows
// (GO  TOTAL is GOTO TAL). The scan goes on behind the keyword.
std::string_view wide_jump_keyword(statement_scan& s) {
    const int p = s.position;
    if (raw_spells(s, p, " SUB")) {
        s.position = p + 4;
        return "GOSUB";
    }
    if (raw_spells(s, p, " TO") && !(p + 3 < s.length && is_name_character(s.raw[p + 3]))) {
        s.position = p + 3;
        return "GOTO";
    }
    if (raw_spells(s, p, "  ")) {
        int q = p;
        while (q < s.length && s.raw[q] == ' ') ++q;
        if (raw_spells(s, q, "TO")) {
            s.position = q + 2;
            return "GOTO";
        }
    }
    return "GO";
}

// A number's characters as the tokenizer reads them from p: &H hex, &O or &
// octal, or decimal digits with blanks among them, one point, an E or D
// exponent with its sign (an E right before L or Q is a keyword's: 100ELSE,
// 1EQV; 5 ERL is 5E and RL), and a type sign. Returns the position after it,
// trailing blanks left to the next word.
int number_end(const statement_scan& s, int p) {
    if (word_form(s, p) == '&') {
        ++p;
        if (p < s.length && word_form(s, p) == 'H') {
            for (++p; p < s.length && is_hex_digit(word_form(s, p));) ++p;
            return p;
        }
        if (p < s.length && word_form(s, p) == 'O') ++p;
        while (p < s.length && is_octal_digit(word_form(s, p))) ++p;
        return p;
    }
    const int start = p;
    bool point = false, exponent = false;
    for (; p < s.length; ++p) {
        char c = upper(s.raw[p]);
        if (is_digit(c)) continue;
        char before = p > start ? upper(s.raw[p - 1]) : ' ';
        if (c == '.' && !point && !exponent) {
            point = true;
        } else if ((c == 'E' || c == 'D') && !exponent) {
            char next = p + 1 < s.length ? upper(s.raw[p + 1]) : ' ';
            if (c == 'E' && (next == 'L' || next == 'Q')) break;
            exponent = true;
        } else if ((c == '-' || c == '+') && (before == 'E' || before == 'D')) {
            continue;
        } else if (((c == '!' || c == '#') && !exponent) || c == '%') {
            return p + 1;
        } else if (!is_digit(c) && c != ' ') {
            break;
        }
    }
    while (p > start && s.raw[p - 1] == ' ') --p;
    return p;
}

// One line number from p, as the tokenizer reads it: digits, blanks between
// them allowed (GOTO 1 00 is GOTO 100). Returns the position after the last
// digit: blanks after it are left to what follows.
inline int read_line_number(const char* raw, int p, int n, long& number) {
    long value = 0;
    int digits = 0, end = p;
    for (; p < n; ++p) {
        const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(raw[p])) - '0';
        if (digit > 9) {
            if (raw[p] == ' ') continue;
            break;
        }
        value = value * 10 + digit;
        end = p + 1;
        if (++digits >= LINE_NUMBER_DIGITS - 1 && (digits == LINE_NUMBER_DIGITS || value > LAST_FOUR_DIGITS)) break;
    }
    number = value;
    return end;
}

// The number that stands before a comparison with ERL (100=ERL, 100<>ERL):
// the program names that line as much as ERL=100 does, so that a compress
// that joined it away would change what the comparison finds.
bool compared_with_erl(const statement_scan& s, int end) {
    int p = end;
    while (p < s.length && s.raw[p] == ' ') ++p;
    int relations = 0;
    while (p < s.length && (s.raw[p] == '=' || s.raw[p] == '<' || s.raw[p] == '>')) {
        ++p;
        ++relations;
    }
    while (p < s.length && s.raw[p] == ' ') ++p;
    return relations > 0 && raw_spells(s, p, "ERL") &&
           !(p + 3 < s.length && is_name_character(s.raw[p + 3]));
}

void copy_name(char* name, std::string_view word) {
    std::memcpy(name, word.data(), word.size());
    name[word.size()] = '\0';
}

// The slot of a referenced line number: its entry, or the next free slot.
inline int line_number_slot(run_state& run, reference_tables& tables, int16_t key) {
    int16_t& known = tables.slot_of_key[key + 32768];
    if (known != 0) return known;
    int slot = tables.slots[1].key == EMPTY_KEY ? 1 : tables.slots_used + 1;
    if (slot > TABLE_SLOTS) input_program_error(run, 6);
    tables.slots_used = slot;
    known = static_cast<int16_t>(slot);
    return slot;
}

int data_name_slot(run_state& run, reference_tables& tables, std::string_view word) {
    for (int slot = 1; slot <= TABLE_SLOTS; ++slot) {
        char* name = tables.names[slot];
        if (name[0] == '\0') {
            copy_name(name, word);
            tables.slots_used = slot;
            return slot;
        }
        if (word == name) return slot;
    }
    input_program_error(run, 6);
}

// Counts the statement's line as one more referencing the entry in the slot
// and writes its record, once per line.
inline void enter_reference(run_state& run, reference_tables& tables, const statement_scan& s, int slot,
                            int16_t key) {
    reference_slot& entry = tables.slots[slot];
    entry.key = key;
    entry.entry_slot = static_cast<int16_t>(slot);
    // Compress needs only to know that a line is referenced.
    if (run.menu_option == 5 && entry.ref_count == 1) return;
    if (entry.last_ref_line == s.line_key) return;
    entry.last_ref_line = s.line_key;
    ++entry.ref_count;
    if (run.menu_option != 5) write_reference_record(run, key, s.line_key);
}

// Where the number stands in the line, for a renumber or an html run.
void note_line_number(const run_state& run, line_number_list& noted, int start, int end, long number,
                      std::string_view keyword) {
    if (noted.count == LINE_NUMBER_USES) return;
    noted.uses[noted.count++] = {run.statement_position + start, end - start, number, keyword};
}

// The line number the statement holds from start to end.
inline void record_line_number(run_state& run, reference_tables& tables, const statement_scan& s,
                               long number, int start, int end, bool by_erl) {
    if (run.run_mode != 2) return;
    if (run.menu_option == RENUMBER_OPTION || run.menu_option == HTML_OPTION)
        note_line_number(run, tables.line_numbers, start, end, number, by_erl ? "ERL" : s.keyword);
    if (run.menu_option == RENUMBER_OPTION) return;
    auto key = static_cast<int16_t>(number - LINE_KEY_OFFSET);
    if (by_erl) tables.named_by_erl[key + 32768] = true;
    enter_reference(run, tables, s, line_number_slot(run, tables, key), key);
}

// A line number of a keyword's list. Compress needs only to know that a line
// is referenced (and whether by a comparison with ERL): a bit a line, set once
// the line's slot counts a reference, passes its later references at once.
inline void record_listed_line_number(run_state& run, reference_tables& tables, const statement_scan& s,
                                      long number, int start, int end) {
    if (run.menu_option != 5) {
        record_line_number(run, tables, s, number, start, end, s.after_erl);
        return;
    }
    const int index = static_cast<int16_t>(number - LINE_KEY_OFFSET) + 32768;
    if (!s.after_erl && tables.line_referenced[index]) return;
    record_line_number(run, tables, s, number, start, end, s.after_erl);
    const int slot = tables.slot_of_key[index];
    if (slot != 0 && tables.slots[slot].ref_count == 1) tables.line_referenced[index] = true;
}

// A data name (run mode 3) or a reserved word in its table row (run mode 4).
void record_word(run_state& run, reference_tables& tables, const statement_scan& s, std::string_view word,
                 int reserved_row) {
    // A name longer than a table entry holds (a rebuilt line may pass 255
    // characters) is entered by its first characters.
    word = word.substr(0, NAME_LIMIT);
    int slot = reserved_row;
    if (run.run_mode == 3) {
        slot = data_name_slot(run, tables, word);
    } else {
        copy_name(tables.names[slot], word);
        tables.slots_used = RESERVED_WORD_COUNT;
    }
    enter_reference(run, tables, s, slot, static_cast<int16_t>(slot - LINE_KEY_OFFSET));
}

// The lengths of the keywords that begin with each letter, one bit a length:
// most words are passed at once.
constexpr std::array<unsigned, 256> LINE_NUMBER_KEYWORD_LENGTHS = [] {
    std::array<unsigned, 256> lengths{};
    for (std::string_view k : LINE_NUMBER_KEYWORDS)
        lengths[static_cast<unsigned char>(k[0])] |= 1u << k.size();
    return lengths;
}();

// The keyword as the table holds it (so that it outlives the statement), or
// an empty view when the word is none of them.
std::string_view line_number_keyword(std::string_view word) {
    const unsigned lengths = LINE_NUMBER_KEYWORD_LENGTHS[static_cast<unsigned char>(word[0])];
    if (word.size() >= 32 || !(lengths & 1u << word.size())) return {};
    for (std::string_view k : LINE_NUMBER_KEYWORDS)
        if (word[0] == k[0] && word == k) return k;
    return {};
}

// The line numbers at the scan position, where a keyword has made numbers line
// numbers: as many as follow (GOTO 65530 gives two), a point between them
// skipped as the tokenizer skips it, and the list they begin (ON X GOTO
// 10,20,30): a comma makes the digits after it a number, as it does where
// blanks are skipped.
void scan_line_numbers(run_state& run, reference_tables& tables, statement_scan& s) {
    const char* raw = s.raw;
    const int n = s.length;
    int p = s.position;
    bool comma = false;
    while (p < n) {
        const char c = raw[p];
        if (is_digit(c)) {
            long number;
            const int start = p;
            p = read_line_number(raw, start, n, number);
            record_listed_line_number(run, tables, s, number, start, p);
        } else if (c == '.') {
            ++p;
        } else if (c == ',') {
            comma = true;
            ++p;
            continue;
        } else {
            break;
        }
        s.number_end = p;
    }
    s.position = p;
    if (comma) {
        s.numbers_follow = true;
        s.unclassified = {};
    }
}

// A number where no keyword asked for a line number: skipped, but a line named
// in a comparison with ERL is recorded. A word written right behind it
// (1THEN, 100ELSE) is read as the next word. Where the tokenizer reads no
// number (behind a name), the digits are plain characters and a word begins
// at the first letter after them.
void scan_number(run_state& run, reference_tables& tables, statement_scan& s) {
    int start = s.position;
    if (!s.unclassified.empty()) {
        s.numbers_follow = classify_word(tables.reserved, s.unclassified).found;
        s.unclassified = {};
    }
    if (s.raw[start] != '&' && !s.numbers_follow) {
        while (s.position < s.length && (is_digit(s.raw[s.position]) || s.raw[s.position] == '.'))
            ++s.position;
        s.number_end = s.position;
        return;
    }
    s.position = number_end(s, start);
    // The interpreter's RENUM leaves this one as it stands (100=ERL).
    if (s.raw[start] != '&' && compared_with_erl(s, s.position) && run.menu_option != RENUMBER_OPTION) {
        long number;
        if (read_line_number(s.raw, start, s.length, number) == s.position)
            record_line_number(run, tables, s, number, start, s.position, true);
    }
    s.number_end = s.position;
}

// Inside an IF statement, which runs to the end of the line: a remark takes
// the rest of it, DATA items the rest of their statement (up to a colon or a
// trailing remark).
void skip_remark_or_data(statement_scan& s, std::string_view word) {
    if (word == "REM") {
        s.position = s.length;
        return;
    }
    while (s.position < s.length && s.raw[s.position] != ':' && s.raw[s.position] != '\'') {
        if (s.raw[s.position] == '"') {
            ++s.position;
            while (s.position < s.length && s.raw[s.position] != '"') ++s.position;
        }
        ++s.position;
    }
}

// A word beginning with a letter: a keyword, a reserved word or a name.
void scan_word(run_state& run, reference_tables& tables, statement_scan& s) {
    const bool glued = s.position == s.number_end;
    std::string_view word = next_word(s);
    if (word == "GO") word = wide_jump_keyword(s);
    std::string_view keyword = line_number_keyword(word);
    s.line_numbers_follow = !keyword.empty();
    if (s.line_numbers_follow) s.keyword = keyword;
    s.after_erl = word == "ERL";
    if (word == "REM" || word == "DATA") skip_remark_or_data(s, word);
    // Digits behind a keyword are a number, behind a name plain characters.
    // Line numbers need the word's class only there.
    s.numbers_follow = s.line_numbers_follow;
    s.unclassified = s.line_numbers_follow ? std::string_view() : word;
    if (run.run_mode == 2) return;
    s.unclassified = {};
    word_match match = classify_word(tables.reserved, word);
    s.numbers_follow = match.found || s.line_numbers_follow;
    if (!match.found) {
        // A name written right behind a number (1TO3) counts with the number.
        if (run.run_mode == 3 && !glued) record_word(run, tables, s, word, 0);
        return;
    }
    if (run.run_mode == 4 && tables.reserved.rows[match.row].word_class != 0)
        record_word(run, tables, s, word, match.row);
}

// What a statement spells, in either case, wherever it names a line: a
// keyword of LINE_NUMBER_KEYWORDS, or the GO of GO TO and GO SUB written with
// blanks. ERL is one of them, so 100=ERL spells it too. Made from the
// keywords, so that a keyword added there is looked for here too.
constexpr auto LINE_NUMBER_SPELLINGS = [] {
    std::array<std::string_view, std::size(LINE_NUMBER_KEYWORDS) + 1> spellings{};
    spellings[0] = "GO";
    std::copy(std::begin(LINE_NUMBER_KEYWORDS), std::end(LINE_NUMBER_KEYWORDS), spellings.begin() + 1);
    return spellings;
}();

// A letter's place in the alphabet, in either case; 31 for any other byte.
constexpr std::array<unsigned char, 256> LETTER_INDEX = [] {
    std::array<unsigned char, 256> index{};
    for (int c = 0; c < 256; ++c) {
        char u = upper(static_cast<char>(c));
        index[static_cast<size_t>(c)] = static_cast<unsigned char>(is_letter(u) ? u - 'A' : 31);
    }
    return index;
}();

// For each byte, a bit for each letter that follows it as the first two
// letters of a spelling: where the bit is clear no spelling begins.
constexpr std::array<unsigned, 256> SPELLING_SECOND_LETTERS = [] {
    std::array<unsigned, 256> second{};
    for (std::string_view k : LINE_NUMBER_SPELLINGS)
        for (char first : {k[0], static_cast<char>(k[0] - 'A' + 'a')})
            second[static_cast<unsigned char>(first)] |= 1u << (k[1] - 'A');
    return second;
}();

bool spells_at(const char* text, int p, int length, std::string_view spelling) {
    if (p + static_cast<int>(spelling.size()) > length) return false;
    for (size_t i = 0; i < spelling.size(); ++i)
        if (upper(text[p + static_cast<int>(i)]) != spelling[i]) return false;
    return true;
}

// Whether the statement can name a line: only where it spells one of
// LINE_NUMBER_SPELLINGS outside its literals and before a trailing remark,
// if only inside a longer name. The words, keywords and numbers the scan
// reads never take a character of a literal or of the remark, and literals
// are paired here as the scan pairs them, from the start. Most statements of
// a program spell none and need no scan; IF and ON statements nearly always
// hold their THEN, GOTO or GOSUB and go to the scan at once.
bool may_name_line(const statement_scan& s) {
    const char* text = s.raw;
    const int length = s.length;
    if (starts_with(s, "IF") || starts_with(s, "ON")) return true;
    for (int p = 0; p + 1 < length; ++p) {
        const auto c = static_cast<unsigned char>(text[p]);
        if (c == '"') {
            const void* close = std::memchr(text + p + 1, '"', static_cast<size_t>(length - p - 1));
            if (!close) return false;
            p = static_cast<int>(static_cast<const char*>(close) - text);
            continue;
        }
        if (c == '\'') return false;
        if (!(SPELLING_SECOND_LETTERS[c] >> LETTER_INDEX[static_cast<unsigned char>(text[p + 1])] & 1u))
            continue;
        for (std::string_view k : LINE_NUMBER_SPELLINGS)
            if (k[0] == upper(text[p]) && spells_at(text, p, length, k)) return true;
    }
    return false;
}

bool preceded_by(const char* b, int& p, const char* word) {
    int n = static_cast<int>(std::strlen(word));
    while (p >= 1 && b[p] == ' ') --p;
    if (p < n || std::memcmp(b + p - n + 1, word, static_cast<size_t>(n)) != 0) return false;
    p -= n;
    return true;
}

}  // namespace

bool switches_trapping_off(const run_state& run, const line_number_use& use) {
    int p = use.position - 1;
    const char* b = run.line_buffer;
    return use.number == 0 && preceded_by(b, p, "GOTO") && preceded_by(b, p, "ERROR") &&
           preceded_by(b, p, "ON");
}

void collect_references(run_state& run, reference_tables& tables, const char* statement, int length,
                        int16_t line_key) {
    statement_scan s;
    s.length = length < 0 ? 0 : length > LISTED_LINE_LIMIT ? LISTED_LINE_LIMIT : length;
    s.raw = statement;
    s.position = 0;
    s.line_key = line_key;
    s.line_numbers_follow = false;
    s.after_erl = false;
    s.keyword = {};
    s.numbers_follow = true;
    s.unclassified = {};
    s.number_end = -1;
    normalise_statement(s);
    if (run.run_mode == 2 && !may_name_line(s)) return;
    for (;;) {
        skip_blanks(s);
        if (s.position >= s.length) return;
        char c = word_form(s, s.position);
        if (is_letter(c))
            scan_word(run, tables, s);
        else if (c != '&' && s.line_numbers_follow)
            scan_line_numbers(run, tables, s);
        else
            scan_number(run, tables, s);
    }
}
