// Renumbering, as the interpreter's RENUM new,old,step does it: the lines from
// the first at or after `from` on get the numbers start, start + step, ...,
// the lines before it keep theirs, and every line number the program names
// (the collector of the line-number cross reference finds them) follows its
// line. A number that names no line of the program is left as it stands and
// reported. The program is read twice: once for its line numbers, once to
// write it renumbered, as text with CR LF line ends, to the output work file.
#pragma once

#include <string>
#include <vector>

struct run_state;

struct reference_tables;

struct renumber_settings {
    long start = 10;
    long step = 10;
    long from = 0;
};

// A line number that names no line: the line that holds it, by its old number.
struct undefined_line_number {
    long line;
    long number;
};

// What the run found. A refusal ends the run before anything is written:
// refused_line (old number) is then the line it names, refusal its reason.
struct renumber_report {
    std::vector<undefined_line_number> undefined;
    long refused_line = -1;
    std::string refusal;
    long lines_written = 0;  // 0: the program has no line, and nothing to renumber
};

// The file the renumbered program is written to, on the work drive.
inline const char RENUMBERED_FILE[] = "RENUMBER.BAS";

// The input program is open as after the format check; returns when the
// renumbered program is complete, ends the run on an input-program error or a
// refusal. The collector finds the line numbers with the tables' reserved
// words and notes them in the tables; what the run found goes to the report.
void renumber_pass(run_state& run, reference_tables& tables, const renumber_settings& settings,
                   renumber_report& report);

// The line a renumbered line number stood for, after renumber_pass.
long old_line_number(long new_number);
// The line of the text program's file (from 1) that holds the line numbered
// old_number, after renumber_pass; 0 for a tokenized program or no such line.
long program_file_line(long old_number);
