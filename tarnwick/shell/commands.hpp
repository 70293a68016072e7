// The jobs of the menu as commands: each runs the same run as its menu option
// on programs named by host path, with no screen and no keyboard. The work
// files live in a private directory that goes at the end; the result (the
// expanded or compressed program, or the printer file of the reports) is
// delivered only when every program has been processed without a failure.
#pragma once

#include <string>
#include <vector>

#include "renumber/renumber_pass.hpp"

struct command_request {
    int menu_option = 0;  // 1 expand, 2 lines, 3 names, 4 words, 5 compress, RENUMBER_OPTION, HTML_OPTION
    bool remove_unreferenced = false;
    // Expand or compress the program renumbered first (renumbering.step apart).
    bool renumber_first = false;
    renumber_settings renumbering;
    // A report without printer controls and without the time of the run.
    bool plain = false;
    std::vector<std::string> files;  // host paths, ".BAS" optional
    std::string output;              // "": standard output
};

constexpr int COMMAND_DONE = 0;
constexpr int COMMAND_PROGRAM_ERROR = 1;
constexpr int COMMAND_FILE_FAILED = 2;
// Standard output was closed by its reader (a pager or head that has what it
// wanted): the command ends as a Unix tool does there, without a word.
constexpr int COMMAND_OUTPUT_CLOSED = -1;

struct command_outcome {
    int status = COMMAND_DONE;
    // The lines for standard error (the undefined line numbers a renumbering
    // left, then what ended the run), or "".
    std::string message;
};

// The screen and keyboard are the caller's: a command run shows nothing and
// reads no key.
command_outcome run_command(const command_request& request);
