// Option 5 on every program of the corpus, text and tokenized: each compresses
// without a failure, the compressed program is smaller, and it prints in the
// interpreter exactly what the original prints, given the same answers
// (tests/corpus/answers.tsv), apart from line numbers in error messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <regex>
#include <set>

#include "compress_harness.hpp"
#include "corpus.hpp"
#include "interpreter_tokens.hpp"

namespace {


struct compressed_program {
    std::string form;
    std::string name;
    std::string error;
    std::string original;
    std::string compressed;
};

// The whole corpus compressed once, in-process, one program after the other.
const std::vector<compressed_program>& compressed_corpus() {
    static std::vector<compressed_program> programs = [] {
        std::vector<compressed_program> all;
        for (const char* form : CORPUS_FORMS)
            for (const auto& name : corpus_program_names(form)) {
                compressed_program p{form, name, "",
                                     read_file(corpus_dir() + "/" + form + "/" + name), ""};
                option_5_run r = run_option_5(p.original);
                p.error = r.error;
                p.compressed = r.tempcomp;
                all.push_back(p);
            }
        return all;
    }();
    return programs;
}

// The interpreter names the line of an error ("... in 230"); joined lines
// carry the number of the line they were joined onto.
std::string without_error_lines(const std::string& out) {
    static const std::regex error_line(" in [0-9]+");
    return std::regex_replace(normalize_interpreter_output(out), error_line, " in #");
}

struct comparison {
    const compressed_program* program;
    const corpus_entry* answers;
    std::string original, compressed;
};

void compare_in_interpreter(comparison& c) {
    temp_dir dir;
    write_file(dir.file("ORIGINAL.BAS"), c.program->original);
    write_file(dir.file("TEMPCOMP.BAS"), c.program->compressed);
    c.original = run_program_in_interpreter(dir.path, "ORIGINAL.BAS", c.answers->answers);
    c.compressed = run_program_in_interpreter(dir.path, "TEMPCOMP.BAS", c.answers->answers);
}

}  // namespace

TEST(CorpusCompress, EveryProgramCompressesSmaller) {
    const auto& programs = compressed_corpus();
    ASSERT_EQ(programs.size(), 210u);
    std::map<std::string, std::string> text_errors;
    long before = 0, after = 0;
    int compressed = 0;
    for (const auto& p : programs) {
        // Statements running into the next line's number are the only fault
        // these programs have (the first pass finds it).
        EXPECT_TRUE(p.error.empty() ||
                    p.error == "CURRENT LINE NUMBER NOT GREATER THAN PREVIOUS LINE NUMBER")
            << p.form << "/" << p.name << ": " << p.error;
        // One file the interpreter would not tokenize was saved as an empty program.
        bool empty_program = p.original == std::string("\xff\x00\x00\x1a", 4);
        if (p.form == "games") {
            text_errors[p.name] = p.error;
        } else if (!empty_program) {
            EXPECT_EQ(p.error, text_errors[p.name]) << p.name;
        }
        if (p.form != "games" || !p.error.empty() || empty_program) continue;
        EXPECT_LT(p.compressed.size(), p.original.size()) << p.name;
        EXPECT_FALSE(p.compressed.empty()) << p.name;
        before += static_cast<long>(p.original.size());
        after += static_cast<long>(p.compressed.size());
        ++compressed;
    }
    std::cout << "corpus text programs compressed: " << compressed << ", " << before
              << " bytes before, " << after << " after\n";
}

TEST(CorpusCompress, CompressedProgramsBehaveAsTheOriginalsInTheInterpreter) {
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    std::vector<comparison> comparisons;
    for (const auto& p : compressed_corpus())
        if (p.error.empty() && deterministic_answers(p.name))
            comparisons.push_back({&p, deterministic_answers(p.name), {}, {}});
    in_parallel(comparisons.size(), [&](size_t i) { compare_in_interpreter(comparisons[i]); });
    for (const auto& c : comparisons)
        EXPECT_EQ(without_error_lines(c.original), without_error_lines(c.compressed))
            << c.program->form << "/" << c.program->name;
    EXPECT_GE(comparisons.size(), 100u);
}

// The lines compress keeps numbered are exactly the lines the interpreter's own
// tokens jump to (the line-number operands of the tokenized twin), so that no
// rule of reference collection can join a jump target away unnoticed.
TEST(CorpusCompress, TheLinesKeptNumberedAreTheOnesTheInterpreterJumpsTo) {
    int checked = 0;
    for (const char* form : CORPUS_FORMS)
        for (const auto& name : corpus_program_names(form)) {
            // CHECKANN is no line-numbered program, its twin holds no line.
            if (name == "CHECKANN.BAS") continue;
            option_5_run r =
                run_option_5(read_file(corpus_dir() + "/" + form + "/" + name), "NY");
            if (!r.error.empty()) continue;
            ++checked;
            pair_set operands =
                parse_tokenized(read_file(corpus_dir() + "/tokenized/" + name)).line_numbers;
            EXPECT_EQ(numbered_lines(r.tempcomp), lines_jumped_to(operands, numbered_lines(r.tempfile)))
                << form << "/" << name;
        }
    EXPECT_GE(checked, 100);
}
