#include "statements/procedure_map.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/map_file.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "statements/procedures.hpp"

namespace {

// The map's start-up open is tried once more, as the dialogue made it.
void reopen_map_file(run_state& run) {
    open_map_file(run);
    change_directory(run.startup_directory);
}

void write_map_line(run_state& run, const procedure_record& procedure) {
    char line[LINE_CAPACITY + 64];
    std::snprintf(line, sizeof line, "%5s   %5u   %5u   %2s %s\n", procedure.declaration_line,
                  procedure.first_call, procedure.last_call, procedure.parameter_kinds,
                  procedure.name);
    write_map_text(run, line);
}

// The temporaries calls passed arguments through, each with its procedure,
// under a heading of their own; nothing when no call needed one.
void write_temporaries(run_state& run, const std::vector<const procedure_record*>& table) {
    bool heading = false;
    for (const procedure_record* record : table) {
        for (int i = 0; i < parameter_count(*record); ++i) {
            if (!record->takes_temporary[i]) continue;
            if (!heading) write_map_text(run, "TEMPORARY PROCEDURE\n");
            heading = true;
            char name[LINE_CAPACITY + TEMPORARY_EXTRA];
            argument_temporary_name(record->parameter_names[i], name);
            char line[sizeof name + LINE_CAPACITY + 8];
            std::snprintf(line, sizeof line, "%-9s %s\n", name, record->name);
            write_map_text(run, line);
        }
    }
}

// In byte order of the names, which are all different.
void write_map_lines(run_state& run) {
    std::vector<const procedure_record*> table;
    for (const procedure_record* record = run.procedure_table; record; record = record->link)
        table.push_back(record);
    std::sort(table.begin(), table.end(), [](const procedure_record* a, const procedure_record* b) {
        return std::strcmp(a->name, b->name) < 0;
    });
    for (const procedure_record* record : table) write_map_line(run, *record);
    write_temporaries(run, table);
}

}  // namespace

int write_procedure_map(run_state& run) {
    if (run.map_file == NO_FILE) reopen_map_file(run);
    if (run.map_file == NO_FILE) return 1;
    console_text("Writing Procedure Cross Reference\r\n");
    write_map_text(run, "DECLARE  FIRST    LAST  TY NAME\n");
    write_map_lines(run);
    complete_map_file(run);
    return 0;
}
