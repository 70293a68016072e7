// The host side of a run: the leading -- options, then the console, keyboard,
// drives and printer for one run of the shell.
#pragma once

#include <string>
#include <vector>

// What the options asked for; a bad option gives a one-line message.
struct host_options {
    bool help = false;
    bool version = false;
    std::vector<std::pair<char, std::string>> drives;
    std::string printer_path;
    std::string error;  // non-empty: the message for standard error
    // The command line of a command (its word first), or empty for the menu.
    std::vector<std::string> command;
};

host_options parse_host_options(const std::vector<std::string>& args);

// The exit statuses of a menu run beyond 0 (every end of a run).
constexpr int EXIT_INPUT_ENDED = 1;   // the keyboard input ended while the program waited
constexpr int EXIT_INTERRUPTED = 130;  // Ctrl-C at the terminal

// What the host runs, filled in by the program's entry: the menu run, one
// command's job, and the commands' summary for --help. The host sets up the
// console, keyboard, drives and printer around them.
struct host_runs {
    int (*menu_run)();
    int (*command_run)(const std::vector<std::string>& args);
    const char* commands_help;
};

int tarnwick_main(int argc, char** argv, const host_runs& runs);
