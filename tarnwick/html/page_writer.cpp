#include "html/page_writer.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>
#include <vector>

#include "html/page_model.hpp"
#include "html/page_style.hpp"
#include "html/structure.hpp"
#include "platform/cp437.hpp"
#include "platform/files.hpp"
#include "reader/line_record.hpp"
#include "run/errors.hpp"
#include "run/run_state.hpp"
#include "run/work_files.hpp"
#include "xref/reference_table.hpp"

namespace {

constexpr size_t WRITE_BLOCK = 1 << 20;
// Rows and index entries go in blocks that the browser lays out only when they
// come into view (content-visibility), so that a page of 65,000 lines opens at
// once.
constexpr size_t BLOCK_ROWS = 100;

// The page goes to the output work file in pieces as it is composed, so that
// a large page is never held whole.
void write_out(run_state& run, std::string& out) {
    for (size_t at = 0; at < out.size();) {
        std::string_view piece = std::string_view(out).substr(at);
        if (int error = file_write_text(OUTPUT_FILE, piece)) {
            write_failure(run, error, "PAGE");
            continue;
        }
        at += piece.size();
    }
    out.clear();
}

// Opens the next block before the item at index i (none before the first),
// writing out what the page holds by then when it is a piece's worth.
void start_block(run_state& run, std::string& out, size_t i) {
    if (i == 0 || i % BLOCK_ROWS != 0) return;
    out += "</div>\n<div class=\"c\">\n";
    if (out.size() >= WRITE_BLOCK) write_out(run, out);
}

// Who names a line: the keyword and the line that holds it.
struct caller {
    long target;
    std::string_view keyword;
    long from;
};

// What the writer works from besides the page: the callers of every line
// number the program names, by target.
struct page_layout {
    std::vector<caller> callers;
    std::vector<long> missing;  // named, no such line, ascending
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

void add_number(std::string& out, long n) {
    char digits[24];
    out.append(digits, static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, n).ptr - digits));
}

// A byte of the program as the PC shows it: a tab stays a tab, markup is escaped.
void add_byte(std::string& out, unsigned char c) {
    switch (c) {
        case '<':
            out += "&lt;";
            return;
        case '>':
            out += "&gt;";
            return;
        case '&':
            out += "&amp;";
            return;
        case '\t':
            out += '\t';
            return;
        default:
            if (c >= ' ' && c < 127) out += static_cast<char>(c);
            else out += cp437_glyph(c);
    }
}

void add_text(std::string& out, std::string_view text) {
    for (char c : text) add_byte(out, static_cast<unsigned char>(c));
}

// The place a line number leads to: its row, or its entry among the missing.
void add_target(std::string& out, const program_page& page, long n) {
    out += page_has_line(page, n) ? "#L" : "#M";
    add_number(out, n);
}

void add_line_link(std::string& out, const program_page& page, long n) {
    out += "<a href=\"";
    add_target(out, page, n);
    out += "\">";
    add_number(out, n);
    out += "</a>";
}

page_layout lay_out_page(const program_page& page) {
    page_layout layout;
    for (const page_line& line : page.lines)
        for (uint32_t j = line.first_jump; j < line.first_jump + line.jump_count; ++j)
            layout.callers.push_back({page.jumps[j].number, page.jumps[j].keyword, line.number});
    std::sort(layout.callers.begin(), layout.callers.end(), [](const caller& a, const caller& b) {
        if (a.target != b.target) return a.target < b.target;
        if (a.keyword != b.keyword) return a.keyword < b.keyword;
        return a.from < b.from;
    });
    auto same = [](const caller& a, const caller& b) {
        return a.target == b.target && a.keyword == b.keyword && a.from == b.from;
    };
    layout.callers.erase(std::unique(layout.callers.begin(), layout.callers.end(), same), layout.callers.end());
    for (const caller& c : layout.callers)
        if (!page_has_line(page, c.target) && (layout.missing.empty() || layout.missing.back() != c.target))
            layout.missing.push_back(c.target);
    return layout;
}

// "GOSUB from 120, 480; GOTO from 2200" for the callers [from, to).
void add_callers(std::string& out, const program_page& page, const page_layout& layout, size_t from,
                 size_t to) {
    for (size_t i = from; i < to; ++i) {
        const caller& c = layout.callers[i];
        bool new_keyword = i == from || layout.callers[i - 1].keyword != c.keyword;
        if (new_keyword) {
            if (i != from) out += "; ";
            out += c.keyword;
            out += " from ";
        } else {
            out += ", ";
        }
        add_line_link(out, page, c.from);
    }
}

// Where the callers of target begin, from a position at or before them.
size_t callers_of(const page_layout& layout, long target, size_t& at) {
    while (at < layout.callers.size() && layout.callers[at].target < target) ++at;
    size_t end = at;
    while (end < layout.callers.size() && layout.callers[end].target == target) ++end;
    return end;
}

// ON ERROR GOTO 0 names no line, and is not reported as a missing one.
bool only_trapping_off(const program_page& page, long target) {
    for (const page_jump& j : page.jumps)
        if (j.number == target && !j.trapping_off) return false;
    return true;
}

void add_missing(std::string& out, const program_page& page, const page_layout& layout) {
    if (layout.missing.empty()) return;
    std::vector<long> missing, trapping_off;
    for (long n : layout.missing) (n == 0 && only_trapping_off(page, n) ? trapping_off : missing).push_back(n);
    out += "<section id=\"missing\"";
    if (!missing.empty()) out += " class=\"alert\"";
    out += "><h2>";
    add_number(out, static_cast<long>(missing.size()));
    out += missing.size() == 1 ? " line number names" : " line numbers name";
    out += " no line</h2>\n<ul>\n";
    size_t at = 0;
    for (long n : layout.missing) {
        out += "<li id=\"M";
        add_number(out, n);
        out += "\"><b>";
        add_number(out, n);
        out += "</b> ";
        size_t end = callers_of(layout, n, at);
        add_callers(out, page, layout, at, end);
        if (n == 0 && !trapping_off.empty()) out += " (ON ERROR GOTO 0 turns error trapping off)";
        out += "</li>\n";
        at = end;
    }
    out += "</ul></section>\n";
}

// One program line's text with its line numbers as links and its keywords,
// literals, remarks and numbers marked.
struct line_painter {
    std::string& out;
    const page_layout& layout;
    const program_page& page;
    const reserved_word_table& reserved;
    std::string_view text;
    const page_jump* jumps;
    uint32_t jump_count;
    uint32_t next_jump = 0;

    void span(const char* style, size_t from, size_t to) {
        out += "<span class=\"";
        out += style;
        out += "\">";
        add_text(out, text.substr(from, to - from));
        out += "</span>";
    }

    void jump(const page_jump& j) {
        bool missing = !page_has_line(page, j.number) && !j.trapping_off;
        out += missing ? "<a class=\"j x\" href=\"" : "<a class=\"j\" href=\"";
        add_target(out, page, j.number);
        out += "\">";
        add_text(out, text.substr(j.position, j.length));
        out += "</a>";
    }

    // The next stop from p: the next line number of the line, or its end.
    size_t next_stop() const { return next_jump < jump_count ? jumps[next_jump].position : text.size(); }

    size_t word(size_t p) {
        size_t e = p;
        std::string name;
        while (e < text.size() && (is_letter(text[e]) || is_digit(text[e]) || text[e] == '.') && e < next_stop())
            name += upper(text[e++]);
        if (name == "REM") {
            span("m", p, text.size());
            return text.size();
        }
        if (classify_word(reserved, name).found) span("k", p, e);
        else add_text(out, text.substr(p, e - p));
        return e;
    }

    size_t number(size_t p) {
        size_t e = p;
        if (text[e] == '&') {
            ++e;
            while (e < text.size() && e < next_stop() && (is_digit(text[e]) || is_letter(text[e]))) ++e;
        } else {
            while (e < text.size() && e < next_stop() && (is_digit(text[e]) || text[e] == '.')) ++e;
        }
        span("d", p, e);
        return e;
    }

    void paint(size_t p) {
        while (p < text.size()) {
            if (next_jump < jump_count && p >= jumps[next_jump].position) {
                if (p == jumps[next_jump].position) {
                    jump(jumps[next_jump]);
                    p += jumps[next_jump].length;
                }
                ++next_jump;
                continue;
            }
            char c = text[p];
            if (c == '"') {
                size_t close = text.find('"', p + 1);
                size_t e = close == std::string_view::npos ? text.size() : close + 1;
                span("s", p, e);
                p = e;
            } else if (c == '\'') {
                span("m", p, text.size());
                p = text.size();
            } else if (is_letter(c)) {
                p = word(p);
            } else if (is_digit(c) || (c == '&' && p + 1 < text.size() && is_letter(text[p + 1]))) {
                p = number(p);
            } else {
                add_byte(out, static_cast<unsigned char>(c));
                ++p;
            }
        }
    }
};

void add_row(std::string& out, const program_page& page, const reserved_word_table& reserved,
             const page_layout& layout, size_t row, size_t& callers_at) {
    const page_line& line = page.lines[row];
    std::string_view text(page.text.data() + line.text_start, line.text_length);
    const bool first = page.row_of[static_cast<size_t>(line.number)] == static_cast<int32_t>(row);
    out += "<div class=\"r\" id=\"L";
    add_number(out, line.number);
    // A line numbered like one before it keeps its place, under a name of its own.
    if (!first) {
        out += '_';
        add_number(out, static_cast<long>(row));
    }
    out += "\"><a class=\"n\" href=\"#L";
    add_number(out, line.number);
    size_t p = 0;
    if (line.numbered) {
        while (static_cast<unsigned char>(text[p]) <= ' ') ++p;
        size_t digits = p;
        while (p < text.size() && is_digit(text[p])) ++p;
        out += "\">";
        add_text(out, text.substr(digits, p - digits));
    } else {
        out += "\" title=\"the reader numbers this line\">(";
        add_number(out, line.number);
        out += ')';
    }
    out += "</a>";
    line_painter{out, layout, page, reserved, text, page.jumps.data() + line.first_jump, line.jump_count}.paint(p);
    if (first) {
        size_t end = callers_of(layout, line.number, callers_at);
        if (end > callers_at) {
            out += "<span class=\"from\">";
            add_callers(out, page, layout, callers_at, end);
            out += "</span>";
        }
        callers_at = end;
    }
    out += "</div>\n";
}

void add_program(run_state& run, std::string& out, const program_page& page,
                 const reserved_word_table& reserved, const page_layout& layout) {
    out += "<section id=\"program\"><h2>The program</h2>\n<div class=\"prog\"><div class=\"c\">\n";
    size_t callers_at = 0;
    // The callers come in ascending order of target: rows in another order
    // (a text program's lines need not ascend) look theirs up afresh.
    long last = -1;
    for (size_t row = 0; row < page.lines.size(); ++row) {
        if (page.lines[row].number < last) callers_at = 0;
        last = page.lines[row].number;
        start_block(run, out, row);
        add_row(out, page, reserved, layout, row, callers_at);
    }
    out += "</div></div></section>\n";
}

// An index as its report has it: each entry with the lines that refer to it.
void add_index(run_state& run, std::string& out, const program_page& page, const page_index& index,
               const char* id, const char* title, bool by_number) {
    out += "<section id=\"";
    out += id;
    out += "\"><details open><summary><h2>";
    out += title;
    out += " (";
    add_number(out, static_cast<long>(index.entries.size()));
    out += ")</h2></summary>\n<div class=\"ix\"><div class=\"c\">\n";
    for (size_t i = 0; i < index.entries.size(); ++i) {
        const page_entry& e = index.entries[i];
        start_block(run, out, i);
        out += "<p><b>";
        if (by_number) add_line_link(out, page, e.number);
        else add_text(out, e.name);
        out += "</b>";
        for (uint32_t k = e.first_line; k < e.first_line + e.line_count; ++k) {
            out += ' ';
            add_line_link(out, page, index.lines[k]);
        }
        out += "</p>\n";
    }
    out += "</div></div></details></section>\n";
}

void add_heading(std::string& out, const program_page& page, const page_layout& layout) {
    out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<meta name=\"color-scheme\" content=\"light dark\">\n<title>";
    add_text(out, page.program_name);
    out += "</title>\n<style>\n";
    out += PAGE_STYLE;
    out += "</style>\n</head>\n<body>\n<header><h1>";
    add_text(out, page.program_name);
    out += "</h1>\n<p>";
    add_number(out, static_cast<long>(page.lines.size()));
    out += page.lines.size() == 1 ? " line, " : " lines, ";
    add_number(out, static_cast<long>(page.jumps.size()));
    out += page.jumps.size() == 1 ? " line number named, " : " line numbers named, ";
    add_number(out, static_cast<long>(page.line_numbers.entries.size()));
    out += " lines named.</p>\n<nav><a href=\"#structure\">structure</a> <a href=\"#program\">program</a> "
           "<a href=\"#lines\">line numbers</a> <a href=\"#names\">data names</a> "
           "<a href=\"#words\">reserved words</a></nav></header>\n";
    add_missing(out, page, layout);
}

}  // namespace

void write_page(run_state& run, const program_page& page, const reserved_word_table& reserved) {
    page_layout layout = lay_out_page(page);
    run.output_file_name = PAGE_FILE;
    run.activity_text = "WRITING PAGE";
    create_temp_file(run);
    std::string out;
    out.reserve(2 * WRITE_BLOCK);
    add_heading(out, page, layout);
    add_structure(out, page);
    add_program(run, out, page, reserved, layout);
    add_index(run, out, page, page.line_numbers, "lines", "Line numbers", true);
    add_index(run, out, page, page.names, "names", "Data names", false);
    add_index(run, out, page, page.words, "words", "Reserved words", false);
    out += "</body>\n</html>\n";
    write_out(run, out);
    file_close(OUTPUT_FILE);
}
