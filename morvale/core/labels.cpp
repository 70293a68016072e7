// Labels and the jumps to them. A jump to a label already defined takes the
// label's number at once; a jump to one still to come waits in the pending
// list until the definition patches it; an index by name holds each label's
// waiting jumps, so a definition finds its own without walking the others.
// Names are compared with blanks
// removed and upper-cased outside quotes, so "next game" is NEXTGAME.
#include "core/labels.hpp"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>

#include "core/diagnostics.hpp"
#include "core/output_writer.hpp"
#include "core/text.hpp"
#include "platform/console.hpp"
#include "statements/dispatch.hpp"

struct label_record {
    label_record* link;
    char* name;
    char number_text[6];  // line_number_text at the definition
};

struct pending_reference {
    pending_reference* link;       // next older in the pending list
    pending_reference* newer;      // next newer in the pending list, for taking it out
    pending_reference* same_name;  // next older jump to the same label
    char* name;
    int32_t position;     // the jump's placeholder digits
    int32_t source_line;  // where the jump was read
    int source_file;      // in this file of run.file_names
};

namespace {

constexpr int LABEL_NAME_FLAGS = EDIT_REMOVE_WHITE | EDIT_PROTECT_QUOTES | EDIT_UPPER;

// The newest definition: after a second one the jumps go to the second.
const label_record* find_label(const run_state& run, const char* name) {
    auto found = run.label_index.find(name);
    return found == run.label_index.end() ? nullptr : found->second;
}

int add_pending_reference(run_state& run, const char* name, int32_t position) {
    pending_reference* reference = new (std::nothrow) pending_reference{};
    char* copy = reference ? save_text(name) : nullptr;
    if (!copy) {
        delete reference;
        report_error(run, "Out of Memory");
        return 1;
    }
    pending_reference*& newest_of_name = run.pending_index[copy];
    *reference = {run.pending_list, nullptr, newest_of_name, copy, position, run.source_line,
                  run.current_file_index};
    if (run.pending_list) run.pending_list->newer = reference;
    run.pending_list = reference;
    newest_of_name = reference;
    return 0;
}

void take_out_of_pending_list(run_state& run, pending_reference* reference) {
    if (reference->newer) reference->newer->link = reference->link;
    else run.pending_list = reference->link;
    if (reference->link) reference->link->newer = reference->newer;
}

// Every waiting jump to name leads to the line about to be written.
void resolve_pending_references(run_state& run, const char* name) {
    auto found = run.pending_index.find(name);
    if (found == run.pending_index.end()) return;
    pending_reference* reference = found->second;
    run.pending_index.erase(found);
    while (reference) {
        patch_placeholder(run, reference->position, run.line_number_text);
        take_out_of_pending_list(run, reference);
        pending_reference* older = reference->same_name;
        free_text(reference->name);
        delete reference;
        reference = older;
    }
}

label_record* new_label(run_state& run, const char* name) {
    label_record* label = new (std::nothrow) label_record{};
    char* copy = label ? save_text(name) : nullptr;
    if (!copy) {
        delete label;
        report_error(run, "Out of Memory");
        return nullptr;
    }
    label->name = copy;
    return label;
}

}  // namespace

int jump_to_label(run_state& run, const char* prefix, char* label, bool is_resume) {
    console_char('g');
    // A jump too long for one line is reported and not written.
    char line[LINE_CAPACITY] = "";
    if (!append_to_line(run, line, {prefix, is_resume ? " RESUME 65529" : " GOTO 65529"}))
        return 0;
    emit_line(run, line);
    int32_t position = placeholder_position(run);
    char* name = edit_text(label, LABEL_NAME_FLAGS);
    if (const label_record* target = find_label(run, name)) {
        patch_placeholder(run, position, target->number_text);
        return 0;
    }
    return add_pending_reference(run, name, position);
}

int define_label(run_state& run, char* name) {
    console_char('l');
    edit_text(name, LABEL_NAME_FLAGS);
    // The label's line carries its number also under /N.
    force_line_number(run);
    // It names the next line written, whose number is known only when that
    // line is written: a PROGRAM] or PROCEDURE] moves on to the next hundred.
    label_record* label = new_label(run, name);
    if (!label) return 1;
    label->link = run.waiting_labels;
    run.waiting_labels = label;
    return 0;
}

void place_waiting_labels(run_state& run) {
    // Each label joins the label list before its jumps are patched, so that a
    // file failure in a patch, which ends the run, leaves every label on a list
    // the end of the run frees.
    while (label_record* label = run.waiting_labels) {
        run.waiting_labels = label->link;
        std::memcpy(label->number_text, run.line_number_text, sizeof label->number_text);
        label->link = run.label_list;
        run.label_list = label;
        run.label_index[label->name] = label;
        resolve_pending_references(run, label->name);
    }
}

void report_unresolved_labels(run_state& run) {
    // Labels at the very end name the END line, the next one written.
    place_waiting_labels(run);
    for (const pending_reference* reference = run.pending_list; reference;
         reference = reference->link) {
        char message[LINE_CAPACITY + 64];
        std::snprintf(message, sizeof message, "label %s in %ld was not found", reference->name,
                      static_cast<long>(reference->source_line));
        report_error_about(run, reference->source_line, reference->source_file, message);
    }
}

void free_labels(run_state& run) {
    run.label_index.clear();
    run.pending_index.clear();
    for (label_record** list : {&run.label_list, &run.waiting_labels}) {
        while (label_record* label = *list) {
            *list = label->link;
            free_text(label->name);
            delete label;
        }
    }
    while (pending_reference* reference = run.pending_list) {
        run.pending_list = reference->link;
        free_text(reference->name);
        delete reference;
    }
}
