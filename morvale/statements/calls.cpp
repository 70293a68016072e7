#include <cctype>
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
    char* prefix;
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

// Where a remark begins in text: an apostrophe, or a REM statement, outside
// string constants; -1 for none.
int remark_start(const char* text) {
    bool quoted = false;
    for (int i = 0; text[i]; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\'') return i;
        bool word_start = i == 0 || text[i - 1] == ':' ||
                          is_blank_or_control(static_cast<unsigned char>(text[i - 1]));
        if (word_start && std::strncmp(text + i, "REM", 3) == 0 &&
            !std::isalnum(static_cast<unsigned char>(text[i + 3])) && text[i + 3] != '.')
            return i;
    }
    return -1;
}

// A remark in the statements a call joins would swallow the call once they
// share the line: it is written first as a line of its own and cut off, with
// the colon in front of it.
void write_remark_first(run_state& run, char* statements) {
    int start = remark_start(statements);
    if (start < 0) return;
    char remark[LINE_CAPACITY];
    std::strcpy(remark, statements + start);
    emit_line(run, remark);
    statements[start] = 0;
    trim_trailing_blanks(statements);
    size_t n = std::strlen(statements);
    if (n > 0 && statements[n - 1] == ':') statements[n - 1] = 0;
    trim_trailing_blanks(statements);
}

// A call whose statements all belong to a one-line IF: one behind the colon
// of a one-line IF, or one whose own prefix is such an IF (IF N>0 THEN
// DOWN(N-1)], IF X THEN X=5 ELSE TWICE(X)]), so that nothing of the call runs
// unless its branch does, and its condition is tested before any argument is
// passed.
bool belongs_to_one_line_if(const call_parts& call) {
    return call.leading || holds_one_line_if(call.prefix);
}

// The one-line IF's statements, its colon and the call's own prefix behind
// it, or the prefix alone: the start of the line the call's statements join.
bool open_one_line(run_state& run, char* line, const call_parts& call) {
    write_remark_first(run, call.leading ? call.leading : call.prefix);
    if (!call.leading) return compose_line(run, line, {call.prefix});
    const char* prefix = skip_blanks(call.prefix);
    return compose_line(run, line, {call.leading, ":", *prefix ? " " : "", prefix});
}

// Where the statements of a call go: each on a line of its own, or, for a call
// that belongs to a one-line IF, one after another on that IF's line.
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

// Whether the names a and b (of lengths a_length, b_length) may be one
// variable: the same name, with the same type character or one of them
// without (N is N% under DEFINT N, S is S$ under DEFSTR S).
bool may_be_one_variable(const char* a, size_t a_length, const char* b, size_t b_length) {
    char a_type = is_type_character(a[a_length - 1]) ? a[--a_length] : 0;
    char b_type = is_type_character(b[b_length - 1]) ? b[--b_length] : 0;
    return a_length == b_length && std::strncmp(a, b, a_length) == 0 &&
           (a_type == b_type || a_type == 0 || b_type == 0);
}

// The end of the name that starts at p, its type character included.
const char* name_end(const char* p) {
    while (is_name_character(static_cast<unsigned char>(*p))) ++p;
    return is_type_character(*p) ? p + 1 : p;
}

// Whether expression reads the simple variable name: an array element of the
// same name (N(1) for N) is another variable. Names inside string constants,
// and the digits of numbers and &H constants, are no names.
bool reads_variable(const char* expression, const char* name) {
    size_t length = std::strlen(name);
    for (const char* p = expression; *p;) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"') {
            const char* close = std::strchr(p + 1, '"');
            p = close ? close + 1 : p + std::strlen(p);
        } else if (std::isalpha(c)) {
            const char* start = p;
            p = name_end(p);
            if (*p != '(' &&
                may_be_one_variable(start, static_cast<size_t>(p - start), name, length))
                return true;
        } else if (std::isdigit(c) || c == '&' || c == '.') {
            for (++p; is_name_character(static_cast<unsigned char>(*p));) ++p;
        } else {
            ++p;
        }
    }
    return false;
}

// The positions whose argument and parameter both are there, up to the first
// that does not match, which is reported.
int matched_arguments(run_state& run, const procedure_record& procedure,
                      const argument_list& arguments) {
    for (int i = 0; i < arguments.count; ++i) {
        bool has_parameter = *parameter_name(procedure, i) != 0;
        bool has_argument = *arguments.items[i] != 0;
        if (has_parameter != has_argument) {
            report_error(run, "arguments do not match ");
            return i;
        }
    }
    return arguments.count;
}

// Whether argument i would read a parameter that an earlier argument of the
// same call has already given a new value (GCD(B,A-B*INT(A/B)) inside GCD(A,B)).
bool reads_an_assigned_parameter(const procedure_record& procedure, const argument_list& arguments,
                                 int i) {
    for (int j = 0; j < i; ++j) {
        const char* parameter = parameter_name(procedure, j);
        bool changes = *parameter && std::strcmp(parameter, arguments.items[j]) != 0;
        if (changes && reads_variable(arguments.items[i], parameter)) return true;
    }
    return false;
}

// Parameters are global variables: each receives its argument before the
// GOSUB. Every argument is the value of its expression before the call, as
// the source reads: one that reads a parameter assigned in front of it is
// computed first, into its parameter's temporary. A position with neither
// argument nor parameter passes nothing.
void pass_arguments_in(run_state& run, call_writer& writer, procedure_record& procedure,
                       const argument_list& arguments) {
    int count = matched_arguments(run, procedure, arguments);
    bool through_temporary[PARAMETER_LIMIT] = {};
    char temporaries[PARAMETER_LIMIT][LINE_CAPACITY + TEMPORARY_EXTRA];
    for (int i = 0; i < count && i < parameter_count(procedure); ++i) {
        if (!reads_an_assigned_parameter(procedure, arguments, i)) continue;
        through_temporary[i] = true;
        procedure.takes_temporary[i] = true;
        argument_temporary_name(procedure.parameter_names[i], temporaries[i]);
        write_statement(run, writer, {temporaries[i], "=", arguments.items[i]});
    }
    for (int i = 0; i < count; ++i) {
        const char* argument = arguments.items[i];
        if (*argument == 0) continue;
        write_statement(
            run, writer,
            {parameter_name(procedure, i), "=", through_temporary[i] ? temporaries[i] : argument});
    }
}

// Whether argument is nothing but a simple variable that may be name.
bool is_the_variable(const char* argument, const char* name) {
    const char* end = name_end(argument);
    return *end == 0 && std::isalpha(static_cast<unsigned char>(*argument)) &&
           may_be_one_variable(argument, static_cast<size_t>(end - argument), name,
                               std::strlen(name));
}

bool hands_back(const procedure_record& procedure, const argument_list& arguments, int i) {
    return procedure.parameter_kinds[i] == 'V' && *procedure.parameter_names[i] &&
           *arguments.items[i];
}

// V parameters hand their values back to the arguments after the GOSUB, each
// the value its parameter has when the procedure returns: one that an
// earlier hand-back overwrites (SWAP(B,A) into SWAP(V:A,V:B)) is kept in its
// temporary first. A position that did not match has nothing to hand back.
void pass_results_back(run_state& run, call_writer& writer, procedure_record& procedure,
                       const argument_list& arguments) {
    int count =
        arguments.count < parameter_count(procedure) ? arguments.count : parameter_count(procedure);
    bool through_temporary[PARAMETER_LIMIT] = {};
    char temporaries[PARAMETER_LIMIT][LINE_CAPACITY + TEMPORARY_EXTRA];
    for (int j = 0; j < count; ++j) {
        if (!hands_back(procedure, arguments, j)) continue;
        const char* parameter = procedure.parameter_names[j];
        for (int i = 0; i < j && !through_temporary[j]; ++i)
            through_temporary[j] =
                hands_back(procedure, arguments, i) &&
                is_the_variable(arguments.items[i], parameter) &&
                std::strcmp(arguments.items[i], procedure.parameter_names[i]) != 0;
        if (!through_temporary[j]) continue;
        procedure.takes_temporary[j] = true;
        argument_temporary_name(parameter, temporaries[j]);
        write_statement(run, writer, {temporaries[j], "=", parameter});
    }
    for (int i = 0; i < count; ++i)
        if (hands_back(procedure, arguments, i))
            write_statement(run, writer,
                            {arguments.items[i], "=",
                             through_temporary[i] ? temporaries[i] : procedure.parameter_names[i]});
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
    call_writer writer{belongs_to_one_line_if(call), true, " ", ""};
    if (writer.one_line) writer.fits = open_one_line(run, writer.line, call);
    pass_arguments_in(run, writer, *procedure, arguments);
    if (writer.one_line) {
        write_statement(run, writer, {"GOSUB ", procedure->declaration_line});
    } else {
        // "%s GOSUB %s": a prefix that is no IF stands in front of the GOSUB.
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
    bool one_line = belongs_to_one_line_if(call);
    if (one_line && !open_one_line(run, joined, call)) return;
    jump_to_label(run, one_line ? joined : call.prefix, call.arguments, !is_goto);
}
