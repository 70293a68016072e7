#include "reader/token_tables.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interpreter_tokens.hpp"
#include "process.hpp"
#include "tokenized_reading.hpp"

namespace {

struct named_code {
    int prefix;
    int code;
};

// Every code that has a name, in table order.
std::vector<named_code> named_codes() {
    std::vector<named_code> codes;
    for (int prefix : {0x00, 0xFF, 0xFE, 0xFD})
        for (int code = 0x80; code <= 0xFF; code++)
            if (*token_name(prefix, code)) codes.push_back({prefix, code});
    return codes;
}

}  // namespace

TEST(TokenTables, HoldTheNamesByCode) {
    // 124 + 37 + 30 + 6 names of the first tables, the interpreter's later
    // PALETTE, LCOPY, CALLS, PCOPY, LOCK, UNLOCK and EXTERR, and NOISE and TERM
    // of the PCjr and Tandy.
    EXPECT_EQ(named_codes().size(), 206u);
    struct {
        int prefix;
        int code;
        const char* name;
    } cases[] = {
        {0, 0x81, "END"},        {0, 0x8F, "REM"},      {0, 0xCE, "TAB("},
        {0, 0xD2, "SPC("},       {0, 0xD9, "'"},        {0, 0xF4, "\\"},
        {0, 0xFC, "?"},          {0, 0x9A, "?"},        {0xFF, 0x81, "LEFT$"},
        {0xFF, 0xA5, "LOF"},     {0xFE, 0x81, "FILES"}, {0xFE, 0x94, "TIMER"},
        {0xFE, 0x95, "ERDEV"},   {0xFE, 0x96, "IOCTL"}, {0xFE, 0x97, "CHDIR"},
        {0xFE, 0x98, "MKDIR"},   {0xFE, 0x99, "RMDIR"}, {0xFE, 0x9A, "SHELL"},
        {0xFE, 0x9B, "ENVIRON"}, {0xFE, 0x9C, "VIEW"},  {0xFE, 0x9D, "WINDOW"},
        {0xFE, 0x9E, "PMAP"},    {0xFD, 0x81, "CVI"},   {0xFD, 0x86, "MKD$"},
        {0xFE, 0x9F, "PALETTE"}, {0xFE, 0xA0, "LCOPY"}, {0xFE, 0xA1, "CALLS"},
        {0xFE, 0xA5, "PCOPY"},   {0xFE, 0xA7, "LOCK"},  {0xFE, 0xA8, "UNLOCK"},
        {0xFD, 0x8B, "EXTERR"},  {0xFE, 0xA4, "NOISE"}, {0xFE, 0xA6, "TERM"},
    };
    for (const auto& c : cases) EXPECT_STREQ(token_name(c.prefix, c.code), c.name) << c.code;
}

TEST(TokenTables, CodesOutsideTheTablesHaveNoName) {
    struct {
        int prefix;
        int code;
    } cases[] = {
        {0, 0x80},    {0, 0xFD},    {0, 0x41},    {0xFF, 0x80}, {0xFF, 0xA6}, {0xFF, 0x7F},
        {0xFE, 0x80}, {0xFE, 0xA2}, {0xFE, 0xA3}, {0xFE, 0xA9}, {0xFD, 0x80},
        {0xFD, 0x87}, {0xFD, 0x8A}, {0xFD, 0x8C}, {0x12, 0x81},
    };
    for (const auto& c : cases) EXPECT_STREQ(token_name(c.prefix, c.code), "") << c.code;
}

// Each named keyword typed on a line of its own is tokenized by the
// interpreter (in its Tandy mode, which knows NOISE and TERM too) and must
// read back as its own name: this checks every code of the tables against the
// interpreter's assignment.
TEST(TokenTables, InterpreterGivesEveryNameItsCode) {
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    std::vector<std::string> expected;
    std::string typed;
    int line = 10;
    for (const named_code& c : named_codes()) {
        std::string name = token_name(c.prefix, c.code);
        if (name == "?") continue;
        typed += std::to_string(line) + " " + name + "\r\n";
        // The interpreter stores ELSE as :ELSE, and a + behind WHILE: its
        // listing leaves out the colon and the +, and so does the reader.
        expected.push_back(std::to_string(line) + " " + name);
        line += 10;
    }
    temp_dir dir;
    write_file(dir.file("NAMES.BAS"), typed);
    run_result converted =
        run_program(pcbasic_program(), {"--syntax=tandy", "--convert=B", "NAMES.BAS", "NAMES.TOK"}, "", dir.path);
    ASSERT_EQ(converted.status, 0) << converted.err;
    reading r = read_bytes(read_file(dir.file("NAMES.TOK")));
    EXPECT_EQ(r.lines, expected);
    EXPECT_EQ(r.status, READER_PROGRAM_ENDED);
}

// Whether a name stored as letters would come back as a keyword, against the
// interpreter's own tokenizer: every keyword's letters alone, with a letter
// before or after, with a type character, before "=" and before "(", typed as
// the first word of a line; the line's first stored byte says name or keyword.
TEST(TokenTables, NamesThatReadAsKeywordsAreTheInterpretersOnes) {
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    std::vector<std::pair<std::string, char>> candidates = {{"TOTAL", '='}, {"NOISE", '='}, {"TERM", '='},
                                                            {"FNA", '='},   {"USR1", '='},  {"GO", '='}};
    for (const named_code& c : named_codes()) {
        std::string letters = token_name(c.prefix, c.code);
        while (!letters.empty() && (letters.back() == '$' || letters.back() == '(')) letters.pop_back();
        if (letters.size() < 2 || letters[0] < 'A' || letters[0] > 'Z') continue;
        for (const std::string& name : {letters, letters + "X", "X" + letters, letters + "$", letters + "%"})
            for (char next : {'=', '('}) candidates.push_back({name, next});
    }
    std::string typed;
    for (size_t i = 0; i < candidates.size(); ++i)
        typed += std::to_string(10 + i) + " " + candidates[i].first + candidates[i].second + "X\r\n";
    std::string bytes = tokenized_by_interpreter(typed);
    size_t p = 1;
    for (const auto& [name, next] : candidates) {
        ASSERT_LT(p + 5, bytes.size()) << name;
        size_t first = p + 4;
        if (bytes[first] == ':') ++first;  // ELSE is stored with a colon before it
        bool keyword = static_cast<unsigned char>(bytes[first]) >= 0x80;
        EXPECT_EQ(reads_as_keyword(name, next), keyword) << name << next;
        p = bytes.find('\0', p + 4) + 1;
    }
}
