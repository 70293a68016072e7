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

int tarnwick_main(int argc, char** argv);
