/*
 * Runs one command given on the host command line. The first word picks an entry of a table,
 * parse_arguments turns the other words into a command_request, and run_command does the work once
 * the console and keyboard have been opened in memory. The table entry also decides which
 * arguments are accepted and supplies the usage and help texts. A bad argument comes back as a
 * text, which is printed to standard error with the usage; otherwise the outcome's message and
 * status are passed on.
 */
#include "platform/command_line.hpp"

#include <signal.h>

#include <iostream>

#include "platform/console.hpp"
#include "platform/keyboard.hpp"
#include "shell/commands.hpp"

namespace {

// Has to agree with the exit statuses listed in STATUS_HELP.
constexpr int BAD_COMMAND_LINE = 2;

struct command_entry {
    const char* name;
    int menu_option;
    // When false, parse_arguments refuses a second FILE.
    bool several_files;
    // Whether --remove-unreferenced is accepted and shown in the help; for the other commands it
    // is reported as an unknown option.
    bool remove_option;
    const char* usage;
    const char* description;
};

// The command names are repeated in COMMANDS_HELP and in the usage line of command_main, so a new
// entry needs adding there too.
const command_entry COMMANDS[] = {
    {"expand", 1, false, false, "tarnwick expand [-o OUT] FILE",
     "Expands the BASIC program FILE as menu option 1 does: every statement on a\n"
     "numbered line of its own, each statement after the first of a line numbered\n"
     "one higher than the one before. The output is the TEMPFILE.BAS of that run.\n"},
    {"lines", 2, true, false, "tarnwick lines [-o OUT] FILE...",
     "Prints the line-number cross-reference of each FILE as menu option 2 does:\n"
     "every line number a GOTO, GOSUB, THEN, ELSE, ON, RESUME, RESTORE, RETURN, RUN\n"
     "or ERL names, with the lines that name it. The output is the printer file of\n"
     "that run, control characters included.\n"},
    {"names", 3, true, false, "tarnwick names [-o OUT] FILE...",
     "Prints the data-name cross-reference of each FILE as menu option 3 does:\n"
     "every variable, array and user function, with the lines that use it. The\n"
     "output is the printer file of that run, control characters included.\n"},
    {"words", 4, true, false, "tarnwick words [-o OUT] FILE...",
     "Prints the reserved-word cross-reference of each FILE as menu option 4 does:\n"
     "every keyword the program uses, with the lines that use it. The output is\n"
     "the printer file of that run, control characters included.\n"},
    {"compress", 5, false, true, "tarnwick compress [-o OUT] [--remove-unreferenced] FILE",
     "Compresses the BASIC program FILE as menu option 5 does: remarks and surplus\n"
     "blanks dropped, the lines nothing refers to joined onto the line before. The\n"
     "output is the TEMPCOMP.BAS of that run.\n"},
};

const char COMMON_HELP[] =
    "\n"
    "FILE is a host path; \".BAS\" may be left out, and its last component is\n"
    "matched without regard to case. Text and tokenized programs alike.\n"
    "\n"
    "  -o OUT    write the output to OUT, through a temporary file beside it that\n"
    "            replaces OUT only when the run succeeded (default: standard output)\n";
const char REMOVE_HELP[] =
    "  --remove-unreferenced\n"
    "            drop the line numbers nothing refers to\n";
const char STATUS_HELP[] =
    "  --help    show this text\n"
    "\n"
    "Exit status: 0 done; 1 an error in the program, reported as FILE:LINE: error N:\n"
    "TEXT; 2 a file that could not be read or written, or a bad command line.\n";

// The match is exact, case included; the pointer leads into the static table and stays valid for
// the whole run.
const command_entry* find_command(const std::string& word) {
    for (const auto& c : COMMANDS)
        if (word == c.name) return &c;
    return nullptr;
}

int bad_command_line(const command_entry& command, const std::string& problem) {
    std::cerr << "tarnwick " << command.name << ": " << problem << "\n"
              << "usage: " << command.usage << "\n";
    return BAD_COMMAND_LINE;
}

void show_help(const command_entry& command) {
    std::cout << "Usage: " << command.usage << "\n" << command.description << COMMON_HELP;
    if (command.remove_option) std::cout << REMOVE_HELP;
    std::cout << STATUS_HELP;
}

// The options and files after the command word; an empty problem when they are good.
std::string parse_arguments(const command_entry& command, const std::vector<std::string>& args,
                            command_request& request, bool& help) {
    bool options_ended = false;
    // Starts at 1 because args[0] is the command word.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The empty test has to precede arg[0]. An empty word and a lone "-" are taken as files
        // here; the empty one is refused by the last check below.
        if (options_ended || arg.empty() || arg[0] != '-' || arg == "-") {
            request.files.push_back(arg);
        } else if (arg == "--") {
            // Every later word is a file, even with a leading dash: "-- -x" names the file "-x".
            options_ended = true;
        } else if (arg == "--help") {
            // Parsing goes on after this, but command_main looks at help before the problem:
            // "--help --bad" shows the help, while "--bad --help" returns at the first word and is
            // an error.
            help = true;
        } else if (arg == "-o") {
            // The next word is taken whatever it looks like, so "-o --help" names an output file
            // "--help". When -o comes last, the increment reaches args.size() and the function
            // returns before args[i] is read.
            if (++i == args.size() || args[i].empty()) return "-o needs a file name";
            request.output = args[i];
        } else if (arg.compare(0, 2, "-o") == 0) {
            // The joined form: "-oA.BAS" gives "A.BAS". The bare "-o" was caught above, so the
            // name is never empty; a repeated option replaces the earlier name.
            request.output = arg.substr(2);
        } else if (arg == "--remove-unreferenced" && command.remove_option) {
            request.remove_unreferenced = true;
        } else {
            return "unknown option: " + arg;
        }
    }
    // A request for help needs no FILE, so the checks on files are passed over.
    if (help) return "";
    if (request.files.empty()) return "no FILE given";
    if (!command.several_files && request.files.size() > 1) return "only one FILE may be given";
    for (const auto& file : request.files)
        if (file.empty()) return "an empty FILE name";
    return "";
}

}  // namespace

const char COMMANDS_HELP[] =
    "Commands (each takes --help):\n"
    "  expand   [-o OUT] FILE         the program, one statement per numbered line\n"
    "  lines    [-o OUT] FILE...      the line-number cross-reference\n"
    "  names    [-o OUT] FILE...      the data-name cross-reference\n"
    "  words    [-o OUT] FILE...      the reserved-word cross-reference\n"
    "  compress [-o OUT] [--remove-unreferenced] FILE\n"
    "                                 the program compressed\n";

int command_main(const std::vector<std::string>& args) {
    const command_entry* command = args.empty() ? nullptr : find_command(args[0]);
    if (!command) {
        std::cerr << "tarnwick: unknown command: " << (args.empty() ? "" : args[0]) << "\n"
                  << "usage: tarnwick [host options] [expand|lines|names|words|compress] ...\n";
        return BAD_COMMAND_LINE;
    }
    command_request request;
    request.menu_option = command->menu_option;
    bool help = false;
    std::string problem = parse_arguments(*command, args, request, help);
    if (help) {
        show_help(*command);
        return 0;
    }
    if (!problem.empty()) return bad_command_line(*command, problem);
    // A reader that goes away early, or a file past the size limit, is a
    // failed write to report, not a reason to die.
    signal(SIGPIPE, SIG_IGN);
    // With both signals ignored, the write itself fails with EPIPE or EFBIG and the process lives
    // on to report it.
    signal(SIGXFSZ, SIG_IGN);
    // With no string to collect frames, screens are dropped and the terminal's modes stay
    // untouched.
    console_open_memory(nullptr);
    keyboard_open_memory("");
    command_outcome outcome = run_command(request);
    // The message is printed whenever there is one, whatever the status.
    if (!outcome.message.empty()) std::cerr << outcome.message << std::endl;
    return outcome.status;
}
