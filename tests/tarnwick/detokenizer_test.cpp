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
        {bytes_of({0x91}), "10 PRINT"},
        {bytes_of({0x3A, 0x3A}), "10 :"},
        {bytes_of({0x20, 0x3A, 0xA1}), "10  ELSE"},
        {bytes_of({0x3A, 0xA1}), "10 ELSE"},
        {bytes_of({0x8F}), "10 REM"},
        {bytes_of({0x3A, 0x8F, 0xD9}) + "hi there", "10 'hi there"},
        {bytes_of({0x8F}) + " A" + bytes_of({0x91, 0x1D, 0x3A}), "10 REM A\x91\x1D:"},
        {bytes_of({0x1C, 0xE8, 0x03}), "10 1000%"},
        {bytes_of({0x1C, 0xFF, 0xFF}), "10 65535%"},
        {bytes_of({0x0F, 0x0C}), "10 12"},
        {bytes_of({0x12}), "10 1"},
        {bytes_of({0x11, 0x1A}), "10 0 9"},  // two constants, not 9
        {bytes_of({0x89, 0x20, 0x0E, 0x64, 0x00}), "10 GOTO 100"},
        {bytes_of({0x0E, 0xFF, 0xFF}), "10 65535"},
        {bytes_of({0x0C, 0xFF, 0x00}), "10 &HFF"},
        {bytes_of({0x0C, 0x00, 0x00}), "10 &H0"},
        {bytes_of({0x0B, 0x08, 0x00}), "10 &O10"},
        {bytes_of({0x1D, 0x00, 0x00, 0x00, 0x81}), "10 1!"},
        {bytes_of({0x1D, 0x00, 0x00, 0x40, 0x82}), "10 3!"},
        {bytes_of({0x1F, 0, 0, 0, 0, 0, 0, 0x40, 0x81}), "10 1.5#"},
        {bytes_of({0xFF, 0x96}) + "(65)", "10 CHR$(65)"},
        {bytes_of({0xFE, 0x9A}), "10 SHELL"},
        {bytes_of({0xFE, 0x98}), "10 MKDIR"},
        {bytes_of({0xFD, 0x81}), "10 CVI"},
        {bytes_of({0xCE, 0x12, 0x29}), "10 TAB(1)"},
        {bytes_of({'A', '1', '$', 0xE7}) + "B.C%", "10 A1$=B.C%"},
        {bytes_of({'X', 0xE7, 0x12}), "10 X=1"},  // a name ends at the first token
        {bytes_of({'"', 'A', ':', 0x91, 0x3A, 0x3A}) + "\":" + bytes_of({0x3A}), "10 \"A:\x91::\":"},
        {"\"OPEN", "10 \"OPEN"},
        {bytes_of({'a', ' ', 'b', '~', 0x7F, 0x01}), "10 a b~\x7F\x01"},
    };
    for (const auto& c : cases) EXPECT_EQ(one_line(c.tokens), c.text) << c.text;
}

// The rebuilt line, read back by the interpreter, is the stored program: the
// cases where writing the stored bytes side by side would not give it.
// Literals are passed eight bytes at a time: the closing quote ends one
// wherever it stands in those eight, behind tabs and bytes above 127 too, and
// one without its quote runs to the line end.
TEST(Detokenizer, ALiteralEndsAtItsQuoteWhereverItStands) {
    for (int count = 0; count < 20; ++count)
        for (char filler : {'x', '\t', '\xE9'}) {
            const std::string inside(static_cast<size_t>(count), filler);
            EXPECT_EQ(one_line(bytes_of({0x91}) + '"' + inside + "\":" + bytes_of({0x91})),
                      "10 PRINT\"" + inside + "\":PRINT")
                << count;
            EXPECT_EQ(one_line(bytes_of({0x91}) + '"' + inside), "10 PRINT\"" + inside) << count;
        }
}

TEST(Detokenizer, LinesReadBackAsTheStoredTokens) {
    struct {
        std::string tokens;
        std::string text;
    } cases[] = {
        // A keyword ending in a letter and text that would run into it.
        {bytes_of({'X', 0xE7, 0x16, ':', 0x91}) + "X", "10 X=5:PRINT X"},
        {bytes_of({0x8D, 0x0E, 0x64, 0x00}), "10 GOSUB 100"},
        {bytes_of({0x91, 0x12, ';', 'X'}), "10 PRINT 1;X"},
        {bytes_of({0x8B, 'A', 0xCD, 0x91, 'X'}), "10 IF A THEN PRINT X"},
        {bytes_of({0x91, 0x1D, 0x00, 0x00, 0x00, 0x80}) + bytes_of({0xA3}), "10 PRINT .5!TROFF"},
        {bytes_of({0x91, 0xFF, 0x85, '(', 'X', ')'}), "10 PRINT INT(X)"},
        {bytes_of({0x91}) + "a", "10 PRINT a"},
        {bytes_of({0x8A, 0x91, 0x22, 'A', 0x22}), "10 RUN PRINT\"A\""},
        // No blank where none is needed, and none after FN and USR, whose
        // name or number the interpreter reads as stored.
        {bytes_of({0x91, '(', 0x12, ')', 0xFF, 0x96, '$'}), "10 PRINT(1)CHR$$"},
        {bytes_of({0xD1}) + "A(X)" + bytes_of({0xE7, 0xD0, 0x11, '(', 'X', ')'}), "10 FNA(X)=USR0(X)"},
        {bytes_of({0x91, 0xDE, 0xFF, 0x93}), "10 PRINT INKEY$ STR$"},
        // The stored colon before ELSE and ' is left out, unless it is also one
        // of the program's own.
        {bytes_of({'X', ':', ':', 0xA1, 'Y'}), "10 X:ELSE Y"},
        {bytes_of({'X', ' ', ':', 0x8F, 0xD9}) + "NOTE", "10 X 'NOTE"},
        {bytes_of({'X', ':', ':', 0x8F, 0xD9}) + "NOTE", "10 X:'NOTE"},
        {bytes_of({0x0E, 0x0A, 0x00, ':', 0xA1, 0x0E, 0x14, 0x00}), "10 10ELSE 20"},
        // Unquoted DATA items are characters up to the colon that ends the
        // statement, whatever their bytes; quoted items keep their colons.
        {bytes_of({0x84}) + " Caf\x82," + bytes_of({0x91, 0x11, 0x8F}) + "\":\"x:" + bytes_of({0x91}) +
             "Y",
         "10 DATA Caf\x82,\x91\x11\x8F\":\"x:PRINT Y"},
        {bytes_of({0x84}) + "A", "10 DATA A"},
        // A byte without meaning is a blank, as reading a text writes it.
        {bytes_of({'P', 'R', 0x80, 'N', 'T', 0xE7, 0x12}), "10 PR NT=1"},
        {bytes_of({0x9A, 'X'}), "10  X"},
        // Outside literals a line end is a blank to the interpreter.
        {bytes_of({'A', 0x0A, 0xE7, 0x0D, 'B'}), "10 A = B"},
        // The later statements and EXTERR.
        {bytes_of({0xFE, 0xA5, 0x11, ',', 0x12}), "10 PCOPY 0,1"},
        {bytes_of({0xFE, 0x9F, ':', 0xFE, 0xA0, ':', 0xFE, 0xA1}), "10 PALETTE:LCOPY:CALLS"},
        {bytes_of({0xFE, 0xA7, ':', 0xFE, 0xA8, ':', 0x91, 0xFD, 0x8B, '(', 0x11, ')'}),
         "10 LOCK:UNLOCK:PRINT EXTERR(0)"},
    };
    for (const auto& c : cases) EXPECT_EQ(one_line(c.tokens), c.text) << c.text;
}

// A line that no text would read back as stored stops the reader, naming the
// line: a two-byte code without a keyword, a byte that ends a text line
// inside a literal, a remark or a DATA item, or a name that the interpreter
// reads as a keyword.
TEST(Detokenizer, LinesThatCannotBeWrittenStopTheReader) {
    struct {
        std::string tokens;
        detokenizer_failure failure;
    } cases[] = {
        {bytes_of({0xFF, 0xA6}), DETOKENIZER_UNNAMED_CODE},
        {bytes_of({0xFF, 0x80}), DETOKENIZER_UNNAMED_CODE},
        {bytes_of({0xFE, 0xA2}), DETOKENIZER_UNNAMED_CODE},
        {bytes_of({0xFE, 0xA9}), DETOKENIZER_UNNAMED_CODE},
        {bytes_of({0xFD, 0x87}), DETOKENIZER_UNNAMED_CODE},
        {bytes_of({0xFD, 0x41}), DETOKENIZER_UNNAMED_CODE},
        {bytes_of({'A', 0xFD}), DETOKENIZER_UNNAMED_CODE},
        {bytes_of({0x91, '"', 'A', 0x0D, 'B', '"'}), DETOKENIZER_CONTROL_BYTE},
        {bytes_of({0x91, '"', 0x0A}), DETOKENIZER_CONTROL_BYTE},
        {bytes_of({0x8F, 'A', 0x1A}), DETOKENIZER_CONTROL_BYTE},
        {bytes_of({0x84, 'A', 0x0D, ',', 'B'}), DETOKENIZER_CONTROL_BYTE},
        {"VIEW" + bytes_of({0xE7, 0x16}), DETOKENIZER_KEYWORD_NAME},
        {bytes_of({0x91}) + "CHR$", DETOKENIZER_KEYWORD_NAME},
        {bytes_of({0x91}) + "TAB(1)", DETOKENIZER_KEYWORD_NAME},
        {bytes_of({0x91}) + "FNA", DETOKENIZER_KEYWORD_NAME},
    };
    for (const auto& c : cases) {
        reading r = read_bytes(program({{10, "A"}, {20, c.tokens}, {30, "B"}}));
        EXPECT_EQ(r.status, READER_FAILED) << c.tokens;
        EXPECT_EQ(r.lines, std::vector<std::string>{"10 A"}) << c.tokens;
        EXPECT_EQ(r.state->failure, c.failure) << c.tokens;
        EXPECT_EQ(r.state->line_number, 20u) << c.tokens;
    }
}

TEST(Detokenizer, DeliversEveryLineThenEnds) {
    reading r = read_bytes(program({{10, bytes_of({0x91})}, {20, bytes_of({0x81})}, {65535, "X"}}));
    EXPECT_EQ(r.lines, (std::vector<std::string>{"10 PRINT", "20 END", "65535 X"}));
    EXPECT_EQ(r.status, READER_PROGRAM_ENDED);
    EXPECT_EQ(r.calls, 3);  // the last line comes with the end status

    int raw_length = 7;
    EXPECT_EQ(next_tokenized_line(*r.state, raw_length), READER_PROGRAM_ENDED);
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
    EXPECT_EQ(read_bytes(bytes).lines, std::vector<std::string>{"10 A"});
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
            EXPECT_EQ(r.lines[0], "10 PRINT \"AB\"") << cut;
        }
        for (const std::string& line : r.lines) EXPECT_FALSE(line.empty()) << cut;
    }
    EXPECT_EQ(read_bytes(whole.substr(0, whole.size() - 2)).lines.size(), 2u);
    EXPECT_EQ(read_bytes(whole.substr(0, 17)).lines,
              (std::vector<std::string>{"10 PRINT \"AB\"", "20 X"}));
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

// The interpreter lists a line of 255 stored bytes however long its listing
// gets: 255 one-byte keywords of 9 letters fit; a longer record, which no
// interpreter writes, fails.
TEST(Detokenizer, LongestListingFitsAndLongerFails) {
    std::string keywords(255, '\xB9');  // RANDOMIZE
    std::string longest = "10 RANDOMIZE";
    for (int i = 1; i < 255; ++i) longest += " RANDOMIZE";
    EXPECT_EQ(one_line(keywords), longest);
    std::string remark = bytes_of({0x8F}) + std::string(400, 'R');
    EXPECT_EQ(one_line(remark), "10 REM" + std::string(400, 'R'));

    std::string fits = "\"" + std::string(TOKENIZED_LINE_LIMIT - 8, 'A') + "\"";  // all but 5
    reading r = read_bytes(program({{10, fits + bytes_of({0xFE, 0x83})}, {20, "X"}}));
    EXPECT_EQ(r.status, READER_FAILED);
    EXPECT_TRUE(r.lines.empty());
    EXPECT_EQ(r.state->failure, DETOKENIZER_LINE_TOO_LONG);
    EXPECT_EQ(std::string(r.state->line, r.state->line_length), "10 " + fits);
    EXPECT_EQ(std::string(pending_text(*r.state), pending_text_length(*r.state)), "SYSTEM");
    EXPECT_STREQ(LINE_TOO_LONG_MESSAGES[0],
                 "THE PRECEEDING TWO LINE WOULD BE GREATER THAN 2560 CHARACTERS");
    EXPECT_STREQ(LINE_TOO_LONG_MESSAGES[1],
                 "THIS CAN OCCUR ONLY IF TOKENIZED LINE EXPANDED INCORRECTLY");

    // A remark is one piece of text: one that does not fit fails whole.
    reading too_long = read_bytes(program({{10, bytes_of({0x8F}) + std::string(3000, 'R')}}));
    EXPECT_EQ(too_long.status, READER_FAILED);
    EXPECT_EQ(pending_text_length(*too_long.state), PENDING_TEXT_SIZE);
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
// the listing puts blanks around keywords, drops the colon the interpreter
// stores before ELSE, and shows no type character on constants that the
// reader always marks.
std::string comparable(std::string line) {
    replace_all(line, " ", "");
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
