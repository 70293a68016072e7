// CASE blocks: the multi-way selection becomes a chain of one-line IF
// statements. Each selection line tests the CASE expression against its values
// and jumps past its body when none matches; each finished selection ends with
// a jump to the line after CEND. On the block stack a CASE block is its 'c'
// record, one 'f' record per finished selection and the 's' record of the open
// selection on top.
#include <cctype>
#include <cstring>
#include <new>

#include "core/diagnostics.hpp"
#include "core/output_writer.hpp"
#include "core/text.hpp"
#include "platform/console.hpp"
#include "statements/block_stack.hpp"
#include "statements/dispatch.hpp"
#include "statements/handlers.hpp"

// One open CASE block: the expression its selections compare with.
struct case_record {
    case_record* link;
    char* expression;
};

namespace {

constexpr char NOT_CASE[] = "Statement should be CASE...OF] ";
constexpr char NO_CASE[] = "SELECTION line without preceding CASE...OF";
constexpr char NO_VALUE[] = "Missing Expression in Case Selection ";
constexpr char OPEN_IN_SELECTION[] = "Unmatched IF] or CASE...OF] in SELECTION";
constexpr char NO_CASE_AT_CEND[] = "Unmatched IF] or CASE] in CASE...OF ...CEND] construction";
constexpr char OPEN_AT_CEND[] = "Unmatched CEND] statement";

// The jump that leaves a finished selection for the line after CEND, and the
// else jump of that selection pointed at the line written next.
void close_previous_selection(run_state& run) {
    block_entry top = pop_block(run);
    while (top.kind != BLOCK_CASE && top.kind != BLOCK_SELECTION && top.kind != 0) {
        // An IF block, a loop, or an end jump left over after OTHERWISE: its
        // jump keeps the placeholder.
        report_error(run, OPEN_IN_SELECTION);
        top = pop_block(run);
    }
    if (top.kind == 0) {
        report_error(run, NO_CASE);
    } else if (top.kind == BLOCK_CASE) {
        push_back_block(run, top);
    } else {
        emit_fixed_line(run, " GO TO 65529");
        push_block(run, placeholder_position(run), run.source_line, BLOCK_SELECTION_END);
        lead_to_next_line(run, top.position);
        force_line_number(run);
    }
}

// Cuts the word at the end of text (OF, or the selection colon) together with
// the separator in front of it.
void cut_last_word(char* text, int length) {
    int separator = last_word_start(text, length);
    text[separator < 0 ? 0 : separator] = 0;
}

// Ends value at the next comma outside quotes and parentheses and returns the
// text after that comma, or null when value runs to the end of the text.
char* split_value(char* value) {
    int comma = find_outside(value, ',');
    if (value[comma] == 0) return nullptr;
    value[comma] = 0;
    return value + comma + 1;
}

// A name with its type character, or &: what an operand may be made of.
bool is_operand_character(unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '$' || c == '%' || c == '!' || c == '#' || c == '&';
}

// Whether text, blanks around it aside, is one operand: a string constant, or
// a number or name with at most one bracketed list closing it (an array
// element, a function call). Only such a side needs no brackets of its own.
bool is_one_operand(const char* text) {
    while (is_blank_or_control(static_cast<unsigned char>(*text))) ++text;
    int length = static_cast<int>(std::strlen(text));
    while (length > 0 && is_blank_or_control(static_cast<unsigned char>(text[length - 1]))) --length;
    if (length == 0) return false;
    if (text[0] == '"') return length > 1 && std::memchr(text + 1, '"', length - 1) == text + length - 1;
    int end = 0;
    while (end < length && is_operand_character(static_cast<unsigned char>(text[end]))) ++end;
    if (end == length) return end > 0;
    return end > 0 && text[length - 1] == ')' && match_open_paren(text, length) == end;
}

// One comparison "(e=v)": a side that is more than one operand is bracketed,
// so that the test is between the two sides the source shows (CASE TRUE% OF]
// with X<0 :] compares TRUE% with X<0, not (TRUE%=X) with 0).
bool append_comparison(run_state& run, char* line, const char* joiner, const char* expression,
                       const char* value) {
    bool bracket_expression = !is_one_operand(expression);
    bool bracket_value = !is_one_operand(value);
    return append_to_line(run, line,
                          {joiner, bracket_expression ? "(" : "", expression, bracket_expression ? ")=" : "=",
                           bracket_value ? "(" : "", value, bracket_value ? "))" : ")"});
}

// " IF (e=v1) OR (e=v2) ... THEN ELSE GO TO 65529" into line; false, after the
// one report append_to_line makes, when it would pass 255 characters.
bool build_selection(run_state& run, char* line, const char* expression, const char* first,
                     char* rest) {
    line[0] = 0;
    if (!append_comparison(run, line, " IF (", expression, first)) return false;
    while (rest) {
        char* value = rest;
        rest = split_value(value);
        // An empty value (a trailing comma, blanks a continuation left) adds nothing.
        if (*skip_blanks(value) == 0) continue;
        if (!append_comparison(run, line, " OR (", expression, value)) return false;
    }
    return append_to_line(run, line, " THEN ELSE GO TO 65529");
}

void drop_innermost_case(run_state& run) {
    case_record* record = run.case_list;
    if (!record) return;
    run.case_list = record->link;
    free_text(record->expression);
    delete record;
}

}  // namespace

void case_opener(run_state& run, char* text, int length) {
    console_char('C');
    cut_last_word(text, length);
    char word[LINE_CAPACITY];
    char* selector = first_word(word, text);
    edit_text(word, EDIT_REMOVE_WHITE | EDIT_UPPER);
    if (prefix_equal(word, "CASE", 4) != 0) {
        console_source_text(selector);
        report_error(run, NOT_CASE);
    }
    selector = skip_blanks(selector);
    trim_trailing_blanks(selector);
    case_record* record = new (std::nothrow) case_record{run.case_list, save_text(selector)};
    if (record && !record->expression) {
        delete record;
        record = nullptr;
    }
    if (!record) {
        report_error(run, "Out of Memory");
        return;
    }
    run.case_list = record;
    push_block(run, run.output_position, run.source_line, BLOCK_CASE);
    if (run.switch_v) emit_fixed_line(run, " ' CASE ");
}

void selection_line(run_state& run, char* line, int length) {
    console_char('s');
    if (!run.case_list) {
        report_error(run, NO_CASE);
        return;
    }
    close_previous_selection(run);
    cut_last_word(line, length);
    char* rest = split_value(line);
    char* first = edit_text(line, EDIT_SKIP_LEADING | EDIT_TRIM_TRAILING);
    if (*first == 0) {
        report_error(run, NO_VALUE);
        return;
    }
    char built[LINE_CAPACITY];
    if (!build_selection(run, built, run.case_list->expression, first, rest)) {
        // The selection cannot be written as one BASIC line: it is kept as a
        // selection that never matches, so the rest of the block still works.
        std::strcpy(built, " GO TO 65529");
    }
    emit_line(run, built);
    push_block(run, placeholder_position(run), run.source_line, BLOCK_SELECTION);
}

void otherwise_statement(run_state& run) {
    console_char('o');
    close_previous_selection(run);
    force_line_number(run);
    if (run.switch_v) emit_fixed_line(run, "' OTHERWISE ");
}

void case_closer(run_state& run) {
    console_char('c');
    // A CASE whose last selection is still open has its implicit OTHERWISE.
    if (run.block_stack && run.block_stack->kind == BLOCK_SELECTION) otherwise_statement(run);
    for (;;) {
        block_entry top = pop_block(run);
        if (top.kind == BLOCK_SELECTION_END) {
            lead_to_next_line(run, top.position);
        } else if (top.kind == BLOCK_CASE) {
            break;
        } else if (top.kind == 0) {
            report_error(run, NO_CASE_AT_CEND);
            break;
        } else {
            report_error(run, OPEN_AT_CEND);
        }
    }
    force_line_number(run);
    if (run.switch_v) emit_fixed_line(run, " 'CEND");
    drop_innermost_case(run);
}

void free_case_list(run_state& run) {
    while (run.case_list) drop_innermost_case(run);
}
