#include "platform/host.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "core/driver.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"

namespace {

constexpr int BAD_HOST_OPTION = 2;
constexpr int HOST_OPTION_DONE = 0;
constexpr int HOST_OPTIONS_TAKEN = -1;

constexpr char HELP_TEXT[] =
    "Usage: morvale [--drive=X:DIR]... [SOURCE[,OUTPUT[,MAP]]]\n"
    "Translates structured BASIC (.SBL) into line-numbered BASIC (.BAS) with a map\n"
    "file (.XMP) of diagnostics. Names left out are asked for at prompts; switches\n"
    "/N /V /X /B /+ /I:dir follow a name; a ';' after a name asks nothing more.\n"
    "\n"
    "  --drive=X:DIR  drive X: is the host directory DIR (C: is the working directory)\n"
    "  --help         show this text\n"
    "  --version      show the version\n"
    "\n"
    "Exit status: 0 translated without a diagnostic, 1 translated with diagnostics\n"
    "(they are in the map file) or stopped at one, 2 a file could not be opened,\n"
    "created, read or written, or a bad host option.\n";

bool map_drive_option(const char* value) {
    return std::strlen(value) > 2 && value[1] == ':' && host_map_drive(value[0], value + 2);
}

// Takes the leading --options; returns the exit status when one ends the
// program, HOST_OPTIONS_TAKEN otherwise, with first the index of the next argument.
int take_host_options(int argc, char** argv, int& first) {
    for (first = 1; first < argc && std::strncmp(argv[first], "--", 2) == 0; ++first) {
        const char* option = argv[first];
        if (std::strcmp(option, "--help") == 0) {
            console_text(HELP_TEXT);
            return HOST_OPTION_DONE;
        }
        if (std::strcmp(option, "--version") == 0) {
            console_text("morvale 1.0\n");
            return HOST_OPTION_DONE;
        }
        if (std::strncmp(option, "--drive=", 8) == 0) {
            if (map_drive_option(option + 8)) continue;
            std::fprintf(stderr, "morvale: bad value in %s (wanted --drive=X:DIR, DIR a directory)\n",
                         option);
            return BAD_HOST_OPTION;
        }
        std::fprintf(stderr, "morvale: unknown option %s\n", option);
        return BAD_HOST_OPTION;
    }
    return HOST_OPTIONS_TAKEN;
}

// A standard descriptor closed at start is opened on /dev/null, before any file:
// otherwise the source would take the slot of standard input and answer the
// diagnostic questions, or the output that of standard output and get the trace.
void fill_closed_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) < 0 && open("/dev/null", O_RDWR) != fd) return;
}

}  // namespace

int morvale_main(int argc, char** argv) {
    fill_closed_standard_descriptors();
    std::signal(SIGPIPE, SIG_IGN);  // a closed console must not kill a translation
    // A file-size limit is a full disk: the write fails and is reported.
    std::signal(SIGXFSZ, SIG_IGN);
    std::error_code ec;
    host_reset_drives(std::filesystem::current_path(ec).string());
    int first = 1;
    int status = take_host_options(argc, argv, first);
    if (status == HOST_OPTIONS_TAKEN) {
        auto run = std::make_unique<run_state>();
        status = translate_program(*run, first < argc ? argv[first] : "");
    }
    console_flush();
    return status;
}
