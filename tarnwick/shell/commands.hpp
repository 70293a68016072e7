// The jobs of the menu as commands: each runs the same run as its menu option
// on programs named by host path, with no screen and no keyboard. The work
// files live in a private directory that goes at the end; the result (the
// expanded or compressed program, or the printer file of the reports) is
// delivered only when every program has been processed without a failure.
#pragma once

#include <string>
#include <vector>

struct command_request {
    int menu_option = 0;  // 1 expand, 2 lines, 3 names, 4 words, 5 compress
    bool remove_unreferenced = false;
    std::vector<std::string> files;  // host paths, ".BAS" optional
    std::string output;              // "": standard output
};

constexpr int COMMAND_DONE = 0;
constexpr int COMMAND_PROGRAM_ERROR = 1;
constexpr int COMMAND_FILE_FAILED = 2;

struct command_outcome {
    int status = COMMAND_DONE;
    std::string message;  // the one line for standard error, or ""
};

// The screen and keyboard are the caller's: a command run shows nothing and
// reads no key.
command_outcome run_command(const command_request& request);
