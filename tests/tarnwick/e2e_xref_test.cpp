// Options 2, 3 and 4 as a user runs them: keys on a pipe, the program in a
// temporary directory, then the printer file byte for byte, the summary on the
// screen transcript and the records of LINENOS.XRF; the same program
// tokenized by the interpreter; and a full disk met while LINENOS.XRF or the
// report is written, made good while the dialogue waits for a key.
#include <gtest/gtest.h>

#include <regex>

#include "live_process.hpp"
#include "xref_harness.hpp"

namespace {

// The expected reports and records in option_cases are worked out by hand from these lines; a
// change here needs the same change there.
const std::string PROGRAM =
    "10 REM DEMO\r\n"
    "20 INPUT \"N\";N\r\n"
    "30 IF N<0 THEN 90 ELSE GOSUB 100\r\n"
    "40 ON N GOTO 60,70\r\n"
    "50 PRINT A$:GOTO 20\r\n"
    "60 A$=\"SIXTY\":RESTORE 110:GOTO 50\r\n"
    "70 ON ERROR GOTO 0\r\n"
    "90 END\r\n"
    "100 FOR I=1 TO N:PRINT I;:NEXT I:RETURN\r\n"
    "110 DATA 1,2\r\n";

// Option 2 gives a space, 2, PROG and four Enters. The last Enter answers the exit prompt, which
// run_with_full_disk relies on when it holds that one back. The option must be a single digit.
std::string option_keys(int option) { return std::string{' ', static_cast<char>('0' + option)} + "PROG\r\r\r\r"; }

// The printed text with the date and time of every heading checked for their
// form and replaced by the fixed ones the expected headings carry.
std::string with_fixed_clock(const std::string& printed) {
    // A heading whose clock does not have this form is left as printed, so the comparison with the
    // fixed heading then fails.
    static const std::regex heading_clock(
        " {75}[01][0-9]-[0-3][0-9]-20[0-9][0-9] @ [0-2][0-9]:[0-5][0-9]:[0-5][0-9]\r\n");
    return std::regex_replace(printed, heading_clock,
                              std::string(75, ' ') + "03-04-2024 @ 05:06:07\r\n");
}

struct entry {
    std::string first;  // the line number or name
    std::vector<long> refs;
};

// Option 2 puts the line number, with a space on either side, on the same row as its references;
// the other options give the name a row of its own and start the references on the next.
std::string entries_of(int option, const std::vector<entry>& entries) {
    std::string text;
    for (const auto& e : entries)
        text += option == 2 ? "\r\n" + row(" " + e.first + " ", e.refs)
                            : "\r\n" + e.first + "\r\n" + row("", e.refs);
    return text;
}

// Keeps the order given, which has to be the order in which the program meets the references, not
// the sorted order of the report.
std::string xrf_of(const std::vector<std::pair<long, long>>& records) {
    std::string bytes;
    for (const auto& [key, line] : records) bytes += xrf_record(key, line);
    return bytes;
}

// The table must be loaded before a word can be classified in it. A word's key is its row less
// 32767, so row 1 gives -32766, the same numbering as the data names in option_cases.
long word_key(const char* word) {
    static reserved_word_table table;
    load_reserved_words(table);
    return classify_word(table, word).row - 32767;
}

struct option_case {
    int option;
    std::string report;  // between the condensed-print line and the reset line
    std::string xrf;
    // The starts of the rows that announce the sort, each followed by a clock; empty for option 4,
    // whose summary has no such rows.
    std::vector<std::string> sort_lines;
};

std::vector<option_case> option_cases() {
    const long N = 1 - 32767, A = 2 - 32767, I = 3 - 32767;
    auto w = word_key;
    // For option 4, THEN, ELSE, ON, TO and DATA occur in the program but are expected in neither
    // the records nor the report.
    return {
        {2,
         line_number_heading() +
             entries_of(2, {{"0", {70}}, {"20", {50}}, {"50", {60}}, {"60", {40}}, {"70", {40}},
                            {"90", {30}}, {"100", {30}}, {"110", {60}}}) +
             CLOSING_NOTE,
         xrf_of({{line_key(90), 30}, {line_key(100), 30}, {line_key(60), 40}, {line_key(70), 40},
                 {line_key(20), 50}, {line_key(110), 60}, {line_key(50), 60}, {line_key(0), 70}}),
         {"START - LINE NUMBER TABLE SORT : ", "FINISH- LINE NUMBER TABLE SORT : "}},
        {3,
         data_name_heading() +
             entries_of(3, {{"A", {50, 60}}, {"I", {100}}, {"N", {20, 30, 40, 100}}}),
         xrf_of({{N, 20}, {N, 30}, {N, 40}, {A, 50}, {A, 60}, {I, 100}, {N, 100}}),
         {"START - DATA NAME TABLE SORT : ", "FINISH- DATA NAME TABLE SORT : "}},
        {4,
         reserved_word_heading() +
             entries_of(4, {{"END", {90}},
                            {"ERROR", {70}},
                            {"FOR", {100}},
                            {"GOSUB", {30}},
                            {"GOTO", {40, 50, 60, 70}},
                            {"IF", {30}},
                            {"INPUT", {20}},
                            {"NEXT", {100}},
                            {"PRINT", {50, 100}},
                            {"REM", {10}},
                            {"RESTORE", {60}},
                            {"RETURN", {100}}}),
         xrf_of({{w("REM"), 10},    {w("INPUT"), 20}, {w("IF"), 30},     {w("GOSUB"), 30},
                 {w("GOTO"), 40},   {w("PRINT"), 50}, {w("GOTO"), 50},   {w("RESTORE"), 60},
                 {w("GOTO"), 60},   {w("ERROR"), 70}, {w("GOTO"), 70},   {w("END"), 90},
                 {w("FOR"), 100},   {w("PRINT"), 100}, {w("NEXT"), 100}, {w("RETURN"), 100}}),
         {}},
    };
}

// Searches from the end because the last frame of a finished run is empty. The result refers into
// the caller's vector, so it is valid only as long as that vector, which must not be empty.
const frame& summary_frame(const std::vector<frame>& frames) {
    for (auto f = frames.rbegin(); f != frames.rend(); ++f)
        if (frame_has(*f, "PRESS ENTER TO EXIT PROGRAM")) return *f;
    return frames.back();
}

// The rows of a frame from the first that begins with text on.
std::vector<std::string> rows_from(const frame& f, const std::string& text) {
    // If no row begins with the text, first reaches the end and the result is empty. Blank rows
    // are dropped, so callers count only rows with text.
    size_t first = 0;
    while (first < f.size() && f[first].rfind(text, 0) != 0) ++first;
    std::vector<std::string> rows;
    for (size_t r = first; r < f.size(); ++r)
        if (!f[r].empty()) rows.push_back(f[r]);
    return rows;
}

// The whole text must have the form, so anything before or after the clock fails; the hour is
// checked only loosely, and 29:00:00 would pass.
bool is_clock(const std::string& text) {
    return std::regex_match(text, std::regex("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]"));
}

}  // namespace

TEST(E2eXref, EachOptionPrintsItsReportAndKeepsItsRecords) {
    for (const auto& c : option_cases()) {
        SCOPED_TRACE("option " + std::to_string(c.option));
        temp_dir dir;
        write_file(dir.file("PROG.BAS"), PROGRAM);
        run_result r = run_tarnwick(option_keys(c.option), dir.path);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string printed = read_file(dir.file("LPT1.PRN"));
        // The whole file is compared: the condensed-print line, the report, then the reset line,
        // with nothing before or after.
        EXPECT_EQ(with_fixed_clock(printed), "\x0f\r\n" + c.report + "\x12\x0c\r\n");
        EXPECT_EQ(read_file(dir.file("LINENOS.XRF")), c.xrf);
        EXPECT_EQ(read_file(dir.file("PROG.BAS")), PROGRAM);

        // The temporary vector of frames lives until this statement ends, and rows_from copies the
        // rows out of it by then.
        std::vector<std::string> rows =
            rows_from(summary_frame(transcript_frames(r.out)),
                      c.sort_lines.empty() ? "PROGRAM START" : "START - ");
        size_t sorts = c.sort_lines.size();
        // After the sort rows come the start time, the finish time, the success message and the
        // exit prompt: six rows for options 2 and 3, four for option 4. An ASSERT, because the
        // checks below index up to sorts + 3.
        ASSERT_EQ(rows.size(), sorts + 4);
        for (size_t i = 0; i < sorts; ++i) {
            EXPECT_EQ(rows[i].substr(0, c.sort_lines[i].size()), c.sort_lines[i]);
            EXPECT_TRUE(is_clock(rows[i].substr(c.sort_lines[i].size()))) << rows[i];
        }
        // Both labels are 22 characters long, since START is followed by two spaces and FINISH by
        // one, so each clock begins at the same column.
        EXPECT_EQ(rows[sorts].substr(0, 22), "PROGRAM START  TIME = ");
        EXPECT_TRUE(is_clock(rows[sorts].substr(22))) << rows[sorts];
        EXPECT_EQ(rows[sorts + 1].substr(0, 22), "PROGRAM FINISH TIME = ");
        EXPECT_TRUE(is_clock(rows[sorts + 1].substr(22))) << rows[sorts + 1];
        EXPECT_EQ(rows[sorts + 2], "PROG.BAS SUCCESSFULLY PROCESSED...");
        EXPECT_EQ(rows[sorts + 3], "PRESS ENTER TO EXIT PROGRAM");
    }
}

TEST(E2eXref, TheTokenizedProgramGivesTheSameReports) {
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    temp_dir text, tokenized;
    write_file(text.file("PROG.BAS"), PROGRAM);
    run_program(pcbasic_program(), {"--convert=B", text.file("PROG.BAS"), tokenized.file("PROG.BAS")},
                "", text.path);
    // A tokenized BASIC file begins with the byte FF; without this check a conversion that failed
    // would show up only as differing reports.
    ASSERT_EQ(read_file(tokenized.file("PROG.BAS")).substr(0, 1), "\xff");
    for (int option : {2, 3, 4}) {
        SCOPED_TRACE("option " + std::to_string(option));
        std::string printed[2];
        std::string records[2];
        for (int form = 0; form < 2; ++form) {
            const temp_dir& dir = form == 0 ? text : tokenized;
            // Printing appends, so the report of the option before has to go first.
            std::remove(dir.file("LPT1.PRN").c_str());
            ASSERT_EQ(run_tarnwick(option_keys(option), dir.path).status, 0);
            printed[form] = with_fixed_clock(read_file(dir.file("LPT1.PRN")));
            records[form] = read_file(dir.file("LINENOS.XRF"));
        }
        EXPECT_EQ(printed[1], printed[0]);
        EXPECT_EQ(records[1], records[0]);
        // Two empty reports would also be equal; this makes sure that a report was printed at all.
        EXPECT_NE(printed[0].find("CROSS-REFERENCE"), std::string::npos);
    }
}

namespace {

// Lines 1 to count, each referencing the lines 1 to 4: four records a line.
std::string four_targets_a_line(long count) {
    std::string program;
    for (long n = 1; n <= count; ++n) program += std::to_string(n) + " ON X GOSUB 1,2,3,4\r\n";
    return program;
}

struct full_disk_run {
    run_result result;
    // Stays false if the program did not start, the text did not show or the limit could not be
    // lifted; the tests check it before anything else in the result.
    bool dialogue_seen = false;
};

// A run of option 2 whose files may grow to limit bytes; once the dialogue
// that holds text shows, the limit is lifted and a key tries again.
full_disk_run run_with_full_disk(const temp_dir& dir, long limit, const std::string& text) {
    full_disk_run run;
    live_program program;
    if (!start_live(program, PROGRAM_BIN, {}, dir.path, limit)) return run;
    // The last Enter is held back. Sent now, it would be waiting when the dialogue opens and would
    // answer it before the limit is lifted.
    send_input(program, option_keys(2).substr(0, option_keys(2).size() - 1));
    // The limit is lifted only after the dialogue has shown, which proves that the write failed
    // first.
    run.dialogue_seen = wait_for_output(program, text) && lift_file_size_limit(program);
    // X is the key that tries again and Enter answers the exit prompt. If the dialogue was not
    // seen, no more keys are sent.
    run.result = finish_live(program, run.dialogue_seen ? "X\r" : "");
    return run;
}

}  // namespace

TEST(E2eXref, AFullDiskWhileRecordsAreWrittenLosesAndDoublesNone) {
#ifndef __linux__
    GTEST_SKIP() << "lifting another process's file size limit needs Linux";
#endif
    temp_dir dir, unlimited;
    const std::string program = four_targets_a_line(5000);
    write_file(dir.file("PROG.BAS"), program);
    // The same program in a second directory is run without a limit, and its report is the one to
    // match.
    write_file(unlimited.file("PROG.BAS"), program);
    // 20,000 records, 80,000 bytes: the first block of records written during
    // the line pass stops at 40,000 bytes.
    full_disk_run run = run_with_full_disk(dir, 40000, "INPUT/OUTPUT ERROR ON FILE :");
    ASSERT_TRUE(run.dialogue_seen) << run.result.out.substr(run.result.out.size() - 2000);
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    auto frames = transcript_frames(run.result.out);
    // A single frame means that the first key was enough and the retried write did not fail again.
    EXPECT_EQ(frames_with(frames, "INPUT/OUTPUT ERROR ON FILE :LINENOS.XRF : DISK FULL"), 1);
    for (const auto& f : frames)
        if (frame_has(f, "INPUT/OUTPUT ERROR ON FILE :")) {
            EXPECT_EQ(row_of(f, 25), "INPUT/OUTPUT ERROR ON FILE :LINENOS.XRF : DISK FULL");
            EXPECT_EQ(row_of(f, 24), "CORRECT PROBLEM AND PRESS ANY KEY TO CONTINUE");
        }
    EXPECT_TRUE(frame_has(summary_frame(frames), "PROG.BAS SUCCESSFULLY PROCESSED..."));

    std::string expected;
    for (long n = 1; n <= 5000; ++n)
        for (long target = 1; target <= 4; ++target) expected += xrf_record(line_key(target), n);
    EXPECT_EQ(read_file(dir.file("LINENOS.XRF")), expected);
    ASSERT_EQ(run_tarnwick(option_keys(2), unlimited.path).status, 0);
    // The two runs take place at different times, so the clocks in their headings are made equal
    // first.
    EXPECT_EQ(with_fixed_clock(read_file(dir.file("LPT1.PRN"))),
              with_fixed_clock(read_file(unlimited.file("LPT1.PRN"))));
}

TEST(E2eXref, APrinterOutOfPaperInTheReportLosesAndDoublesNoRow) {
#ifndef __linux__
    GTEST_SKIP() << "lifting another process's file size limit needs Linux";
#endif
    temp_dir dir, unlimited;
    std::string program;
    for (long n = 1; n <= 400; ++n)
        program += std::to_string(n) + " GOTO " + std::to_string(n + 1000) + "\r\n";
    write_file(dir.file("PROG.BAS"), program);
    write_file(unlimited.file("PROG.BAS"), program);
    // LINENOS.XRF takes 1,600 bytes; the report, some 14,000, stops at 6,000.
    full_disk_run run = run_with_full_disk(dir, 6000, "PRINTER NOT READY OR OUT OF PAPER");
    ASSERT_TRUE(run.dialogue_seen) << run.result.out.substr(run.result.out.size() - 2000);
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    auto frames = transcript_frames(run.result.out);
    // The dialogue waits once; the summary is written below what it left.
    const frame& summary = summary_frame(frames);
    EXPECT_TRUE(frame_has(summary, "PROG.BAS SUCCESSFULLY PROCESSED..."));
    EXPECT_EQ(frames_with(frames, "READY THE PRINTER, AND PRESS ANY KEY TO CONTINUE"), 2);
    EXPECT_TRUE(frame_has(summary, "READY THE PRINTER, AND PRESS ANY KEY TO CONTINUE"));
    ASSERT_EQ(run_tarnwick(option_keys(2), unlimited.path).status, 0);
    std::string printed = read_file(dir.file("LPT1.PRN"));
    // The file has grown past the old limit, so the report went on after the key; the comparison
    // below then finds any row lost or printed twice at the break.
    EXPECT_GT(printed.size(), 6000u);
    EXPECT_EQ(with_fixed_clock(printed), with_fixed_clock(read_file(unlimited.file("LPT1.PRN"))));
}
