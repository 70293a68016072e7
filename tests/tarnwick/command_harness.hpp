// Running tarnwick's commands inside the test process, as a shell runs them in
// a directory, with what they write on standard error.
#pragma once

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/command_line.hpp"

// The working directory for the commands run in this process, as a shell's.
struct working_directory {
    std::string saved = std::filesystem::current_path().string();
    explicit working_directory(const std::string& dir) { std::filesystem::current_path(dir); }
    ~working_directory() { std::filesystem::current_path(saved); }
};

struct command_result {
    int status;
    std::string err;
};

// command_main in this process, its standard error collected.
inline command_result run_in_process(const std::vector<std::string>& args) {
    std::ostringstream err;
    std::streambuf* saved = std::cerr.rdbuf(err.rdbuf());
    int status = command_main(args);
    std::cerr.rdbuf(saved);
    return {status, err.str()};
}
