#include "statements/do_loops.hpp"

#include <cstring>
#include <new>

#include "core/diagnostics.hpp"
#include "core/output_writer.hpp"
#include "core/text.hpp"
#include "platform/console.hpp"
#include "statements/block_stack.hpp"
#include "statements/dispatch.hpp"
#include "statements/handlers.hpp"

namespace {

constexpr int32_t LOOP_MARKER = 0;
constexpr char STRAY_BREAK[] = "BREAK statement without matching ENDDO";
constexpr char STRAY_CONTINUE[] = "CONTINUE statement without matching ENDDO";

void push_jump(run_state& run, jump_record*& list, int32_t position) {
    jump_record* record = new (std::nothrow) jump_record{list, position, run.source_line, run.current_file_index};
    if (!record) {
        report_error(run, "Out of Memory");
        return;
    }
    list = record;
}

jump_record* take_jump(jump_record*& list) {
    jump_record* top = list;
    list = top->link;
    return top;
}

bool inside_loop(const jump_record* list) {
    for (; list; list = list->link)
        if (list->position == LOOP_MARKER) return true;
    return false;
}

// The exits above the innermost loop marker all lead to the next line
// written, which therefore needs a number even under /N.
void resolve_list(run_state& run, jump_record*& list) {
    if (list) force_line_number(run);
    // Each record goes before its patch: a failed write of the output ends the
    // run from inside the patch.
    while (list) {
        jump_record* entry = take_jump(list);
        int32_t position = entry->position;
        delete entry;
        if (position == LOOP_MARKER) return;
        lead_to_next_line(run, position);
    }
}

// A jump that cannot take its " GO TO 65529" (the line would pass 255
// characters) is reported and written as it stands, with no jump recorded.
// One written outside any loop has nowhere to lead: it is reported at once.
void exit_statement(run_state& run, char* text, char trace, jump_record*& list,
                    const char* stray_message) {
    console_char(trace);
    bool appended = append_to_line(run, text, " GO TO 65529");
    emit_line(run, text);
    // Under /X a jump behind an apostrophe comment is gone: nothing to record.
    if (!appended || placeholder_position(run) == NO_PLACEHOLDER) return;
    if (inside_loop(list)) push_jump(run, list, placeholder_position(run));
    else report_error(run, stray_message);
}

// CONTINUE jumps lead to the end line itself, BREAK jumps to the line behind it.
void end_loop(run_state& run, const char* end_line) {
    resolve_list(run, run.continue_list);
    emit_fixed_line(run, end_line);
    resolve_list(run, run.break_list);
}

// Each exit is reported at the line it was written on, not at the PEND line.
void report_stray_exits(run_state& run, jump_record*& list, const char* message) {
    while (list) {
        jump_record* entry = take_jump(list);
        int32_t position = entry->position;
        int32_t exit_line = entry->source_line;
        int exit_file = entry->source_file;
        delete entry;
        if (position > 0) report_error_at(run, exit_line, exit_file, message);
    }
}


void free_list(jump_record*& list) {
    while (list) delete take_jump(list);
}

}  // namespace

void do_statement(run_state& run, char* text) {
    console_char('D');
    emit_line(run, text);
    // Only the first letter decides: FOR loops begin with F, WHILE loops with W.
    char first = *skip_blanks(text);
    if (first >= 'a' && first <= 'z') first = static_cast<char>(first - 'a' + 'A');
    if (first != BLOCK_FOR && first != BLOCK_WHILE) {
        report_error(run, "DO statement must begin with FOR or WHILE");
        return;
    }
    push_block(run, 0, run.source_line, first);
    push_jump(run, run.break_list, LOOP_MARKER);
    push_jump(run, run.continue_list, LOOP_MARKER);
}

void break_statement(run_state& run, char* text) {
    exit_statement(run, text, 'b', run.break_list, STRAY_BREAK);
}

void continue_statement(run_state& run, char* text) {
    exit_statement(run, text, 'l', run.continue_list, STRAY_CONTINUE);
}

void loop_end(run_state& run) {
    console_char('d');
    block_entry top = pop_block(run);
    if (top.kind == BLOCK_FOR) {
        end_loop(run, "NEXT");
    } else if (top.kind == BLOCK_WHILE) {
        end_loop(run, "WEND");
    } else {
        report_error(run, "Unmatched ENDDO]");
        if (top.kind != 0) push_back_block(run, top);
    }
}

void close_loop_lists_at_pend(run_state& run) {
    report_stray_exits(run, run.break_list, STRAY_BREAK);
    report_stray_exits(run, run.continue_list, STRAY_CONTINUE);
}

void free_jump_lists(run_state& run) {
    free_list(run.break_list);
    free_list(run.continue_list);
}
