#include "platform/host.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <iostream>

#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/keyboard.hpp"
#include "platform/printer_port.hpp"

namespace {

const char VERSION_TEXT[] = "tarnwick " TOOLS_VERSION "\n";
constexpr int BAD_USAGE = 2;
const char USAGE_TEXT[] = "usage: tarnwick [host options] [expand|lines|names|words|compress|renumber] ...\n";
const char HELP_TEXT[] =
    "Usage: tarnwick [--drive=X:DIR]... [--printer=PATH] [--]\n"
    "       tarnwick [--drive=X:DIR]... [--] COMMAND [options] FILE...\n"
    "Expands, cross-references or compresses a line-numbered BASIC program: from a\n"
    "menu on an 80 x 25 screen (keys may come from a pipe), or as one COMMAND.\n"
    "  --drive=X:DIR      drive X: is the directory DIR (C: is the working directory)\n"
    "  --printer=PATH     append printer output to PATH instead of LPT1.PRN\n"
    "  -h, --help, --version  show this text or the version; -- ends the options\n"
    "The menu writes TEMPFILE.BAS, TEMPCOMP.BAS, LINENOS.XRF and the printer file.\n"
    "Exit status: 2 a bad command line; menu 0 at every end of a run, 1 keyboard\n"
    "input ended, 130 Ctrl-C; commands 0 done, 1 a program error, 2 a file error.\n";
const char MORE_TEXT[] = "More: man tarnwick\n";

void show_help(const char* commands_help) {
    std::cout << HELP_TEXT << "\n" << commands_help << MORE_TEXT;
}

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
    bool options_ended = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The first word that is no host option, or the word after --, is the command.
        if (options_ended || (!starts_with(arg, "--") && arg != "-h")) {
            options.command.assign(args.begin() + static_cast<long>(i), args.end());
            break;
        }
        if (arg == "--") {
            options_ended = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (starts_with(arg, "--drive=")) {
            options.error = parse_drive(arg.substr(8), options);
        } else if (starts_with(arg, "--printer=")) {
            options.printer_path = arg.substr(10);
            if (options.printer_path.empty())
                options.error = "tarnwick: bad value for --printer (want --printer=PATH): empty path";
        } else {
            options.error = "tarnwick: unknown option: " + arg;
        }
        if (!options.error.empty()) break;
    }
    return options;
}

int tarnwick_main(int argc, char** argv, const host_runs& runs) {
    open_missing_standard_files();
    ignore_write_signals();
    host_options options = parse_host_options(std::vector<std::string>(argv + 1, argv + argc));
    if (!options.error.empty()) {
        std::cerr << options.error << "\n" << USAGE_TEXT;
        return BAD_USAGE;
    }
    if (options.help) {
        show_help(runs.commands_help);
        return 0;
    }
    if (options.version) {
        std::cout << VERSION_TEXT;
        return 0;
    }
    if (!options.command.empty()) return runs.command_run(options.command);
    std::error_code ec;
    drives_reset(std::filesystem::current_path(ec).string());
    for (const auto& [letter, dir] : options.drives)
        drive_map(letter, std::filesystem::absolute(dir, ec).string());
    printer_use_path(options.printer_path.empty() ? "LPT1.PRN" : options.printer_path);
    console_open(STDOUT_FILENO);
    keyboard_open(STDIN_FILENO);
    int status = runs.menu_run();
    console_close();
    if (int error = console_error()) {
        std::cerr << "tarnwick: screen output failed: " << std::strerror(error) << std::endl;
        status = EXIT_INPUT_ENDED;
    } else if (status == EXIT_INPUT_ENDED) {
        std::cerr << "tarnwick: keyboard input ended" << std::endl;
    }
    // Said once the terminal is back, so that it stays on the screen: where the
    // reports of this run went.
    if (printer_printed()) std::cerr << "tarnwick: printed output appended to " << printer_path() << std::endl;
    if (status == EXIT_INTERRUPTED) {
        // Ctrl-C ends the program as SIGINT does, so that a shell running it
        // in a script stops there too.
        signal(SIGINT, SIG_DFL);
        raise(SIGINT);
    }
    return status;
}
