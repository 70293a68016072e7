/*
 * Edits and scans zero-terminated text in place. edit_text runs the passes its flags select, one
 * after another over the same bytes, and hands one quote tracker to those that respect quotes. The
 * scanners keep their own state for each call, know only the double quote and return indexes;
 * first_word builds on them to cut a word off the front. The editing passes only drop characters
 * or replace them one for one, so no text outgrows its buffer.
 */
#include "core/text.hpp"

#include <cstring>
#include <new>

namespace {

// The quote state of one edit_text call. Without protection everything is
// outside; with it either quote character opens a span that only the same
// character closes. The opening character counts as inside, the closing one not.
struct quote_tracker {
    bool protect;
    char open = 0;

    // The call itself moves the state, so it must come once per character and in order. That is
    // why the passes ask it before is_white or is_control: the other way round, && could skip it.
    bool inside(char c) {
        if (!protect) return false;
        if (open == 0) {
            if (c == '\'' || c == '"') open = c;
            return open != 0;
        }
        if (c == open) {
            open = 0;
            return false;
        }
        return true;
    }
};

unsigned char byte(char c) { return static_cast<unsigned char>(c); }

void remove_white(char* text, quote_tracker& q) {
    char* out = text;
    for (char* p = text; *p; ++p) {
        // These bytes go even from quoted spans. No quote character is above 127, so passing over
        // the tracker loses no state.
        if (byte(*p) > 127) continue;
        if (!q.inside(*p) && is_white(byte(*p))) continue;
        *out++ = *p;
    }
    *out = 0;
}

void trim_trailing_white(char* text) {
    size_t n = std::strlen(text);
    while (n > 0 && is_white(byte(text[n - 1]))) --n;
    text[n] = 0;
}

// A run of white characters leaves one blank, even if it was a single tab.
void collapse_white(char* text, quote_tracker& q) {
    char* out = text;
    bool in_run = false;
    for (char* p = text; *p; ++p) {
        if (!q.inside(*p) && is_white(byte(*p))) {
            if (!in_run) *out++ = ' ';
            in_run = true;
            continue;
        }
        *out++ = *p;
        in_run = false;
    }
    *out = 0;
}

// The tracker is copied for the loop: the stores into text could otherwise
// change it, and it would be read back from memory for every character.
void change_case(char* text, quote_tracker& q, char from, char to) {
    quote_tracker local = q;
    for (char* p = text; *p; ++p)
        if (!local.inside(*p) && *p >= from && *p <= from + 25) *p = static_cast<char>(*p - from + to);
    q = local;
}

void remove_control(char* text, quote_tracker& q) {
    char* out = text;
    for (char* p = text; *p; ++p) {
        if (!q.inside(*p) && is_control(byte(*p))) continue;
        *out++ = *p;
    }
    *out = 0;
}

}  // namespace

char* edit_text(char* text, int flags) {
    quote_tracker q{(flags & EDIT_PROTECT_QUOTES) != 0};
    if (flags & EDIT_REMOVE_WHITE) remove_white(text, q);
    // This moves the pointer, not the text: the caller must go on with the returned pointer, and
    // needs the original one to free the text.
    if (flags & EDIT_SKIP_LEADING)
        while (is_white(byte(*text))) ++text;
    if (flags & EDIT_TRIM_TRAILING) trim_trailing_white(text);
    if (flags & EDIT_COLLAPSE_WHITE) collapse_white(text, q);
    if (flags & EDIT_UPPER) change_case(text, q, 'a', 'A');
    if (flags & EDIT_LOWER) change_case(text, q, 'A', 'a');
    if (flags & EDIT_REMOVE_CONTROL) remove_control(text, q);
    return text;
}

namespace {

// Without a match the result is the text's length, not -1, so text + result can be read either
// way. Depth is updated before the test: in A(1,2),B a search for a comma gives 6, and a closing
// parenthesis can match where it brings the depth back to 0.
template <class Match>
int find_outside_if(const char* text, Match match) {
    bool quoted = false;
    int depth = 0;
    int i = 0;
    for (; text[i]; ++i) {
        if (text[i] == '"') quoted = !quoted;
        if (!quoted) {
            if (text[i] == '(') ++depth;
            if (text[i] == ')') --depth;
        }
        if (match(text[i]) && !quoted && depth == 0) return i;
    }
    return i;
}

bool is_blank_or_tab(char c) { return c == ' ' || c == '\t'; }

}  // namespace

int find_outside(const char* text, char c) {
    return find_outside_if(text, [c](char t) { return t == c; });
}

int find_blank_outside(const char* text) { return find_outside_if(text, is_blank_or_tab); }

// Scans back from from, which is included and must lie outside a string for the quote state to be
// right. Parentheses are not counted.
int find_last_outside(const char* text, char c, int from) {
    bool quoted = false;
    for (int i = from; i >= 0; --i) {
        if (text[i] == '"') quoted = !quoted;
        if (text[i] == c && !quoted) return i;
    }
    return -1;
}

// Expects the closing parenthesis at length - 1: for A(B(1)) the count goes 1, 2, 1, 0 and the
// result is 1. Any other unquoted last character leaves the count at 0 and returns its own index.
int match_open_paren(const char* text, int length) {
    bool quoted = false;
    int count = 0;
    for (int i = length - 1; i >= 0; --i) {
        if (text[i] == '"') quoted = !quoted;
        if (quoted) continue;
        if (text[i] == ')') ++count;
        if (text[i] == '(') --count;
        if (count == 0) return i;
    }
    return -1;
}

// Gives the separator before the last word, so the word starts at result + 1, also for -1. A colon
// in last place belongs to the word: A B: gives 1.
int last_word_start(const char* text, int length) {
    if (length < 0) length = static_cast<int>(std::strlen(text));
    bool quoted = false;
    for (int i = length - 1; i >= 0; --i) {
        if (text[i] == '"') quoted = !quoted;
        if (quoted) continue;
        if (is_blank_or_control(byte(text[i]))) return i;
        if (text[i] == ':' && i != length - 1) return i;
    }
    return -1;
}

// Cuts text itself by zeroing the blank after the word. The result points behind that blank, or at
// the terminator when nothing follows.
char* first_word(char* word, char* text) {
    char* start = skip_blanks(text);
    int end = find_blank_outside(start);
    char* rest = start + end;
    if (*rest) *rest++ = 0;
    std::strcpy(word, start);
    return rest;
}

char* skip_blanks(char* text) {
    while (is_blank_or_control(byte(*text))) ++text;
    return text;
}

void trim_trailing_blanks(char* text) {
    size_t n = std::strlen(text);
    while (n > 0 && is_blank_or_control(byte(text[n - 1]))) --n;
    text[n] = 0;
}

char* save_text(const char* text) {
    size_t n = std::strlen(text) + 1;
    char* copy = new (std::nothrow) char[n];
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

void free_text(char* text) { delete[] text; }

// A text that ends early counts as equal, so AB matches ABC for every n.
int prefix_equal(const char* a, const char* b, int n) {
    for (int i = 0; i < n && a[i] && b[i]; ++i) {
        if (byte(a[i]) < byte(b[i])) return -1;
        if (byte(a[i]) > byte(b[i])) return 1;
    }
    return 0;
}
