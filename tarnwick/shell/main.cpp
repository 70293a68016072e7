// Entry point of tarnwick: the host options, then the menu run or a command's
// job, each with the console, keyboard, drives and printer the host sets up
// (platform/host.cpp).
#include "platform/host.hpp"
#include "shell/command_line.hpp"
#include "shell/start_up.hpp"

int main(int argc, char** argv) {
    return tarnwick_main(argc, argv, {start_up, command_main, COMMANDS_HELP});
}
