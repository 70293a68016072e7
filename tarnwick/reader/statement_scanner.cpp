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
int next_quote(const run_state& run, int p, int to) {
    const char* from = run.line_buffer + p + 1;
    const void* quote = std::memchr(from, '"', static_cast<size_t>(std::max(to - p, 0)));
    return quote ? static_cast<int>(static_cast<const char*>(quote) - run.line_buffer) : 0;
}

// The statement from `from` to `to` is handed on where it stands in line_buffer.
void take_statement(run_state& run, int from, int to) {
    run.statement_position = from;
    run.statement_length = to - from + 1;
}

// The rest of the line as read, trailing blanks and all, is one statement.
void hand_on_rest(run_state& run, reference_tables& tables, int from) {
    run.statement_start = 0;
    take_statement(run, from, run.raw_length);
    hand_on(run, tables, false);
}

// Whether a DATA statement at the start of the line takes the rest of it:
// after its first colon outside quotes nothing but colons, blanks or a remark.
// Those colons and control characters become blanks, so that no empty
// statement is left behind the DATA items.
bool data_takes_rest(run_state& run, int q) {
    char* b = run.line_buffer;
    const int e = run.content_end;
    while (q <= e && b[q] != ':') {
        if (b[q] == '"') {
            q = next_quote(run, q, e);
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
void number_next_statement(run_state& run) {
    set_line_digits(run, run.current_line_key + LINE_KEY_OFFSET);
    run.previous_line_key = run.current_line_key;
}

}  // namespace

void first_statement(run_state& run, reference_tables& tables, int p) {
    char* b = run.line_buffer;
    for (;;) {
        while (p <= run.content_end && at_most_blank(b[p])) ++p;
        if (p > run.content_end) input_program_error(run, 2);
        run.statement_start = p;
        if (b[p] != ':') break;
        b[p] = ' ';  // leading colons are dropped
    }
    char c = b[p];
    if (c == '\'' || (c == 'R' && rem_test(run, p)) || (c == 'I' && if_test(run, p)) ||
        (c == 'D' && data_test(run, p) && data_takes_rest(run, p)))
        hand_on_rest(run, tables, p);
}

void split_statements(run_state& run, reference_tables& tables) {
    const char* b = run.line_buffer;
    const int e = run.content_end;
    int s = run.statement_start;
    int p = s;
    while (p <= e) {
        while (p <= e && !STATEMENT_BREAKS[static_cast<unsigned char>(b[p])]) ++p;
        if (p > e) break;
        char c = b[p];
        if (c == '"') {
            // A literal the normaliser did not reach (behind DATA or REM) may be
            // left open: it runs to the end of the line, as the interpreter reads it.
            int q = next_quote(run, p, e);
            p = q == 0 ? e + 1 : q + 1;
        } else if (c == '\'' || (c == 'R' && rem_test(run, p) && !continues_name(run, p))) {
            // A remark, wherever a keyword can stand, belongs to the statement
            // before it and runs to the end of the line: a colon in it is text.
            p = e + 1;
        } else if (c == 'D' && data_test(run, p) && !continues_name(run, p)) {
            // DATA items, a REM among them too, run to the colon that ends them.
            int end = data_statement_end(run, p + DATA_LENGTH);
            p = end == 0 || end > e ? e + 1 : end;
        } else if (c == ':') {
            if (p > s) {
                take_statement(run, s, p - 1);
                hand_on(run, tables, true);
            }
            s = p + 1;
            while (s <= e && at_most_blank(b[s])) ++s;
            if (s > e) return;  // the line ends with that colon
            bool rest_of_line =
                (b[s] == 'I' && if_test(run, s)) || (b[s] == 'R' && rem_test(run, s));
            p = rest_of_line ? e + 1 : s;
        } else {
            ++p;
        }
    }
    take_statement(run, s, e);
    hand_on(run, tables, false);
}

void hand_on(run_state& run, reference_tables& tables, bool colon_ended) {
    if (run.run_mode != 1)
        collect_references(run, tables, run.line_buffer + run.statement_position,
                           run.statement_length, run.current_line_key);
    if (expanding(run)) {
        // Numbers past the last line number fit neither the key nor the interpreter.
        if (run.current_line_key + LINE_KEY_OFFSET > MAX_LINE_NUMBER) input_program_error(run, 1);
        const int front = number_statement(run);
        if (run.menu_option != 5 && run.listing_wanted) list_statement(run, front);
        write_statement(run, front);
        if (colon_ended) ++run.current_line_key;
    }
    show_progress(run);
    if (colon_ended) number_next_statement(run);
}
