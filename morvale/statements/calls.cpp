#include <cstdio>
#include <cstring>

#include "core/diagnostics.hpp"
#include "core/labels.hpp"
#include "core/text.hpp"
#include "platform/console.hpp"
#include "statements/handlers.hpp"

namespace {

// The parts of a call statement: what stands in front of it, the name, and the
// text between its parentheses.
struct call_parts {
    const char* prefix;
    char* name;
    char* arguments;
};

call_parts split_call(char* text, char* keyword) {
    static char empty[] = "";
    call_parts call{empty, keyword, empty};
    if (keyword != text) {
        keyword[-1] = 0;
        call.prefix = text;
    }
    int length = static_cast<int>(std::strlen(keyword));
    if (length > 0 && keyword[length - 1] == ')') {
        int open = match_open_paren(keyword, length);
        if (open >= 0) {
            keyword[length - 1] = 0;
            keyword[open] = 0;
            call.arguments = keyword + open + 1;
        }
    }
    call.name = edit_text(call.name, EDIT_REMOVE_WHITE | EDIT_PROTECT_QUOTES | EDIT_UPPER);
    return call;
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
    console_char('p');
    char message[LINE_CAPACITY + 32];
    std::snprintf(message, sizeof message, "%s not in procedure list", call.name);
    report_error(run, message);
}
