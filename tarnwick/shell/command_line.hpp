// The command face of tarnwick: `tarnwick [host options] COMMAND [options]
// FILE...` runs one job of the menu without the screen and the keyboard
// (shell/commands.hpp). This is its command line, help texts and messages.
#pragma once

#include <string>
#include <vector>

// The one-line summary of the commands, for the program's own --help.
extern const char COMMANDS_HELP[];

// Runs the command line args (the command word first); returns the exit status:
// 0 done, 1 an input-program error, 2 a file failure or a bad command line.
int command_main(const std::vector<std::string>& args);
