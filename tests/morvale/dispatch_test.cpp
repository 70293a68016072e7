// Bracket-marked lines: preparation, keyword dispatch, leading statements, and
// the diagnostics a line that is no statement gives.
#include <gtest/gtest.h>

#include "harness.hpp"

namespace {

std::string translate(const std::string& source, const std::string& argument = "PROG,,PROG/B;",
                      const std::string& keys = "") {
    return translate_source(source, argument, keys).output;
}

TEST(Dispatch, LibraryLinesProduceNothing) {
    EXPECT_EQ(translate("LIBRARY]\r\nlibrary strings.lib]\r\nX=1\r\n"),
              header_lines() + numbered(15, "X=1") + numbered(20, "END") + "\x1a");
}

TEST(Dispatch, LeadingStatementsAreWrittenFirst) {
    // Whatever stands in front of a keyword that takes no text is kept as a line.
    EXPECT_EQ(translate("x=1:ENDDO]\r\nA=1:B=2 ENDDO]\r\nc=3: ELSE]\r\n"),
              header_lines() + numbered(15, "X=1") + numbered(20, "A=1:B=2") +
                  numbered(25, "C=3") + numbered(30, "END") + "\x1a");
}

TEST(Dispatch, UnknownCallIsReportedWithItsLine) {
    temp_dir dir;
    write_file(dir.file("PROG.SBL"), "X=1\r\n]\r\nprint \"a\":show(1,2)]\r\n");
    translation t = translate_in(dir, "PROG,,PROG/B;");
    // The output is written, with diagnostics: status 1 tells a script to look at the map.
    EXPECT_EQ(t.exit_code, 1);
    EXPECT_NE(t.console.find("\r\n not in procedure list in line 2\r\n"), std::string::npos);
    EXPECT_NE(t.console.find("\r\nSHOW not in procedure list in line 3\r\n"), std::string::npos);
    std::string diagnostics =
        " not in procedure list in line 2\r\nSHOW not in procedure list in line 3\r\n";
    EXPECT_EQ(read_file(dir.file("PROG.XMP")).substr(0, diagnostics.size()), diagnostics);
    // The statements in front of the call are written as their own line.
    EXPECT_EQ(read_file(dir.file("PROG.BAS")),
              header_lines() + numbered(15, "X=1") + numbered(20, "PRINT \"a\"") +
                  numbered(25, "END") + "\x1a");
}

TEST(Diagnostics, LinesAfterAnOverlongLineKeepTheirNumbers) {
    // A source line of 300 characters reaches the translator in two pieces;
    // the diagnostics after it still quote the lines an editor shows.
    temp_dir dir;
    write_file(dir.file("PROG.SBL"),
               "PRINT \"" + std::string(300, 'A') + "\"\r\nELSE]\r\nX=1\r\nIFEND]\r\n");
    translate_in(dir, "PROG,,PROG/B;");
    std::string map = read_file(dir.file("PROG.XMP"));
    EXPECT_NE(map.find("Unmatched ELSE] in line 2\r\nUnmatched IFEND] in line 4\r\n"),
              std::string::npos)
        << map;
}

// N ends the run in an orderly way with exit code 1: what was translated is
// completed with END and delivered, and the map holds the diagnostic.
TEST(Diagnostics, AnswerNFinishesTheRunWithExitOne) {
    temp_dir dir;
    write_file(dir.file("PROG.SBL"), "X=1\r\nnothing]\r\nY=2\r\n");
    write_file(dir.file("PROG.BAS"), "earlier program");
    write_file(dir.file("PROG.XMP"), "earlier map");
    translation t = translate_in(dir, "PROG,PROG,PROG", "n");
    EXPECT_EQ(t.exit_code, 1);
    EXPECT_NE(t.console.find("\r\nNOTHING not in procedure list in line 2 continue?\r\n"),
              std::string::npos);
    EXPECT_EQ(read_file(dir.file("PROG.BAS")),
              header_lines() + numbered(15, "X=1") + numbered(20, "END") + "\x1a");
    std::string map = read_file(dir.file("PROG.XMP"));
    EXPECT_EQ(map.substr(0, 41), "NOTHING not in procedure list in line 2\r\n");
    EXPECT_EQ(map.back(), '\x1a');
    EXPECT_EQ(files_in(dir), (std::set<std::string>{"PROG.SBL", "PROG.BAS", "PROG.XMP"}));
}

TEST(Diagnostics, AnyOtherKeyGoesOn) {
    temp_dir dir;
    write_file(dir.file("PROG.SBL"), "a]\r\nb]\r\nY=2\r\n");
    // 'y' for the first question; the end of the input answers the second.
    translation t = translate_in(dir, "PROG;", "y");
    EXPECT_EQ(t.exit_code, 1);
    EXPECT_EQ(read_file(dir.file("PROG.BAS")),
              header_lines() + numbered(15, "Y=2") + numbered(20, "END") + "\x1a");
}

}  // namespace
