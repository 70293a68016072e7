// The statements of tokenized programs compared token by token: what the
// interpreter makes of an expanded program against the original.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "interpreter_tokens.hpp"


// The statements of each line of a tokenized program, as token bytes: split
// at the colons outside literals, remarks and DATA items, without blanks
// outside those, empty ones left out. A remark's stored ' form (REM then
// 0xD9) counts as REM, and trailing blanks of remarks and DATA are dropped:
// the spellings the reader writes by design.
using line_statements = std::vector<std::pair<unsigned, std::vector<std::string>>>;

// The bytes a token's operand takes, the second code of a two-byte keyword
// included.
inline size_t operand_bytes(unsigned char c) {
    return c >= 0xFD ? 1 : static_cast<size_t>(operand_size(c));
}

inline void end_statement(std::vector<std::string>& statements, std::string& statement) {
    while (!statement.empty() && statement.back() == ' ') statement.pop_back();
    if (statement.size() >= 2 && statement[0] == '\x8F' && statement[1] == '\xD9') statement.erase(1, 1);
    if (!statement.empty()) statements.push_back(statement);
    statement.clear();
}

inline line_statements statements_by_line(const std::string& file) {
    line_statements lines;
    size_t p = 1;
    while (p + 4 <= file.size() && (file[p] != 0 || file[p + 1] != 0)) {
        unsigned number = static_cast<unsigned char>(file[p + 2]) | static_cast<unsigned char>(file[p + 3]) << 8;
        std::vector<std::string> statements;
        std::string statement;
        bool literal = false, remark = false, data = false;
        size_t q = p + 4;
        for (; q < file.size() && file[q] != 0; ++q) {
            unsigned char c = static_cast<unsigned char>(file[q]);
            if (remark || (literal && c != '"')) {
                statement += char(c);
            } else if (c == '"') {
                literal = !literal;
                statement += char(c);
            } else if (c == ':') {
                end_statement(statements, statement);
                data = false;
            } else if (data) {
                statement += char(c);
            } else if (c != ' ') {
                size_t n = std::min(operand_bytes(c), file.size() - q - 1);
                statement += file.substr(q, n + 1);
                q += n;
                remark = c == 0x8F;
                data = c == 0x84;
            }
        }
        end_statement(statements, statement);
        lines.push_back({number, statements});
        p = q + 1;
    }
    return lines;
}

// The statements of the expanded lines gathered under the original line each
// belongs to: the last original line at or before its number.
inline std::vector<std::vector<std::string>> gathered(const line_statements& expanded,
                                               const line_statements& original) {
    std::vector<std::vector<std::string>> by_line(original.size());
    size_t o = 0;
    for (const auto& [number, statements] : expanded) {
        while (o + 1 < original.size() && original[o + 1].first <= number) ++o;
        for (const auto& s : statements) by_line[o].push_back(s);
    }
    return by_line;
}

inline std::string hex_of(const std::vector<std::string>& statements) {
    std::string text;
    for (const auto& s : statements) {
        for (unsigned char c : s) {
            char b[4];
            std::snprintf(b, sizeof b, "%02X ", c);
            text += b;
        }
        text += "| ";
    }
    return text;
}



// Where the expanded program's statements, gathered under the original lines,
// differ from the original's (at most three, each with both token texts).
inline std::vector<std::string> statement_mismatches(const std::string& original_file,
                                                     const std::string& expanded_file) {
    line_statements original = statements_by_line(original_file);
    auto expanded = gathered(statements_by_line(expanded_file), original);
    std::vector<std::string> mismatches;
    for (size_t l = 0; l < original.size() && mismatches.size() < 3; ++l)
        if (expanded[l] != original[l].second)
            mismatches.push_back("line " + std::to_string(original[l].first) + "\n original: " +
                                 hex_of(original[l].second) + "\n expanded: " + hex_of(expanded[l]));
    return mismatches;
}
