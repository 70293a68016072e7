/*
 * Emits a jump line and tells from its ending whether patch_jump has digits to fill.
 */
#include "core/jump_lines.hpp"

#include <cstring>

#include "core/output_writer.hpp"

int32_t emit_jump_line(run_state& run, char* text) {
    emit_line(run, text);
    // Measured only now, since emit_line shortens text in place under /X.
    size_t n = std::strlen(text);
    size_t digits = sizeof PLACEHOLDER - 1;
    if (n < digits || std::strcmp(text + n - digits, PLACEHOLDER) != 0) return NO_JUMP;
    return placeholder_position(run);
}

void patch_jump(run_state& run, int32_t position, const char* number_text) {
    if (position != NO_JUMP) patch_placeholder(run, position, number_text);
}
