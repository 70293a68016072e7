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

// Switches that merely turn on a flag need one row here; /I: carries a directory and is handled
// apart in parse_switches.
constexpr switch_entry SWITCHES[] = {
    {"/N", &run_state::switch_n}, {"/V", &run_state::switch_v}, {"/X", &run_state::switch_x},
    {"/B", &run_state::switch_b}, {"/+", &run_state::switch_plus},
};

// The target needs limit + 1 bytes, and the two ranges must not overlap because memcpy does the
// copying.
void copy_limited(char* to, const char* from, size_t n, size_t limit) {
    if (n > limit) n = limit;
    std::memcpy(to, from, n);
    to[n] = 0;
}

// On the command line '/' also separates directories: the switches are the
// '/' words at the end of a name, each a letter the table knows or "I:dir".
// Takes them off name (into run when given); false, with the word in
// unknown, for a one-character word the table does not know.
bool peel_switches(std::string& name, run_state* run, std::string& unknown) {
    for (size_t slash; (slash = name.rfind('/')) != std::string::npos;) {
        std::string word = name.substr(slash);
        std::string upper = word;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const switch_entry* known = nullptr;
        for (const switch_entry& s : SWITCHES)
            if (upper == s.text) known = &s;
        bool directory = upper.compare(0, 3, "/I:") == 0;
        if (!known && !directory) {
            if (word.size() != 2) return true;  // a directory and a name
            unknown = word;
            return false;
        }
        if (run && known) run->*known->option = true;
        if (run && directory)
            copy_limited(run->include_directory, word.c_str() + 3, word.size() - 3, FIELD_LIMIT);
        name.erase(slash);
    }
    return true;
}

// Turns on the switches written after the first '/' of field and cuts them off.
void parse_switches(run_state& run, char* field) {
    // Works on the text from the first slash on, so order does not matter: PROG/B/I:C:\INC sets
    // switch_b, makes C:\INC the include directory and leaves PROG in field.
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
    // An overlong field is cut in the copy, but remaining still moves past all of it, so the
    // excess cannot turn up in the next field.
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

// With B:PROG.SBL as the resolved source the field becomes B:PROG, to which the caller's own
// extension is added later.
void name_before_extension(char* field, const char* resolved) {
    copy_limited(field, resolved, std::strcspn(resolved, "."), FIELD_LIMIT);
}

// What the dialogue has been given so far: the rest of the answer being
// taken apart, whether a ';' ended it, and whether that answer is the command
// line, whose names may be host paths (a prompt's answer is a DOS name).
struct dialogue_answer {
    char* remaining;
    bool ends = false;
    bool command_line = false;
};

void ask_for(dialogue_answer& answer, const char* prompt) {
    ask(prompt, answer.remaining, PROMPTED_NAME_LIMIT);
    edit_text(answer.remaining, EDIT_UPPER | EDIT_TRIM_TRAILING);
    answer.command_line = false;
}

// A command-line name that only the host can name: one with a '/' in it (a
// directory), or with a blank inside, a control character or a byte beyond
// ASCII. Its switches are taken into run and the blanks around it dropped;
// "" for a name the dialogue takes as a DOS name (drive letters, '\').
std::string host_name_in(run_state& run, const dialogue_answer& answer, const char* field) {
    if (!answer.command_line) return "";
    std::string name = field, unknown;
    peel_switches(name, nullptr, unknown);  // the host has refused an unknown one already
    size_t first = name.find_first_not_of(" \t"), last = name.find_last_not_of(" \t");
    name = first == std::string::npos ? "" : name.substr(first, last - first + 1);
    bool host = false;
    for (char c : name) {
        unsigned char b = static_cast<unsigned char>(c);
        host = host || c == '/' || b <= 32 || b >= 127;
    }
    if (!host) return "";
    std::string with_switches = field;
    peel_switches(with_switches, &run, unknown);
    return name;
}

// A name the dialogue takes: upper case, as DOS has it, switches taken.
void take_dos_name(run_state& run, char* field) {
    edit_text(field, EDIT_UPPER);
    parse_switches(run, field);
    refuse_name_dos_cannot_take(field);
}

// The source's path without its extension, for the files that go beside it.
std::string beside_source(const run_state& run, const char* extension) {
    const std::string& source = run.source_path;
    size_t dot = source.rfind('.');
    bool extension_in_name = dot != std::string::npos && source.find('/', dot) == std::string::npos;
    return (extension_in_name ? source.substr(0, dot) : source) + extension;
}

void open_source(run_state& run, dialogue_answer& answer) {
    if (answer.remaining[0] == 0) ask_for(answer, "Enter SBL File [.SBL] :");
    char field[FIELD_LIMIT + 1];
    char* remaining = answer.remaining;
    const char* comma = std::strchr(remaining, ',');
    take_field(remaining, field, comma && comma > remaining ? comma - remaining
                                                            : std::strlen(remaining));
    answer.ends = cut_semicolon(field);
    std::string host = host_name_in(run, answer, field);
    if (!host.empty()) {
        run.source_path = command_line_path(host, ".SBL");
        run.source_file = file_open_read_host(run.source_path);
        if (run.source_file == NO_FILE)
            stop_with_file_error(host_name_shown(run.source_path).c_str(), "open error");
    } else {
        take_dos_name(run, field);
        resolve_file_name(run.source_name, field, run.startup_directory, ".SBL");
        run.source_file = file_open_read(run.source_name);
        if (run.source_file == NO_FILE) stop_with_file_error(run.source_name, "open error");
    }
    read_from_file(run, run.source_file);
}

void create_output(run_state& run, dialogue_answer& answer) {
    if (answer.remaining[0] == 0 && !answer.ends) ask_for(answer, "Enter Output File [.BAS] :");
    char field[FIELD_LIMIT + 1];
    char* remaining = answer.remaining;
    if (const char* comma = std::strchr(remaining, ','))
        take_field(remaining, field, comma - remaining);
    else
        copy_limited(field, remaining, std::strlen(remaining), FIELD_LIMIT);
    if (cut_semicolon(field)) answer.ends = true;
    std::string host = host_name_in(run, answer, field);
    if (!host.empty()) {
        run.output_path = command_line_path(host, ".BAS");
    } else {
        take_dos_name(run, field);
        // An empty name, switches or a ';' alone included, is the source's
        // name (beside it when the host named it): never a file named only by
        // its extension.
        if (field[0] == 0 && !run.source_path.empty()) run.output_path = beside_source(run, ".BAS");
        else if (field[0] == 0) name_before_extension(field, run.source_name);
    }
    if (!run.output_path.empty()) {
        run.output_file = file_create_host(run.output_path);
        if (run.output_file == NO_FILE)
            stop_with_file_error(host_name_shown(run.output_path).c_str(),
                                 run.output_stream_mode ? "open error" : "create error");
        return;
    }
    resolve_file_name(run.output_name, field, run.startup_directory, ".BAS");
    run.output_file = file_create(run.output_name);
    if (run.output_file == NO_FILE)
        stop_with_file_error(run.output_name,
                             run.output_stream_mode ? "open error" : "create error");
}

void name_map_file(run_state& run, dialogue_answer& answer) {
    char* remaining = answer.remaining;
    const char* separator = std::strchr(remaining, ',');
    if (!separator) separator = std::strchr(remaining, ';');
    char* field = run.map_field;
    take_field(remaining, field, separator ? separator - remaining : std::strlen(remaining));
    if (field[0] == 0 && !separator) {
        ask("Enter XRef Map File [.XMP] :", field, FIELD_LIMIT);
        answer.command_line = false;
    }
    cut_semicolon(field);
    std::string host = host_name_in(run, answer, field);
    if (!host.empty()) {
        run.map_path = command_line_path(host, ".XMP");
        return;
    }
    take_dos_name(run, field);
    // Before a separator, switches alone leave the name out as an empty field
    // does: the source's name, beside it when the host named it.
    if (field[0] == 0 && separator && !run.source_path.empty()) run.map_path = beside_source(run, ".XMP");
    else if (field[0] == 0 && separator) name_before_extension(field, run.source_name);
}

}  // namespace

bool switches_known(const char* answer, std::string& unknown) {
    std::string text = answer;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::string name = text.substr(start, end - start);
        if (!name.empty() && name.back() == ';') name.pop_back();
        if (!peel_switches(name, nullptr, unknown)) return false;
        start = end + 1;
    }
    return true;
}

void open_run_files(run_state& run, const char* first_argument) {
    char remaining[ANSWER_LIMIT + 1];
    copy_limited(remaining, first_argument, std::strlen(first_argument), ANSWER_LIMIT);
    // Host names keep their case; the switches in them are read in any case.
    edit_text(remaining, EDIT_TRIM_TRAILING);
    dialogue_answer answer{remaining};
    answer.command_line = remaining[0] != 0;
    open_source(run, answer);
    create_output(run, answer);
    if (answer.ends) return;
    name_map_file(run, answer);
    open_map_file(run);
}

// For C:\SRC\PROG with .SBL, k is 6, result becomes C:PROG.SBL and C:\SRC becomes the current
// directory, so the short name opens the right file.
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
        // Setting k to the colon's index makes bare start right behind the drive prefix.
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
        // Leaves room for a drive prefix and eight characters: C:PROGRAMNAME becomes C:PROGRAMN
        // before the extension. A name that already has a dot gets neither the cut nor the
        // extension.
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
        // In C:\PROG the backslash must stay, since C: alone means the drive's current directory
        // and not its root.
        size_t n = clean[k - 1] == ':' ? static_cast<size_t>(k) + 1 : static_cast<size_t>(k);
        copy_limited(directory, clean, n, 46);
    } else {
        std::strcpy(directory, default_directory);
    }
    // By now result is complete, so include_file can quote the name in its message even when this
    // fails.
    return change_directory(directory) == 0 ? 0 : DIRECTORY_CHANGE_FAILED;
}
