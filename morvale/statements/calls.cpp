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

// The parts of a call statement: the statements of a one-line IF in front of
// it (null when there are none), what stands in front of the call, the name,
// and the text between its parentheses.
struct call_parts {
    char* leading;
    const char* prefix;
    char* name;
    char* arguments;
};

call_parts split_call(char* leading, char* text, char* keyword) {
    char* end = text + std::strlen(text);
    // A line ending in a colon has its keyword word in the statements already
    // written in front: nothing is left to call.
    if (keyword < text) keyword = end;
    call_parts call{leading, end, keyword, end};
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
    return append_to_line(run, line, parts);
}

// The one-line IF's statements, its colon, and the call's own prefix behind it.
bool join_leading(run_state& run, char* line, const call_parts& call) {
    const char* prefix = skip_blanks(const_cast<char*>(call.prefix));
    return compose_line(run, line, {call.leading, ":", *prefix ? " " : "", prefix});
}

// Where the statements of a call go: each on a line of its own, or, for a call
// behind the colon of a one-line IF, one after another on that IF's line, so
// that none of them runs unless the condition holds.
struct call_writer {
    bool one_line;
    bool fits;                 // false once the one line was reported too long
    const char* separator;     // in front of the next statement on it
    char line[LINE_CAPACITY];  // the one line being built
};

void write_statement(run_state& run, call_writer& writer, std::initializer_list<const char*> parts) {
    if (!writer.one_line) {
        char line[LINE_CAPACITY];
        if (compose_line(run, line, parts)) emit_line(run, line);
        return;
    }
    if (writer.fits)
        writer.fits = append_to_line(run, writer.line, writer.separator) && append_to_line(run, writer.line, parts);
    writer.separator = ": ";
}

// Parameters are global variables: each receives its argument before the
// GOSUB. A position with neither argument nor parameter passes nothing.
void pass_arguments_in(run_state& run, call_writer& writer, const procedure_record& procedure,
                       const argument_list& arguments) {
    for (int i = 0; i < arguments.count; ++i) {
        const char* parameter = parameter_name(procedure, i);
        const char* argument = arguments.items[i];
        if (*parameter == 0 && *argument == 0) continue;
        if (*parameter == 0 || *argument == 0) {
            report_error(run, "arguments do not match ");
            return;
        }
        write_statement(run, writer, {parameter, "=", argument});
    }
}

// V parameters hand their values back to the arguments after the GOSUB; a
// position that did not match has nothing to hand back.
void pass_results_back(run_state& run, call_writer& writer, const procedure_record& procedure,
                       const argument_list& arguments) {
    for (int i = 0; i < arguments.count && i < parameter_count(procedure); ++i) {
        const char* parameter = procedure.parameter_names[i];
        const char* argument = arguments.items[i];
        if (procedure.parameter_kinds[i] == 'V' && *parameter && *argument)
            write_statement(run, writer, {argument, "=", parameter});
    }
}

// The line that holds the GOSUB, under /V with "' name" behind it; the map
// shows the number it receives as a call. The comment is written as the end
// of the same line, so it takes a number of its own that no line shows.
void emit_call_line(run_state& run, procedure_record& procedure, char* line) {
    char commented[LINE_CAPACITY];
    size_t comment_start = std::strlen(line);
    if (run.switch_v && !compose_line(run, commented, {line, "' ", procedure.name})) return;
    if (procedure.first_call == 0) procedure.first_call = run.line_counter;
    procedure.last_call = run.line_counter;
    if (!run.switch_v) {
        emit_line(run, line);
        return;
    }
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
        // The IF's own statements are not lost with the call.
        if (call.leading) emit_line(run, call.leading);
        return;
    }
    argument_list arguments;
    arguments.count = 0;
    if (*call.arguments) split_arguments(call.arguments, arguments);
    call_writer writer{call.leading != nullptr, true, " ", ""};
    if (writer.one_line) writer.fits = join_leading(run, writer.line, call);
    pass_arguments_in(run, writer, *procedure, arguments);
    if (writer.one_line) {
        write_statement(run, writer, {"GOSUB ", procedure->declaration_line});
    } else {
        // "%s GOSUB %s": the prefix (a condition) makes only the GOSUB conditional.
        char line[LINE_CAPACITY];
        if (compose_line(run, line, {call.prefix, " GOSUB ", procedure->declaration_line}))
            emit_call_line(run, *procedure, line);
    }
    pass_results_back(run, writer, *procedure, arguments);
    if (writer.one_line && writer.fits) emit_call_line(run, *procedure, writer.line);
}

}  // namespace

void call_statement(run_state& run, char* leading, char* text, char* keyword) {
    call_parts call = split_call(leading, text, keyword);
    bool is_goto = std::strcmp(call.name, "GOTO") == 0;
    if (!is_goto && std::strcmp(call.name, "RESUME") != 0) {
        call_procedure(run, call);
        return;
    }
    char joined[LINE_CAPACITY];
    if (call.leading && !join_leading(run, joined, call)) return;
    jump_to_label(run, call.leading ? joined : call.prefix, call.arguments, !is_goto);
}
