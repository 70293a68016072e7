#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/diagnostics.hpp"
#include "core/labels.hpp"
#include "core/output_writer.hpp"
#include "core/text.hpp"
#include "platform/console.hpp"
#include "statements/dispatch.hpp"
#include "statements/handlers.hpp"
#include "statements/procedures.hpp"

namespace {

// The parts of a call statement: what stands in front of it, the name, and the
// text between its parentheses.
struct call_parts {
    const char* prefix;
    char* name;
    char* arguments;
};

call_parts split_call(char* text, char* keyword) {
    char* end = text + std::strlen(text);
    // A line ending in a colon has its keyword word in the statements already
    // written in front: nothing is left to call.
    if (keyword < text) keyword = end;
    call_parts call{end, keyword, end};
    if (keyword != text) {
        keyword[-1] = 0;
        call.prefix = text;
    }
    name_and_list called = split_name_and_list(keyword);
    call.name = called.name;
    call.arguments = called.list;
    return call;
}

// The arguments of a call, split in place at commas outside quotes and
// parentheses. A list of at most 255 characters has at most 256 items.
struct argument_list {
    char* items[LINE_CAPACITY];
    int count;
};

void split_arguments(char* list, argument_list& arguments) {
    arguments.count = 0;
    for (char* item = list; arguments.count < LINE_CAPACITY;) {
        int end = find_outside(item, ',');
        arguments.items[arguments.count++] = item;
        if (item[end] == 0) return;
        item[end] = 0;
        item += end + 1;
    }
}

const char* parameter_name(const procedure_record& procedure, int i) {
    return i < parameter_count(procedure) ? procedure.parameter_names[i] : "";
}

// Joins parts into line (LINE_CAPACITY bytes); false after a line that would
// pass 255 characters has been reported.
bool compose_line(run_state& run, char* line, std::initializer_list<const char*> parts) {
    line[0] = 0;
    for (const char* part : parts)
        if (!append_to_line(run, line, part)) return false;
    return true;
}

void emit_assignment(run_state& run, const char* target, const char* value) {
    char line[LINE_CAPACITY];
    if (compose_line(run, line, {target, "=", value})) emit_line(run, line);
}

// Parameters are global variables: each receives its argument before the
// GOSUB. A position with neither argument nor parameter passes nothing.
void pass_arguments_in(run_state& run, const procedure_record& procedure,
                       const argument_list& arguments) {
    for (int i = 0; i < arguments.count; ++i) {
        const char* parameter = parameter_name(procedure, i);
        const char* argument = arguments.items[i];
        if (*parameter == 0 && *argument == 0) continue;
        if (*parameter == 0 || *argument == 0) {
            report_error(run, "arguments do not match ");
            return;
        }
        emit_assignment(run, parameter, argument);
    }
}

// V parameters hand their values back to the arguments after the GOSUB; a
// position that did not match has nothing to hand back.
void pass_results_back(run_state& run, const procedure_record& procedure,
                       const argument_list& arguments) {
    for (int i = 0; i < arguments.count && i < parameter_count(procedure); ++i) {
        const char* parameter = procedure.parameter_names[i];
        const char* argument = arguments.items[i];
        if (procedure.parameter_kinds[i] == 'V' && *parameter && *argument)
            emit_assignment(run, argument, parameter);
    }
}

// "%s GOSUB %s", under /V with "' name" behind it on the same line; the call
// lines shown in the map are the numbers this line receives.
void emit_gosub(run_state& run, procedure_record& procedure, const char* prefix) {
    char line[LINE_CAPACITY];
    if (!compose_line(run, line, {prefix, " GOSUB ", procedure.declaration_line})) return;
    // Under /V the name follows as a comment on the same line, which must fit as well.
    char commented[LINE_CAPACITY];
    size_t comment_start = std::strlen(line);
    if (run.switch_v && !compose_line(run, commented, {line, "' ", procedure.name})) return;
    if (procedure.first_call == 0) procedure.first_call = run.line_counter;
    procedure.last_call = run.line_counter;
    if (!run.switch_v) {
        emit_line(run, line);
        return;
    }
    // The comment is written as the end of the same line, so it takes a
    // number of its own that no line shows.
    emit_line_start(run, line);
    emit_line_end(run, commented + comment_start);
}

void call_procedure(run_state& run, const call_parts& call) {
    console_char('p');
    procedure_record* procedure = find_procedure(run, call.name);
    if (!procedure) {
        char message[LINE_CAPACITY + 32];
        std::snprintf(message, sizeof message, "%s not in procedure list", call.name);
        report_error(run, message);
        return;
    }
    argument_list arguments;
    arguments.count = 0;
    if (*call.arguments) split_arguments(call.arguments, arguments);
    pass_arguments_in(run, *procedure, arguments);
    emit_gosub(run, *procedure, call.prefix);
    pass_results_back(run, *procedure, arguments);
}

}  // namespace

void call_statement(run_state& run, char* text, char* keyword) {
    call_parts call = split_call(text, keyword);
    if (std::strcmp(call.name, "GOTO") == 0) {
        jump_to_label(run, call.prefix, call.arguments, false);
        return;
    }
    if (std::strcmp(call.name, "RESUME") == 0) {
        jump_to_label(run, call.prefix, call.arguments, true);
        return;
    }
    call_procedure(run, call);
}
