#include "statements/procedures.hpp"

#include <cstring>
#include <new>

#include "core/diagnostics.hpp"
#include "core/output_writer.hpp"
#include "core/text.hpp"
#include "platform/console.hpp"
#include "statements/block_stack.hpp"
#include "statements/dispatch.hpp"
#include "statements/do_loops.hpp"
#include "statements/handlers.hpp"

namespace {

constexpr char UNTRAPPED[] = "Error procedure must come before PROGRAM]";

void free_procedure(procedure_record* record) {
    free_text(record->name);
    for (int i = 0; i < parameter_count(*record); ++i) free_text(record->parameter_names[i]);
    delete record;
}

// The new record of a procedure declared at the current line; null for a
// name already declared, and after "Out of Memory".
procedure_record* declare_procedure(run_state& run, const char* name) {
    if (find_procedure(run, name)) return nullptr;
    procedure_record* record = new (std::nothrow) procedure_record{};
    if (record) record->name = save_text(name);
    if (!record || !record->name) {
        delete record;
        report_error(run, "Out of Memory");
        return nullptr;
    }
    std::memcpy(record->declaration_line, run.line_number_text, sizeof record->declaration_line);
    record->link = run.procedure_table;
    run.procedure_table = record;
    run.procedure_index[record->name] = record;
    return record;
}

// Items are split at commas outside quotes and parentheses; "V:X" is kind V
// and name X, anything else kind blank and the item as its name. Blanks around
// an item (A$, V:N) belong to neither its kind nor its name.
void store_parameters(run_state& run, procedure_record& record, char* list) {
    if (*list == 0) return;
    char* item = list;
    for (int count = 0; count < PARAMETER_LIMIT; ++count) {
        int end = find_outside(item, ',');
        bool last = item[end] == 0;
        item[end] = 0;
        char* written = skip_blanks(item);
        trim_trailing_blanks(written);
        bool has_kind = written[0] != 0 && written[1] == ':';
        char* name = save_text(has_kind ? skip_blanks(written + 2) : written);
        if (!name) {
            report_error(run, "Out of Memory");
            return;
        }
        record.parameter_names[count] = name;
        record.parameter_kinds[count] = has_kind ? written[0] : ' ';
        if (last) return;
        item += end + 1;
    }
}

// The jump that closes the main program (or an initialisation block) at a
// PROCEDURE waits while procedures follow one another; once one has ended it
// leads to the next line written outside a procedure, so that plain code
// between or after procedures runs in order. INITIAL and PROGRAM take it too.
void resume_after_procedure(run_state& run) {
    if (!run.initend_jump_open) return;
    aim_at_next_line(run, run.pending_initend_jump);
    run.initend_jump_open = false;
}

void hold_jump_over_procedure(run_state& run) {
    if (run.next_line_jump == NO_PLACEHOLDER) return;
    run.next_line_jump = NO_PLACEHOLDER;
    run.initend_jump_open = true;
}

void emit_procedure_comment(run_state& run, const char* name) {
    char line[LINE_CAPACITY] = "'----------------------- PROCEDURE ";
    if (append_to_line(run, line, name)) emit_line(run, line);
}

// Blocks a procedure leaves open cannot be closed by anything after it; they
// are reported once, at the line that opened the innermost, and dropped.
void discard_open_blocks(run_state& run) {
    if (!run.block_stack) return;
    report_error_at(run, run.block_stack->opening_line, run.block_stack->opening_file,
                    "Unmatched statements in Procedure");
    free_block_stack(run);
}

}  // namespace

name_and_list split_name_and_list(char* text) {
    int length = static_cast<int>(std::strlen(text));
    name_and_list parts{text, text + length};
    if (length > 0 && text[length - 1] == ')') {
        int open = match_open_paren(text, length);
        if (open >= 0) {
            text[length - 1] = 0;
            text[open] = 0;
            parts.list = text + open + 1;
        }
    }
    parts.name = edit_text(parts.name, EDIT_REMOVE_WHITE | EDIT_PROTECT_QUOTES | EDIT_UPPER);
    return parts;
}

procedure_record* find_procedure(const run_state& run, const char* name) {
    auto found = run.procedure_index.find(name);
    return found == run.procedure_index.end() ? nullptr : found->second;
}

int parameter_count(const procedure_record& procedure) {
    return static_cast<int>(std::strlen(procedure.parameter_kinds));
}

void argument_temporary_name(const char* parameter, char* name) {
    size_t length = std::strlen(parameter);
    size_t base = length > 0 && is_type_character(parameter[length - 1]) ? length - 1 : length;
    std::memcpy(name, parameter, base);
    std::memcpy(name + base, ".ARG", TEMPORARY_EXTRA);
    std::strcpy(name + base + TEMPORARY_EXTRA, parameter + base);
}

void initial_statement(run_state& run) {
    console_char('B');
    if (run.initend_jump_open || run.next_line_jump != NO_PLACEHOLDER) {
        lead_to_next_line(run, run.pending_initend_jump);
        force_line_number(run);
    }
    run.initend_jump_open = false;
    run.next_line_jump = NO_PLACEHOLDER;
    run.inside_initial = true;
}

void initend_statement(run_state& run) {
    emit_fixed_line(run, "GOTO 65529");
    run.pending_initend_jump = placeholder_position(run);
    // It leads to the next line written outside a procedure: the next INITIAL
    // block, the program, or plain code; a PROCEDURE holds it until its PEND.
    aim_at_next_line(run, run.pending_initend_jump);
    run.initend_jump_open = false;
    run.inside_initial = false;
}

void lead_open_initend_to_end(run_state& run) {
    if (!run.initend_jump_open) return;
    lead_to_next_line(run, run.pending_initend_jump);
    force_line_number(run);
    run.initend_jump_open = false;
}

void program_statement(run_state& run) {
    console_text("\r\n");
    if (run.inside_procedure) {
        report_error(run, "missing PEND]");
        pend_statement(run);
    }
    run.program_started = true;
    next_hundred(run);
    // The program's first line is where the last initialisation block leads.
    initial_statement(run);
    force_line_number(run);
    console_text("\r\n");
    console_text(run.line_number_text);
    console_text(" PROGRAM ");
    if (run.switch_v) emit_fixed_line(run, " '================== PROGRAM ======================== ");
    if (run.error_procedure) {
        run.untrapped_error_line = 0;
        char trap[] = "ON ERROR GOTO ";
        char line[sizeof trap + 5];
        std::memcpy(line, trap, sizeof trap);
        std::strcat(line, run.error_procedure->declaration_line);
        emit_line(run, line);
    }
}

void procedure_statement(run_state& run, char* text) {
    console_text("\r\n");
    // Whatever ran before (an initialisation block, the main program, plain
    // lines after an INITEND or between procedures) jumps over the procedure.
    // A jump that nothing has taken yet is simply held on.
    if (!run.inside_procedure && (run.inside_initial || run.next_line_jump == NO_PLACEHOLDER))
        initend_statement(run);
    hold_jump_over_procedure(run);
    if (run.inside_procedure) {
        emit_fixed_line(run, " return");
        run.inside_procedure = false;
        report_error(run, "Missing pend");
    }
    run.inside_procedure = true;
    run.procedure_line = run.source_line;
    run.procedure_file = run.current_file_index;
    name_and_list heading = split_name_and_list(text);
    next_hundred(run);
    force_line_number(run);
    console_text(run.line_number_text);
    console_text(" ");
    console_source_text(heading.name);
    procedure_record* record = declare_procedure(run, heading.name);
    if (!record) {
        // A procedure declared twice keeps its first body: statement dispatch
        // drops this one up to the line that ends it.
        run.skipping_definition = true;
        return;
    }
    if (std::strcmp(record->name, "ERROR") == 0) {
        // The first line of the program sets the trap, and it is written
        // already; only an ON ERROR GOTO(label) of the source's own can lead
        // here, through a label that names this procedure's first line.
        if (run.program_started && !run.waiting_labels) {
            report_error(run, UNTRAPPED);
        } else if (!run.waiting_labels) {
            run.untrapped_error_line = run.source_line;
            run.untrapped_error_file = run.current_file_index;
        }
        run.error_procedure = record;
    }
    store_parameters(run, *record, heading.list);
    if (run.switch_v) emit_procedure_comment(run, record->name);
}

void pend_statement(run_state& run) {
    console_char('.');
    if (!run.inside_procedure) {
        report_error(run, "Extra PEND]");
        return;
    }
    discard_open_blocks(run);
    close_loop_lists_at_pend(run);
    emit_fixed_line(run, "RETURN");
    run.inside_procedure = false;
    resume_after_procedure(run);
}

void end_repeated_definition(run_state& run) {
    run.skipping_definition = false;
    run.inside_procedure = false;
    resume_after_procedure(run);
}

void report_open_procedure(run_state& run) {
    if (run.inside_procedure)
        report_error_at(run, run.procedure_line, run.procedure_file,
                        "PROCEDURE statement without matching PEND");
    // Without a PROGRAM] below it nothing sets the error procedure's trap.
    if (run.untrapped_error_line)
        report_error_at(run, run.untrapped_error_line, run.untrapped_error_file, UNTRAPPED);
}

void free_procedure_table(run_state& run) {
    run.procedure_index.clear();
    while (procedure_record* record = run.procedure_table) {
        run.procedure_table = record->link;
        free_procedure(record);
    }
    run.error_procedure = nullptr;
}
