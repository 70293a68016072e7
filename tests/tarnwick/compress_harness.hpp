// The compress pass run in-process on a hand-written TEMPFILE.BAS and a list of
// referenced line numbers, with what it left behind.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "compress/compress_pass.hpp"
#include "reader_harness.hpp"
#include "run/run_end.hpp"
#include "run/run_state.hpp"
#include "xref/reference_table.hpp"

struct compress_options {
    bool remove_unreferenced = false;
    bool listing_wanted = false;
    std::string keys = "\r";  // the drive of TEMPCOMP.BAS: the default
    bool disk_full = false;   // TEMPCOMP.BAS a link to /dev/full
    bool no_tempfile = false;
};

struct compress_run {
    std::vector<std::string> lines;  // TEMPCOMP.BAS split at CR LF
    std::string tempcomp;
    std::string printed;
    std::vector<frame> frames;
    std::string error;  // the input-program error shown, or ""
    run_end_kind ending = END_AT_EXIT_PROMPT;
};

inline std::vector<std::string> dos_split(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The line numbers that begin the lines of a DOS text program; a line without
// a number (remove unreferenced) has none.
inline std::set<long> numbered_lines(const std::string& text) {
    std::set<long> numbers;
    for (const auto& line : dos_split(text))
        if (!line.empty() && line[0] >= '0' && line[0] <= '9') numbers.insert(std::stol(line));
    return numbers;
}

inline compress_run run_compress_file(const std::string& tempfile,
                                      const std::vector<long>& referenced,
                                      const compress_options& options = {}) {
    temp_dir dir;
    if (!options.no_tempfile) write_file(dir.file("TEMPFILE.BAS"), tempfile);
    if (options.disk_full) std::filesystem::create_symlink("/dev/full", dir.file("TEMPCOMP.BAS"));
    drives_reset(dir.path);
    printer_use_path(dir.file("LPT1.PRN"));
    std::string frames;
    console_open_memory(&frames);
    keyboard_open_memory(options.keys);
    run_state run{};
    screen_reset();
    run.menu_option = 5;
    run.run_mode = 2;
    run.remove_unreferenced = options.remove_unreferenced;
    run.listing_wanted = options.listing_wanted;
    auto tables = std::make_unique<reference_tables>();
    prepare_reference_tables(*tables, 2);
    std::vector<int16_t> keys;
    for (long n : referenced) keys.push_back(static_cast<int16_t>(n - 32767));
    compress_run result;
    try {
        compress_pass(run, *tables, keys);
    } catch (const run_end& end) {
        result.ending = end.kind;
    }
    console_close();
    file_close_all();
    printer_close();
    // /dev/full reads as endless zero bytes.
    if (!options.disk_full) result.tempcomp = read_file(dir.file("TEMPCOMP.BAS"));
    result.lines = dos_split(result.tempcomp);
    result.printed = read_file(dir.file("LPT1.PRN"));
    result.frames = transcript_frames(frames);
    result.error = input_program_error_shown(result.frames);
    return result;
}

inline compress_run run_compress_pass(const std::vector<std::string>& tempfile_lines,
                                      const std::vector<long>& referenced,
                                      const compress_options& options = {}) {
    return run_compress_file(dos_lines(tempfile_lines), referenced, options);
}

// A whole option 5 run in-process on the program PROG.BAS: both passes, every
// drive the default; questions holds the answers to the listing and the
// remove-unreferenced questions.
struct option_5_run {
    std::string tempfile;
    std::string tempcomp;
    std::string printed;
    std::vector<frame> frames;
    std::string error;
    int status = -1;
};

inline option_5_run run_option_5(const std::string& program, const std::string& questions = "NN") {
    temp_dir dir;
    write_file(dir.file("PROG.BAS"), program);
    in_process_run r = run_shell(" 5" + questions + "PROG\r\r\r\r\r", dir.path);
    option_5_run result;
    result.tempfile = read_file(dir.file("TEMPFILE.BAS"));
    result.tempcomp = read_file(dir.file("TEMPCOMP.BAS"));
    result.printed = read_file(dir.file("LPT1.PRN"));
    result.frames = transcript_frames(r.frames);
    result.error = input_program_error_shown(result.frames);
    result.status = r.status;
    return result;
}
