// What morvale writes, read by tarnwick: every structured program of the tests
// and of docs/examples that morvale translates without a diagnostic, with and
// without /X. The line-number report lists exactly the jumps the interpreter's
// tokens hold, compress keeps exactly those lines numbered, and the compressed
// program prints in the interpreter exactly what the translation prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "compress_harness.hpp"
#include "interpreter_tokens.hpp"

namespace {

namespace fs = std::filesystem;

struct translation {
    std::string label;    // NAME and its switches
    std::string program;  // the .BAS morvale wrote
};

const char* const SOURCE_DIRS[] = {"tests/morvale/programs", "docs/examples"};
const char* const SWITCHES[] = {"/B", "/B/X"};

fs::path repository_dir() { return fs::path(CORPUS_DIR) / ".." / ".."; }

// Translates dir/name.SBL with the built morvale in a fresh directory that holds
// the source and the include files beside it, as the user's directory would.
// Returns "" when the translation reports a diagnostic.
std::string translate(const fs::path& dir, const std::string& name, const std::string& switches) {
    temp_dir work;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        std::string ext = e.path().extension().string();
        if (e.path().stem() == name ? ext == ".SBL" : ext == ".INC")
            write_file(work.file(e.path().filename().string()), read_file(e.path().string()));
    }
    run_result r = run_program(MORVALE_BIN, {name + switches + "," + name + "," + name}, "", work.path);
    if (r.status != 0) return "";
    if (read_file(work.file(name + ".XMP")).find(" in line ") != std::string::npos) return "";
    return read_file(work.file(name + ".BAS"));
}

struct structured_source {
    fs::path dir;
    std::string name;
};

// The structured programs of the tests and of docs/examples, in name order.
const std::vector<structured_source>& structured_sources() {
    static const std::vector<structured_source> all = [] {
        std::vector<structured_source> found;
        for (const char* source_dir : SOURCE_DIRS) {
            fs::path dir = repository_dir() / source_dir;
            std::vector<std::string> names;
            for (const fs::directory_entry& e : fs::directory_iterator(dir))
                if (e.path().extension() == ".SBL") names.push_back(e.path().stem().string());
            std::sort(names.begin(), names.end());
            for (const auto& name : names) found.push_back({dir, name});
        }
        return found;
    }();
    return all;
}

const std::vector<translation>& translations() {
    static const std::vector<translation> all = [] {
        std::vector<translation> found;
        for (const structured_source& source : structured_sources())
            for (const char* switches : SWITCHES) {
                std::string program = translate(source.dir, source.name, switches);
                if (!program.empty()) found.push_back({source.name + switches, program});
            }
        return found;
    }();
    return all;
}

}  // namespace

TEST(TranslatedPrograms, EverySourceTranslatesBothWays) {
    // Each source without a diagnostic, with and without /X.
    EXPECT_GE(structured_sources().size(), 14u);
    EXPECT_EQ(translations().size(), 2 * structured_sources().size());
}

TEST(TranslatedPrograms, JumpsAreTheOnesTheInterpreterTokenizes) {
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    for (const translation& t : translations()) {
        SCOPED_TRACE(t.label);
        std::string tokens = tokenized_by_interpreter(t.program);
        ASSERT_EQ(tokens.substr(0, 1), "\xff");
        const pair_set targets = parse_tokenized(tokens).line_numbers;
        std::string report = report_of(t.program, 2);
        EXPECT_EQ(report_pairs(report), targets);
        EXPECT_EQ(report_of(tokens, 2), report);

        option_5_run r = run_option_5(t.program, "NY");
        ASSERT_EQ(r.error, "");
        EXPECT_EQ(numbered_lines(r.tempcomp), lines_jumped_to(targets, numbered_lines(r.tempfile)));
    }
}

TEST(TranslatedPrograms, CompressedTranslationsRunAsTheTranslations) {
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    struct run_pair {
        const translation* t;
        std::string compressed, translated_output, compressed_output;
    };
    std::vector<run_pair> runs;
    for (const translation& t : translations()) {
        option_5_run r = run_option_5(t.program);
        EXPECT_EQ(r.error, "") << t.label;
        EXPECT_LT(r.tempcomp.size(), t.program.size()) << t.label;
        runs.push_back({&t, r.tempcomp, "", ""});
    }
    in_parallel(runs.size(), [&](size_t i) {
        temp_dir dir;
        write_file(dir.file("PROG.BAS"), runs[i].t->program);
        write_file(dir.file("TEMPCOMP.BAS"), runs[i].compressed);
        runs[i].translated_output = run_in_interpreter(dir.path, "PROG.BAS", {});
        runs[i].compressed_output = run_in_interpreter(dir.path, "TEMPCOMP.BAS", {});
    });
    for (const run_pair& r : runs) {
        EXPECT_NE(r.translated_output.find("Ok"), std::string::npos) << r.t->label;
        EXPECT_EQ(r.compressed_output, r.translated_output) << r.t->label << "\n" << r.compressed;
    }
}
