#include "reader/statement_scanner.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "reader/byte_set.hpp"
#include "reader/expanded_writer.hpp"
#include "reader/keyword_tests.hpp"
#include "reader/line_progress.hpp"
#include "reader/line_record.hpp"
#include "reader/normaliser.hpp"
#include "run/errors.hpp"
#include "run/run_state.hpp"
#include "xref/references.hpp"

namespace {

constexpr int DATA_LENGTH = 4;

// The bytes that end or change a statement: quotes, the apostrophe, the colon,
// and the letters that may begin REM or DATA.
constexpr byte_set STATEMENT_BREAKS = make_byte_set("\"':RD");

bool at_most_blank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The position of the next double quote after p up to `to`, or 0.
int next_quote(int p, int to) {
    const char* from = state.line_buffer + p + 1;
    const void* quote = std::memchr(from, '"', static_cast<size_t>(std::max(to - p, 0)));
    return quote ? static_cast<int>(static_cast<const char*>(quote) - state.line_buffer) : 0;
}

void take_statement(int from, int to) {
    state.statement_position = from;
    state.statement_length = to - from + 1;
    std::memcpy(state.statement_text, state.line_buffer + from,
                static_cast<size_t>(state.statement_length));
}

// The rest of the line as read, trailing blanks and all, is one statement.
void hand_on_rest(int from) {
    state.statement_start = 0;
    take_statement(from, state.raw_length);
    hand_on(false);
}

// Whether a DATA statement at the start of the line takes the rest of it:
// after its first colon outside quotes nothing but colons, blanks or a remark.
// Those colons and control characters become blanks, so that no empty
// statement is left behind the DATA items.
bool data_takes_rest(int q) {
    char* b = state.line_buffer;
    const int e = state.content_end;
    while (q <= e && b[q] != ':') {
        if (b[q] == '"') {
            q = next_quote(q, e);
            if (q == 0) return true;
        }
        ++q;
    }
    for (++q; q <= e && b[q] != '\''; ++q) {
        if (b[q] != ':' && !at_most_blank(b[q])) return false;
        b[q] = ' ';
    }
    return true;
}

// The next line number after a colon, the one the next statement carries.
void number_next_statement() {
    set_line_digits(state.current_line_key + LINE_KEY_OFFSET);
    state.previous_line_key = state.current_line_key;
}

}  // namespace

void first_statement(int p) {
    char* b = state.line_buffer;
    for (;;) {
        while (p <= state.content_end && at_most_blank(b[p])) ++p;
        if (p > state.content_end) input_program_error(state, 2);
        state.statement_start = p;
        if (b[p] != ':') break;
        b[p] = ' ';  // leading colons are dropped
    }
    char c = b[p];
    if (c == '\'' || (c == 'R' && rem_test(p)) || (c == 'I' && if_test(p)) ||
        (c == 'D' && data_test(p) && data_takes_rest(p)))
        hand_on_rest(p);
}

void split_statements() {
    const char* b = state.line_buffer;
    const int e = state.content_end;
    int s = state.statement_start;
    int p = s;
    while (p <= e) {
        while (p <= e && !STATEMENT_BREAKS[static_cast<unsigned char>(b[p])]) ++p;
        if (p > e) break;
        char c = b[p];
        if (c == '"') {
            // A literal the normaliser did not reach (behind DATA or REM) may be
            // left open: it runs to the end of the line, as the interpreter reads it.
            int q = next_quote(p, e);
            p = q == 0 ? e + 1 : q + 1;
        } else if (c == '\'' || (c == 'R' && rem_test(p) && !continues_name(p))) {
            // A remark, wherever a keyword can stand, belongs to the statement
            // before it and runs to the end of the line: a colon in it is text.
            p = e + 1;
        } else if (c == 'D' && data_test(p) && !continues_name(p)) {
            // DATA items, a REM among them too, run to the colon that ends them.
            int end = data_statement_end(p + DATA_LENGTH);
            p = end == 0 || end > e ? e + 1 : end;
        } else if (c == ':') {
            if (p > s) {
                take_statement(s, p - 1);
                hand_on(true);
            }
            s = p + 1;
            while (s <= e && at_most_blank(b[s])) ++s;
            if (s > e) return;  // the line ends with that colon
            bool rest_of_line = (b[s] == 'I' && if_test(s)) || (b[s] == 'R' && rem_test(s));
            p = rest_of_line ? e + 1 : s;
        } else {
            ++p;
        }
    }
    take_statement(s, e);
    hand_on(false);
}

void hand_on(bool colon_ended) {
    if (state.run_mode != 1)
        collect_references(state, state.statement_text, state.statement_length, state.current_line_key);
    if (expanding()) {
        // Numbers past the last line number fit neither the key nor the interpreter.
        if (state.current_line_key + LINE_KEY_OFFSET > MAX_LINE_NUMBER) input_program_error(state, 1);
        number_statement();
        if (state.menu_option != 5 && state.listing_wanted) list_statement();
        write_statement();
        if (colon_ended) ++state.current_line_key;
    }
    show_progress();
    if (colon_ended) number_next_statement();
}
