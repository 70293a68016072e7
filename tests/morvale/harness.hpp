// In-process runs of morvale: drive C: on a temporary directory, the console
// in memory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/driver.hpp"
#include "core/run_state.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "process.hpp"

struct translation {
    int exit_code;
    std::string console;
};

// Whether the output files in dir hold a jump left at the placeholder that no
// diagnostic on the console accounts for: a translation must never leave one.
inline bool placeholder_left_silently(const temp_dir& dir, const std::string& console) {
    if (console.find(" in line ") != std::string::npos) return false;
    for (const auto& e : std::filesystem::directory_iterator(dir.path)) {
        std::string name = e.path().filename().string();
        if (name.size() > 4 && name.substr(name.size() - 4) == ".BAS" &&
            read_file(e.path().string()).find("65529") != std::string::npos)
            return true;
    }
    return false;
}

// The names of the files in dir.
inline std::set<std::string> files_in(const temp_dir& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path))
        names.insert(e.path().filename().string());
    return names;
}

// The hidden files a run left in dir: an output or map it never delivered.
inline std::vector<std::string> temporaries_left(const temp_dir& dir) {
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.path))
        if (e.path().filename().string()[0] == '.') left.push_back(e.path().filename().string());
    return left;
}

// Every in-process translation of the tests also checks those invariants, and
// that its exit code says whether it reported anything.
inline translation translate_in(const temp_dir& dir, const std::string& argument,
                                const std::string& keys = "",
                                const std::function<void(run_state&)>& adjust = {}) {
    host_reset_drives(dir.path);
    translation t{0, ""};
    console_use_memory(&t.console, keys);
    auto run = std::make_unique<run_state>();
    if (adjust) adjust(*run);
    t.exit_code = translate_program(*run, argument.c_str());
    console_use_host();
    EXPECT_EQ(temporaries_left(dir), std::vector<std::string>{}) << argument;
    // A run that could not go on (status 2) left its output unfinished.
    if (t.exit_code != 2) {
        EXPECT_FALSE(placeholder_left_silently(dir, t.console)) << "a 65529 without a diagnostic";
        EXPECT_EQ(t.exit_code, run->diagnostics_reported > 0 ? 1 : 0)
            << "the exit code does not tell whether a diagnostic was reported";
    }
    return t;
}

// A translation of source, written as PROG.SBL in a fresh directory: its exit
// code and console, and the PROG.BAS and PROG.XMP it left (empty where none).
struct prog_run {
    int exit_code;
    std::string console, output, map;
};

inline prog_run translate_source(const std::string& source, const std::string& argument,
                                 const std::string& keys = "",
                                 const std::function<void(run_state&)>& adjust = {}) {
    temp_dir dir;
    write_file(dir.file("PROG.SBL"), source);
    translation t = translate_in(dir, argument, keys, adjust);
    return {t.exit_code, t.console, read_file(dir.file("PROG.BAS")),
            read_file(dir.file("PROG.XMP"))};
}

// The bytes the output writer gives a numbered line.
inline std::string numbered(unsigned number, const std::string& text) {
    char field[8];
    std::snprintf(field, sizeof field, "%5u ", number);
    return field + text + "\r\n";
}

// A line written under /N without its number: six blanks in its place.
inline std::string unnumbered(const std::string& text) {
    return "      " + text + "\r\n";
}

inline std::string header_lines() {
    return numbered(5, "DEFINT I-N") +
           numbered(10, "FALSE%=0: FALSE!=FALSE%: TRUE%=NOT FALSE%: TRUE!=TRUE%");
}

// A map file: the diagnostics, then the procedure table (its header and lines).
inline std::string map_file(const std::string& diagnostics, const std::string& table = "") {
    return diagnostics + "DECLARE  FIRST    LAST  TY NAME\r\n" + table + "\x1a";
}

// The header lines, the body lines numbered from 15 on, the END line and the Ctrl-Z.
inline std::string program(const std::vector<std::string>& body) {
    std::string bytes = header_lines();
    unsigned number = 15;
    for (const std::string& line : body) {
        bytes += numbered(number, line);
        number += 5;
    }
    return bytes + numbered(number, "END") + "\x1a";
}

// Source lines joined with CR LF, as a DOS editor writes them.
inline std::string crlf_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// The interpreter loads numbered lines only. A line that /N leaves without its
// number gets one above the line before it, as a renumbering editor would
// give it: every line a jump leads to keeps the number /N wrote.
inline std::string number_every_line(const std::string& bas) {
    std::string numbered;
    unsigned previous = 0;
    for (size_t at = 0; at < bas.size();) {
        size_t end = bas.find('\n', at);
        end = end == std::string::npos ? bas.size() : end + 1;
        std::string line = bas.substr(at, end - at);
        if (line.compare(0, 6, "      ") == 0) {
            line = std::to_string(++previous) + line.substr(5);
        } else if (!line.empty() && line[0] != '\x1a') {
            previous = static_cast<unsigned>(std::stoul(line.substr(0, 5)));
        }
        numbered += line;
        at = end;
    }
    return numbered;
}

// Translates a structured program with /B, runs it in the interpreter and
// returns what it printed before the closing Ok prompt.
inline std::string run_translated(const std::string& structured) {
    temp_dir dir;
    write_file(dir.file("PROG.SBL"), structured);
    translate_in(dir, "PROG,,PROG/B;");
    std::string printed = run_in_interpreter(dir.path, "PROG.BAS", {});
    size_t prompt = printed.rfind("Ok\xff\r\n");
    return prompt == std::string::npos ? printed : printed.substr(0, prompt);
}

// A program of tests/morvale/programs translated with /B and run: no
// diagnostics, and what it prints is its hand-written .OUT.
inline void check_structured_program(const std::string& name) {
    std::string folder = corpus_dir() + "/../morvale/programs/";
    temp_dir dir;
    write_file(dir.file(name + ".SBL"), read_file(folder + name + ".SBL"));
    translate_in(dir, name + ",," + name + "/B;");
    EXPECT_EQ(read_file(dir.file(name + ".XMP")), map_file("")) << name << " gave diagnostics";
    std::string printed = run_in_interpreter(dir.path, name + ".BAS", {});
    printed = printed.substr(0, printed.rfind("Ok\xff\r\n"));
    EXPECT_EQ(printed, read_file(folder + name + ".OUT")) << name;
}
