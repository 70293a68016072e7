// Helpers for tarnwick's tests: its screen transcript split into frames, and a
// run of the shell inside the test process.
#pragma once

#include <regex>
#include <string>
#include <vector>

#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/keyboard.hpp"
#include "platform/printer_port.hpp"
#include "platform/screen.hpp"
#include "process.hpp"
#include "shell/start_up.hpp"

using frame = std::vector<std::string>;

// Each frame as its 25 rows (trailing blanks already cut by the program).
inline std::vector<frame> transcript_frames(const std::string& out) {
    std::vector<frame> frames;
    frame rows;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        std::string line = out.substr(start, end - start);
        start = end + 1;
        if (line == "\f") {
            frames.push_back(rows);
            rows.clear();
        } else {
            rows.push_back(line);
        }
    }
    return frames;
}

// The text of a row (1 to 25) of a frame.
inline std::string row_of(const frame& f, int row) {
    return row <= static_cast<int>(f.size()) ? f[row - 1] : "";
}

inline bool frame_has(const frame& f, const std::string& text) {
    for (const auto& row : f)
        if (row.find(text) != std::string::npos) return true;
    return false;
}

inline int frames_with(const std::vector<frame>& frames, const std::string& text) {
    int count = 0;
    for (const auto& f : frames) count += frame_has(f, text);
    return count;
}

// A report's heading with its date and time, which differ from run to run,
// made alike.
inline std::string without_clock(const std::string& printed) {
    static const std::regex clock(
        "[0-9][0-9]-[0-9][0-9]-[0-9]{4} @ [0-9][0-9]:[0-9][0-9]:[0-9][0-9]");
    return std::regex_replace(printed, clock, "DATE @ TIME");
}

// A run of the built program with keys on a pipe in directory dir.
inline run_result run_tarnwick(const std::string& keys, const std::string& dir,
                               const std::vector<std::string>& args = {}) {
    return run_program(PROGRAM_BIN, args, keys, dir, 30);
}

// A text program of 4,000 lines of two statements each, and what option 1
// expands it to: large enough that a limit on the file size stops the
// expanded program part way.
struct long_program {
    std::string text, expanded;
};

inline long_program four_thousand_lines() {
    long_program program;
    for (int n = 1; n <= 4000; ++n) {
        program.text += std::to_string(n * 10) + " PRINT \"LINE " + std::to_string(n) + "\":X=1\n";
        program.expanded += std::to_string(n * 10) + " PRINT \"LINE " + std::to_string(n) + "\"\r\n" +
                            std::to_string(n * 10 + 1) + " X=1\r\n";
    }
    return program;
}

// One run of the shell in this process: drive C: is dir, the printer file is
// LPT1.PRN there, the transcript is collected in frames.
struct in_process_run {
    std::string frames;
    int status = -1;
    long beeps = 0;
};

inline in_process_run run_shell(const std::string& keys, const std::string& dir) {
    in_process_run result;
    drives_reset(dir);
    printer_use_path(dir + "/LPT1.PRN");
    console_open_memory(&result.frames);
    keyboard_open_memory(keys);
    result.status = start_up();
    result.beeps = screen.beeps;
    return result;
}
