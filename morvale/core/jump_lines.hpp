// Lines that end in a forward jump: the placeholder 65529 they carry, and the
// patch that later gives it the target's number.
#pragma once

#include <cstdint>

#include "core/run_state.hpp"

// The position of a jump that is not in the output: patching it does nothing.
constexpr int32_t NO_JUMP = -1;

// Emits text, which ends in the placeholder, and returns the position of the
// placeholder's digits. Under /X a comment in the text takes the placeholder
// with it; NO_JUMP is returned then, so that no other bytes are patched.
int32_t emit_jump_line(run_state& run, char* text);
// Gives the jump at position the five-character number text.
void patch_jump(run_state& run, int32_t position, const char* number_text);
