// The printed cross references byte for byte, the sorts and their screen lines.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "run/errors.hpp"
#include "xref_harness.hpp"

namespace {

// An evenly spaced run of numbers: range(10, 3, 5) gives 10, 15, 20, and a count of zero gives an
// empty vector.
std::vector<long> range(long from, long count, long step = 1) {
    std::vector<long> numbers;
    for (long i = 0; i < count; ++i) numbers.push_back(from + i * step);
    return numbers;
}

// Lines first, first + step, ... each with the same statement.
std::vector<scanned_line> lines_with(const std::string& statement, long first, long count,
                                     long step = 1) {
    std::vector<scanned_line> lines;
    for (long n : range(first, count, step)) lines.push_back({n, {statement}});
    return lines;
}

}  // namespace

// The target 65529 is collected first but must print after 0, so this also holds the sort by line
// number. The rows are written out as literals instead of through row(), which keeps the column
// spacing checked independently of that helper.
TEST(XrefReport, TenReferencesFillARowAndTheEleventhStartsAnother) {
    xref_session session(2);
    session.collect(lines_with("GOTO 65529", 10, 10, 10));
    session.collect(lines_with("GOSUB 0", 1000, 11));
    EXPECT_EQ(session.report(), -1);
    EXPECT_EQ(session.printed(),
              line_number_heading() +
                  "\r\n"
                  " 0                  1000    1001    1002    1003    1004    1005    1006  "
                  "  1007    1008    1009 \r\n"
                  "                    1010 \r\n"
                  "\r\n"
                  " 65529              10      20      30      40      50      60      70    "
                  "  80      90      100 \r\n" +
                  CLOSING_NOTE);
    // The heading counts as 8. Ten references cost an entry 2, its empty line and one row; the
    // eleventh reference adds 2 more, so entry 0 counts 4 although it prints three lines.
    EXPECT_EQ(session.tables.page_line_count, 8 + 4 + 2);
}

// Neither PRINT 1 nor END names a line number, so no record reaches LINENOS.XRF, yet the report
// still ends normally.
TEST(XrefReport, WithoutReferencesTheReportIsTheHeadingAndTheNote) {
    xref_session session(2);
    session.collect({{10, {"PRINT 1"}}, {20, {"END"}}});
    EXPECT_EQ(session.report(), -1);
    EXPECT_EQ(session.printed(), line_number_heading() + CLOSING_NOTE);
    EXPECT_EQ(session.xrf(), "");
}

TEST(XrefReport, AnEntryStartingPastLine50GetsANewPage) {
    xref_session session(2);
    // 21 one-row entries bring the count to 50; the 22nd (two rows) still fits
    // on the page, whatever its length; the 23rd starts a new one.
    for (long target = 1; target <= 21; ++target) session.collect({{target * 100, {"GOTO " + std::to_string(target)}}});
    // This entry starts with the count at exactly 50, which is still allowed. Its eleven
    // references add 4, so the next entry finds 54 and gets a second heading.
    session.collect(lines_with("GOTO 22", 3000, 11));
    session.collect({{5000, {"GOTO 23"}}});
    EXPECT_EQ(session.report(), -1);
    std::string expected = line_number_heading();
    for (long target = 1; target <= 21; ++target)
        expected += "\r\n" + row(basic_number(target), {target * 100});
    expected += "\r\n" + row(" 22 ", range(3000, 10)) + row("", {3010});
    expected += line_number_heading() + "\r\n" + row(" 23 ", {5000}) + CLOSING_NOTE;
    EXPECT_EQ(session.printed(), expected);
}

TEST(XrefReport, EveryReferencingLinePrintsPast297) {
    xref_session session(2);
    session.collect(lines_with("GOTO 5", 10, 300));
    EXPECT_EQ(session.report(), -1);
    std::string expected = line_number_heading();
    for (long r = 0; r < 30; ++r) expected += (r == 0 ? "\r\n" : "") + row(r == 0 ? " 5 " : "", range(10 + r * 10, 10));
    // The page break comes only before an entry, so one long entry runs on.
    EXPECT_EQ(session.printed(), expected + CLOSING_NOTE);
}

TEST(XrefReport, LinesOnBothSidesOf32767SortAndPrint) {
    xref_session session(2);
    session.collect({{65000, {"GOTO 40000", "GOTO 100"}}, {10, {"GOTO 32767"}}, {5, {"GOTO 100"}}});
    EXPECT_EQ(session.report(), -1);
    EXPECT_EQ(session.printed(), line_number_heading() + "\r\n" + row(" 100 ", {5, 65000}) +
                                     "\r\n" + row(" 32767 ", {10}) + "\r\n" +
                                     row(" 40000 ", {65000}) + CLOSING_NOTE);
}

// The screen is shared by all sessions and each constructor resets it, so the checks for one
// session have to come before the next session is declared. The fixed clock makes the start and
// finish times equal.
TEST(XrefReport, TableSortShowsStartAndFinishWithAlarms) {
    xref_session session(2);
    session.collect({{10, {"GOTO 20"}}});
    long beeps = screen.beeps;
    EXPECT_EQ(session.report(), -1);
    EXPECT_EQ(screen.beeps - beeps, 6);
    EXPECT_EQ(screen_row_text(1), "START - LINE NUMBER TABLE SORT : 05:06:07");
    EXPECT_EQ(screen_row_text(2), "");
    EXPECT_EQ(screen_row_text(3), "FINISH- LINE NUMBER TABLE SORT : 05:06:07");
    EXPECT_EQ(screen_row_text(5), "");
    EXPECT_EQ(screen_row_text(25), "");
    EXPECT_EQ(screen.row, 5);
    EXPECT_FALSE(screen.cursor_visible);

    xref_session names(3);
    // Digits sort ahead of letters and a shorter name ahead of a longer one it begins, hence A,
    // A1, AB, Z, ZZ. Slots are numbered from 1, hence the slot - 1 below.
    names.collect({{10, {"ZZ=Z+AB+A1+A"}}});
    EXPECT_EQ(names.report(), -1);
    EXPECT_EQ(screen_row_text(1), "START - DATA NAME TABLE SORT : 05:06:07");
    EXPECT_EQ(screen_row_text(2), "FINISH- DATA NAME TABLE SORT : 05:06:07");
    EXPECT_EQ(screen.row, 3);
    const char* order[] = {"A", "A1", "AB", "Z", "ZZ"};
    for (int slot = 1; slot <= 5; ++slot) EXPECT_STREQ(names.tables.names[slot], order[slot - 1]);

    xref_session words(4);
    words.collect({{10, {"PRINT"}}});
    // Taken again because the name sort and a new session came in between. In run mode 4 report()
    // calls no sort, so there must be no further beeps and no start line.
    beeps = screen.beeps;
    EXPECT_EQ(words.report(), -1);
    EXPECT_EQ(screen.beeps, beeps);
    EXPECT_EQ(screen_row_text(1), "");
}

TEST(XrefReport, DataNameReport) {
    xref_session session(3);
    // A$, A% and A(5) all count as the one name A: the type sign and the subscript do not make
    // separate entries.
    session.collect({{10, {"A$=\"X\""}}, {20, {"A%=1"}}, {30, {"PRINT A(5)"}}});
    session.collect(lines_with("LONG.NAME=1", 100, 11));
    EXPECT_EQ(session.report(), -1);
    EXPECT_EQ(session.printed(),
              data_name_heading() + "\r\nA\r\n" + row("", {10, 20, 30}) + "\r\nLONG.NAME\r\n" +
                  row("", range(100, 10)) + row("", {110}));
    // A name has a line to itself, so A counts 3: empty line, name and one row. The eleventh
    // reference of LONG.NAME again adds 2, giving 5.
    EXPECT_EQ(session.tables.page_line_count, 8 + 3 + 5);
}

// Words inside REM and DATA are not taken as data names. Unlike the line number report, this one
// has no closing note.
TEST(XrefReport, DataNameReportOfRemarksAndDataIsTheHeading) {
    xref_session session(3);
    session.collect({{10, {"REM X"}}, {20, {"DATA A,B"}}});
    EXPECT_EQ(session.report(), -1);
    EXPECT_EQ(session.printed(), data_name_heading());
}

TEST(XrefReport, ReservedWordReportInTableOrder) {
    xref_session session(4);
    // PRINT is met first but prints last, since the order is that of the table and not of the
    // program. THEN gets no entry here, nor do the names A and X.
    session.collect({{10, {"PRINT X"}}, {20, {"IF A THEN PRINT", "GOTO 10 ' X"}}});
    EXPECT_EQ(session.report(), -1);
    EXPECT_EQ(session.printed(),
              reserved_word_heading() +
                  "\r\nGOTO\r\n" + row("", {20}) + "\r\nIF\r\n" + row("", {20}) +
                  "\r\nPRINT\r\n" + row("", {10, 20}));
}

TEST(XrefReport, ANameOf255CharactersIsBrokenAtTheLineWidth) {
    xref_session session(3);
    std::string longest = "A" + std::string(254, '9');
    session.collect({{10, {longest}}});
    EXPECT_EQ(session.report(), -1);
    std::string printed = session.printed();
    // The 255 characters split into 132 and 123. The leading pair of line ends is the end of the
    // heading's last line and the empty line before the entry.
    EXPECT_NE(printed.find("\r\n\r\n" + longest.substr(0, 132) + "\r\n" + longest.substr(132) +
                           "\r\n" + row("", {10})),
              std::string::npos);
}

// The escape character is the key waiting for the printer prompt, and it ends the run there.
TEST(XrefReport, AFailingPrinterInAnEntryIsReportedNotLost) {
    xref_session session(2, "\x1b");
    session.collect({{10, {"GOTO 20"}}});
    sort_line_number_table(session.run, session.tables);
    print_line_number_heading(session.run, session.tables);
    // The heading must be in the file before it is read back, because its size sets the limit
    // below.
    finish_printing(session.run);
    std::string heading = read_file(session.dir.file("LPT1.PRN"));
    // The empty line before the entry fits, its row does not; the printer
    // sends both when the report is done, and the row it cut is taken back.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{}, limit{};
    getrlimit(RLIMIT_FSIZE, &saved);
    limit = saved;
    // Room for just the two bytes of the empty line. With SIGXFSZ ignored, a write beyond the
    // limit fails with an error instead of killing the process. Only the soft limit is lowered, so
    // it can be raised again.
    limit.rlim_cur = heading.size() + 2;
    setrlimit(RLIMIT_FSIZE, &limit);
    int how = session.ending([&session] {
        // The sort has put the only entry in slot 1. It is printed directly, as report() would
        // print the heading again.
        print_entry(session.run, session.tables, 1);
        finish_printing(session.run);
    });
    // The limit holds for the whole process, so it is restored before anything else writes a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(how, END_AT_EXIT_PROMPT);
    EXPECT_EQ(screen_row_text(2), "PRINTER NOT READY OR OUT OF PAPER");
    EXPECT_EQ(screen_row_text(3), "READY THE PRINTER, AND PRESS ANY KEY TO CONTINUE");
    EXPECT_EQ(session.printed(), heading + "\r\n");
}
