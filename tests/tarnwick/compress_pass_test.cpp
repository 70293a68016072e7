// The compress pass on hand-written TEMPFILE.BAS files: joins, the 253
// character limit, remarks, DATA and IF lines, unreferenced line numbers
// removed, the screen, the listing, bad lines and a full disk.
#include <gtest/gtest.h>

#include "compress_harness.hpp"

namespace {

using lines = std::vector<std::string>;

// One row of the join table. The harness passes `referenced` on as given and does not derive it
// from the jumps in `tempfile`, so a new row must list its own targets.
struct pass_case {
    const char* name;
    lines tempfile;
    // The harness turns each number n into the 16-bit key n - 32767: 32767 becomes 0 and 40000
    // becomes 7233.
    std::vector<long> referenced;
    lines compressed;
};

// Expected lines show where an output line must break as well as what joins. In the DATA row, 30
// starts a new line because nothing joins behind DATA, and 50 DATAX=3 does so for the same reason,
// though it is itself an ordinary assignment. In the row with the cut remark, 70 stays apart
// because of the IF before it, not because of the colon left behind.
const pass_case PASS_CASES[] = {
    {"unreferenced lines join", {"10 X=1", "20 Y=2", "30 GOTO 10"}, {10}, {"10 X=1:Y=2:GOTO 10"}},
    {"an unreferenced remark disappears", {"10 X=1", "40 REM TEXT", "50 Y=2"}, {}, {"10 X=1:Y=2"}},
    {"a referenced remark stays alone",
     {"10 X=1", "40 REM TEXT", "50 Y=2", "60 GOTO 40"},
     {40},
     {"10 X=1", "40 REM TEXT", "50 Y=2:GOTO 40"}},
    {"apostrophe remarks", {"10 X=1", "20 'NOTE", "50 PRINT A 'NOTE"}, {}, {"10 X=1:PRINT A"}},
    {"a referenced apostrophe remark stays",
     {"10 'NOTE", "20 GOTO 10"},
     {10},
     {"10 'NOTE", "20 GOTO 10"}},
    {"a remark after a colon is cut, the colon stays",
     {"10 CLS", "60 IF A THEN X=1:REM NOTE", "70 PRINT"},
     {},
     {"10 CLS:IF A THEN X=1:", "70 PRINT"}},
    {"nothing joins behind an IF",
     {"10 X=1", "20 IF X THEN PRINT 1", "30 PRINT 2", "40 END"},
     {},
     {"10 X=1:IF X THEN PRINT 1", "30 PRINT 2:END"}},
    {"a DATA line stands alone",
     {"10 X=1", "20 DATA 1,2", "30 Y=2", "40 DATA", "50 DATAX=3"},
     {},
     {"10 X=1", "20 DATA 1,2", "30 Y=2", "40 DATA", "50 DATAX=3"}},
    {"a referenced line starts an output line",
     {"10 X=1", "20 Y=2", "30 Z=3", "40 GOTO 20"},
     {20},
     {"10 X=1", "20 Y=2:Z=3:GOTO 20"}},
    {"names holding keyword letters are kept whole",
     {"10 X=SCOREM+1", "20 PRINT X", "30 CLIF=2", "40 PRINT CLIF"},
     {},
     {"10 X=SCOREM+1:PRINT X:CLIF=2:PRINT CLIF"}},
    {"one-character statements", {"10 ?", "11 ?", "20?"}, {}, {"10 ?:?:?"}},
    {"an open literal ends the output line",
     {"10 PRINT \"OPEN", "20 PRINT 2"},
     {},
     {"10 PRINT \"OPEN", "20 PRINT 2"}},
    {"line numbers on both sides of 32767",
     {"100 A=1", "32767 B=2", "40000 C=3", "65529 GOTO 32767"},
     {32767, 40000},
     {"100 A=1", "32767 B=2", "40000 C=3:GOTO 32767"}},
    {"digits as they stand", {"0 A=1", "007 B=2", "8 GOTO 7"}, {7}, {"0 A=1", "007 B=2:GOTO 7"}},
};

TEST(CompressPass, EdgeCases) {
    for (const auto& c : PASS_CASES) {
        compress_run r = run_compress_pass(c.tempfile, c.referenced);
        EXPECT_EQ(r.lines, c.compressed) << c.name;
        EXPECT_EQ(r.error, "") << c.name;
        // The harness presets this ending and changes it only when the pass throws a run_end, so
        // the check catches a run that ended in another way.
        EXPECT_EQ(r.ending, END_AT_EXIT_PROMPT) << c.name;
    }
}

// Statement texts of the given length: "A=" and digits.
std::string statement_of(int length) {
    // The two characters of "A=" count towards the length, so 200 gives 198 digits. A length below
    // 2 would wrap around in the cast to size_t.
    return "A=" + std::string(static_cast<size_t>(length - 2), '1');
}

TEST(CompressPass, JoinsStopAt253Characters) {
    // "10 " and 200 characters, then 49 more and the colon: 253 exactly.
    const std::string first = statement_of(200);
    compress_run fits = run_compress_pass({"10 " + first, "11 " + statement_of(49)}, {});
    ASSERT_EQ(fits.lines.size(), 1u);
    EXPECT_EQ(fits.lines[0].size(), 253u);
    compress_run over = run_compress_pass({"10 " + first, "11 " + statement_of(50), "12 B=1"}, {});
    EXPECT_EQ(over.lines, (lines{"10 " + first, "11 " + statement_of(50) + ":B=1"}));
    compress_options remove;
    remove.remove_unreferenced = true;
    compress_run unnumbered =
        run_compress_pass({"10 " + first, "11 " + statement_of(50)}, {10}, remove);
    EXPECT_EQ(unnumbered.lines, (lines{"10 " + first, " " + statement_of(50)}));
}

TEST(CompressPass, RemoveUnreferencedKeepsOnlyReferencedNumbers) {
    const lines tempfile = {"5 REM GAME",      "10 CLS",          "20 PRINT \"A\"",
                            "30 INPUT X",      "40 IF X THEN 20", "50 DATA 1,2",
                            "60 GOSUB 90",     "70 PRINT X",      "80 END",
                            "90 ' SUBROUTINE", "91 RETURN",       "100 ON X GOTO 10,30"};
    const std::vector<long> referenced = {10, 20, 30, 90};
    compress_options remove;
    remove.remove_unreferenced = true;
    compress_run r = run_compress_pass(tempfile, referenced, remove);
    EXPECT_EQ(r.lines,
              (lines{"10 CLS", "20 PRINT \"A\"", "30 INPUT X:IF X THEN 20", " DATA 1,2",
                     " GOSUB 90:PRINT X:END", "90 ' SUBROUTINE", " RETURN:ON X GOTO 10,30"}));
    for (const auto& l : r.lines) {
        // An output line without a number begins with a blank, and std::stol would throw on its
        // text.
        if (l[0] == ' ') continue;
        long number = std::stol(l);
        EXPECT_NE(std::find(referenced.begin(), referenced.end(), number), referenced.end()) << l;
    }
    // Without the option the same lines keep their numbers.
    compress_run numbered = run_compress_pass(tempfile, referenced);
    // The breaks fall in the same places as above; only 50, 60 and 91 differ, keeping the numbers
    // that the option replaces by a blank.
    EXPECT_EQ(numbered.lines,
              (lines{"10 CLS", "20 PRINT \"A\"", "30 INPUT X:IF X THEN 20", "50 DATA 1,2",
                     "60 GOSUB 90:PRINT X:END", "90 ' SUBROUTINE", "91 RETURN:ON X GOTO 10,30"}));
}

TEST(CompressPass, UnreferencedFirstLineLosesItsNumber) {
    compress_options remove;
    remove.remove_unreferenced = true;
    compress_run r = run_compress_pass({"10 CLS", "20 PRINT 1", "30 GOTO 20"}, {20}, remove);
    EXPECT_EQ(r.lines, (lines{" CLS", "20 PRINT 1:GOTO 20"}));
}

TEST(CompressPass, ScreenShowsProgressAndTimes) {
    compress_run r = run_compress_pass({"10 X=1", "20 Y=2"}, {});
    ASSERT_FALSE(r.frames.empty());
    const frame& drive = r.frames.front();
    EXPECT_TRUE(frame_has(drive, "CREATING OUTPUT FILE : TEMPCOMP.BAS WHILE COMPRESSING PROGRAM"));
    const frame& last = r.frames.back();
    // The empty line ends the progress line, which scrolls up with the times.
    EXPECT_EQ(row_of(last, 22), "PROCESSING LINE NUMBER =    20");
    // The label with its closing blank is 34 characters long. The time behind it changes from run
    // to run, so it is not compared.
    EXPECT_EQ(row_of(last, 23).substr(0, 34), "COMPRESS PROCESSING FINISHED AT : ");
    EXPECT_EQ(row_of(last, 24).substr(0, 34), "COMPRESS PROCESSING STARTED  AT : ");
    // 34 characters of label and 8 of time.
    EXPECT_EQ(row_of(last, 24).size(), 42u);
}

TEST(CompressPass, ListingHoldsTheWrittenLines) {
    compress_options listing;
    listing.listing_wanted = true;
    compress_run r =
        run_compress_pass({"10 X=1", "20 Y=2", "30 GOTO 10", "40 DATA 5"}, {10}, listing);
    // The pass run by itself sends no printer set-up line, so the listing equals the file byte for
    // byte.
    EXPECT_EQ(r.printed, r.tempcomp);
    // Spelling out the text keeps two empty files from passing as equal.
    EXPECT_EQ(r.tempcomp, "10 X=1:Y=2:GOTO 10\r\n40 DATA 5\r\n");
}

struct bad_case {
    const char* name;
    lines tempfile;
    const char* error;
    // What TEMPCOMP.BAS must hold after the error: only the output lines already written when the
    // bad line was met.
    lines kept;
};

// An output line still being joined is not written when a bad line ends the run. With 100000
// behind 10 X=1 nothing is kept, and in the last row 20 X=1 is missing. A DATA line or a line
// closed by an IF is already in the file. 65530 is the first number refused; the table above
// accepts 65529.
const bad_case BAD_CASES[] = {
    {"no line number",
     {"10 X=1", "20 IF A THEN 10", "PRINT"},
     "INVALID OR MISSING LINE NUMBER OR BINARY FILE USED AS INPUT",
     {"10 X=1:IF A THEN 10"}},
    {"six digits",
     {"10 X=1", "100000 PRINT"},
     "INVALID OR MISSING LINE NUMBER OR BINARY FILE USED AS INPUT",
     {}},
    {"past 65529",
     {"65530 PRINT"},
     "INVALID OR MISSING LINE NUMBER OR BINARY FILE USED AS INPUT",
     {}},
    {"number alone", {"10 DATA 1", "20"}, "LINE NUMBER WITH NO BASIC STATEMENT", {"10 DATA 1"}},
    {"out of order",
     {"10 DATA 1", "20 X=1", "15 Y=2"},
     "CURRENT LINE NUMBER NOT GREATER THAN PREVIOUS LINE NUMBER",
     {"10 DATA 1"}},
};

TEST(CompressPass, BadLinesEndTheRunKeepingWhatWasWritten) {
    for (const auto& c : BAD_CASES) {
        compress_run r = run_compress_pass(c.tempfile, {});
        EXPECT_EQ(r.error, c.error) << c.name;
        EXPECT_EQ(r.lines, c.kept) << c.name;
        EXPECT_EQ(r.ending, END_AT_EXIT_PROMPT) << c.name;
    }
}

TEST(CompressPass, DiskFullAsksAgainAndEscGivesUp) {
    compress_options full;
    full.disk_full = true;
    // Enter takes the default drive, X answers the first failure and makes the pass try again, and
    // Esc gives up at the second.
    full.keys = "\rX\x1b";
    compress_run r = run_compress_pass({"10 X=1", "20 DATA 1"}, {}, full);
    EXPECT_EQ(r.ending, END_AT_EXIT_PROMPT);
    // Two waits for a key, and the screen as the pass left it.
    EXPECT_EQ(frames_with(r.frames, "COMPRESSED PROGRAM WRITE FAILED. DISK FULL"), 3);
    const frame& dialogue = r.frames.back();
    EXPECT_EQ(row_of(dialogue, 25), "COMPRESSED PROGRAM WRITE FAILED. DISK FULL");
    EXPECT_EQ(row_of(dialogue, 24), "CORRECT PROBLEM AND PRESS ANY KEY TO CONTINUE");
}

// TEMPFILE.BAS read back the way the reader reads any text program: line ends
// of CR LF, CR or LF alone, NULs dropped, empty lines and lines of blanks and
// tabs skipped, lines of 255 characters, blanks behind a statement, text after
// a Ctrl-Z ignored; and every form of line end split at each of its bytes by
// the end of a 32 KB block of the file. The compressed program is the one of
// the same lines written plainly.
TEST(CompressPass, EveryFormOfLineReadsAsThePlainLine) {
    const int BLOCK = 32768;
    // The last entry needs its explicit length, because a literal that begins with a NUL would
    // otherwise give an empty string.
    const std::vector<std::string> ends = {"\n", "\r", "\r\n\r\n", "\r\n \t\r\n",
                                           std::string("\0\r\n", 3)};
    // Eight shifts move the line end through offsets +3 to -4 around the block boundary.
    for (int shift = 0; shift < 8; ++shift) {
        std::string odd, plain;
        long number = 1;
        auto add = [&](const std::string& statement, const std::string& end) {
            std::string line = std::to_string(number++) + " " + statement;
            odd += line + end;
            plain += line + "\r\n";
        };
        for (int block = 1; block <= 5; ++block) {
            // For a given shift the five blocks take five different line ends, so across the
            // shifts each form meets each offset once.
            const std::string& end = ends[static_cast<size_t>(block + shift) % ends.size()];
            // Filling stops within 200 bytes of the boundary. That leaves room for the padded line
            // below, which must have a positive digit count and stay within 255 characters.
            for (int i = 0; static_cast<int>(odd.size()) < block * BLOCK - 200; ++i)
                add(i % 7 == 0   ? "X = 1  "
                    : i % 5 == 0 ? std::string("PRINT \"A\0B\" 'NOTE", 16)
                                 : "GOTO 10",
                    ends[static_cast<size_t>(i) % ends.size()]);
            // The line end starts from 4 bytes before the block's end to 3 after it.
            const size_t end_at = static_cast<size_t>(block * BLOCK + 3 - shift);
            // The digits of the coming line number, its blank and "Y=". This must be worked out
            // before `add` moves `number` on.
            const size_t prefix = std::to_string(number).size() + 3;
            // The digits fill the line so that its end begins exactly at offset `end_at` of `odd`.
            add("Y=" + std::string(end_at - odd.size() - prefix, '1'), end);
            // Lines as long as the reader takes: 255 characters.
            for (int i = 0; i < 3; ++i)
                add("A=" + std::string(255 - std::to_string(number).size() - 3, '2'), end);
        }
        // The NULs in the literals are dropped too.
        std::string clean_plain;
        for (char c : plain)
            if (c != '\0') clean_plain += c;
        compress_run expected = run_compress_file(clean_plain, {10});
        // 99999 is no valid line number, so reading past the Ctrl-Z would show as an error. The
        // literal is split because the hex escape would otherwise take in the digits behind it.
        compress_run r = run_compress_file(odd + "\x1a" + "99999 GOTO 10\r\n", {10});
        // If the plain program itself failed, comparing the two outputs would prove nothing, so
        // the test stops here.
        ASSERT_EQ(expected.error, "") << shift;
        EXPECT_EQ(r.error, "") << shift;
        EXPECT_EQ(r.tempcomp, expected.tempcomp) << shift;
    }
}

TEST(CompressPass, MissingTempfileShowsTheReadFailure) {
    compress_options missing;
    missing.no_tempfile = true;
    // Esc is the only key supplied, and it gives up at the read failure instead of trying again.
    missing.keys = "\x1b";
    compress_run r = run_compress_file("", {}, missing);
    ASSERT_FALSE(r.frames.empty());
    EXPECT_EQ(row_of(r.frames.back(), 25), "READ ON BASIC PROGRAM FAILED. FILE NOT FOUND");
    EXPECT_EQ(r.ending, END_AT_EXIT_PROMPT);
}

}  // namespace
