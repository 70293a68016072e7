// Logical source lines as the reader delivers them, and source_line with them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/source_reader.hpp"
#include "harness.hpp"

namespace {

struct delivered {
    // One entry per call that delivered a line, in step with line_numbers. A long physical line
    // can therefore fill several entries, and joined lines fill one.
    std::vector<std::string> lines;
    std::vector<int32_t> line_numbers;  // source_line after each delivery
    // source_line after the read that found the end. It stands one past the last line: a source of
    // seven ended lines leaves 8.
    int32_t final_source_line = 0;
};

// Puts the source through a real file and reads it until the reader reports the end, so the cases
// see the same path as a translation. The drives are pointed at the temporary directory before
// SRC.SBL is opened by its bare name.
delivered read_all(const std::string& source, bool switch_plus = false) {
    temp_dir dir;
    write_file(dir.file("SRC.SBL"), source);
    host_reset_drives(dir.path);
    auto run = std::make_unique<run_state>();
    run->switch_plus = switch_plus;
    read_from_file(*run, file_open_read("SRC.SBL"));
    delivered d;
    char line[LINE_CAPACITY];
    // Only a negative result ends the loop. A delivery of length zero would be collected and show
    // up as an extra empty line.
    for (int n; (n = read_source_line(*run, line, LINE_CAPACITY)) >= 0;) {
        EXPECT_EQ(n, static_cast<int>(std::strlen(line)));
        d.lines.push_back(line);
        d.line_numbers.push_back(run->source_line);
    }
    d.final_source_line = run->source_line;
    return d;
}

using lines = std::vector<std::string>;

struct reader_case {
    const char* name;
    std::string source;
    lines expected;
};

// A joined line loses its + but keeps the blank before it, and the four blanks before C arrive as
// one. The literal for Ctrl-Z is split because \x1aC would read C as another hex digit, and the
// zero byte case gives its length, 11, because the string would otherwise stop at the zero.
const reader_case READER_CASES[] = {
    {"comment cut", "PRINT A;   /* show A\r\n", {"PRINT A;"}},
    {"comment in quotes", "PRINT \"/* not a comment\"\r\n", {"PRINT \"/* not a comment\""}},
    {"continuation", "A = B +\r\n    C\r\n", {"A = B  C"}},
    {"comment plus is no continuation", "A = B /* + */\r\nC\r\n", {"A = B", "C"}},
    {"empty, blank and comment lines", "\r\n   \r\n/* x */\r\nX=1\r\n", {"X=1"}},
    {"LF line ends", "A\nB\n", {"A", "B"}},
    {"mixed line ends, no final one", "A\r\nB\nC", {"A", "B", "C"}},
    {"Ctrl-Z ends the source", "A\r\nB\x1a" "C\r\nD\r\n", {"A", "B"}},
    {"zero byte ends the source", std::string("A\r\nB\0C\r\nD\r\n", 11), {"A", "B"}},
    {"tabs and trailing control characters", "\tX=1 \t\x01\r\n", {"\tX=1"}},
    {"last line ending in + is kept", "A\r\nB +\r\n", {"A", "B "}},
    {"last line ending in + before blank lines", "B+\r\n\r\n  \r\n", {"B"}},
    {"three lines joined", "A+\r\nB+\r\nC\r\n", {"ABC"}},
    {"a CR alone ends a line", "A\rB /* c\r\n", {"A", "B"}},
    {"CR line ends", "A\rB\r\rC\r", {"A", "B", "C"}},
    {"CRs before the LF are one line end", "A\r\r\nB\n\rC", {"A", "B", "C"}},
};

TEST(SourceReader, Cases) {
    for (const reader_case& c : READER_CASES) EXPECT_EQ(read_all(c.source).lines, c.expected) << c.name;
}

TEST(SourceReader, SwitchPlusKeepsTheTrailingPlus) {
    EXPECT_EQ(read_all("A = B +\r\n    C\r\n", true).lines, (lines{"A = B +", "    C"}));
}

TEST(SourceReader, SourceLineCountsEveryPhysicalLine) {
    delivered d = read_all("\r\n/* c */\r\nA\r\n\r\nB +\r\nC\r\nD\r\n");
    EXPECT_EQ(d.lines, (lines{"A", "B C", "D"}));
    EXPECT_EQ(d.line_numbers, (std::vector<int32_t>{3, 6, 7}));
    EXPECT_EQ(d.final_source_line, 8);
    // CR line ends count as LF ones do; CRs before an LF are one line end.
    d = read_all("A\r\rB\r\r\nC\r");
    EXPECT_EQ(d.lines, (lines{"A", "B", "C"}));
    EXPECT_EQ(d.line_numbers, (std::vector<int32_t>{1, 3, 4}));
}

TEST(SourceReader, LongLinesArriveInPieces) {
    std::string long_line(300, 'L');
    // Marks the last character of the first piece, so one lost or repeated at the split shows. The
    // 300 characters arrive as 255 and 45.
    long_line[254] = 'x';
    delivered d = read_all("A\r\n" + long_line + "\r\nB\r\n");
    ASSERT_EQ(d.lines.size(), 4u);
    EXPECT_EQ(d.lines[1], long_line.substr(0, 255));
    EXPECT_EQ(d.lines[2], long_line.substr(255));
    EXPECT_EQ(d.lines[3], "B");
    // The pieces share their physical line's number; the lines after it keep theirs.
    EXPECT_EQ(d.line_numbers, (std::vector<int32_t>{1, 2, 2, 3}));
    EXPECT_EQ(d.final_source_line, 4);
    // A line of exactly 255 characters has its LF left for the next read, which
    // is no line of its own.
    d = read_all(std::string(255, 'L') + "\r\nB\r\n");
    EXPECT_EQ(d.line_numbers, (std::vector<int32_t>{1, 2}));
}

TEST(SourceReader, JoinedLinesStopShortOfTheBuffer) {
    std::string part(100, 'P');
    // The parts make 300 characters before END, too many for one delivery. Where the split falls
    // is left open: only the 255 limit and the unbroken text are checked.
    delivered d = read_all(part + "+\r\n" + part + "+\r\n" + part + "+\r\nEND\r\n");
    ASSERT_GE(d.lines.size(), 2u);
    for (const std::string& l : d.lines) EXPECT_LE(l.size(), 255u);
    std::string all;
    for (const std::string& l : d.lines) all += l;
    EXPECT_EQ(all, part + part + part + "END");
}

TEST(SourceReader, ManyBlocksDeliverEveryLine) {
    std::string source;
    lines expected;
    for (int i = 0; i < 5000; ++i) {
        // The changing lengths and mixed line ends move the line ends about within some 229,000
        // bytes, so a block boundary can fall at many places in a line.
        std::string l = "PRINT " + std::to_string(i) + std::string(i % 70, '-');
        source += l + (i % 3 ? "\r\n" : "\n");
        expected.push_back(l);
    }
    EXPECT_EQ(read_all(source).lines, expected);
}

// The reader's side of INCLUDE: when the include file ends, the includer goes
// on at the line after the INCLUDE line, with its own line count.
TEST(SourceReader, ReturnsToTheIncluderWhereItLeft) {
    temp_dir dir;
    std::string main_source;
    for (int i = 1; i <= 400; ++i) main_source += "LINE " + std::to_string(i) + "\r\n";
    write_file(dir.file("MAIN.SBL"), main_source);
    write_file(dir.file("lib.inc"), "INC 1\r\nINC +\r\n");
    host_reset_drives(dir.path);
    std::string console;
    console_use_memory(&console, "");
    auto run = std::make_unique<run_state>();
    read_from_file(*run, file_open_read("MAIN.SBL"));
    char line[LINE_CAPACITY];
    for (int i = 0; i < 300; ++i) read_source_line(*run, line, LINE_CAPACITY);
    ASSERT_STREQ(line, "LINE 300");
    // Saves the file offset of the next unread byte, the block's base plus the position in it,
    // with the line count, 300. This must happen before read_from_file switches the run to the
    // include file.
    run->include_stack[0] = {run->current_file, run->input_base + run->input_position,
                             run->source_line};
    run->include_depth = 1;
    read_from_file(*run, file_open_read("LIB.INC"));
    lines got;
    std::vector<int32_t> numbers;
    for (int i = 0; i < 3; ++i) {
        read_source_line(*run, line, LINE_CAPACITY);
        got.push_back(line);
        numbers.push_back(run->source_line);
    }
    // The + ending the include's last line joins it to the includer's next line, so the result
    // carries number 301.
    EXPECT_EQ(got, (lines{"INC 1", "INC LINE 301", "LINE 302"}));
    EXPECT_EQ(numbers, (std::vector<int32_t>{1, 301, 302}));
    EXPECT_EQ(run->include_depth, 0);
    // Flushed first so that the captured text is complete when compared.
    console_flush();
    EXPECT_EQ(console, "\nInclude File Completed\n");
    console_use_host();
}

}  // namespace
