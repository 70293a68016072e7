#include "reader/detokenizer.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "process.hpp"
#include "tokenized_reading.hpp"

namespace {

// A tokenized file holding the given line records (number, token bytes).
std::string program(const std::vector<std::pair<unsigned, std::string>>& records) {
    std::string bytes = "\xFF";
    for (const auto& [number, text] : records) {
        bytes += "\x01\x12";  // any non-zero link
        bytes += char(number & 0xFF);
        bytes += char(number >> 8);
        bytes += text;
        bytes += '\0';
    }
    bytes += std::string("\0\0", 2);
    return bytes;
}

std::string one_line(const std::string& text) {
    reading r = read_bytes(program({{10, text}}));
    EXPECT_EQ(r.status, READER_PROGRAM_ENDED);
    return r.lines.size() == 1 ? r.lines[0] : std::to_string(r.lines.size()) + " lines";
}

std::string bytes_of(std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes) s += char(c);
    return s;
}

}  // namespace

TEST(Detokenizer, ByteCodesGiveTheirText) {
    struct {
        std::string tokens;
        std::string text;
    } cases[] = {
        {bytes_of({0x91}), "10PRINT"},
        {bytes_of({0x3A, 0x3A}), "10:"},
        {bytes_of({0x20, 0x3A, 0xA1}), "10 ELSE"},
        {bytes_of({0x3A, 0xA1}), "10:ELSE"},
        {bytes_of({0x8F}), "10'"},
        {bytes_of({0x3A, 0x8F, 0xD9}) + "hi there", "10:'hi there"},
        {bytes_of({0x8F}) + " A" + bytes_of({0x91, 0x1D, 0x3A}), "10' A\x91\x1D:"},
        {bytes_of({0x1C, 0xE8, 0x03}), "101000%"},
        {bytes_of({0x1C, 0xFF, 0xFF}), "1065535%"},
        {bytes_of({0x0F, 0x0C}), "1012"},
        {bytes_of({0x12}), "101"},
        {bytes_of({0x11, 0x1A}), "1009"},
        {bytes_of({0x89, 0x20, 0x0E, 0x64, 0x00}), "10GOTO 100"},
        {bytes_of({0x0E, 0xFF, 0xFF}), "1065535"},
        {bytes_of({0x0C, 0xFF, 0x00}), "10&HFF"},
        {bytes_of({0x0C, 0x00, 0x00}), "10&H0"},
        {bytes_of({0x0B, 0x08, 0x00}), "10&O10"},
        {bytes_of({0x1D, 0x00, 0x00, 0x00, 0x81}), "101!"},
        {bytes_of({0x1D, 0x00, 0x00, 0x40, 0x82}), "103!"},
        {bytes_of({0x1F, 0, 0, 0, 0, 0, 0, 0x40, 0x81}), "101.5#"},
        {bytes_of({0xFF, 0x96}) + "(65)", "10CHR$(65)"},
        {bytes_of({0xFE, 0x9A}), "10SHELL"},
        {bytes_of({0xFE, 0x98}), "10MKDIR"},
        {bytes_of({0xFD, 0x81}), "10CVI"},
        {bytes_of({0xCE, 0x12, 0x29}), "10TAB(1)"},
        {bytes_of({'A', '1', '$', 0xE7}) + "B.C%", "10A1$=B.C%"},
        {bytes_of({'X', 0xE7, 0x12}), "10X=1"},  // a name ends at the first token
        {bytes_of({'"', 'A', ':', 0x91, 0x3A, 0x3A}) + "\":" + bytes_of({0x3A}), "10\"A:\x91::\":"},
        {"\"OPEN", "10\"OPEN"},
        {bytes_of({'a', ' ', 'b', '~', 0x7F, 0x01}), "10a b~\x7F\x01"},
    };
    for (const auto& c : cases) EXPECT_EQ(one_line(c.tokens), c.text) << c.text;
}

TEST(Detokenizer, CodesWithoutANameAddNothingAndKeepTheLineWhole) {
    EXPECT_EQ(one_line(bytes_of({'A', 0x80, 'B'})), "10AB");
    EXPECT_EQ(
        one_line(bytes_of({0xFF, 0x80, 0xFF, 0xA6, 0xFE, 0x9F, 0xFD, 0x87, 0xFD, 0x41}) + "X"),
        "10X");
    EXPECT_EQ(one_line(bytes_of({0x9A})), "10?");  // a code the interpreter never names
}

TEST(Detokenizer, DeliversEveryLineThenEnds) {
    reading r = read_bytes(program({{10, bytes_of({0x91})}, {20, bytes_of({0x81})}, {65535, "X"}}));
    EXPECT_EQ(r.lines, (std::vector<std::string>{"10PRINT", "20END", "65535X"}));
    EXPECT_EQ(r.status, READER_PROGRAM_ENDED);
    EXPECT_EQ(r.calls, 3);  // the last line comes with the end status

    int raw_length = 7;
    char line_buffer[255];
    EXPECT_EQ(next_tokenized_line(*r.state, line_buffer, raw_length), READER_PROGRAM_ENDED);
    EXPECT_EQ(raw_length, 7);
}

TEST(Detokenizer, ProgramWithoutLinesDeliversNothing) {
    for (std::string bytes : {std::string("\xFF\0\0", 3), std::string("\xFF"), std::string()}) {
        reading r = read_bytes(bytes);
        EXPECT_TRUE(r.lines.empty());
        EXPECT_EQ(r.status, READER_PROGRAM_ENDED);
    }
}

TEST(Detokenizer, NothingAfterTheZeroLinkIsRead) {
    std::string bytes = program({{10, "A"}}) + "\x01\x01\x14\x00B";
    EXPECT_EQ(read_bytes(bytes).lines, std::vector<std::string>{"10A"});
}

TEST(Detokenizer, TruncatedFileDeliversWhatItHolds) {
    std::string whole = program({{10, bytes_of({0x91, 0x20}) + "\"AB\""},
                                 {20, bytes_of({'X', 0xE7, 0x1F, 1, 2, 3, 4, 5, 6, 7, 0x90})}});
    for (size_t cut = 0; cut <= whole.size(); cut++) {
        reading r = read_bytes(whole.substr(0, cut));
        EXPECT_EQ(r.status, READER_PROGRAM_ENDED) << cut;
        ASSERT_LE(r.lines.size(), 2u) << cut;
        if (cut >= 11) {
            ASSERT_FALSE(r.lines.empty()) << cut;
            EXPECT_EQ(r.lines[0], "10PRINT \"AB\"") << cut;
        }
        for (const std::string& line : r.lines) EXPECT_FALSE(line.empty()) << cut;
    }
    EXPECT_EQ(read_bytes(whole.substr(0, whole.size() - 2)).lines.size(), 2u);
    EXPECT_EQ(read_bytes(whole.substr(0, 17)).lines,
              (std::vector<std::string>{"10PRINT \"AB\"", "20X"}));
}

TEST(Detokenizer, SmallFillsGiveTheSameLines) {
    std::string bytes = program({{10, bytes_of({0x91, 0x1D, 0, 0, 0x40, 0x82, 0xFF, 0x96})},
                                 {20, bytes_of({0x8F}) + "REMARK"}});
    memory_bytes source{bytes};
    source.chunk = 1;
    EXPECT_EQ(read_all(source).lines, read_bytes(bytes).lines);
}

TEST(Detokenizer, ReadFailureStopsTheReader) {
    memory_bytes source{program({{10, "A"}}).substr(0, 8)};
    source.fail_with = -57;
    reading r = read_all(source);
    EXPECT_EQ(r.status, READER_FAILED);
    EXPECT_EQ(r.state->failure, DETOKENIZER_READ_FAILED);
    EXPECT_EQ(r.state->read_error, -57);
}

TEST(Detokenizer, LineOf253CharactersFitsAndLongerFails) {
    std::string fits = "\"" + std::string(248, 'A') + "\"";  // 252 characters with the 10
    EXPECT_EQ(one_line(fits + "B").size(), 253u);

    reading r = read_bytes(program({{10, fits + bytes_of({0xFE, 0x83})}, {20, "X"}}));
    EXPECT_EQ(r.status, READER_FAILED);
    EXPECT_TRUE(r.lines.empty());
    EXPECT_EQ(r.state->failure, DETOKENIZER_LINE_TOO_LONG);
    EXPECT_EQ(std::string(r.state->line, r.state->line_length), "10" + fits);
    EXPECT_EQ(std::string(r.state->pending, pending_text_length(*r.state)), "SYSTEM");
    EXPECT_STREQ(LINE_TOO_LONG_MESSAGES[0],
                 "THE PRECEEDING TWO LINE WOULD BE GREATER THAN 253 CHARACTERS");
    EXPECT_STREQ(LINE_TOO_LONG_MESSAGES[1],
                 "THIS CAN OCCUR ONLY IF TOKENIZED LINE EXPANDED INCORRECTLY");

    // A remark is one piece of text: one that does not fit fails whole.
    reading remark = read_bytes(program({{10, bytes_of({0x8F}) + std::string(400, 'R')}}));
    EXPECT_EQ(remark.status, READER_FAILED);
    EXPECT_EQ(pending_text_length(*remark.state), PENDING_TEXT_SIZE);
}

TEST(Detokenizer, RandomBytesNeverCrashOrHang) {
    std::mt19937 random(12345);
    for (int round = 0; round < 3000; round++) {
        std::string bytes(random() % 600, '\0');
        for (char& c : bytes) c = char(random() % 4 == 0 ? random() % 0x20 : random());
        if (!bytes.empty() && round % 2 == 0) bytes[0] = '\xFF';
        reading r = read_bytes(bytes);
        EXPECT_NE(r.status, READER_LINE_DELIVERED);
        for (const std::string& line : r.lines)
            EXPECT_LE(line.size(), size_t(TOKENIZED_LINE_LIMIT));
    }
}

namespace {

void replace_all(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// What the interpreter's listing and the rebuilt line differ in by design:
// the listing puts blanks around keywords and after the line number, spells
// remarks REM or ' where the reader always writes ', drops the colon the
// interpreter stores before ELSE, and shows no type character on constants
// that the reader always marks.
std::string comparable(std::string line) {
    replace_all(line, " ", "");
    replace_all(line, "REM", "'");
    replace_all(line, ":'", "'");
    replace_all(line, ":ELSE", "ELSE");
    std::string out;
    for (size_t i = 0; i < line.size(); i++) {
        bool after_number = i > 0 && (isdigit((unsigned char)line[i - 1]) || line[i - 1] == '.');
        if (after_number && (line[i] == '!' || line[i] == '%')) continue;
        out += line[i];
    }
    return out;
}

std::vector<std::string> listing_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

}  // namespace

TEST(Detokenizer, CorpusMatchesTheInterpretersListing) {
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    namespace fs = std::filesystem;
    temp_dir dir;
    std::vector<std::string> names;
    std::string commands;
    for (const auto& entry : fs::directory_iterator(corpus_dir() + "/tokenized")) {
        std::string name = entry.path().filename().string();
        fs::copy_file(entry.path(), dir.file(name));
        names.push_back(name);
        std::string base = name.substr(0, name.find('.'));
        commands += "LOAD \"" + name + "\"\r\nSAVE \"" + base + ".TXT\",A\r\n";
    }
    ASSERT_EQ(names.size(), 105u);
    run_result listed =
        run_program(pcbasic_program(), {"--interface=none"}, commands + "SYSTEM\r\n", dir.path);
    ASSERT_FALSE(listed.timed_out);

    for (const std::string& name : names) {
        std::string base = name.substr(0, name.find('.'));
        std::vector<std::string> expected = listing_lines(read_file(dir.file(base + ".TXT")));
        reading r = read_bytes(read_file(dir.file(name)));
        EXPECT_EQ(r.status, READER_PROGRAM_ENDED) << name;
        ASSERT_EQ(r.lines.size(), expected.size()) << name;
        int mismatches = 0;
        for (size_t i = 0; i < expected.size() && mismatches < 3; i++) {
            if (comparable(r.lines[i]) == comparable(expected[i])) continue;
            ADD_FAILURE() << name << "\n ours:   " << r.lines[i] << "\n listed: " << expected[i];
            mismatches++;
        }
    }
}
