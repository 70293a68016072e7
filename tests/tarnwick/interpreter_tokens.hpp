// What the interpreter's own tokens say about a program, the oracle of the
// cross-reference and compress checks: the line-number operands (0x0E) it
// stores behind GOTO, THEN and the other jump keywords, the names it keeps as
// letters and the keyword tokens; and the same pairs read back from a printed
// report of tarnwick.
#pragma once

#include <set>
#include <string>
#include <utility>

#include "platform/clock.hpp"
#include "reader/token_tables.hpp"
#include "tarnwick_harness.hpp"
#include "xref/reserved_words.hpp"

using pair_set = std::set<std::pair<std::string, long>>;

// The (entry, referencing line) pairs of a printed report: an entry's line
// number or name, then rows of line numbers from column 20 on.
inline pair_set report_pairs(const std::string& printed) {
    pair_set pairs;
    std::string entry;
    size_t start = 0;
    int heading_lines = 0;
    while (start < printed.size()) {
        size_t end = printed.find("\r\n", start);
        if (end == std::string::npos) end = printed.size();
        std::string line = printed.substr(start, end - start);
        start = end + 2;
        if (line == "\r\x0c") {
            heading_lines = 6;
            continue;
        }
        if (heading_lines > 0) {
            --heading_lines;
            continue;
        }
        if (line.empty() || line[0] < ' ') continue;
        if (line.rfind("NOTE:", 0) == 0) break;
        size_t refs_from = 0;
        if (line.size() < 20 || line.compare(0, 19, std::string(19, ' ')) != 0) {
            size_t name_end = line.find(' ', 1);
            entry = line[0] == ' ' ? line.substr(1, name_end - 1) : line;
            if (line[0] != ' ') continue;  // a name stands on a line of its own
            refs_from = 19;
        }
        long number = -1;
        for (size_t p = refs_from; p <= line.size(); ++p) {
            if (p < line.size() && line[p] >= '0' && line[p] <= '9') {
                number = (number < 0 ? 0 : number * 10) + (line[p] - '0');
            } else if (number >= 0) {
                pairs.insert({entry, number});
                number = -1;
            }
        }
    }
    return pairs;
}

// What the tokenized twin says: line-number operands, names and keyword tokens.
struct tokenized_program {
    pair_set line_numbers;
    pair_set names;
    pair_set words;
};

inline std::string keyword_word(int prefix, int code) {
    std::string name = token_name(prefix, code);
    while (!name.empty() && (name.back() == '$' || name.back() == '(')) name.pop_back();
    return name;
}

inline bool listed_word(const reserved_word_table& table, const std::string& word) {
    word_match m = classify_word(table, word);
    return m.found && table.rows[m.row].word_class != 0;
}

inline bool name_character(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.';
}

// Operand sizes of the number tokens after their code.
inline int operand_size(unsigned char c) {
    switch (c) {
        case 0x0B: case 0x0C: case 0x0D: case 0x0E: case 0x1C: return 2;
        case 0x0F: return 1;
        case 0x1D: return 4;
        case 0x1F: return 8;
        default: return 0;
    }
}

inline tokenized_program parse_tokenized(const std::string& bytes) {
    reserved_word_table table;
    load_reserved_words(table);
    tokenized_program program;
    auto at = [&](size_t p) { return static_cast<unsigned char>(p < bytes.size() ? bytes[p] : 0); };
    size_t p = 1;
    while (p + 4 <= bytes.size() && (at(p) | at(p + 1)) != 0) {
        long line = at(p + 2) | at(p + 3) << 8;
        p += 4;
        bool in_data = false;
        bool after_number = false;  // the byte before was the end of a number
        bool in_if = false;
        while (p < bytes.size() && at(p) != 0) {
            unsigned char c = at(p);
            bool number_before = after_number;
            after_number = false;
            if (c == '"') {
                p = bytes.find('"', p + 1);
                p = p == std::string::npos ? bytes.size() : p + 1;
                continue;
            }
            if (c == 0x8F) {  // REM, and ' stored as :REM'
                // An apostrophe counts as REM only where a statement starts;
                // an IF statement runs to the end of the line.
                if (!in_if || at(p + 1) != 0xD9) program.words.insert({"REM", line});
                while (at(p) != 0) ++p;
                break;
            }
            if (in_data) {
                if (c == ':') in_data = false;
                ++p;
                continue;
            }
            if (c == 0x0E) {
                program.line_numbers.insert({std::to_string(at(p + 1) | at(p + 2) << 8), line});
                p += 3;
            } else if (operand_size(c) > 0 || (c >= 0x11 && c <= 0x1B)) {
                p += 1 + static_cast<size_t>(operand_size(c));
                after_number = true;
            } else if (std::string(token_name(0, c)) == "FN" && at(p + 1) >= 'A' && at(p + 1) <= 'Z') {
                // FN is no reserved word: FNA is the name of a user function.
                size_t q = p + 1;
                while (name_character(at(q))) ++q;
                program.names.insert({"FN" + bytes.substr(p + 1, q - p - 1), line});
                p = q;
            } else if (c >= 0xFD) {
                std::string word = keyword_word(c, at(p + 1));
                if (listed_word(table, word)) program.words.insert({word, line});
                p += 2;
            } else if (c >= 0x80) {
                std::string word = keyword_word(0, c);
                if (listed_word(table, word)) program.words.insert({word, line});
                in_data = c == 0x84;
                in_if = in_if || word == "IF";
                ++p;
            } else if (c >= 'A' && c <= 'Z') {
                size_t q = p;
                while (name_character(at(q))) ++q;
                // Written right behind a number (1TO3) it is part of the number's word.
                if (!number_before) program.names.insert({bytes.substr(p, q - p), line});
                p = q;
            } else {
                ++p;
            }
        }
        ++p;
    }
    return program;
}

// The lines of a program (given by their numbers) that line-number operands name.
inline std::set<long> lines_jumped_to(const pair_set& line_numbers, const std::set<long>& lines) {
    std::set<long> named;
    for (const auto& operand : line_numbers) {
        long target = std::stol(operand.first);
        if (lines.count(target)) named.insert(target);
    }
    return named;
}

// The interpreter's own tokenized save of a text program ("" when it wrote none).
inline std::string tokenized_by_interpreter(const std::string& program) {
    temp_dir dir;
    write_file(dir.file("TEXT.BAS"), program);
    run_program(pcbasic_program(), {"--convert=B", "TEXT.BAS", "TOKENS.BAS"}, "", dir.path);
    return read_file(dir.file("TOKENS.BAS"));
}

// What option 2, 3 or 4 prints for the program, run in-process on a fixed clock.
inline std::string report_of(const std::string& program, int option) {
    temp_dir dir;
    write_file(dir.file("PROG.BAS"), program);
    clock_fix(2024, 1, 2, 3, 4, 5);
    in_process_run r = run_shell(std::string{' ', static_cast<char>('0' + option)} + "PROG\r\r\r\r", dir.path);
    clock_follow_host();
    EXPECT_EQ(r.status, 0);
    return read_file(dir.file("LPT1.PRN"));
}
