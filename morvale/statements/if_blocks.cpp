// IF blocks: IF cond THEN] (or BEGIN]) ... ELSE] ... IFEND] (or ENDIF]) become
// one-line IFs whose else jump, and the GOTO in front of each ELSE part, are
// patched once the line they lead to is known. The open part of a block is a
// 't' record whose position is the jump still waiting for its target.
#include <cctype>
#include <cstring>

#include "core/diagnostics.hpp"
#include "core/output_writer.hpp"
#include "core/text.hpp"
#include "platform/console.hpp"
#include "statements/block_stack.hpp"
#include "statements/dispatch.hpp"
#include "statements/handlers.hpp"

namespace {

// BEGIN stands for THEN but is no BASIC word: it is cut off the line. Whether
// the line still ends in THEN (IF A THEN BEGIN]) decides if one is added.
bool cut_begin(char* line, const char* keyword) {
    line[keyword - line] = 0;
    trim_trailing_blanks(line);
    int separator = last_word_start(line, static_cast<int>(std::strlen(line)));
    return std::strcmp(line + separator + 1, "THEN") == 0;
}

// The else jump of the IF line, or of the part before an ELSE, now leads to
// the next line written, which must therefore carry its number.
void jump_here(run_state& run, int32_t position) {
    lead_to_next_line(run, position);
    force_line_number(run);
}

// Whether the statement that ends in THEN (the last of the line) is an IF:
// anything else (ELSEIF B THEN]) would be written as a line the interpreter
// rejects.
bool ends_in_an_if(char* line) {
    int colon = find_last_outside(line, ':', static_cast<int>(std::strlen(line)) - 1);
    const char* last = skip_blanks(line + colon + 1);
    return last[0] == 'I' && last[1] == 'F' && !std::isalnum(static_cast<unsigned char>(last[2])) &&
           last[2] != '.';
}

}  // namespace

void if_opener(run_state& run, char* line, const char* keyword) {
    console_char('I');
    if (!ends_in_an_if(line)) report_error(run, "THEN] line without IF");
    bool has_then = std::strcmp(keyword, "THEN") == 0 || cut_begin(line, keyword);
    // A line too long for its jump is reported and not written; the block is
    // still opened so that its ELSE and IFEND pair with it and not with an
    // enclosing block.
    int32_t position = NO_PLACEHOLDER;
    if (append_to_line(run, line, has_then ? " ELSE GO TO 65529" : " THEN ELSE GO TO 65529")) {
        emit_line(run, line);
        position = placeholder_position(run);
    }
    push_block(run, position, run.source_line, BLOCK_IF);
}

void else_statement(run_state& run) {
    console_char('e');
    block_entry top = pop_block(run);
    if (top.kind != BLOCK_IF) {
        report_error(run, "Unmatched ELSE]");
        if (top.kind != 0) push_back_block(run, top);
        return;
    }
    emit_fixed_line(run, "GOTO 65529");
    push_block(run, placeholder_position(run), run.source_line, BLOCK_IF);
    jump_here(run, top.position);
    if (run.switch_v) emit_fixed_line(run, " ' ELSE] ");
}

void if_closer(run_state& run) {
    console_char('i');
    block_entry top = pop_block(run);
    if (top.kind == BLOCK_IF) {
        lead_to_next_line(run, top.position);
    } else {
        report_error(run, "Unmatched IFEND]");
        if (top.kind != 0) push_back_block(run, top);
    }
    force_line_number(run);
    if (run.switch_v) emit_fixed_line(run, "'IFEND");
}
