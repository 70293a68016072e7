#include "core/include_files.hpp"

#include <cstdio>

#include "core/source_reader.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"

// Not built yet: an INCLUDE line produces nothing.
int include_file(run_state&, char*) { return 0; }

void return_from_include(run_state& run) {
    console_text("\nInclude File Completed\n");
    include_record& includer = run.include_stack[--run.include_depth];
    read_from_file(run, includer.file);
    run.source_line = includer.source_line;
    int32_t reached = file_seek(includer.file, includer.resume_position);
    if (reached != includer.resume_position) {
        char message[64];
        std::snprintf(message, sizeof message, "Seek Error %lx %lx", static_cast<long>(reached),
                      static_cast<long>(includer.resume_position));
        console_text(message);
    }
    run.input_bytes_read = reached < 0 ? 0 : reached;
}
