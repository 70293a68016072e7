// Runs of option 1 (and the other options) on a program in a fresh directory,
// in-process, with what they left behind: the expanded program, the printer
// file and the input-program error shown, if any.
#pragma once

#include <string>
#include <vector>

#include "tarnwick_harness.hpp"

// The keys of a whole run with the program PROG on drive C: and every drive
// the default: the notice key, the option and its questions, the name, the
// input drive, the work-file drive, and Enter at the exit prompt.
inline std::string keys_for_option(const std::string& option_and_answers) {
    return " " + option_and_answers + "PROG\r\r\r\r";
}

struct reader_run {
    std::string tempfile;
    std::string printed;
    std::vector<frame> frames;
    std::string error;  // the text under "error - check logic or data", or ""
};

// The text under the input-program error message of the last frame that shows one.
inline std::string input_program_error_shown(const std::vector<frame>& frames) {
    for (auto f = frames.rbegin(); f != frames.rend(); ++f)
        for (int row = 1; row <= 23; ++row)
            if (row_of(*f, row) == "error - check logic or data") return row_of(*f, row + 2);
    return "";
}

inline reader_run run_reader(const std::string& program, const std::string& option = "1N") {
    temp_dir dir;
    write_file(dir.file("PROG.BAS"), program);
    in_process_run r = run_shell(keys_for_option(option), dir.path);
    reader_run result;
    result.tempfile = read_file(dir.file("TEMPFILE.BAS"));
    result.printed = read_file(dir.file("LPT1.PRN"));
    result.frames = transcript_frames(r.frames);
    result.error = input_program_error_shown(result.frames);
    return result;
}

// Lines joined with CR LF, each ended by it: the form of TEMPFILE.BAS.
inline std::string dos_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    return text;
}
