// The platform services on their own: screen, transcript, keys from a pipe,
// DOS names on host directories, the printer file and the clock.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/clock.hpp"
#include "platform/host.hpp"
#include "tarnwick_harness.hpp"

TEST(PlatformScreen, WrapsAtColumnEightyAndScrollsPastRowTwentyFive) {
    screen_reset();
    screen_print(std::string(80, 'A'));
    screen_newline();  // the line that filled the row adds no empty row
    EXPECT_EQ(screen.row, 2);
    screen_locate(25, 1);
    screen_print_line("LAST");
    EXPECT_EQ(screen.row, 25);
    EXPECT_EQ(screen_row_text(24), "LAST");
    EXPECT_EQ(screen_row_text(25), "");
}

TEST(PlatformScreen, ColoursAreStoredAsPcAttributes) {
    screen_reset();
    const std::pair<std::pair<int, int>, int> cases[] = {
        {{7, 0}, 0x07}, {{0, 7}, 0x70}, {{15, 0}, 0x0F}, {{31, 0}, 0x8F}};
    for (const auto& [colour, attr] : cases) {
        screen_colour(colour.first, colour.second);
        screen_locate(1, 1);
        screen_print("X");
        EXPECT_EQ(screen.cells[0][0].attr, attr);
    }
}

TEST(PlatformScreen, TranscriptShowsCp437AsUtf8AndCutsTrailingBlanks) {
    screen_reset();
    screen_print(std::string("\x01 \xc9\xcd   ", 7));
    std::string t = screen_transcript();
    EXPECT_EQ(t.substr(0, t.find('\n')), "☺ ╔═");
    EXPECT_EQ(t.size() - t.find('\n'), 25u + 2u);  // 24 more empty rows, then the form feed line
    EXPECT_EQ(t.substr(t.size() - 2), "\f\n");
}

TEST(PlatformKeyboard, PipedBytesBecomePcKeys) {
    keyboard_open_memory(std::string("a\r\nB\n\n\0H\0;\x1b", 11));
    std::vector<std::string> keys;
    for (std::string k = keyboard_wait(); !k.empty(); k = keyboard_wait()) keys.push_back(k);
    std::vector<std::string> expected = {"a", "\r", "B", "\r", "\r", std::string("\0H", 2),
                                         std::string("\0;", 2), "\x1b"};
    EXPECT_EQ(keys, expected);
}

TEST(PlatformFiles, NamesResolveWithoutRegardToCase) {
    temp_dir dir;
    std::filesystem::create_directory(dir.file("Sub"));
    write_file(dir.file("Sub/Prog.bas"), "x");
    drives_reset(dir.path);
    std::string path;
    EXPECT_EQ(resolve_dos_name("C:\\SUB\\PROG.BAS", false, path), 0);
    EXPECT_EQ(path, dir.path + "/Sub/Prog.bas");
    EXPECT_EQ(resolve_dos_name("..\\..\\sub\\prog.bas", false, path), 0);  // .. stops at the root
    EXPECT_EQ(path, dir.path + "/Sub/Prog.bas");
    EXPECT_EQ(resolve_dos_name("sub\\new.bas", true, path), 0);
    EXPECT_EQ(path, dir.path + "/Sub/NEW.BAS");
}

TEST(PlatformFiles, FailuresHaveTheirBasicErrorNumbers) {
    temp_dir dir;
    drives_reset(dir.path);
    std::string path;
    struct name_case {
        const char* name;
        int error;
    };
    const name_case cases[] = {
        {"A/B.BAS", 64}, {"A<B.BAS", 64}, {"A\x01.BAS", 64}, {"A*.BAS", 64},
        {"E:PROG.BAS", 71}, {"NODIR\\PROG.BAS", 76}, {"1:PROG.BAS", 64},
    };
    for (const auto& c : cases) EXPECT_EQ(resolve_dos_name(c.name, false, path), c.error) << c.name;
    EXPECT_EQ(file_open_input(1, "MISSING.BAS"), 53);
    EXPECT_EQ(file_delete("MISSING.BAS"), 53);
    EXPECT_EQ(error_from_errno(EACCES, true), 70);
    EXPECT_EQ(error_from_errno(EROFS, true), 70);
    EXPECT_EQ(error_from_errno(ENOSPC, true), 61);
    EXPECT_EQ(error_from_errno(EMFILE, false), 67);
    EXPECT_EQ(error_from_errno(EIO, false), 57);
    EXPECT_EQ(error_from_errno(EISDIR, false), 64);
}

TEST(PlatformFiles, NumberedFilesReadWriteAndKeepRecords) {
    temp_dir dir;
    drives_reset(dir.path);
    ASSERT_EQ(file_open_output(2, "out.bas"), 0);
    EXPECT_EQ(file_open_output(2, "out.bas"), 55);
    EXPECT_EQ(file_write_text(2, "10 END\r\n"), 0);
    file_close(2);
    EXPECT_EQ(read_file(dir.file("OUT.BAS")), "10 END\r\n");
    ASSERT_EQ(file_open_input(1, "OUT.BAS"), 0);
    char buffer[64];
    int count = 0;
    EXPECT_EQ(file_read_block(1, buffer, sizeof buffer, count), 0);
    EXPECT_EQ(count, 8);
    EXPECT_TRUE(file_at_end(1));
    ASSERT_EQ(file_open_random(3, "LINENOS.XRF", 4), 0);
    const unsigned char record[4] = {1, 0x80, 0xFF, 0x7F};
    EXPECT_EQ(file_put_record(3, 2, record), 0);
    unsigned char back[4];
    EXPECT_EQ(file_get_record(3, 2, back), 0);
    EXPECT_EQ(std::memcmp(back, record, 4), 0);
    EXPECT_EQ(file_get_record(3, 9, back), 0);  // beyond the end: zero bytes
    EXPECT_EQ(back[0] | back[1] | back[2] | back[3], 0);
    file_close_all();
    EXPECT_EQ(read_file(dir.file("LINENOS.XRF")).size(), 8u);
}

TEST(PlatformFiles, ListingMatchesDosWildcardsOnEightThreeNames) {
    temp_dir dir;
    for (const char* name : {"prog.bas", "PROG2.BAS", "notes.txt", "longername.bas", "x.bas.bak", "NOEXT"})
        write_file(dir.file(name), "");
    drives_reset(dir.path);
    struct listing_case {
        const char* wildcard_name;
        std::vector<std::string> names;
    };
    const listing_case cases[] = {
        {"*.BAS", {"PROG.BAS", "PROG2.BAS"}},
        {"PROG?.BAS", {"PROG.BAS", "PROG2.BAS"}},
        {"*.*", {"NOEXT", "NOTES.TXT", "PROG.BAS", "PROG2.BAS"}},
        {"*", {"NOEXT"}},
        {"prog.bas", {"PROG.BAS"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> names;
        EXPECT_EQ(list_directory(c.wildcard_name, names), 0) << c.wildcard_name;
        EXPECT_EQ(names, c.names) << c.wildcard_name;
    }
    std::vector<std::string> names;
    EXPECT_EQ(list_directory("A.B.BAS", names), 53);
}

TEST(PlatformPrinter, AppendsLinesAndBreaksThemAtTheWidth) {
    temp_dir dir;
    write_file(dir.file("LPT1.PRN"), "OLD\r\n");
    printer_use_path(dir.file("LPT1.PRN"));
    printer_set_width(80);
    EXPECT_EQ(printer_print_line(std::string(80, 'A')), 0);
    EXPECT_EQ(printer_print_line(std::string(81, 'B')), 0);
    EXPECT_EQ(printer_print_line("\x0f"), 0);
    printer_close();
    EXPECT_EQ(read_file(dir.file("LPT1.PRN")),
              "OLD\r\n" + std::string(80, 'A') + "\r\n" + std::string(80, 'B') + "\r\nB\r\n\x0f\r\n");
}

TEST(PlatformPrinter, FailuresMapToOutOfPaperAndDeviceError) {
    temp_dir dir;
    printer_use_path(dir.file("no/such/dir/LPT1.PRN"));
    EXPECT_EQ(printer_print_line("X"), PRINTER_OUT_OF_PAPER);
    // The line is held back; the full device is met when it goes out.
    printer_use_path("/dev/full");
    EXPECT_EQ(printer_print_line("X"), 0);
    EXPECT_EQ(printer_flush(), PRINTER_OUT_OF_PAPER);
    EXPECT_EQ(printer_flush(), PRINTER_OUT_OF_PAPER);
    printer_close();
}

TEST(PlatformPrinter, RowsThatGotOutStayAndTheCutRowGoesAgainWhole) {
    temp_dir dir;
    printer_use_path(dir.file("LPT1.PRN"));
    std::string report;
    for (int n = 0; n < 1000; ++n) {
        std::string line = "ROW " + std::to_string(n) + std::string(n % 50, '*');
        ASSERT_EQ(printer_print_line(line), 0);
        report += line + "\r\n";
    }
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{}, limit{};
    getrlimit(RLIMIT_FSIZE, &saved);
    limit = saved;
    limit.rlim_cur = 10001;
    setrlimit(RLIMIT_FSIZE, &limit);
    int error = printer_flush();
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(error, PRINTER_OUT_OF_PAPER);
    std::string first = read_file(dir.file("LPT1.PRN"));
    ASSERT_LT(first.size(), 10001u);
    EXPECT_EQ(report.compare(0, first.size(), first), 0);
    EXPECT_EQ(first.substr(first.size() - 2), "\r\n");
    EXPECT_EQ(printer_flush(), 0);
    printer_close();
    EXPECT_EQ(read_file(dir.file("LPT1.PRN")), report);
}

TEST(PlatformClock, FixedClockGivesTheReportForms) {
    clock_fix(2024, 3, 7, 9, 5, 1);
    EXPECT_EQ(clock_time_of_day(), "09:05:01");
    EXPECT_EQ(clock_date(), "03-07-2024");
    clock_follow_host();
    EXPECT_EQ(clock_time_of_day().size(), 8u);
}

TEST(PlatformHost, OptionsAreCheckedBeforeAnythingElse) {
    temp_dir dir;
    struct option_case {
        std::vector<std::string> args;
        int status;
        bool says_on_stdout;
    };
    const option_case cases[] = {
        {{"--help"}, 0, true},      {{"-h"}, 0, true},
        {{"--version"}, 0, true},   {{"--bogus"}, 2, false},
        {{"--drive=B"}, 2, false},  {{"--drive=B:/no/such/dir"}, 2, false},
        {{"--printer="}, 2, false}, {{"stray"}, 2, false},         {{"--", "stray"}, 2, false},
        {{"--", "--help"}, 2, false},
    };
    for (const auto& c : cases) {
        run_result r = run_tarnwick(" 9\r", dir.path, c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0];
        EXPECT_EQ(!r.out.empty(), c.says_on_stdout) << c.args[0];
        // A word that is no host option, or any word after --, is read as a
        // command. What is wrong, then the usage.
        if (c.status != 0) {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << c.args[0];
            EXPECT_EQ(r.err.find("usage: tarnwick"), r.err.find('\n') + 1) << r.err;
            EXPECT_NE(r.err.find(c.args.back().substr(0, 6)), std::string::npos) << r.err;
        }
    }
    EXPECT_FALSE(parse_host_options({"--drive=b:" + dir.path, "--printer=P.PRN"}).error.size());
    EXPECT_FALSE(parse_host_options({"--printer=P.PRN", "--"}).error.size());
    EXPECT_NE(parse_host_options({"--printer="}).error.find("bad value"), std::string::npos);
}

TEST(PlatformHost, HelpFitsOneScreenAndSaysWhereToReadMore) {
    temp_dir dir;
    std::string help = run_tarnwick("", dir.path, {"--help"}).out;
    EXPECT_LE(std::count(help.begin(), help.end(), '\n'), 24);
    for (size_t start = 0, end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
    for (const char* part : {"Usage: tarnwick", "--printer=PATH", "TEMPCOMP.BAS", "Exit status", "man tarnwick"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
}
