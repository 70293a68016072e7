// Numbering and writing the translated program: "%5u" numbered lines with CR LF,
// written in 32768-byte blocks, and placeholder digits patched in place through
// the buffer or a 4096-byte window over what is already in the file.
#pragma once

#include <cstdint>

#include "core/run_state.hpp"

// Takes the buffers; without the output buffer the output goes through stream mode.
void setup_buffers(run_state& run);
int emit_line(run_state& run, char* text);
// The same for a text whose length the caller knows: the source reader's
// lines, which need not be measured again just after they were cut.
int emit_line(run_state& run, char* text, int length);
int emit_line_start(run_state& run, char* text);
int emit_line_end(run_state& run, char* text);
// emit_line of a fixed text: /X may edit what it writes, so a copy goes out.
int emit_fixed_line(run_state& run, const char* text);
void advance_line_counter(run_state& run);
// The position of the placeholder digits that end the line just written, or
// NO_PLACEHOLDER when that line holds none (under /X a comment can take the
// jump with it); patching NO_PLACEHOLDER does nothing.
constexpr int32_t NO_PLACEHOLDER = -1;
int32_t placeholder_position(const run_state& run);
int patch_placeholder(run_state& run, int32_t position, const char* text);
// The placeholder at position leads to whatever numbered line is written next,
// which then carries its number also under /N.
void aim_at_next_line(run_state& run, int32_t position);
// The same for the jumps of blocks, any number of them: they are patched with
// the number of the next numbered line written, so that a PROGRAM] or
// PROCEDURE] that moves the numbering on cannot leave them aimed at a number
// no line receives.
void lead_to_next_line(run_state& run, int32_t position);
int force_line_number(run_state& run);
int next_hundred(run_state& run);
// Under /X: drops an apostrophe comment and every blank after the first of a run.
void strip_comment_text(char* text);
// Final block, patch window and Ctrl-Z; then the start-up directory is current
// again. The file stays open for its delivery (platform/files.hpp).
void complete_output(run_state& run);
