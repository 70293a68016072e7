// Programs written for the reader (tests/tarnwick/programs): together they use
// every keyword of the token tables, the ? and ' short forms, lower case, DATA
// with bytes above 0x7F and each form the interpreter stores in its own way.
// Saved by the interpreter as text and tokenized, each expands both ways, in
// option 1 and in option 5's first pass, to a program that the interpreter
// tokenizes as the original and that prints what the original prints.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "corpus.hpp"
#include "reader/token_tables.hpp"
#include "reader_harness.hpp"
#include "token_statements.hpp"

namespace {

std::string programs_dir() { return std::string(CORPUS_DIR) + "/../tarnwick/programs"; }

// The keyword codes a tokenized program holds (prefix << 8 | code): literals,
// remark text and DATA items hold none.
std::set<int> keyword_codes(const std::string& file) {
    std::set<int> codes;
    bool literal = false, data = false;
    for (size_t p = 1 + 4; p < file.size(); ++p) {
        unsigned char c = static_cast<unsigned char>(file[p]);
        if (c == 0) {  // the line's end, then the next line's link and number
            literal = data = false;
            p += 4;
        } else if (c == '"') {
            literal = !literal;
        } else if (literal || (data && c != ':')) {
        } else if (c == 0x8F) {
            codes.insert(c);
            if (static_cast<unsigned char>(file[p + 1]) == 0xD9) codes.insert(0xD9);
            while (p + 1 < file.size() && file[p + 1] != 0) ++p;
        } else if (c >= 0xFD && p + 1 < file.size()) {
            codes.insert(c << 8 | static_cast<unsigned char>(file[++p]));
        } else {
            if (c >= 0x80) codes.insert(c);
            data = c == 0x84 || (data && c != ':');
            p += operand_size(c);
        }
    }
    return codes;
}

}  // namespace

TEST(InterpreterReading, OwnProgramsExpandBothWaysAsTheInterpreterReadsThem) {
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    std::set<int> used;
    int programs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(programs_dir())) {
        ++programs;
        std::string name = entry.path().filename().string();
        temp_dir dir;
        write_file(dir.file("P.BAS"), read_file(entry.path().string()));
        run_result saved = run_program(pcbasic_program(), {"--interface=none"},
                                       "LOAD \"P.BAS\"\r\nSAVE \"PT.BAS\"\r\nSYSTEM\r\n", dir.path, 60);
        ASSERT_FALSE(saved.timed_out) << name;
        const std::string tokenized = read_file(dir.file("PT.BAS"));
        ASSERT_EQ(tokenized[0], '\xFF') << name;
        for (int code : keyword_codes(tokenized)) used.insert(code);

        std::string commands;
        std::vector<std::string> expanded;
        for (const std::string& form : {read_file(dir.file("P.BAS")), tokenized})
            for (const char* option : {"1N", "5NN"}) {
                reader_run r = run_reader(form, option);
                EXPECT_EQ(r.error, "") << name << " " << option;
                std::string base = "E" + std::to_string(expanded.size());
                write_file(dir.file(base + ".BAS"), r.tempfile);
                commands += "NEW\r\nLOAD \"" + base + ".BAS\"\r\nSAVE \"" + base + ".TOK\"\r\n";
                expanded.push_back(base);
            }
        run_result r = run_program(pcbasic_program(), {"--interface=none"}, commands + "SYSTEM\r\n", dir.path, 120);
        ASSERT_FALSE(r.timed_out) << name;
        const std::string original_output = run_program_in_interpreter(dir.path, "P.BAS", {});
        EXPECT_NE(original_output, "") << name;
        for (const std::string& base : expanded) {
            for (const std::string& m : statement_mismatches(tokenized, read_file(dir.file(base + ".TOK"))))
                ADD_FAILURE() << name << " " << base << " " << m;
            EXPECT_EQ(normalize_interpreter_output(run_program_in_interpreter(dir.path, base + ".BAS", {})),
                      normalize_interpreter_output(original_output))
                << name << " " << base;
        }
    }
    EXPECT_GE(programs, 1);
    // Every keyword of the four tables is among them, but NOISE and TERM,
    // which only the PCjr and Tandy read as keywords.
    for (int prefix : {0x00, 0xFF, 0xFE, 0xFD})
        for (int code = 0x81; code <= 0xFC; ++code)
            if (is_keyword_name(token_name(prefix, code)) && !(prefix == 0xFE && (code == 0xA4 || code == 0xA6))) {
                EXPECT_TRUE(used.count(prefix << 8 | code)) << token_name(prefix, code);
            }
}
