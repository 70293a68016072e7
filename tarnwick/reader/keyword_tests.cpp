#include "reader/keyword_tests.hpp"

#include <algorithm>
#include <string_view>

#include "reader/line_record.hpp"
#include "run/format_check.hpp"
#include "run/run_state.hpp"

namespace {

struct keyword {
    std::string_view text;
    bool folded;             // folded on a text program
    bool counts_at_line_end; // the keyword alone at the end of the line
};

const keyword IF_KEYWORD = {"IF", false, false};
const keyword REM_KEYWORD = {"REM", true, true};
const keyword DATA_KEYWORD = {"DATA", true, true};

bool keyword_test(const run_state& run, const keyword& k, int x) {
    const int n = static_cast<int>(k.text.size());
    // The candidate: the keyword's length and one more, cut at the end of the line.
    const int usable = std::min(n + 1, run.raw_length - x + 1);
    const bool fold = k.folded && run.format_byte <= FORMAT_TEXT_LIMIT;
    auto at = [&](int i) {
        unsigned char c = static_cast<unsigned char>(run.line_buffer[x + i]);
        return fold ? c & 0x5F : c;
    };
    if (usable < n) return false;
    for (int i = 0; i < n; ++i)
        if (at(i) != static_cast<unsigned char>(k.text[i])) return false;
    if (usable == n) return k.counts_at_line_end;
    int c = at(n);
    if (c == ' ') return true;
    if (c == '.') return false;
    bool digit = c >= '0' && c <= '9';
    bool letter = c >= 'A' && c <= 'Z';
    return !digit && !letter;
}

}  // namespace

bool continues_name(const run_state& run, int p) {
    const char* b = run.line_buffer;
    int q = p - 1;
    while (q >= 1 && b[q] >= '0' && b[q] <= '9') --q;
    if (q < 1) return false;
    char c = b[q];
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.';
}

bool full_if_test(const run_state& run, int position) {
    return keyword_test(run, IF_KEYWORD, position);
}
bool full_rem_test(const run_state& run, int position) {
    return keyword_test(run, REM_KEYWORD, position);
}
bool full_data_test(const run_state& run, int position) {
    return keyword_test(run, DATA_KEYWORD, position);
}
