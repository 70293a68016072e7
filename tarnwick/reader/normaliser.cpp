#include "reader/normaliser.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "reader/byte_set.hpp"
#include "reader/keyword_tests.hpp"
#include "reader/line_record.hpp"
#include "run/errors.hpp"

namespace {

// A blank after one of these, or before one of the second set, is dropped when
// blanks are squeezed. "(" counts before the blank, ")" after it.
constexpr byte_set DROP_AFTER = make_byte_set("=:,(<>*/\\;^");
constexpr byte_set DROP_BEFORE = make_byte_set("=:,)<>*/\\^;");

bool one_of(const byte_set& set, char c) { return set[static_cast<unsigned char>(c)]; }

// The position of the next double quote after p, or 0.
int closing_quote(const run_state& run, int p) {
    const char* from = run.line_buffer + p + 1;
    const void* quote =
        std::memchr(from, '"', static_cast<size_t>(std::max(run.raw_length - p, 0)));
    return quote ? static_cast<int>(static_cast<const char*>(quote) - run.line_buffer) : 0;
}

// Whether the line spells `word` at position p, in either case.
bool spells_at(const run_state& run, int p, std::string_view word) {
    if (p + static_cast<int>(word.size()) - 1 > run.raw_length) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        char c = run.line_buffer[p + static_cast<int>(i)];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
        if (c != word[i]) return false;
    }
    return true;
}

// Whether blanks from p to k - 1 stand between GO and TO or SUB, where the
// interpreter counts them: GO, two blanks or more and TO is GOTO whatever
// follows (GO  TOTAL is GOTO TAL), with one blank only when no name character
// follows TO; GO SUB with one blank is GOSUB, with more it is two names.
bool blanks_after_go(const run_state& run, int p, int k) {
    return p >= 3 && spells_at(run, p - 2, "GO") &&
           (spells_at(run, k, "TO") || spells_at(run, k, "SUB"));
}

// Whether the tab at p stands among the blanks right after GO: the
// interpreter joins GO and TO (or SUB) across blanks only, and a tab there
// keeps them two names, which a blank in its place would not.
bool follows_go(const run_state& run, int p) {
    int q = p - 1;
    while (q >= 1 && (run.line_buffer[q] == ' ' || run.line_buffer[q] == '\t')) --q;
    return q >= 2 && spells_at(run, q - 1, "GO");
}

// Squeezes the blanks from position p (a blank, beyond position 1). Returns
// the position to go on with, or 0 when only blanks are left: normalising
// stops there and trim_line() cuts them.
int squeeze_blanks(run_state& run, int p) {
    char* b = run.line_buffer;
    if (p >= run.raw_length) return 0;
    int k = p + 1;
    while (k <= run.raw_length && b[k] == ' ') ++k;
    if (k > run.raw_length) return 0;
    int kept = p;
    if (one_of(DROP_AFTER, b[p - 1]) || one_of(DROP_BEFORE, b[k])) kept = p - 1;
    // Two blanks keep what the interpreter reads there; one might change it.
    if (k - p >= 2 && blanks_after_go(run, p, k)) kept = p + 1;
    if (k == kept + 1) return k;  // a single blank that stays
    int rest = run.raw_length - k + 1;
    std::memmove(b + kept + 1, b + k, static_cast<size_t>(rest));
    run.raw_length = kept + rest;
    return kept + 1;
}

// Upper-cases the letters of a keyword found at p, so that the statement
// scanner sees it as the keyword; what follows it keeps its case.
void upper_case_keyword(run_state& run, int p, int length) {
    char* b = run.line_buffer;
    for (int q = p; q < p + length && q <= run.raw_length; ++q)
        if (b[q] >= 'a' && b[q] <= 'z') b[q] = static_cast<char>(b[q] - ('a' - 'A'));
}

// The bytes the walk leaves as they are: printable up to 'z' except quotes,
// the apostrophe, the colon, the blank, lower-case letters and the R and D
// that may begin REM or DATA.
// Where blanks are not squeezed, the blank too.
constexpr byte_set left_as_they_are(bool squeeze) {
    byte_set set = make_byte_set(squeeze ? "\"': RD" : "\"':RD", true);
    for (int c = 0; c < 256; ++c)
        if (c < ' ' || c > 'z' || (c >= 'a' && c <= 'z')) set[static_cast<size_t>(c)] = false;
    return set;
}
constexpr byte_set LEFT_AS_THEY_ARE = left_as_they_are(true);
constexpr byte_set LEFT_AS_THEY_ARE_UNSQUEEZED = left_as_they_are(false);

constexpr int REM_LENGTH = 3;
constexpr int DATA_LENGTH = 4;

}  // namespace

int data_statement_end(const run_state& run, int p) {
    for (int q = p; q <= run.raw_length; ++q) {
        if (run.line_buffer[q] == ':') return q;
        if (run.line_buffer[q] == '"') {
            q = closing_quote(run, q);
            if (q == 0) return 0;
        }
    }
    return 0;
}

void normalise_line(run_state& run) {
    char* b = run.line_buffer;
    const bool squeeze = expanding(run);
    const byte_set& left_alone = squeeze ? LEFT_AS_THEY_ARE : LEFT_AS_THEY_ARE_UNSQUEEZED;
    int p = 1;
    while (p <= run.raw_length) {
        for (const int end = run.raw_length;
             p <= end && left_alone[static_cast<unsigned char>(b[p])];)
            ++p;
        if (p > run.raw_length) break;
        unsigned char c = static_cast<unsigned char>(b[p]);
        // Blanks first: they stop the walk most often.
        if (c == ' ' && squeeze && p > 1) {
            p = squeeze_blanks(run, p);
            if (p == 0) break;
            continue;
        }
        if (c == '"') {
            int q = closing_quote(run, p);
            if (q != 0) {
                p = q + 1;
                continue;
            }
            if (run.raw_length > QUOTE_CLOSE_LIMIT) input_program_error(run, 4);
            b[++run.raw_length] = '"';
            break;
        }
        if (c == '\'') break;
        if (c == ':') {
            if (p > 1 && b[p - 1] == ':') b[p] = ' ';
        } else if (c < ' ' || c > 'z') {
            if (!(c == '\t' && follows_go(run, p))) b[p] = ' ';
        } else {
            // Keywords are case-blind: a lower-case REM or DATA stops the
            // walk as the upper-case word does.
            char letter = static_cast<char>(c >= 'a' ? c - ('a' - 'A') : c);
            b[p] = letter;
            if (letter == 'R' && rem_test(run, p) && !continues_name(run, p)) {
                upper_case_keyword(run, p, REM_LENGTH);
                break;
            }
            if (letter == 'D' && data_test(run, p) && !continues_name(run, p)) {
                // DATA items keep their case and blanks; the line is normalised
                // again after the colon that ends the statement.
                upper_case_keyword(run, p, DATA_LENGTH);
                p = data_statement_end(run, p + DATA_LENGTH);
                if (p == 0) break;
                continue;
            }
        }
        ++p;
    }
    run.content_end = run.raw_length;
}

void trim_line(run_state& run) {
    int e = run.content_end;
    while (e >= 1 && run.line_buffer[e] == ' ') --e;
    if (e == 0) input_program_error(run, 3);
    run.content_end = e;
}
