// The real-interpreter check of the cross references: the interpreter marks
// every line-number operand (0x0E) when it tokenizes a program, keeps names as
// their letters and keywords as tokens. For every corpus program the reports
// of options 2, 3 and 4 must give the pairs its tokenized twin gives, and the
// text and tokenized forms must print the same report.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "interpreter_tokens.hpp"

namespace {

std::string differences(const pair_set& got, const pair_set& expected) {
    std::string text;
    for (const auto& e : expected)
        if (!got.count(e)) text += " missing " + e.first + "@" + std::to_string(e.second);
    for (const auto& g : got)
        if (!expected.count(g)) text += " extra " + g.first + "@" + std::to_string(g.second);
    return text;
}

}  // namespace

TEST(XrefCorpus, ReportsAgreeWithTheTokenizedTwins) {
    std::string games = corpus_dir() + "/games";
    if (!std::filesystem::exists(games)) GTEST_SKIP() << "no corpus at " << games;
    int programs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(games)) {
        std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".BAS") continue;
        std::string twin = read_file(corpus_dir() + "/tokenized/" + name);
        tokenized_program tokens = parse_tokenized(twin);
        const pair_set* expected[] = {&tokens.line_numbers, &tokens.names, &tokens.words};
        // KINGVAR's twin holds only the lines before its text's first empty
        // line; CHECKANN is no line-numbered program, its twin holds no line.
        bool same_program = name != "KINGVAR.BAS" && name != "CHECKANN.BAS";
        for (int option = 2; option <= 4; ++option) {
            std::string from_tokens = report_of(twin, option);
            if (same_program) {
                std::string from_text = report_of(read_file(entry.path()), option);
                EXPECT_EQ(from_text, from_tokens) << name << " option " << option;
            }
            pair_set got = report_pairs(from_tokens);
            EXPECT_EQ(differences(got, *expected[option - 2]), "") << name << " option " << option;
        }
        ++programs;
    }
    EXPECT_EQ(programs, 105);
}
