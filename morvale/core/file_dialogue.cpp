#include "core/file_dialogue.hpp"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/driver.hpp"
#include "core/map_file.hpp"
#include "core/source_reader.hpp"
#include "core/text.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"

namespace {

constexpr int PROMPTED_NAME_LIMIT = 126;
constexpr int DIRECTORY_CHANGE_FAILED = 3;

struct switch_entry {
    const char* text;
    bool run_state::*option;
};

constexpr switch_entry SWITCHES[] = {
    {"/N", &run_state::switch_n}, {"/V", &run_state::switch_v}, {"/X", &run_state::switch_x},
    {"/B", &run_state::switch_b}, {"/+", &run_state::switch_plus},
};

void copy_limited(char* to, const char* from, size_t n, size_t limit) {
    if (n > limit) n = limit;
    std::memcpy(to, from, n);
    to[n] = 0;
}

// Turns on the switches written after the first '/' of field and cuts them off.
void parse_switches(run_state& run, char* field) {
    char* slash = std::strchr(field, '/');
    if (!slash) return;
    edit_text(slash, EDIT_UPPER);
    for (const switch_entry& s : SWITCHES)
        if (std::strstr(slash, s.text)) run.*s.option = true;
    if (const char* directory = std::strstr(slash, "/I:")) {
        directory += 3;
        copy_limited(run.include_directory, directory, std::strcspn(directory, "/"), FIELD_LIMIT);
    }
    *slash = 0;
}

// The dialogue drops blanks inside a name, control characters and bytes
// beyond ASCII ("SP ACE" would open SPACE.SBL): such a name would name another
// file than the one meant, so it ends the run instead, saying why.
void refuse_name_dos_cannot_take(const char* field) {
    auto byte = [](char c) { return static_cast<unsigned char>(c); };
    const char* start = field;
    while (is_white(byte(*start))) ++start;
    size_t length = std::strlen(start);
    while (length > 0 && is_white(byte(start[length - 1]))) --length;
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = byte(start[i]);
        if (c > 32 && c < 127) continue;
        console_end_line();
        console_source_text(field);
        console_text(" bad file name\n");
        console_error_text(("morvale: " + escaped_file_name(field) +
                            ": not a name DOS can take (a blank inside it, a control character or"
                            " a character beyond ASCII)\n").c_str());
        stop_run(2);
    }
}

void ask(const char* prompt, char* answer, size_t limit) {
    console_text(prompt);
    char typed[ANSWER_LIMIT + 1];
    int n = console_read_line(typed, sizeof typed);
    // A terminal has echoed the Enter already; a script's answer needs its line end.
    if (!console_input_is_terminal()) console_text("\r\n");
    copy_limited(answer, typed, static_cast<size_t>(n), limit);
}

// The field is the text before index at (at most 47 characters); the remaining
// text continues after the separator there, or is empty when there is none.
void take_field(char* remaining, char* field, size_t at) {
    copy_limited(field, remaining, at, FIELD_LIMIT);
    if (remaining[at] == 0) remaining[0] = 0;
    else std::memmove(remaining, remaining + at + 1, std::strlen(remaining + at + 1) + 1);
}

bool cut_semicolon(char* field) {
    size_t n = std::strlen(field);
    if (n == 0 || field[n - 1] != ';') return false;
    field[n - 1] = 0;
    return true;
}

void name_before_extension(char* field, const char* resolved) {
    copy_limited(field, resolved, std::strcspn(resolved, "."), FIELD_LIMIT);
}

void open_source(run_state& run, char* remaining, bool& dialogue_ends) {
    if (remaining[0] == 0) {
        ask("Enter SBL File [.SBL] :", remaining, PROMPTED_NAME_LIMIT);
        edit_text(remaining, EDIT_UPPER | EDIT_TRIM_TRAILING);
    }
    char field[FIELD_LIMIT + 1];
    const char* comma = std::strchr(remaining, ',');
    take_field(remaining, field, comma && comma > remaining ? comma - remaining
                                                            : std::strlen(remaining));
    dialogue_ends = cut_semicolon(field);
    parse_switches(run, field);
    refuse_name_dos_cannot_take(field);
    resolve_file_name(run.source_name, field, run.startup_directory, ".SBL");
    run.source_file = file_open_read(run.source_name);
    if (run.source_file == NO_FILE) stop_with_file_error(run.source_name, "open error");
    read_from_file(run, run.source_file);
}

void create_output(run_state& run, char* remaining, bool& dialogue_ends) {
    if (remaining[0] == 0 && !dialogue_ends) {
        ask("Enter Output File [.BAS] :", remaining, PROMPTED_NAME_LIMIT);
        edit_text(remaining, EDIT_UPPER | EDIT_TRIM_TRAILING);
    }
    char field[FIELD_LIMIT + 1];
    if (const char* comma = std::strchr(remaining, ','))
        take_field(remaining, field, comma - remaining);
    else
        copy_limited(field, remaining, std::strlen(remaining), FIELD_LIMIT);
    if (cut_semicolon(field)) dialogue_ends = true;
    parse_switches(run, field);
    refuse_name_dos_cannot_take(field);
    // An empty name, switches or a ';' alone included, is the source's name:
    // never a file named only by its extension.
    if (field[0] == 0) name_before_extension(field, run.source_name);
    resolve_file_name(run.output_name, field, run.startup_directory, ".BAS");
    run.output_file = file_create(run.output_name);
    if (run.output_file == NO_FILE)
        stop_with_file_error(run.output_name,
                             run.output_stream_mode ? "open error" : "create error");
}

void name_map_file(run_state& run, char* remaining) {
    const char* separator = std::strchr(remaining, ',');
    if (!separator) separator = std::strchr(remaining, ';');
    char* field = run.map_field;
    take_field(remaining, field, separator ? separator - remaining : std::strlen(remaining));
    if (field[0] == 0 && !separator) ask("Enter XRef Map File [.XMP] :", field, FIELD_LIMIT);
    cut_semicolon(field);
    parse_switches(run, field);
    refuse_name_dos_cannot_take(field);
    // Before a separator, switches alone leave the name out as an empty field does.
    if (field[0] == 0 && separator) name_before_extension(field, run.source_name);
}

}  // namespace

bool switches_known(const char* answer, std::string& unknown) {
    std::string text = answer;
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Each switch runs from its '/' to the next '/', ',' or ';'.
    for (size_t slash = text.find('/'); slash != std::string::npos; slash = text.find('/', slash + 1)) {
        size_t end = text.find_first_of("/,;", slash + 1);
        std::string written = text.substr(slash, end == std::string::npos ? std::string::npos : end - slash);
        bool known = written.compare(0, 3, "/I:") == 0;
        for (const switch_entry& s : SWITCHES) known = known || written == s.text;
        if (!known) {
            unknown = std::string(answer).substr(slash, written.size());
            return false;
        }
    }
    return true;
}

void open_run_files(run_state& run, const char* first_argument) {
    char remaining[ANSWER_LIMIT + 1];
    copy_limited(remaining, first_argument, std::strlen(first_argument), ANSWER_LIMIT);
    edit_text(remaining, EDIT_UPPER | EDIT_TRIM_TRAILING);
    bool dialogue_ends = false;
    open_source(run, remaining, dialogue_ends);
    create_output(run, remaining, dialogue_ends);
    if (dialogue_ends) return;
    name_map_file(run, remaining);
    open_map_file(run);
}

int resolve_file_name(char* result, const char* name, const char* default_directory,
                      const char* default_extension) {
    char clean[ANSWER_LIMIT + 1];
    copy_limited(clean, name, std::strlen(name), ANSWER_LIMIT);
    edit_text(clean, EDIT_REMOVE_WHITE | EDIT_REMOVE_CONTROL);
    const char* backslash = std::strrchr(clean, '\\');
    int k = backslash ? static_cast<int>(backslash - clean) : -1;
    bool drive_relative = false;  // "C:PROG": a drive prefix and no directory
    result[0] = 0;
    if (clean[0] && clean[1] == ':') {
        copy_limited(result, clean, 2, 2);
        if (k == -1) {
            k = 1;
            drive_relative = true;
        }
    } else if (k == -1 && default_directory[0] && default_directory[1] == ':') {
        copy_limited(result, default_directory, 2, 2);
    }
    size_t prefix = std::strlen(result);
    const char* bare = clean + (k + 1);  // k is -1 when the name has no directory
    copy_limited(result + prefix, bare, std::strlen(bare), 12);
    if (!std::strchr(result, '.')) {
        if (std::strlen(result) > 10) result[10] = 0;
        std::strcat(result, default_extension);
    }

    char directory[DIRECTORY_LIMIT + 1];
    if (drive_relative) {
        // Such a name opens on that drive's current directory; the default
        // directory becomes it when it lies on the same drive.
        bool same_drive = default_directory[1] == ':' &&
                          (default_directory[0] | 0x20) == (clean[0] | 0x20);
        if (!same_drive) return 0;
        std::strcpy(directory, default_directory);
    } else if (k > 0) {
        size_t n = clean[k - 1] == ':' ? static_cast<size_t>(k) + 1 : static_cast<size_t>(k);
        copy_limited(directory, clean, n, 46);
    } else {
        std::strcpy(directory, default_directory);
    }
    return change_directory(directory) == 0 ? 0 : DIRECTORY_CHANGE_FAILED;
}
