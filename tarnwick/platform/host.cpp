#include "platform/host.hpp"

#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/keyboard.hpp"
#include "platform/printer_port.hpp"
#include "shell/start_up.hpp"

namespace {

const char VERSION_TEXT[] = "tarnwick " TOOLS_VERSION "\n";
const char HELP_TEXT[] =
    "Usage: tarnwick [--drive=X:DIR]... [--printer=PATH] [--]\n"
    "Expands, cross-references or compresses a line-numbered BASIC program, chosen\n"
    "from a menu on an 80 x 25 screen. Keys may come from a pipe.\n"
    "\n"
    "  --drive=X:DIR    drive X: is the directory DIR (C: is the working directory)\n"
    "  --printer=PATH   append printer output to PATH instead of LPT1.PRN\n"
    "  --help           show this text and exit\n"
    "  --version        show the version and exit\n"
    "  --               end of the options\n"
    "\n"
    "Files written on the chosen drives: TEMPFILE.BAS (option 1, the expanded\n"
    "program), LINENOS.XRF (options 2-4, work file), TEMPFILE.BAS and TEMPCOMP.BAS\n"
    "(option 5, the compressed program); reports and listings are appended to the\n"
    "printer file. When standard output is not a terminal, the screen is written\n"
    "as a transcript: its 25 rows and a form-feed line each time a key is awaited.\n"
    "\n"
    "Exit status: 0 at every end of a run, the exit prompt included; 1 when the\n"
    "keyboard input ended or an option was bad.\n"
    "\n"
    "More: man tarnwick\n";

bool starts_with(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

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

}  // namespace

host_options parse_host_options(const std::vector<std::string>& args) {
    host_options options;
    bool options_ended = false;
    for (const std::string& arg : args) {
        if (options_ended || !starts_with(arg, "--")) {
            options.error = "tarnwick: unexpected argument: " + arg;
        } else if (arg == "--") {
            options_ended = true;
        } else if (arg == "--help") {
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

int tarnwick_main(int argc, char** argv) {
    host_options options = parse_host_options(std::vector<std::string>(argv + 1, argv + argc));
    if (!options.error.empty()) {
        std::cerr << options.error << "\n";
        return 1;
    }
    if (options.help || options.version) {
        std::cout << (options.help ? HELP_TEXT : VERSION_TEXT);
        return 0;
    }
    std::error_code ec;
    drives_reset(std::filesystem::current_path(ec).string());
    for (const auto& [letter, dir] : options.drives)
        drive_map(letter, std::filesystem::absolute(dir, ec).string());
    printer_use_path(options.printer_path.empty() ? "LPT1.PRN" : options.printer_path);
    console_open(STDOUT_FILENO);
    keyboard_open(STDIN_FILENO);
    int status = start_up();
    if (status == EXIT_INPUT_ENDED) std::cerr << "tarnwick: keyboard input ended" << std::endl;
    console_close();
    // Said once the terminal is back, so that it stays on the screen: where the
    // reports of this run went.
    if (printer_printed()) std::cerr << "tarnwick: printed output appended to " << printer_path() << std::endl;
    return status;
}
