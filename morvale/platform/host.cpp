#include "platform/host.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "core/driver.hpp"
#include "core/file_dialogue.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"

namespace {

constexpr int BAD_HOST_OPTION = 2;
constexpr int HOST_OPTION_DONE = 0;
constexpr int HOST_OPTIONS_TAKEN = -1;

constexpr char HELP_TEXT[] =
    "Usage: morvale [--drive=X:DIR]... [--editor-messages] [--]\n"
    "               [SOURCE[,OUTPUT[,MAP]]]\n"
    "Translates structured BASIC (.SBL, with .INC include files) into line-numbered\n"
    "BASIC (.BAS) and a map file (.XMP) of the diagnostics and procedures.\n"
    "Names left out are asked for; switches /N /V /X /B /+ /I:dir follow a name;\n"
    "a ';' after a name asks nothing more and writes no map file.\n"
    "\n"
    "  --drive=X:DIR      drive X: is the directory DIR (C: is the working directory)\n"
    "  --editor-messages  each diagnostic also on standard error as FILE:LINE: text\n"
    "  -h, --help, --version  show this text or the version; -- ends the options\n"
    "\n"
    "Files written: OUTPUT (default SOURCE.BAS) and MAP (default OUTPUT.XMP).\n"
    "The command line takes host paths too (sub/PROG, 'MY PROG'): the files not\n"
    "named then go beside the source.\n"
    "The output starts with DEFINT I-N: names from I to N are integers, so N = 2.5\n"
    "makes N 3 (write N! for a real); then FALSE and TRUE. With /N only the lines\n"
    "jumps lead to carry numbers: the interpreter loads it only once every line\n"
    "has one (tarnwick renumber -o RUN.BAS OUTPUT.BAS gives them).\n"
    "\n"
    "Exit status: 0 translated without a diagnostic; 1 translated with diagnostics\n"
    "(they are in the map file) or stopped at one with N; 2 could not run to the end:\n"
    "a file could not be opened, created, read or written, or a bad command line.\n"
    "\n"
    "More: man morvale\n";

constexpr char USAGE_TEXT[] =
    "usage: morvale [--drive=X:DIR]... [--editor-messages] [--] [SOURCE[,OUTPUT[,MAP]]]\n";

int bad_usage(const std::string& problem) {
    std::fprintf(stderr, "morvale: %s\n%s", problem.c_str(), USAGE_TEXT);
    return BAD_HOST_OPTION;
}

bool map_drive_option(const char* value) {
    return std::strlen(value) > 2 && value[1] == ':' && host_map_drive(value[0], value + 2);
}

// Takes the leading --options; returns the exit status when one ends the
// program, HOST_OPTIONS_TAKEN otherwise, with first the index of the next argument.
int take_host_options(int argc, char** argv, int& first, bool& editor_messages) {
    for (first = 1; first < argc && (std::strncmp(argv[first], "--", 2) == 0 ||
                                      std::strcmp(argv[first], "-h") == 0);
         ++first) {
        const char* option = argv[first];
        if (std::strcmp(option, "--") == 0) {
            ++first;
            break;
        }
        if (std::strcmp(option, "--help") == 0 || std::strcmp(option, "-h") == 0) {
            console_text(HELP_TEXT);
            return HOST_OPTION_DONE;
        }
        if (std::strcmp(option, "--version") == 0) {
            console_text("morvale " TOOLS_VERSION "\n");
            return HOST_OPTION_DONE;
        }
        if (std::strcmp(option, "--editor-messages") == 0) {
            editor_messages = true;
            continue;
        }
        if (std::strncmp(option, "--drive=", 8) == 0) {
            if (map_drive_option(option + 8)) continue;
            return bad_usage(std::string("bad value in ") + option +
                             " (wanted --drive=X:DIR, DIR a directory)");
        }
        return bad_usage(std::string("unknown option ") + option);
    }
    // One first argument at most, its switches all known.
    if (argc - first > 1) return bad_usage(std::string("one SOURCE[,OUTPUT[,MAP]] only, not also ") + argv[first + 1]);
    std::string unknown;
    if (first < argc && !switches_known(argv[first], unknown)) return bad_usage("unknown switch " + unknown);
    return HOST_OPTIONS_TAKEN;
}

// A standard descriptor closed at start is opened on /dev/null, before any file:
// otherwise the source would take the slot of standard input and answer the
// diagnostic questions, or the output that of standard output and get the trace.
void fill_closed_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) < 0 && open("/dev/null", O_RDWR) != fd) return;
}

// A signal that ends the program (Ctrl-C at a question included) leaves the
// terminal as it was and no temporary file: the files the run would have
// replaced stay as they were.
void on_stop_signal(int signal_number) {
    console_restore_terminal();
    file_remove_temporaries();
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

void catch_stop_signals() {
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction action {};
        action.sa_handler = on_stop_signal;
        sigemptyset(&action.sa_mask);
        // A signal the shell had ignored (nohup, a background job) stays ignored.
        struct sigaction before {};
        sigaction(s, nullptr, &before);
        if (before.sa_handler != SIG_IGN) sigaction(s, &action, nullptr);
    }
}

}  // namespace

int morvale_main(int argc, char** argv) {
    fill_closed_standard_descriptors();
    catch_stop_signals();
    std::signal(SIGPIPE, SIG_IGN);  // a closed console must not kill a translation
    // A file-size limit is a full disk: the write fails and is reported.
    std::signal(SIGXFSZ, SIG_IGN);
    std::error_code ec;
    host_reset_drives(std::filesystem::current_path(ec).string());
    int first = 1;
    bool editor_messages = false;
    int status = take_host_options(argc, argv, first, editor_messages);
    if (status == HOST_OPTIONS_TAKEN) {
        auto run = std::make_unique<run_state>();
        run->editor_messages = editor_messages;
        status = translate_program(*run, first < argc ? argv[first] : "");
    }
    console_end_line();
    return status;
}
