// In-process runs of morvale: drive C: on a temporary directory, the console
// in memory.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/driver.hpp"
#include "core/run_state.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "process.hpp"

struct translation {
    int exit_code;
    std::string console;
};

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
    return t;
}

// The bytes the output writer gives a numbered line.
inline std::string numbered(unsigned number, const std::string& text) {
    char field[8];
    std::snprintf(field, sizeof field, "%5u ", number);
    return field + text + "\r\n";
}

inline std::string header_lines() {
    return numbered(5, "DEFINT I-N") +
           numbered(10, "FALSE%=0: FALSE!=FALSE%: TRUE%=NOT FALSE%: TRUE!=TRUE%");
}

// A map file: the diagnostics, then the procedure table (its header and lines).
inline std::string map_file(const std::string& diagnostics, const std::string& table = "") {
    return diagnostics + "DECLARE  FIRST    LAST  TY NAME\r\n" + table + "\x1a";
}
