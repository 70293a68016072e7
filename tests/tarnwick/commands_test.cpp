// The commands: every corpus program, text and tokenized, through each command
// gives the bytes the menu run of the same option leaves behind, and ends as
// that run ends; then the command line as a user or make runs it: messages and
// exit statuses, -o on a full disk and into a missing directory, a reader that
// stops early, and the Makefile example of the guide.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "command_harness.hpp"
#include "corpus.hpp"
#include "live_process.hpp"
#include "platform/clock.hpp"
#include "reader_harness.hpp"
#include "run/errors.hpp"
#include "tarnwick_harness.hpp"

namespace {

// Each row pairs a command line with the menu keys that should produce the same bytes. The row's
// name goes into the failure trace and, unlike the other fields, takes no part in either run.
struct command_case {
    const char* name;
    std::vector<std::string> words;  // the command and its options
    std::string menu_keys;           // the option and its questions at the menu
    const char* result;              // the file the menu run leaves as its result
};

// The letters after the option digit answer its questions in order. For option 5 the first is the
// listing and the second the removal of unreferenced line numbers, so "5NY" is the counterpart of
// --remove-unreferenced. The three reports have LPT1.PRN as their result because the menu run
// sends them to the printer.
const command_case COMMAND_CASES[] = {
    {"expand", {"expand"}, "1N", "TEMPFILE.BAS"},
    {"lines", {"lines"}, "2", "LPT1.PRN"},
    {"names", {"names"}, "3", "LPT1.PRN"},
    {"words", {"words"}, "4", "LPT1.PRN"},
    {"compress", {"compress"}, "5NN", "TEMPCOMP.BAS"},
    {"compress_removing", {"compress", "--remove-unreferenced"}, "5NY", "TEMPCOMP.BAS"},
};

// The error number of a menu run's input-program error text.
int error_number(const std::string& text) {
    // The menu shows an error's text without its number, so the number is found by comparing the
    // text with that of codes 1 to 6. Error 7 is not looked up here; its text carries a line
    // number.
    for (int code = 1; code <= 6; ++code)
        if (text == logic_error_text(code)) return code;
    // An unknown text gives 0, and the caller's pattern then asks for "error 0:", so a text
    // without a known code does not pass as some other error.
    return 0;
}

// Whether line `place` of a text file (counted from 1; CR LF, CR and LF end
// lines) is the program line numbered `number`, or a line without a number,
// which the reader numbers itself.
bool file_line_is_numbered(const std::string& file, long place, const std::string& number) {
    std::string line;
    long at = 1;
    for (size_t p = 0; p < file.size() && at <= place; ++p) {
        char c = file[p];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && p + 1 < file.size() && file[p + 1] == '\n') ++p;
            ++at;
        } else if (at == place) {
            line += c;
        }
    }
    size_t digits = line.find_first_not_of(' ');
    if (digits == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[digits]))) return true;
    return line.compare(digits, number.size(), number) == 0 &&
           !std::isdigit(static_cast<unsigned char>(line[digits + number.size()]));
}

TEST(Commands, EachCommandWritesWhatItsMenuRunWritesOnEveryCorpusProgram) {
    clock_fix(2024, 5, 6, 7, 8, 9);
    int programs = 0, errors = 0;
    for (const char* form : CORPUS_FORMS)
        for (const auto& name : corpus_program_names(form)) {
            const std::string program = read_file(corpus_dir() + "/" + form + "/" + name);
            for (const auto& c : COMMAND_CASES) {
                SCOPED_TRACE(std::string(form) + "/" + name + " " + c.name);
                temp_dir menu_dir, command_dir;
                write_file(menu_dir.file("PROG.BAS"), program);
                write_file(command_dir.file("PROG.BAS"), program);
                in_process_run menu = run_shell(" " + c.menu_keys + "PROG\r\r\r\r\r", menu_dir.path);
                ASSERT_EQ(menu.status, 0);
                std::string menu_error = input_program_error_shown(transcript_frames(menu.frames));

                std::vector<std::string> args = c.words;
                args.insert(args.end(), {"-o", "OUT.BAS", "prog"});
                working_directory cwd(command_dir.path);
                command_result command = run_in_process(args);
                if (menu_error.empty()) {
                    EXPECT_EQ(command.status, 0) << command.err;
                    EXPECT_EQ(command.err, "");
                    EXPECT_TRUE(read_file(command_dir.file("OUT.BAS")) ==
                                read_file(menu_dir.file(c.result)));
                } else {
                    ++errors;
                    // A text program's error names the line of the file where
                    // that line stands; a tokenized one's, its line number.
                    bool text = std::string(form) != "tokenized";
                    std::regex message("PROG\\.BAS:([0-9]+): " + std::string(text ? "line ([0-9]+): " : "") +
                                       "error " + std::to_string(error_number(menu_error)) + ": " +
                                       menu_error + "( \\(.*--renumber.*\\))?\n");
                    std::smatch place;
                    EXPECT_EQ(command.status, 1);
                    ASSERT_TRUE(std::regex_match(command.err, place, message)) << command.err;
                    if (text) {
                        EXPECT_TRUE(file_line_is_numbered(program, std::stol(place[1]), place[2]))
                            << command.err;
                    }
                    EXPECT_FALSE(file_exists(command_dir.file("OUT.BAS")));
                }
                // Nothing but the program and the output is left.
                EXPECT_LE(std::distance(std::filesystem::directory_iterator(command_dir.path),
                                        std::filesystem::directory_iterator{}),
                          2);
            }
            ++programs;
        }
    clock_follow_host();
    EXPECT_EQ(programs, 210);
    EXPECT_GT(errors, 0);
}

// An input-program error names the place an editor goes to: the line of the
// file, counted from 1, for a text program (the program's line number in the
// text), the program's line number for a tokenized one.
TEST(Commands, AnInputProgramErrorNamesTheLineWhereItWasMet) {
    temp_dir dir;
    write_file(dir.file("P.BAS"), "10 A=1:B=2\r\n11 PRINT A\r\n");
    write_file(dir.file("Q.BAS"), "10 PRINT\r\n \x01\r\n30 END\r\n");
    write_file(dir.file("R.BAS"), "10 PRINT\r\n1234567 END\r\n");
    // LF, CR and CR LF line ends alike; a line longer than the reader takes
    // goes on, on the same line of the file.
    write_file(dir.file("T.BAS"), "10 PRINT\n20 A=1\r30 A=1:B=2\r\n31 END\n");
    write_file(dir.file("U.BAS"), "10 PRINT\n20 REM " + std::string(300, 'X') + "\n21 END\n");
    // Line 20 holds a two-byte code without a keyword: the reader stops before it.
    write_file(dir.file("S.BAS"), std::string("\xff\x01\x12\x0a\x00\x81\x00\x01\x12\x14\x00\xfe\xa9\x00\x00\x00", 16));
    working_directory cwd(dir.path);
    const std::string error_5 = "error 5: CURRENT LINE NUMBER NOT GREATER THAN PREVIOUS LINE NUMBER";
    EXPECT_EQ(run_in_process({"expand", "P"}).err,
              "P.BAS:2: line 11: " + error_5 + " (statements numbered one apart run into this line: "
              "--renumber gives every statement a number of its own)\n");
    EXPECT_EQ(run_in_process({"lines", "Q"}).err,
              "Q.BAS:2: line 11: error 3: INPUT PROGRAM CONTAINS A BLANK LINE OR ONE WAS GENERATED\n");
    EXPECT_EQ(run_in_process({"compress", "R.BAS"}).err,
              "R.BAS:2: line 1234567: error 1: INVALID OR MISSING LINE NUMBER OR BINARY FILE USED AS INPUT\n");
    EXPECT_EQ(run_in_process({"expand", "T"}).err.substr(0, 18), "T.BAS:4: line 31: ");
    EXPECT_EQ(run_in_process({"expand", "U"}).err, "U.BAS:3: line 21: " + error_5 + "\n");
    EXPECT_EQ(run_in_process({"expand", "S"}).err,
              "S.BAS:20: error 7: TOKENIZED CODE WITHOUT A KEYWORD IN LINE 20\n");
}

std::string program_bin() { return PROGRAM_BIN; }

TEST(Commands, TheCommandLineAsAUserRunsIt) {
    temp_dir dir;
    write_file(dir.file("good.bas"), "10 PRINT \"HI\":GOTO 30\n20 REM\n30 END\n");
    write_file(dir.file("BAD.BAS"), "10 A=1:B=2\r\n11 END\r\n");
    write_file(dir.file("NOTBASIC.BAS"), "\xfd\x01\x02");
    struct expectation {
        std::vector<std::string> args;
        int status;
        std::string err;  // a pattern
    };
    const expectation cases[] = {
        {{"expand", "GOOD"}, 0, ""},
        {{"lines", "good", "GOOD.BAS"}, 0, ""},
        {{"compress", "--remove-unreferenced", "sub/../good"}, 2, "tarnwick: sub/../good: No such file or directory\n"},
        {{"expand", "missing"}, 2, "tarnwick: missing: No such file or directory\n"},
        {{"names", "good", "missing"}, 2, "tarnwick: missing: No such file or directory\n"},
        {{"words", "NOTBASIC"}, 2, "tarnwick: NOTBASIC.BAS: PROGRAM NOT STORED AS TEXT OR TOKENIZED, UNPROTECTED, BASIC FILE\n"},
        {{"expand", "BAD"}, 1, "BAD.BAS:2: line 11: error 5: CURRENT LINE NUMBER NOT GREATER THAN PREVIOUS LINE NUMBER .*--renumber.*\n"},
        {{"expand", "-h"}, 0, ""},
        {{"expand", "good", "BAD"}, 2, "tarnwick expand: only one FILE may be given\nusage: tarnwick expand \\[-o OUT\\] .*FILE\n"},
        {{"lines"}, 2, "tarnwick lines: no FILE given\nusage: .*\n"},
        {{"expand", "--remove-unreferenced", "good"}, 2, "tarnwick expand: unknown option: --remove-unreferenced\nusage: .*\n"},
        {{"compress", "good", "-o"}, 2, "tarnwick compress: -o needs a file name\nusage: .*\n"},
        {{"shrink", "good"}, 2, "tarnwick: unknown command: shrink\nusage: .*\n"},
        {{"--bogus", "expand", "good"}, 2, "tarnwick: unknown option: --bogus\nusage: .*\n"},
    };
    for (const auto& c : cases) {
        run_result r = run_program(program_bin(), c.args, "", dir.path);
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        EXPECT_EQ(r.status, c.status) << line << r.err;
        EXPECT_TRUE(std::regex_match(r.err, std::regex(c.err))) << line << r.err;
    }
    // Several reports come one after another, each the report of its own run.
    std::string one = run_program(program_bin(), {"lines", "good"}, "", dir.path).out;
    std::string two = run_program(program_bin(), {"lines", "good", "GOOD.BAS"}, "", dir.path).out;
    EXPECT_NE(one.find("PROGRAM : good.bas "), std::string::npos);
    EXPECT_EQ(without_clock(two), without_clock(one) + without_clock(one));
    EXPECT_EQ(run_program(program_bin(), {"expand", "good"}, "", dir.path).out,
              "10 PRINT \"HI\"\r\n11 GOTO 30\r\n20 REM\r\n30 END\r\n");
    // Help on standard output.
    for (const char* command : {"expand", "lines", "names", "words", "compress"}) {
        run_result r = run_program(program_bin(), {command, "--help"}, "", dir.path);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out.rfind(std::string("Usage: tarnwick ") + command, 0), 0u) << r.out;
    }
    run_result help = run_program(program_bin(), {"--help"}, "", dir.path);
    for (const char* command : {"expand", "lines", "names", "words", "compress"})
        EXPECT_NE(help.out.find(std::string("  ") + command + " "), std::string::npos) << command;
}

const std::string OLD_OUTPUT = "10 PRINT \"OLD\"\r\n";

TEST(Commands, OutputIntoAFullDiskOrAMissingDirectoryLeavesTheOldFile) {
    temp_dir dir;
    std::string program;
    // The 500 lines take at least 28 bytes each, over 14000 in total and well past the 4096-byte
    // limit. Each line jumps to itself, so compress must keep every number and cannot join the
    // lines into something small.
    for (int n = 10; n <= 5000; n += 10) {
        std::string number = std::to_string(n);
        program += number + " PRINT \"LINE\";" + number + ":GOTO " + number + "\r\n";
    }
    write_file(dir.file("BIG.BAS"), program);
    write_file(dir.file("OUT.BAS"), OLD_OUTPUT);
    for (const char* command : {"expand", "lines", "compress"}) {
        live_program p;
        // The last argument caps the size of a file the program writes. Going past it gives the
        // system error "File too large", which stands in for a full disk.
        ASSERT_TRUE(start_live(p, program_bin(), {command, "-o", "OUT.BAS", "BIG"}, dir.path, 4096));
        run_result r = finish_live(p, "");
        EXPECT_EQ(r.status, 2) << command;
        EXPECT_TRUE(std::regex_match(r.err, std::regex("tarnwick: .*: File too large\n"))) << r.err;
        EXPECT_EQ(read_file(dir.file("OUT.BAS")), OLD_OUTPUT);
    }
    run_result r = run_program(program_bin(), {"expand", "-o", "nowhere/OUT.BAS", "BIG"}, "", dir.path);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tarnwick: nowhere/OUT.BAS: No such file or directory\n");
    EXPECT_FALSE(file_exists(dir.file("nowhere")));
    // Only the program and the old output are there: no temporary file is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path),
                            std::filesystem::directory_iterator{}),
              2);
}

// --plain: a report to read, the same bytes from run to run: no printer
// controls, LF line ends, no time of the run but that of SOURCE_DATE_EPOCH.
TEST(Commands, PlainReportsHaveNoPrinterControlsAndCompareEqual) {
    temp_dir dir;
    write_file(dir.file("AMAZING.BAS"), read_file(corpus_dir() + "/games/AMAZING.BAS"));
    const std::regex time_of_day("[0-9][0-9]:[0-9][0-9]:[0-9][0-9]");
    for (const char* command : {"lines", "names", "words"}) {
        SCOPED_TRACE(command);
        run_result first = run_program(program_bin(), {command, "--plain", "AMAZING"}, "", dir.path);
        ASSERT_EQ(first.status, 0) << first.err;
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        run_result second = run_program(program_bin(), {command, "--plain", "-o", "OUT", "AMAZING"}, "", dir.path);
        EXPECT_TRUE(first.out == read_file(dir.file("OUT")));
        EXPECT_FALSE(std::regex_search(first.out, time_of_day));
        EXPECT_TRUE(std::all_of(first.out.begin(), first.out.end(),
                                [](char c) { return c == '\n' || static_cast<unsigned char>(c) >= 32; }));
        EXPECT_NE(first.out.find("PROGRAM : AMAZING.BAS\n"), std::string::npos);
        // The printed report without its controls and its times.
        std::string printed = run_program(program_bin(), {command, "AMAZING"}, "", dir.path).out, text;
        for (char c : printed)
            if (c == '\n' || static_cast<unsigned char>(c) >= 32) text += c;
        EXPECT_TRUE(first.out == std::regex_replace(text, std::regex(" +[0-9-]{10} @ [0-9:]{8}"), ""));
    }
    run_result dated = run_program("/usr/bin/env", {"SOURCE_DATE_EPOCH=86400", program_bin(), "lines", "--plain",
                                                    "AMAZING"}, "", dir.path);
    EXPECT_NE(dated.out.find("PROGRAM : AMAZING.BAS" + std::string(75, ' ') + "01-02-1970 @ 00:00:00\n"),
              std::string::npos) << dated.out.substr(0, 300);
    EXPECT_NE(run_program(program_bin(), {"expand", "--plain", "AMAZING"}, "", dir.path).status, 0);
}

TEST(Commands, AReaderThatStopsEarlyIsAFailedWrite) {
    temp_dir dir;
    std::string program;
    for (int n = 1; n <= 20000; ++n)
        program += std::to_string(n) + " GOTO " + std::to_string(n % 400 + 1) + "\r\n";
    write_file(dir.file("BIG.BAS"), program);
    child_process child;
    ASSERT_TRUE(spawn_child(child, program_bin(), {"lines", "BIG.BAS"}, dir.path));
    close(child.in_fd);
    // The first line, as `head -1` reads it, then the pipe is closed.
    std::string first;
    char c;
    while (read(child.out_fd, &c, 1) == 1 && c != '\n') first += c;
    close(child.out_fd);
    std::string err;
    char buf[4096];
    for (ssize_t n; (n = read(child.err_fd, buf, sizeof buf)) > 0;) err.append(buf, static_cast<size_t>(n));
    close(child.err_fd);
    int status = 0;
    waitpid(child.pid, &status, 0);
    // It ends as a writer whose reader has gone ends, without a word.
    EXPECT_EQ(first, "\x0f\r");
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGPIPE);
    EXPECT_EQ(err, "");
}

// The example Makefile of docs/tarnwick.md, as the guide shows it.
std::string guide_makefile() {
    std::ifstream in(std::string(CORPUS_DIR) + "/../../docs/tarnwick.md");
    std::string line, makefile;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line == "```make") {
            inside = true;
        } else if (inside && line == "```") {
            break;
        } else if (inside) {
            // Lines are copied whole, leading tabs included, because make needs them in front of
            // recipe lines.
            makefile += line + "\n";
        }
    }
    // The result is empty when the guide cannot be opened or has no make block, which the test
    // below treats as a failure.
    return makefile;
}

TEST(Commands, TheGuidesMakefileExpandsAndChecksAFolder) {
    std::string makefile = guide_makefile();
    ASSERT_FALSE(makefile.empty());
    if (system("command -v make >/dev/null 2>&1") != 0) GTEST_SKIP() << "make is not installed";
    temp_dir dir;
    write_file(dir.file("Makefile"), makefile);
    write_file(dir.file("HELLO.BAS"), read_file(corpus_dir() + "/games/HELLO.BAS"));
    write_file(dir.file("ACEYDUCE.BAS"), read_file(corpus_dir() + "/tokenized/ACEYDUCE.BAS"));
    std::string tarnwick = "TARNWICK=" + program_bin();
    run_result made = run_program("/usr/bin/env", {"make", tarnwick}, "", dir.path);
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    for (const char* name : {"HELLO", "ACEYDUCE"}) {
        run_result expanded = run_program(program_bin(), {"expand", name}, "", dir.path);
        EXPECT_EQ(read_file(dir.file(std::string("expanded/") + name + ".BAS")), expanded.out) << name;
    }
    EXPECT_EQ(run_program("/usr/bin/env", {"make", tarnwick, "check"}, "", dir.path).status, 0);
    // A program that stops with an error stops make, naming the program's line.
    write_file(dir.file("BAD.BAS"), "10 A=1:B=2\r\n11 END\r\n");
    run_result failed = run_program("/usr/bin/env", {"make", tarnwick, "check"}, "", dir.path);
    EXPECT_NE(failed.status, 0);
    EXPECT_NE(failed.err.find("BAD.BAS:2: line 11: error 5: "), std::string::npos) << failed.err;
    EXPECT_FALSE(file_exists(dir.file("expanded/BAD.BAS")));
}

}  // namespace
