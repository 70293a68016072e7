/*
 * Starts the program: it prepares the process, reads the host options and then either hands over
 * to command_main or runs the interactive session. Option errors come first, then help, version
 * and a command, each of which returns before drives, printer, console and keyboard are set up.
 * Only the interactive path applies the drive and printer options parsed here, and its exit status
 * comes from start_up unless the screen output failed.
 */
#include "platform/host.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <iostream>

#include "platform/command_line.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/keyboard.hpp"
#include "platform/printer_port.hpp"
#include "shell/start_up.hpp"

namespace {

const char VERSION_TEXT[] = "tarnwick 1.0\n";
const char HELP_TEXT[] =
    "Usage: tarnwick [--drive=X:DIR]... [--printer=PATH]\n"
    "       tarnwick COMMAND [options] FILE...\n"
    "Expands, cross-references or compresses a line-numbered BASIC program.\n"
    "Without a command the program is driven by its menu and prompts on an\n"
    "80 x 25 screen; a command runs one job of the menu without them.\n"
    "\n"
    "  --drive=X:DIR    drive letter X names the host directory DIR\n"
    "                   (C: is the working directory)\n"
    "  --printer=PATH   printer output is appended to PATH (default LPT1.PRN)\n"
    "  --help           show this text\n"
    "  --version        show the version\n"
    "\n"
    "When standard output is not a terminal, the screen is written as a\n"
    "transcript: 25 lines and a form feed line each time a key is awaited.\n";

void show_help() { std::cout << HELP_TEXT << "\n" << COMMANDS_HELP; }

bool starts_with(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Returns an empty string on success and the message otherwise. D:/data gives the letter D and the
// directory /data; D: alone is too short and is refused. The directory is checked now, so a typing
// error shows up before the session starts.
std::string parse_drive(const std::string& value, host_options& options) {
    bool letter = value.size() >= 3 && value[1] == ':' &&
                  std::isalpha(static_cast<unsigned char>(value[0]));
    if (!letter) return "tarnwick: bad value for --drive (want X:DIR): " + value;
    std::string dir = value.substr(2);
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return "tarnwick: --drive: no such directory: " + dir;
    options.drives.emplace_back(value[0], dir);
    return "";
}

// Standard input, output or error closed at the start is opened on /dev/null
// before any file is opened, so that no file of the run takes its number (the
// printer file would receive the screen).
void open_missing_standard_files() {
    // Goes upwards because open returns the lowest free number: with 0 and 1 closed, the first
    // pass fills 0 and the second fills 1. The dup2 branch covers the case where another number
    // comes back.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            int opened = open("/dev/null", O_RDWR);
            if (opened >= 0 && opened != fd) {
                dup2(opened, fd);
                close(opened);
            }
        }
}

// A reader that goes away and a file that grows past its limit are failed
// writes, reported by the operation that met them, not the end of the process.
void ignore_write_signals() {
    // With the signals ignored, such writes return -1 with errno EPIPE or EFBIG, which the
    // ordinary error handling can report.
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
}

}  // namespace

host_options parse_host_options(const std::vector<std::string>& args) {
    host_options options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The first word that is no host option is the command.
        if (!starts_with(arg, "--")) {
            // Everything from this word on goes to the command unparsed, even words that start
            // with two dashes, so host options must stand before it. A word with a single dash
            // also counts as the command.
            options.command.assign(args.begin() + static_cast<long>(i), args.end());
            break;
        }
        if (arg == "--help") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (starts_with(arg, "--drive=")) {
            options.error = parse_drive(arg.substr(8), options);
        } else if (starts_with(arg, "--printer=") && arg.size() > 10) {
            options.printer_path = arg.substr(10);
        } else {
            options.error = "tarnwick: unknown option: " + arg;
        }
        // Stops at the first bad option, so a later one cannot overwrite its message.
        if (!options.error.empty()) break;
    }
    return options;
}

int tarnwick_main(int argc, char** argv) {
    open_missing_standard_files();
    ignore_write_signals();
    host_options options = parse_host_options(std::vector<std::string>(argv + 1, argv + argc));
    if (!options.error.empty()) {
        std::cerr << options.error << "\n";
        return 1;
    }
    if (options.help) {
        show_help();
        return 0;
    }
    if (options.version) {
        std::cout << VERSION_TEXT;
        return 0;
    }
    if (!options.command.empty()) return command_main(options.command);
    std::error_code ec;
    // Must come before the mappings, since it clears the drive table. A --drive=C:DIR therefore
    // replaces the working directory, and the last option for a letter wins.
    drives_reset(std::filesystem::current_path(ec).string());
    for (const auto& [letter, dir] : options.drives)
        drive_map(letter, std::filesystem::absolute(dir, ec).string());
    printer_use_path(options.printer_path.empty() ? "LPT1.PRN" : options.printer_path);
    console_open(STDOUT_FILENO);
    keyboard_open(STDIN_FILENO);
    int status = start_up();
    console_close();
    // A screen failure overrides the status from start_up: the reason goes to standard error and
    // the run ends with EXIT_INPUT_ENDED.
    if (int error = console_error()) {
        std::cerr << "tarnwick: screen output failed: " << std::strerror(error) << std::endl;
        return EXIT_INPUT_ENDED;
    }
    if (status == EXIT_INPUT_ENDED) std::cerr << "tarnwick: keyboard input ended" << std::endl;
    return status;
}
