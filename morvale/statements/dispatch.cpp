#include "statements/dispatch.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/diagnostics.hpp"
#include "core/include_files.hpp"
#include "core/labels.hpp"
#include "core/output_writer.hpp"
#include "core/text.hpp"
#include "statements/block_stack.hpp"
#include "statements/handlers.hpp"
#include "statements/procedures.hpp"

namespace {

// A bracket-marked line after preparation: upper-cased, the ']' gone, and the
// index of the separator in front of its keyword word (-1: the whole line).
struct bracket_line {
    char* text;
    int length;
    int separator;
    char* keyword() const { return text + separator + 1; }
    // Cutting the keyword word off leaves the separator at the end of the text.
    char* without_keyword() const {
        *keyword() = 0;
        return text;
    }
};

// Whatever stands in front of the keyword word of a statement that takes no
// text is written first as a line of its own, so that no source text is lost.
void emit_leading_text(run_state& run, const bracket_line& line) {
    if (line.separator < 0) return;
    line.text[line.separator] = 0;
    trim_trailing_blanks(line.text);
    size_t n = std::strlen(line.text);
    if (n > 0 && line.text[n - 1] == ':') line.text[n - 1] = 0;
    trim_trailing_blanks(line.text);
    if (*skip_blanks(line.text)) emit_line(run, line.text);
}

bool first_word_is(char* start, const char* word);
int first_word_length(char* start);

// ELSE IF B THEN] is the two statements it reads as: ELSE], then an IF block
// of its own inside the ELSE part, which its own IFEND] closes.
void on_if_opener(run_state& run, bracket_line& line) {
    char* start = skip_blanks(line.text);
    if (first_word_is(start, "ELSE")) {
        else_statement(run);
        start = skip_blanks(start + first_word_length(start));
    }
    // The IF's jump is appended within the line's buffer, whose capacity is
    // counted from its start: the IF statement moves there first.
    char* keyword = line.keyword() - (start - line.text);
    std::memmove(line.text, start, std::strlen(start) + 1);
    if_opener(run, line.text, keyword);
}
void on_do(run_state& run, bracket_line& line) { do_statement(run, line.without_keyword()); }
void on_break(run_state& run, bracket_line& line) { break_statement(run, line.without_keyword()); }
void on_continue(run_state& run, bracket_line& line) {
    continue_statement(run, line.without_keyword());
}
void on_selection(run_state& run, bracket_line& line) { selection_line(run, line.text, line.length); }
void on_case_opener(run_state& run, bracket_line& line) {
    char* text = split_leading_statements(run, line.text, line.length);
    case_opener(run, text, static_cast<int>(std::strlen(text)));
}

// Keyword words whose handler works on the line's text.
struct text_keyword {
    const char* word;
    void (*handle)(run_state& run, bracket_line& line);
};

constexpr text_keyword TEXT_KEYWORDS[] = {
    {"THEN", on_if_opener}, {"BEGIN", on_if_opener}, {"DO", on_do},       {"BREAK", on_break},
    {"CONTINUE", on_continue}, {":", on_selection},  {"OF", on_case_opener},
};

// Keyword words whose handler takes no text: what stands in front of them is
// written first as a line of its own.
struct closing_keyword {
    const char* word;
    void (*handle)(run_state& run);
};

constexpr closing_keyword CLOSING_KEYWORDS[] = {
    {"IFEND", if_closer},        {"ENDIF", if_closer},      {"ELSE", else_statement},
    {"DOEND", loop_end},         {"ENDDO", loop_end},       {"PEND", pend_statement},
    {"OTHERWISE", otherwise_statement}, {"CEND", case_closer}, {"ENDCASE", case_closer},
    {"INITIAL", initial_statement},     {"INITEND", initend_statement},
    {"PROGRAM", program_statement},
};

void on_procedure(run_state& run, char* argument) { procedure_statement(run, argument); }
void on_include(run_state& run, char* argument) { include_file(run, argument); }
void on_library(run_state&, char*) {}  // a LIBRARY line produces no output at all
void on_label(run_state& run, char* argument) { define_label(run, argument); }

struct first_word_keyword {
    const char* word;
    void (*handle)(run_state& run, char* argument);
};

constexpr first_word_keyword FIRST_WORDS[] = {
    {"PROCEDURE", on_procedure},
    {"INCLUDE", on_include},
    {"LIBRARY", on_library},
    {"LABEL", on_label},
};

constexpr size_t FIRST_WORD_LIMIT = 10;

// Most lines end in no keyword word at all, and most keyword words differ in
// their first letter: only one that starts alike is compared whole.
bool is_keyword(const char* text, const char* word) { return text[0] == word[0] && std::strcmp(text, word) == 0; }

// Keyword words are compared whole, so at most one of them matches.
bool dispatch_keyword_word(run_state& run, bracket_line& line) {
    for (const text_keyword& k : TEXT_KEYWORDS) {
        if (is_keyword(line.keyword(), k.word)) {
            k.handle(run, line);
            return true;
        }
    }
    for (const closing_keyword& k : CLOSING_KEYWORDS) {
        if (is_keyword(line.keyword(), k.word)) {
            emit_leading_text(run, line);
            k.handle(run);
            return true;
        }
    }
    return false;
}

// The first word of the line runs up to the first blank or tab outside quotes
// and parentheses; its length, 0 when it cannot be a keyword.
int first_word_length(char* start) {
    int end = find_blank_outside(start);
    return end < 1 || static_cast<size_t>(end) > FIRST_WORD_LIMIT ? 0 : end;
}

bool is_word(const char* start, int length, const char* word) {
    return length > 0 && std::strlen(word) == static_cast<size_t>(length) &&
           std::strncmp(start, word, static_cast<size_t>(length)) == 0;
}

bool first_word_is(char* start, const char* word) { return is_word(start, first_word_length(start), word); }

bool dispatch_first_word(run_state& run, bracket_line& line) {
    char* start = skip_blanks(line.text);
    int end = first_word_length(start);
    for (const first_word_keyword& k : FIRST_WORDS) {
        if (is_word(start, end, k.word)) {
            k.handle(run, start[end] ? start + end + 1 : start + end);
            return true;
        }
    }
    return false;
}

// A procedure declared a second time is dropped up to the line that ends it:
// its PEND], however it is written, or a PROCEDURE or PROGRAM line, which
// shows that PEND] is missing and is translated as such. True for a line that
// is dropped.
bool drops_repeated_definition(run_state& run, bracket_line& line) {
    char squeezed[LINE_CAPACITY];
    std::strcpy(squeezed, line.text);
    edit_text(squeezed, EDIT_REMOVE_WHITE);
    if (std::strcmp(line.keyword(), "PEND") == 0 || std::strcmp(squeezed, "PEND") == 0) {
        end_repeated_definition(run);
        return true;
    }
    if (std::strcmp(line.keyword(), "PROGRAM") == 0 ||
        first_word_is(skip_blanks(line.text), "PROCEDURE")) {
        run.skipping_definition = false;
        return false;
    }
    return true;
}

// The statements in front of the colon at index colon are written as a line of
// their own; the text after it is returned, or text whole when colon is below 1.
char* write_leading_statements(run_state& run, char* text, int colon) {
    if (colon < 1) return text;
    text[colon] = 0;
    emit_line(run, text);
    return text + colon + 1;
}

// The statements in front of a call are written first as a line of their own,
// unless they hold a one-line IF: the call belongs to that IF and is written
// into its line.
void translate_call_line(run_state& run, char* line, int length, char* keyword) {
    int colon = find_last_outside(line, ':', length - 1);
    if (colon >= 1) {
        line[colon] = 0;
        if (holds_one_line_if(line)) {
            call_statement(run, line, line + colon + 1, keyword);
            return;
        }
        line[colon] = ':';
    }
    call_statement(run, nullptr, write_leading_statements(run, line, colon), keyword);
}

}  // namespace

// Whether one of the statements of text begins with IF: a one-line IF runs
// everything behind its THEN, colons included, only when its condition holds.
bool holds_one_line_if(const char* text) {
    bool quoted = false;
    bool statement_start = true;
    for (const char* p = text; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == ':') {
            statement_start = true;
        } else if (statement_start && !is_blank_or_control(c)) {
            if (p[0] == 'I' && p[1] == 'F' && !std::isalnum(static_cast<unsigned char>(p[2])) &&
                p[2] != '.')
                return true;
            statement_start = false;
        }
    }
    return false;
}

void translate_bracket_line(run_state& run, char* line, int length) {
    line[--length] = 0;
    edit_text(line, EDIT_PROTECT_QUOTES | EDIT_UPPER);
    bracket_line prepared{line, length, last_word_start(line, length)};
    if (run.skipping_definition && drops_repeated_definition(run, prepared)) return;
    if (dispatch_keyword_word(run, prepared)) return;
    if (dispatch_first_word(run, prepared)) return;
    translate_call_line(run, line, length, prepared.keyword());
}

char* split_leading_statements(run_state& run, char* text, int length) {
    return write_leading_statements(run, text, find_last_outside(text, ':', length - 1));
}

bool append_to_line(run_state& run, char* line, std::initializer_list<const char*> tails) {
    size_t have = std::strlen(line);
    for (const char* tail : tails) {
        size_t add = std::strlen(tail);
        if (have + add > LINE_CAPACITY - 1) {
            report_error(run, "Translated line too long");
            return false;
        }
        // Not memcpy, which GCC expands for a short length into a string
        // instruction slower than the library call (see append_line).
        std::copy_n(tail, add + 1, line + have);
        have += add;
    }
    return true;
}

bool append_to_line(run_state& run, char* line, const char* tail) { return append_to_line(run, line, {tail}); }

void free_statement_records(run_state& run) {
    free_block_stack(run);
    free_jump_lists(run);
    free_case_list(run);
    free_procedure_table(run);
    free_labels(run);
}
