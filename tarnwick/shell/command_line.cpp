/*
 * Turns the words of a command line into a command_request, runs it, and turns the outcome into
 * messages and an exit status. The COMMANDS table steers it all: the command word picks an entry,
 * and that entry decides which options are accepted, how many files may follow and what the help
 * shows. parse_arguments walks the words and hands each option to take_option, which fills in the
 * request. The in-memory console and keyboard are opened, and the job is run, only after the whole
 * line has been accepted.
 */
#include "shell/command_line.hpp"

#include <csignal>
#include <iostream>

#include "platform/console.hpp"
#include "platform/keyboard.hpp"
#include "run/run_state.hpp"
#include "shell/commands.hpp"

namespace {

constexpr int BAD_COMMAND_LINE = 2;

// The options beyond -o and --help a command takes.
enum command_options {
    // Each option group is a bit of its own, so that an entry can join several: compress has
    // REMOVE_OPTION | RENUMBER_FIRST, 1 | 2 = 3, and a test with & finds either one. A new group
    // needs the next free power of two, 16.
    NO_OPTIONS = 0,
    REMOVE_OPTION = 1,    // --remove-unreferenced
    RENUMBER_FIRST = 2,   // --renumber [--step N]
    RENUMBER_VALUES = 4,  // --start N --step N --from N
    PLAIN_OPTION = 8,     // --plain
};

struct command_entry {
    const char* name;
    // Copied into the request; this number, not the name, tells the run which job to do.
    int menu_option;
    // When false, parse_arguments refuses a second FILE.
    bool several_files;
    // The command_options bits; an option whose bit is missing here is reported as unknown for
    // this command.
    int options;
    const char* usage;
    // Ends with a newline, since show_help prints COMMON_HELP straight after it.
    const char* description;
};

// find_command hands out pointers into this table, which stay good for the whole run because it is
// static and const.
const command_entry COMMANDS[] = {
    {"expand", 1, false, RENUMBER_FIRST, "tarnwick expand [-o OUT] [--renumber [--step N]] FILE",
     "Expands the BASIC program FILE as menu option 1 does: every statement on a\n"
     "numbered line of its own, each statement after the first of a line numbered\n"
     "one higher than the one before. The output is the TEMPFILE.BAS of that run.\n"},
    {"lines", 2, true, PLAIN_OPTION, "tarnwick lines [-o OUT] [--plain] FILE...",
     "Prints the line-number cross-reference of each FILE as menu option 2 does:\n"
     "every line number a GOTO, GOSUB, THEN, ELSE, ON, RESUME, RESTORE, RETURN, RUN,\n"
     "LIST, LLIST, DELETE, EDIT, AUTO, RENUM or ERL names, with the lines that\n"
     "name it. The output is the printer file of that run, control characters\n"
     "included.\n"},
    {"names", 3, true, PLAIN_OPTION, "tarnwick names [-o OUT] [--plain] FILE...",
     "Prints the data-name cross-reference of each FILE as menu option 3 does:\n"
     "every variable, array and user function, with the lines that use it. The\n"
     "output is the printer file of that run, control characters included.\n"},
    {"words", 4, true, PLAIN_OPTION, "tarnwick words [-o OUT] [--plain] FILE...",
     "Prints the reserved-word cross-reference of each FILE as menu option 4 does:\n"
     "every keyword the program uses, with the lines that use it. The output is\n"
     "the printer file of that run, control characters included.\n"},
    {"compress", 5, false, REMOVE_OPTION | RENUMBER_FIRST,
     "tarnwick compress [-o OUT] [--remove-unreferenced] [--renumber [--step N]] FILE",
     "Compresses the BASIC program FILE as menu option 5 does: remarks and surplus\n"
     "blanks dropped, the lines nothing refers to joined onto the line before. The\n"
     "output is the TEMPCOMP.BAS of that run.\n"},
    {"renumber", RENUMBER_OPTION, false, RENUMBER_VALUES,
     "tarnwick renumber [-o OUT] [--start N] [--step N] [--from N] FILE",
     "Renumbers the BASIC program FILE as the interpreter's RENUM start,from,step\n"
     "does: the lines from line --from on (default: the first) get --start\n"
     "(default 10), then numbers --step apart (default 10), and every GOTO, GOSUB,\n"
     "THEN, ELSE, ON ... GOTO/GOSUB, RESTORE, RESUME, RUN, RETURN, LIST, LLIST,\n"
     "DELETE, EDIT, AUTO, RENUM and ERL line number follows its line. A number that names no line stays and is reported\n"
     "as FILE:LINE: undefined line N. The output is the program as text, CR LF.\n"},
    {"html", HTML_OPTION, false, PLAIN_OPTION, "tarnwick html [-o OUT] [--plain] FILE",
     "Writes the BASIC program FILE as one self-contained HTML page to read in a\n"
     "browser: every line as read, every line number a GOTO, GOSUB, THEN, ELSE, ON,\n"
     "RESUME, RESTORE, RETURN, RUN, LIST, DELETE and the like or ERL names a link to\n"
     "its line, every line that is named the list of the lines that name it, the\n"
     "lines named but missing listed at the top, indexes of the line numbers, data\n"
     "names and reserved words (as the lines, names and words reports), and a\n"
     "picture of the subroutines and the main program with the GOSUBs and GOTOs\n"
     "between them.\n"},
};

const char COMMON_HELP[] =
    "\n"
    "FILE is a host path; \".BAS\" may be left out, and its last component is\n"
    "matched without regard to case. Text and tokenized programs alike.\n"
    "\n"
    "  -o OUT    write the output to OUT (\"-\" or no -o: standard output). A file,\n"
    "            or the file a link OUT names, is replaced only when the run\n"
    "            succeeded, through a temporary file beside it; a device or FIFO\n"
    "            is written in place; a directory or a dangling link is refused\n";
const char REMOVE_HELP[] =
    "  --remove-unreferenced\n"
    "            drop the line numbers nothing refers to\n";
const char RENUMBER_FIRST_HELP[] =
    "  --renumber\n"
    "            renumber the program first, 10 apart, so that every statement\n"
    "            gets a number of its own (the program file is not changed)\n"
    "  --step N  with --renumber: N apart\n";
const char RENUMBER_VALUES_HELP[] =
    "  --start N the first new line number (default 10)\n"
    "  --step N  the distance between new line numbers (default 10)\n"
    "  --from N  the first line renumbered (default: the first line)\n";
const char PLAIN_HELP[] =
    "  --plain   a report to read rather than print: no printer control characters\n"
    "            (condensed print, form feeds), lines ended by LF alone, and no\n"
    "            time of the run, or that of SOURCE_DATE_EPOCH when it is set, so\n"
    "            that two runs on the same program give the same bytes\n";
// Printed last: it closes the option list with -h and only then leaves a blank line before the
// exit statuses. These have to agree with what command_main returns.
const char STATUS_HELP[] =
    "  -h, --help\n"
    "            show this text\n"
    "\n"
    "Exit status: 0 done; 1 an error in the program, reported as FILE:LINE: error N:\n"
    "TEXT (or a renumbering refused); 2 a file that could not be read or written,\n"
    "or a bad command line.\n";

// The match is exact, case included; nullptr means no such command.
const command_entry* find_command(const std::string& word) {
    for (const auto& c : COMMANDS)
        if (word == c.name) return &c;
    return nullptr;
}

// Writes to standard error, so that a report sent to standard output is not mixed with it, and
// returns the status for command_main to pass on.
int bad_command_line(const command_entry& command, const std::string& problem) {
    std::cerr << "tarnwick " << command.name << ": " << problem << "\n"
              << "usage: " << command.usage << "\n";
    return BAD_COMMAND_LINE;
}

void show_help(const command_entry& command) {
    std::cout << "Usage: " << command.usage << "\n" << command.description << COMMON_HELP;
    if (command.options & REMOVE_OPTION) std::cout << REMOVE_HELP;
    if (command.options & RENUMBER_FIRST) std::cout << RENUMBER_FIRST_HELP;
    if (command.options & RENUMBER_VALUES) std::cout << RENUMBER_VALUES_HELP;
    if (command.options & PLAIN_OPTION) std::cout << PLAIN_HELP;
    std::cout << STATUS_HELP;
}

// A line number option's value: decimal digits, at least minimum, at most 65529.
bool line_number_value(const std::string& text, long minimum, long& value) {
    // Five digits at most keep the number at or below 99999, so stol cannot overflow or throw; a
    // sign or blank is refused as a non-digit. The empty text needs its own test because it holds
    // no wrong character.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stol(text);
    // The digit count alone would let 65530 to 99999 through. The value is stored even when this
    // returns false, so the caller must go by the result.
    return value >= minimum && value <= 65529;
}

struct number_option {
    const char* name;
    // One shared bit is enough: --step has 4 | 2 = 6, so it is open to renumber (4) as well as to
    // expand (2) and compress (3).
    int needs;  // the command option that admits it
    long minimum;
    // Says which member of renumber_settings receives the value, so that one loop in take_option
    // serves all three options.
    long renumber_settings::*field;
};

// The least --step is 1, as a distance of 0 would give every line the same number; --start and
// --from may be 0.
const number_option NUMBER_OPTIONS[] = {
    {"--start", RENUMBER_VALUES, 0, &renumber_settings::start},
    {"--step", RENUMBER_VALUES | RENUMBER_FIRST, 1, &renumber_settings::step},
    {"--from", RENUMBER_VALUES, 0, &renumber_settings::from},
};

// The value of an option given as "NAME VALUE" or "NAME=VALUE"; false when arg is not it.
bool option_value(const std::vector<std::string>& args, size_t& i, const std::string& name,
                  std::string& value, std::string& problem) {
    const std::string& arg = args[i];
    // The "=" is part of the comparison, so "--step=5" gives "5" while "--stepping" does not
    // match. "--step=" gives an empty value, which line_number_value then refuses.
    if (arg.compare(0, name.size() + 1, name + "=") == 0) {
        value = arg.substr(name.size() + 1);
        return true;
    }
    if (arg != name) return false;
    // Moves i onto the value, so that the loop in parse_arguments goes on after it. When no word
    // is left the result is still true, with problem set, so that the caller reports the missing
    // value and not an unknown option.
    if (++i == args.size()) problem = name + " needs a value";
    else value = args[i];
    return true;
}

// One option, taken into request; the problem with it, or "".
std::string take_option(const command_entry& command, const std::vector<std::string>& args,
                        size_t& i, command_request& request, bool& help) {
    const std::string& arg = args[i];
    std::string value, problem;
    if (arg == "--help" || arg == "-h") {
        help = true;
        return "";
    }
    // The name may be joined on or be the next word: "-oX.BAS" and "-o X.BAS" both give X.BAS. In
    // the second form i moves past the name, which would otherwise be taken as a FILE.
    if (arg.compare(0, 2, "-o") == 0) {
        if (arg.size() > 2)
            request.output = arg.substr(2);
        else if (++i < args.size())
            request.output = args[i];
        return request.output.empty() ? "-o needs a file name" : "";
    }
    // The command's bit is part of the condition here and below, so an option that belongs to
    // another command falls through to "unknown option" at the end.
    if (arg == "--remove-unreferenced" && (command.options & REMOVE_OPTION)) {
        request.remove_unreferenced = true;
        return "";
    }
    if (arg == "--plain" && (command.options & PLAIN_OPTION)) {
        request.plain = true;
        return "";
    }
    if (arg == "--renumber" && (command.options & RENUMBER_FIRST)) {
        request.renumber_first = true;
        return "";
    }
    for (const auto& option : NUMBER_OPTIONS) {
        if (!(command.options & option.needs)) continue;
        if (!option_value(args, i, option.name, value, problem)) continue;
        if (!problem.empty()) return problem;
        // The number goes straight into the request. A bad one may be left there, but the problem
        // returned stops the command before the request is used.
        if (!line_number_value(value, option.minimum, request.renumbering.*option.field))
            return std::string("bad value for ") + option.name + ": " + value;
        return "";
    }
    return "unknown option: " + arg;
}

// The options and files after the command word; an empty problem when they are good.
std::string parse_arguments(const command_entry& command, const std::vector<std::string>& args,
                            command_request& request, bool& help) {
    bool options_ended = false, step_given = false;
    // Starts at 1 because args[0] is the command word. take_option may advance i as well, when an
    // option's value is a word of its own.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" counts as a file, and so does every word after "--", even one that begins
        // with a dash. An empty word is let in here, so that arg[0] is not looked at, and is
        // refused after the loop.
        if (options_ended || arg.empty() || arg[0] != '-' || arg == "-") {
            request.files.push_back(arg);
        } else if (arg == "--") {
            options_ended = true;
        } else {
            // The first six characters cover both "--step 5" and "--step=5". A longer word such as
            // "--stepping" sets the flag too, but take_option then rejects it.
            step_given = step_given || arg.compare(0, 6, "--step") == 0;
            std::string problem = take_option(command, args, i, request, help);
            if (!problem.empty()) return problem;
        }
    }
    // A call for help needs no FILE, so it skips the checks below.
    if (help) return "";
    // Tested after the loop so that the order is free: "--step 5 --renumber" is as good as the
    // reverse. The renumber command lacks the RENUMBER_FIRST bit and takes --step alone.
    if (step_given && (command.options & RENUMBER_FIRST) && !request.renumber_first)
        return "--step goes with --renumber";
    if (request.files.empty()) return "no FILE given";
    if (!command.several_files && request.files.size() > 1) return "only one FILE may be given";
    for (const auto& file : request.files)
        if (file.empty()) return "an empty FILE name";
    return "";
}

}  // namespace

// Written out by hand, not built from COMMANDS, so a new command has to be entered in both, and in
// the usage line of command_main. The extern declaration in the header is what makes this const
// array visible to main.cpp.
const char COMMANDS_HELP[] =
    "Commands (each takes --help):\n"
    "  expand   [-o OUT] FILE         the program, one statement per numbered line\n"
    "  lines    [-o OUT] [--plain] FILE...  the line-number cross-reference\n"
    "  names    [-o OUT] [--plain] FILE...  the data-name cross-reference\n"
    "  words    [-o OUT] [--plain] FILE...  the reserved-word cross-reference\n"
    "  compress [-o OUT] [--remove-unreferenced] FILE\n"
    "                                 the program compressed\n"
    "  renumber [-o OUT] [--start N] [--step N] [--from N] FILE  as RENUM does it\n"
    "  html     [-o OUT] FILE         the program as a page to read in a browser\n"
    "  expand and compress also take --renumber [--step N]: the program is\n"
    "  renumbered first, so that every statement gets a number of its own;\n"
    "  --plain: a report without printer controls or the time of the run.\n";

int command_main(const std::vector<std::string>& args) {
    // An empty args is handled like an unknown word, so args[0] is read only when it exists.
    const command_entry* command = args.empty() ? nullptr : find_command(args[0]);
    if (!command) {
        std::cerr << "tarnwick: unknown command: " << (args.empty() ? "" : args[0]) << "\n"
                  << "usage: tarnwick [host options] [expand|lines|names|words|compress|renumber|html] ...\n";
        return BAD_COMMAND_LINE;
    }
    command_request request;
    request.menu_option = command->menu_option;
    bool help = false;
    std::string problem = parse_arguments(*command, args, request, help);
    // Help comes before the problem: "expand --help --bogus" shows the help, while "expand --bogus
    // --help" is an error, because parsing stops at the first problem and never reaches --help.
    if (help) {
        show_help(*command);
        return 0;
    }
    if (!problem.empty()) return bad_command_line(*command, problem);
    // Has to come before run_command, since the run's code draws on the screen as the menu run
    // does; here that goes to memory and not to the terminal.
    console_open_memory(nullptr);
    keyboard_open_memory("");
    command_outcome outcome = run_command(request);
    if (outcome.status == COMMAND_OUTPUT_CLOSED) {
        // Ended by the signal the write would have raised, so that the shell
        // and a pipeline see the usual end of a writer whose reader left.
        std::signal(SIGPIPE, SIG_DFL);
        // The default action is restored first, because raising a signal that is ignored would do
        // nothing.
        std::raise(SIGPIPE);
        // Reached only if the signal did not end the process, for instance because it is blocked;
        // 128 plus the signal number is how a shell reports such an end.
        return 128 + SIGPIPE;
    }
    // Goes to standard error, so the output itself stays free of messages.
    if (!outcome.message.empty()) std::cerr << outcome.message << std::endl;
    return outcome.status;
}
