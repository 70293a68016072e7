// The corpus programs with the INPUT answers that drive each one deterministically in
// the emulator (tests/corpus/answers.tsv), and a way to run one with its answers.
#pragma once

#include <string>
#include <vector>

// One row of answers.tsv. status is "ok" (same output on every run), "nondeterministic",
// "rejected" (the emulator stops early with the error in note) or "slow" (too long or
// never ends; note says which).
struct corpus_entry {
    std::string file;
    std::vector<std::string> answers;
    std::string status;
    std::string note;
};

// The corpus in both forms: text ("games") and tokenized.
inline const char* const CORPUS_FORMS[] = {"games", "tokenized"};

// The program files (X.BAS) of one form, in byte order.
std::vector<std::string> corpus_program_names(const std::string& form);

// Every row of CORPUS_DIR "/answers.tsv" in file order; empty when the file is missing.
std::vector<corpus_entry> load_corpus_answers();

// The row of answers.tsv for file (X.BAS), the rows read once; nullptr when it has none.
const corpus_entry* corpus_answers_of(const std::string& file);

// The same row when the program prints the same on every run (status ok), else nullptr.
const corpus_entry* deterministic_answers(const std::string& file);

// The answers column split on '|': an empty column is no answers, and empty fields
// between bars are empty answers (a bare Enter).
std::vector<std::string> split_answers(const std::string& column);

// Runs `file` in the emulator in directory dir, feeding answers to its INPUTs, and returns
// what it printed after the RUN echo.
std::string run_program_in_interpreter(const std::string& dir, const std::string& file,
                                       const std::vector<std::string>& answers);

// Output with CR LF turned into LF, for readable comparison failures; both sides of a
// comparison go through it, so nothing else is dropped.
std::string normalize_interpreter_output(const std::string& out);
