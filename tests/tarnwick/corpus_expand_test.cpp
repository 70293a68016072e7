// Option 1 on every program of the corpus, text and tokenized: each reads
// without a failure, text and tokenized twins end alike, and every expanded
// program prints in the interpreter exactly what its original prints, given
// the same answers (tests/corpus/answers.tsv).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "corpus.hpp"
#include "reader_harness.hpp"
#include "token_statements.hpp"

namespace {

constexpr int INTERPRETER_TIMEOUT = 5;

struct expanded_program {
    std::string form;   // "games" (text) or "tokenized"
    std::string name;   // file name, X.BAS
    std::string error;  // input-program error text, or ""
    std::string original;
    std::string expanded;
};

// Expands the whole corpus once, in-process (the screen, the files and the
// passes' buffers are the process's own, so one program after the other).
const std::vector<expanded_program>& expanded_corpus() {
    static std::vector<expanded_program> programs = [] {
        std::vector<expanded_program> all;
        for (const char* form : CORPUS_FORMS)
            for (const auto& name : corpus_program_names(form)) {
                expanded_program p{form, name, "", read_file(corpus_dir() + "/" + form + "/" + name), ""};
                reader_run r = run_reader(p.original);
                p.error = r.error;
                p.expanded = r.tempfile;
                all.push_back(p);
            }
        return all;
    }();
    return programs;
}

struct interpreter_output {
    std::string text;
    bool timed_out = false;
};

interpreter_output run_basic(const std::string& dir, const std::string& name) {
    std::string keys = "RUN \"" + name + "\"\r\nSYSTEM\r\n";
    run_result r = run_program(pcbasic_program(), {"--interface=none"}, keys, dir, INTERPRETER_TIMEOUT);
    // Drop everything up to the echo of the RUN line, which names the file.
    size_t echo = r.out.find("RUN \"" + name + "\"");
    // A run cut off before the echo printed nothing of the program.
    size_t start = echo == std::string::npos ? std::string::npos : r.out.find('\n', echo);
    return {start == std::string::npos ? "" : r.out.substr(start + 1), r.timed_out};
}

struct comparison {
    const expanded_program* program;
    const corpus_entry* answers;  // none: run without answers until the time-out
    interpreter_output original, expanded;
};

void compare_in_interpreter(comparison& c) {
    temp_dir dir;
    write_file(dir.file("ORIGINAL.BAS"), c.program->original);
    write_file(dir.file("TEMPFILE.BAS"), c.program->expanded);
    if (c.answers) {
        c.original.text = run_program_in_interpreter(dir.path, "ORIGINAL.BAS", c.answers->answers);
        c.expanded.text = run_program_in_interpreter(dir.path, "TEMPFILE.BAS", c.answers->answers);
    } else {
        c.original = run_basic(dir.path, "ORIGINAL.BAS");
        c.expanded = run_basic(dir.path, "TEMPFILE.BAS");
    }
}

// A program still running at the time-out printed as far as it got: the two
// outputs agree as far as both go.
bool same_behaviour(const comparison& c) {
    const std::string& a = c.original.text;
    const std::string& b = c.expanded.text;
    if (!c.original.timed_out && !c.expanded.timed_out) return a == b;
    size_t n = std::min(a.size(), b.size());
    // The last line may have been cut at any point.
    n = std::min(a.rfind('\n', n), b.rfind('\n', n));
    return n == std::string::npos || a.compare(0, n, b, 0, n) == 0;
}

}  // namespace

TEST(CorpusExpand, EveryProgramReadsAndTwinsEndAlike) {
    const auto& programs = expanded_corpus();
    ASSERT_EQ(programs.size(), 210u);
    std::map<std::string, std::string> text_errors;
    for (const auto& p : programs) {
        // Statements running into the next line's number are the only fault
        // these programs have.
        EXPECT_TRUE(p.error.empty() || p.error == "CURRENT LINE NUMBER NOT GREATER THAN PREVIOUS LINE NUMBER")
            << p.form << "/" << p.name << ": " << p.error;
        // One file the interpreter would not tokenize was saved as an empty program.
        bool empty_program = p.original == std::string("\xff\x00\x00\x1a", 4);
        EXPECT_EQ(p.expanded.empty(), empty_program) << p.form << "/" << p.name;
        if (p.form == "games") {
            text_errors[p.name] = p.error;
        } else if (!empty_program) {
            EXPECT_EQ(p.error, text_errors[p.name]) << p.name;
        }
    }
}

TEST(CorpusExpand, ExpandedProgramsBehaveAsTheOriginalsInTheInterpreter) {
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    auto answers_of = [](const std::string& file) -> const corpus_entry* {
        const corpus_entry* e = corpus_answers_of(file);
        return e && e->status != "slow" ? e : nullptr;
    };
    std::vector<comparison> comparisons;
    for (const auto& p : expanded_corpus())
        if (p.error.empty()) comparisons.push_back({&p, answers_of(p.name), {}, {}});
    in_parallel(comparisons.size(), [&](size_t i) { compare_in_interpreter(comparisons[i]); });
    int compared = 0;
    for (const auto& c : comparisons) {
        // A file the interpreter does not load as a program proves nothing.
        if (c.original.text.rfind("Direct statement in file", 0) == 0) continue;
        ++compared;
        EXPECT_TRUE(same_behaviour(c))
            << c.program->form << "/" << c.program->name << "\n--- original:\n"
            << normalize_interpreter_output(c.original.text) << "\n--- expanded:\n"
            << normalize_interpreter_output(c.expanded.text);
    }
    EXPECT_GE(compared, 100);
}

// What the interpreter makes of every expanded corpus program, text or
// tokenized, is the original program: tokenized by the interpreter, the
// statements carry the original's tokens, line splits aside.
TEST(CorpusExpand, ExpandedProgramsTokenizeAsTheOriginals) {
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    temp_dir dir;
    std::string commands;
    std::vector<const expanded_program*> checked;
    for (const auto& p : expanded_corpus()) {
        bool empty_program = read_file(corpus_dir() + "/tokenized/" + p.name) == std::string("\xff\x00\x00\x1a", 4);
        if (!p.error.empty() || empty_program) continue;
        std::string base = std::string(p.form == "games" ? "T" : "K") + std::to_string(checked.size());
        write_file(dir.file(base + ".BAS"), p.expanded);
        commands += "NEW\r\nLOAD \"" + base + ".BAS\"\r\nSAVE \"" + base + ".TOK\"\r\n";
        checked.push_back(&p);
    }
    run_result r = run_program(pcbasic_program(), {"--interface=none"}, commands + "SYSTEM\r\n", dir.path, 600);
    ASSERT_FALSE(r.timed_out);
    EXPECT_GE(checked.size(), 100u);
    for (size_t i = 0; i < checked.size(); ++i) {
        const expanded_program& p = *checked[i];
        std::string base = std::string(p.form == "games" ? "T" : "K") + std::to_string(i);
        for (const std::string& m : statement_mismatches(read_file(corpus_dir() + "/tokenized/" + p.name),
                                                         read_file(dir.file(base + ".TOK"))))
            ADD_FAILURE() << p.form << "/" << p.name << " " << m;
    }
}
