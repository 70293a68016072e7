// The built program run as a user runs it: first argument, prompts answered on
// a pipe, files in a temporary directory.
#include <gtest/gtest.h>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "harness.hpp"

namespace {

// The prompts as they appear on the console. Tests look for them to tell whether a name was asked
// for or taken from the argument or a default.
const char OUTPUT_PROMPT[] = "Enter Output File [.BAS] :";
const char MAP_PROMPT[] = "Enter XRef Map File [.XMP] :";
const char SOURCE_PROMPT[] = "Enter SBL File [.SBL] :";

// Looks at standard output only; the reasons for failures go to r.err.
bool shows(const run_result& r, const char* text) { return r.out.find(text) != std::string::npos; }

// One dialogue: the argument, what is typed at the prompts, the files it must leave and the
// prompts it must show. An empty keys stands for a dialogue that has to get by without an answer.
struct dialogue_case {
    const char* argument;
    const char* keys;
    std::set<std::string> files;  // besides PROG.SBL
    bool output_prompt, map_prompt;
};

// An output name with nothing after it also names the map, so "PROG,OUT" gives OUT.XMP. A comma
// after it asks for the map, and an empty answer means none. A third name left blank but ended, as
// in "PROG,OUT,,", takes the source's name, PROG.XMP. A ';' straight after the first or second
// name ends the dialogue without a map, and NUL as the map name gives none either.
const dialogue_case DIALOGUE_CASES[] = {
    {"PROG", "\n\n", {"PROG.BAS"}, true, true},
    {"PROG", "\r\nMAP\r\n", {"PROG.BAS", "MAP.XMP"}, true, true},
    {"PROG", "OUT\n", {"OUT.BAS", "OUT.XMP"}, true, false},
    {"PROG,OUT", "", {"OUT.BAS", "OUT.XMP"}, false, false},
    {"PROG,OUT,", "\n", {"OUT.BAS"}, false, true},
    {"PROG,OUT,", "xref\n", {"OUT.BAS", "XREF.XMP"}, false, true},
    {"PROG,OUT,,", "", {"OUT.BAS", "PROG.XMP"}, false, false},
    {"PROG,OUT,NUL", "", {"OUT.BAS"}, false, false},
    {"PROG,,MAP", "", {"PROG.BAS", "MAP.XMP"}, false, false},
    {"PROG;", "", {"PROG.BAS"}, false, false},
    {"PROG/N;", "", {"PROG.BAS"}, false, false},
    {"PROG,OUT;", "", {"OUT.BAS"}, false, false},
    {"PROG/N/V,OUT", "", {"OUT.BAS", "OUT.XMP"}, false, false},
    {"prog,out", "", {"OUT.BAS", "OUT.XMP"}, false, false},
    {"PROG.SBL,OUT.TXT,MAP.LST", "", {"OUT.TXT", "MAP.LST"}, false, false},
    // A name of switches or a ';' alone is a name left out, never one of only
    // an extension.
    {"PROG,;", "", {"PROG.BAS"}, false, false},
    {"PROG,/N;", "", {"PROG.BAS"}, false, false},
    {"PROG,OUT,/N;", "", {"OUT.BAS", "PROG.XMP"}, false, false},
    {"PROG", "/N\n", {"PROG.BAS"}, true, false},
};

TEST(Dialogue, FilesAndPromptsOfEveryAnswerForm) {
    for (const dialogue_case& c : DIALOGUE_CASES) {
        temp_dir dir;
        write_file(dir.file("PROG.SBL"), "PRINT 1\r\n");
        // Each case gets a fresh directory, since the files are compared as a whole set: a file
        // too many, such as a map nobody asked for, fails just like a missing one.
        run_result r = run_program(PROGRAM_BIN, {c.argument}, c.keys, dir.path);
        EXPECT_EQ(r.status, 0) << c.argument;
        std::set<std::string> expected = c.files;
        expected.insert("PROG.SBL");
        EXPECT_EQ(files_in(dir), expected) << c.argument << " / " << c.keys;
        EXPECT_EQ(shows(r, OUTPUT_PROMPT), c.output_prompt) << c.argument;
        EXPECT_EQ(shows(r, MAP_PROMPT), c.map_prompt) << c.argument;
        EXPECT_FALSE(shows(r, SOURCE_PROMPT)) << c.argument;
    }
}

// The answer to the source prompt may carry the other names and the ';', just like an argument.
// The lower-case source is found as it stands, while the new output gets an upper-case name.
TEST(Dialogue, NoArgumentAsksForTheSource) {
    temp_dir dir;
    write_file(dir.file("prog.sbl"), "PRINT 1\r\n");
    run_result r = run_program(PROGRAM_BIN, {}, "prog,out;\r\n", dir.path);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(std::string(SOURCE_PROMPT) + "\r\n"), std::string::npos);
    EXPECT_EQ(files_in(dir), (std::set<std::string>{"prog.sbl", "OUT.BAS"}));
}

// The name has eight characters, the longest a DOS name can be before its extension, so a buffer
// or a cut one short would show here.
TEST(Dialogue, DefaultOutputKeepsTheWholeSourceName) {
    temp_dir dir;
    write_file(dir.file("PROGRAM1.SBL"), "");
    EXPECT_EQ(run_program(PROGRAM_BIN, {"PROGRAM1;"}, "", dir.path).status, 0);
    EXPECT_TRUE(file_exists(dir.file("PROGRAM1.BAS")));
}

TEST(Dialogue, SwitchesAreOnAndNotPartOfTheName) {
    temp_dir dir;
    write_file(dir.file("PROG.SBL"), "X=1\r\nY=2 ' note\r\n");
    // Switches behind the first name hold for the whole run. /N leaves six blanks where the number
    // would stand, except on the first header line, and /X takes off the note but not the blank in
    // front of it.
    EXPECT_EQ(run_program(PROGRAM_BIN, {"PROG/N/X,OUT;"}, "", dir.path).status, 0);
    EXPECT_EQ(read_file(dir.file("OUT.BAS")),
              numbered(5, "DEFINT I-N") +
                  "      FALSE%=0: FALSE!=FALSE%: TRUE%=NOT FALSE%: TRUE!=TRUE%\r\n"
                  "      X=1\r\n      Y=2 \r\n      END\r\n\x1a");
}

// Even with nothing to translate, the two header lines, END and the Ctrl-Z byte are written, and
// the status is that of a normal run.
TEST(Output, EmptySourceGivesHeaderAndEnd) {
    temp_dir dir;
    write_file(dir.file("PROG.SBL"), "");
    run_result r = run_program(PROGRAM_BIN, {"PROG;"}, "", dir.path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(dir.file("PROG.BAS")), header_lines() + numbered(15, "END") + "\x1a");
}

TEST(Output, PlainLinesPassUnchangedWithTraceLetters) {
    temp_dir dir;
    std::string long_line(200, 'L');
    // The source's own number 10 is kept as text behind the new number 20. The ']' inside the
    // string does not end the line, so it is no structured statement, and the last line counts
    // although it has no line end.
    std::string source = "X=1: Y=2\r\n  10 print \"A]\"\nREM " + long_line +
                         "\r\nlast";
    write_file(dir.file("PROG.SBL"), source);
    run_result r = run_program(PROGRAM_BIN, {"PROG;"}, "", dir.path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(dir.file("PROG.BAS")),
              header_lines() + numbered(15, "X=1: Y=2") + numbered(20, "  10 print \"A]\"") +
                  numbered(25, "REM " + long_line) + numbered(30, "last") + numbered(35, "END") +
                  "\x1a");
    // One dot stands for each of the four source lines, starting after an empty line. The END the
    // translator adds has none, hence the check that five dots in a row do not appear.
    EXPECT_NE(r.out.find("\r\n\r\n...."), std::string::npos);
    EXPECT_EQ(r.out.find("....."), std::string::npos);
}

TEST(Output, LinesTheInterpreterCannotLoadAreReported) {
    // A 300-character line comes in two pieces; the first, 255 characters
    // behind its number field, is more than the interpreter loads. The other
    // lines are as long as it takes.
    temp_dir dir;
    // The number field is six characters wide. The 249-character line therefore comes to exactly
    // 255 and passes, while the 255-character first piece of the REM line comes to 261 and is
    // reported. The remaining 45 characters become a line of their own, at 20.
    std::string rem = "REM " + std::string(296, 'L');
    std::string fits(249, 'F');
    write_file(dir.file("PROG.SBL"), rem + "\r\n" + fits + "\r\n");
    run_result r = run_program(PROGRAM_BIN, {"PROG,PROG,PROG/B"}, "", dir.path);
    EXPECT_NE(r.status, 2);
    EXPECT_EQ(read_file(dir.file("PROG.BAS")),
              header_lines() + numbered(15, rem.substr(0, 255)) + numbered(20, rem.substr(255)) +
                  numbered(25, fits) + numbered(30, "END") + "\x1a");
    EXPECT_EQ(read_file(dir.file("PROG.XMP")),
              map_file("Line longer than 255 characters in line 1\r\n"));
    EXPECT_NE(r.out.find("Line longer than 255 characters in line 1"), std::string::npos);
}

TEST(Output, CtrlZAndZeroBytesEndTheSource) {
    // The zero byte needs the count form of the constructor: a string made from the literal "\0"
    // would be empty. What stands before the end byte is still a line, B=2, and nothing after it
    // is read.
    for (std::string end : {std::string("\x1a"), std::string(1, '\0')}) {
        temp_dir dir;
        write_file(dir.file("PROG.SBL"), "A=1\r\nB=2" + end + "C=3\r\n");
        EXPECT_EQ(run_program(PROGRAM_BIN, {"PROG;"}, "", dir.path).status, 0);
        EXPECT_EQ(read_file(dir.file("PROG.BAS")),
                  header_lines() + numbered(15, "A=1") + numbered(20, "B=2") +
                      numbered(25, "END") + "\x1a");
    }
}

// A source saved with CR line ends (an old Macintosh editor) is read line by
// line, and what it becomes runs in the interpreter.
TEST(Output, SourceWithCrLineEndsRuns) {
    temp_dir dir;
    write_file(dir.file("PROG.SBL"), "FOR I=1 TO 2 DO]\rIF I=2 THEN]\rPRINT \"TWO\"\rIFEND]\rENDDO]\r");
    ASSERT_EQ(run_program(PROGRAM_BIN, {"PROG;"}, "", dir.path).status, 0);
    // The text is compared before the interpreter is looked for, so this part is checked even
    // where pcbasic is not installed. The IF jumps to 30, the NEXT that ENDDO] becomes, so I=1
    // prints nothing.
    EXPECT_EQ(read_file(dir.file("PROG.BAS")),
              program({"FOR I=1 TO 2 ", "IF I=2 THEN ELSE GO TO    30", "PRINT \"TWO\"", "NEXT"}));
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    std::string out = run_in_interpreter(dir.path, "PROG.BAS", {});
    EXPECT_EQ(out.substr(0, out.rfind("Ok\xff\r\n")), "TWO\r\n");
}

// A '+' at the end joins a line to the next one. Here no next line comes, and the statement must
// still be written, without its '+', instead of waiting for the rest.
TEST(Output, LastLineEndingInPlusIsKept) {
    temp_dir dir;
    write_file(dir.file("PROG.SBL"), "A=1\r\nPRINT A;+\r\n");
    EXPECT_EQ(run_program(PROGRAM_BIN, {"PROG;"}, "", dir.path).status, 0);
    EXPECT_EQ(read_file(dir.file("PROG.BAS")), header_lines() + numbered(15, "A=1") +
                                                   numbered(20, "PRINT A;") + numbered(25, "END") +
                                                   "\x1a");
}

// The status tells a script whether the map holds anything: 0 a clean
// translation, 1 an output written with diagnostics (batch, or any key but N),
// and 1 when the operator answered N, which completes what was translated.
TEST(ExitStatus, TellsWhetherTheTranslationReportedAnything) {
    struct status_case {
        const char* source;
        const char* argument;
        const char* keys;
        int status;
    };
    const status_case cases[] = {
        {"X=1\r\n", "PROG,OUT,OUT", "", 0},
        {"X=1\r\nELSE]\r\nY=2\r\n", "PROG/B,OUT,OUT", "", 1},
        {"X=1\r\nELSE]\r\nY=2\r\n", "PROG,OUT,OUT", "y", 1},
        {"X=1\r\nELSE]\r\nY=2\r\n", "PROG,OUT,OUT", "n", 1},
        {"X=1\r\nELSE]\r\nY=2\r\n", "PROG/B,OUT,NUL", "", 1},
    };
    for (const status_case& c : cases) {
        temp_dir dir;
        write_file(dir.file("PROG.SBL"), c.source);
        run_result r = run_program(PROGRAM_BIN, {c.argument}, c.keys, dir.path);
        EXPECT_EQ(r.status, c.status) << c.argument << " " << c.keys;
        std::string output = read_file(dir.file("OUT.BAS"));
        // The last seven characters show that the output was completed with END and Ctrl-Z, also
        // after the answer N.
        EXPECT_EQ(output.substr(output.size() - 7), " END\r\n\x1a") << c.argument;
        // The case with NUL leaves no map, so the message is looked for only where the file
        // exists. 26 characters take in the message and the CR behind it.
        if (c.status == 1 && file_exists(dir.file("OUT.XMP"))) {
            EXPECT_EQ(read_file(dir.file("OUT.XMP")).substr(0, 26), "Unmatched ELSE] in line 2\r");
        }
    }
}

// The source is opened before the output is asked for or created. NOPE.BAS is the name the output
// would get by default, so its old text shows that it was not touched.
TEST(Failures, MissingSourceTouchesNothing) {
    temp_dir dir;
    write_file(dir.file("NOPE.BAS"), "old");
    run_result r = run_program(PROGRAM_BIN, {"NOPE"}, "", dir.path);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("C:NOPE.SBL open error\n"), std::string::npos);
    EXPECT_FALSE(shows(r, OUTPUT_PROMPT));
    EXPECT_EQ(read_file(dir.file("NOPE.BAS")), "old");
    EXPECT_EQ(files_in(dir), (std::set<std::string>{"NOPE.BAS"}));
}

// On Linux a directory can be opened for reading and fails only at the first read, so success in
// opening does not show that there is a source. It must not pass for an empty one.
TEST(Failures, SourceThatIsADirectoryCannotBeOpened) {
    temp_dir dir;
    std::filesystem::create_directory(dir.file("PROG.SBL"));
    run_result r = run_program(PROGRAM_BIN, {"PROG;"}, "", dir.path);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("C:PROG.SBL open error\n"), std::string::npos);
}

TEST(Failures, OutputThatCannotBeCreated) {
    temp_dir dir;
    write_file(dir.file("PROG.SBL"), "X=1\r\n");
    std::filesystem::create_directory(dir.file("OUT.BAS"));
    run_result r = run_program(PROGRAM_BIN, {"PROG,OUT"}, "", dir.path);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("C:OUT.BAS create error\n"), std::string::npos);
    // The console has the message in its DOS form, and standard error adds the host's name for the
    // file and the system's reason. The map is not created once the output has failed.
    EXPECT_EQ(r.err, "morvale: OUT.BAS: Is a directory\n");
    EXPECT_FALSE(file_exists(dir.file("OUT.XMP")));
}

// Opening the source again for writing would empty it before it was read. The program must notice
// that both names mean the same file and stop before that.
TEST(Failures, OutputNamingTheSourceLeavesTheSourceWhole) {
    temp_dir dir;
    write_file(dir.file("PROG.SBL"), "X=1\r\n");
    run_result r = run_program(PROGRAM_BIN, {"PROG,PROG.SBL"}, "", dir.path);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("C:PROG.SBL create error\n"), std::string::npos);
    EXPECT_EQ(read_file(dir.file("PROG.SBL")), "X=1\r\n");
}

// A drive letter with no directory behind it counts as a file that cannot be opened. It must not
// fall back to the working directory.
TEST(Failures, UnmappedDriveIsAnOpenError) {
    temp_dir dir;
    run_result r = run_program(PROGRAM_BIN, {"E:PROG"}, "", dir.path);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("E:PROG.SBL open error\n"), std::string::npos);
}

TEST(Drives, MappedDriveAndDirectoriesMatchWithoutCase) {
    temp_dir dir, other;
    std::filesystem::create_directories(dir.file("Work/Sub"));
    write_file(dir.file("Work/Sub/Prog.Sbl"), "X=1\r\n");
    write_file(other.file("lib.sbl"), "Y=2\r\n");
    // C: stands for the working directory. The directories on disk are spelled Work and Sub, and
    // the output must go into that same Work, not into a new WORK beside it.
    run_result r = run_program(PROGRAM_BIN, {"C:\\WORK\\SUB\\PROG,C:\\WORK\\OUT;"}, "", dir.path);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(file_exists(dir.file("Work/OUT.BAS")));
    // The letter in --drive may be lower case and still serve D:. Output named with D: must land
    // in the mapped directory, not in the one the program runs in.
    r = run_program(PROGRAM_BIN, {"--drive=d:" + other.path, "D:LIB,D:\\OUT;"}, "", dir.path);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(read_file(other.file("OUT.BAS")),
              header_lines() + numbered(15, "Y=2") + numbered(20, "END") + "\x1a");
}

// On a file system that tells case apart, OUT.BAS and out.bas could stand side by side. The
// existing file is overwritten under its own spelling, and no second one appears.
TEST(Drives, ExistingCaseVariantIsTheFileWritten) {
    temp_dir dir;
    write_file(dir.file("PROG.SBL"), "X=1\r\n");
    write_file(dir.file("out.bas"), "old");
    EXPECT_EQ(run_program(PROGRAM_BIN, {"PROG,OUT;"}, "", dir.path).status, 0);
    EXPECT_EQ(files_in(dir), (std::set<std::string>{"PROG.SBL", "out.bas"}));
    EXPECT_NE(read_file(dir.file("out.bas")), "old");
}

TEST(HostOptions, HelpVersionAndBadOptions) {
    temp_dir dir;
    run_result help = run_program(PROGRAM_BIN, {"--help"}, "", dir.path);
    EXPECT_EQ(help.status, 0);
    // The help must fit on a screen of 24 lines, so a line added to it may need another one
    // shortened.
    EXPECT_LE(std::count(help.out.begin(), help.out.end(), '\n'), 24);
    for (const char* part : {"Usage: morvale", "--drive=X:DIR", ".XMP", "DEFINT I-N", "N = 2.5", "/N",
                             "tarnwick renumber", "Exit status", "man morvale"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    EXPECT_EQ(run_program(PROGRAM_BIN, {"-h"}, "", dir.path).out, help.out);
    run_result version = run_program(PROGRAM_BIN, {"--version"}, "", dir.path);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "morvale 1.0\n");
    // A bad option, an unknown switch, a second operand: what is wrong, the
    // usage, status 2, nothing done.
    const std::vector<std::vector<std::string>> bad_lines = {
        {"--bogus", "PROG"}, {"--drive=D:" + dir.path + "/none", "PROG"}, {"--drive=1:/tmp", "PROG"},
        {"--drive=D", "PROG"}, {"PROG/Q"}, {"PROG/N,OUT/Q"}, {"PROG", "OUT"}};
    for (const auto& bad : bad_lines) {
        run_result r = run_program(PROGRAM_BIN, bad, "", dir.path);
        EXPECT_EQ(r.status, 2) << bad[0];
        // Nothing may reach standard output, not even the banner. Standard error has exactly two
        // lines, and the find below checks that the usage starts right after the first line end.
        EXPECT_EQ(r.out, "") << bad[0];
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << bad[0];
        EXPECT_EQ(r.err.find("usage: morvale"), r.err.find('\n') + 1) << r.err;
    }
    // The switch is shown as it was typed, in lower case.
    EXPECT_NE(run_program(PROGRAM_BIN, {"PROG/N,OUT/q"}, "", dir.path).err.find("unknown switch /q"),
              std::string::npos);
    // No source was put here, so the messages about options and switches above must come before
    // any attempt to open one, and no run may leave a file.
    EXPECT_TRUE(files_in(dir).empty());
    // After -- the next argument names the files even when it looks like an option.
    write_file(dir.file("--X.SBL"), "PRINT 1\r\n");
    EXPECT_EQ(run_program(PROGRAM_BIN, {"--", "--X,OUT;"}, "", dir.path).status, 0);
    EXPECT_TRUE(file_exists(dir.file("OUT.BAS")));
}

// The command line takes host paths: directories, names the dialogue cannot
// take; output and map go beside the source when they are not named. Names
// without '/' and without such characters stay DOS names (drives, '\').
TEST(HostOptions, TheCommandLineTakesHostPaths) {
    temp_dir dir;
    std::filesystem::create_directories(dir.file("sub/deep"));
    const std::string program = "PRINT 1\r\n";
    write_file(dir.file("sub/HELLO.SBL"), program);
    write_file(dir.file("sub/deep/Prog.sbl"), program);
    write_file(dir.file("SP ACE.SBL"), program);
    write_file(dir.file("\xc3\x89T\xc3\x89.SBL"), program);
    struct host_case {
        std::string argument;
        std::vector<std::string> written;  // besides the sources
    };
    // In "sub/hello/N;" the last part is a switch and not a directory. Default names follow the
    // spelling on disk, so "prog" gives Prog.BAS, while a name given for a new file keeps the case
    // it was typed in, as in "out put".
    const host_case cases[] = {
        {"sub/HELLO,,,", {"sub/HELLO.BAS", "sub/HELLO.XMP"}},
        {"sub/hello/N;", {"sub/HELLO.BAS"}},
        {dir.file("sub/deep/prog") + ",,sub/deep/MAP.TXT", {"sub/deep/Prog.BAS", "sub/deep/MAP.TXT"}},
        {"SP ACE,out put/X,,", {"out put.BAS", "SP ACE.XMP"}},
        {"\xc3\x89T\xc3\x89;", {"\xc3\x89T\xc3\x89.BAS"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        run_result r = run_program(PROGRAM_BIN, {c.argument}, "", dir.path);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        for (const auto& file : c.written) {
            EXPECT_TRUE(file_exists(dir.file(file))) << file;
            // Removes what the case wrote, so that a later case cannot pass on a file left by an
            // earlier one.
            std::filesystem::remove(dir.file(file));
        }
    }
    EXPECT_EQ(read_file(dir.file("sub/HELLO.SBL")), program);
    // A directory that is not there, and the reason.
    run_result missing = run_program(PROGRAM_BIN, {"nowhere/HELLO;"}, "", dir.path);
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "morvale: nowhere/HELLO.SBL: No such file or directory\n");
    EXPECT_NE(missing.out.find("nowhere/HELLO.SBL open error"), std::string::npos);
}

// A name the dialogue would change (a blank inside it, a control character, a
// byte beyond ASCII) is refused with the reason, never read as another file.
TEST(HostOptions, ANameThePromptCannotTakeIsRefusedNotChanged) {
    temp_dir dir;
    // These two sources are what the refused names would turn into: "SP ACE" without its blank is
    // SPACE, and the accented name without its bytes beyond ASCII is T. Dropping characters would
    // thus find a file and succeed.
    write_file(dir.file("SPACE.SBL"), "PRINT 1\r\n");
    write_file(dir.file("T.SBL"), "PRINT 1\r\n");
    struct refusal {
        std::string keys;
        std::string name;
    };
    // The first two names fail at the source prompt. The third run gets past it with a good source
    // and is refused at the output name, still without writing a file.
    const refusal cases[] = {
        {"SP ACE\n", "SP ACE"},
        {"\xc3\x89T\xc3\x89\n", "\xc3\x89T\xc3\x89"},
        {"SPACE\nOUT PUT\n", "OUT PUT"},
    };
    for (const auto& c : cases) {
        run_result r = run_program(PROGRAM_BIN, {}, c.keys, dir.path);
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_EQ(r.err, "morvale: " + c.name + ": not a name DOS can take (a blank inside it, a control "
                         "character or a character beyond ASCII)\n");
        EXPECT_NE(r.out.find(" bad file name\n"), std::string::npos) << r.out;
    }
    EXPECT_EQ(files_in(dir), (std::set<std::string>{"SPACE.SBL", "T.SBL"}));
    // Blanks around a name are no part of it.
    EXPECT_EQ(run_program(PROGRAM_BIN, {" SPACE , OUT ;"}, "", dir.path).status, 0);
}

// The trace is a row of dots with no line end of its own, one for each of the two lines here, so
// the program has to add one when it finishes.
TEST(Console, EndsWithALineEndSoThatTheShellPromptStartsALine) {
    temp_dir dir;
    write_file(dir.file("PROG.SBL"), "X=1\r\nY=2\r\n");
    run_result r = run_program(PROGRAM_BIN, {"PROG;"}, "", dir.path);
    EXPECT_EQ(r.out.substr(r.out.size() - 4), "..\r\n");
}

// A file name shown in a message has its bytes that are not printable escaped,
// so that a newline in a directory's name cannot split the FILE:LINE: line.
TEST(HostOptions, EditorMessagesEscapeTheFileName) {
    temp_dir dir;
    // The directory name holds a newline, a backslash and a control character, which come out as
    // \n, a doubled backslash and \001 in octal.
    std::string odd = dir.file("a\nb\\c\x01");
    std::filesystem::create_directory(odd);
    write_file(odd + "/PROG.SBL", "ELSE]\r\n");
    run_result r = run_program(PROGRAM_BIN, {"--editor-messages", "--drive=D:" + odd, "D:PROG/B;"},
                               "", dir.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "a\\nb\\\\c\\001/PROG.SBL:1: Unmatched ELSE]\n");  // below C:
    // Tab has its short form and other bytes come out in octal. A printable UTF-8 character stays
    // as it is, but a control character coded in UTF-8 is escaped byte by byte, and so is 0xff,
    // which can never be part of UTF-8.
    EXPECT_EQ(escaped_file_name("\t\x7f\xc3\xa9\xc2\x85\xff"), "\\t\\177\xc3\xa9\\302\\205\\377");
}

// Each diagnostic also as FILE:LINE: message, FILE:LINE being where the
// statement it is about stands: the include file's own lines for its lines,
// and for a block left open or a jump to a label never defined, the line
// that opened it or jumped, in its own file.
// The lines of a text file, CR LF or LF ended.
std::vector<std::string> lines_of_file(const std::string& path) {
    // Line n of the file is entry n - 1 of the result. A line end at the end of the file adds no
    // empty entry, and the CR that getline leaves on a CR LF line is taken off.
    std::istringstream in(read_file(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

TEST(HostOptions, EditorMessagesNameTheFileAndLineOfEveryDiagnostic) {
    temp_dir dir;
    write_file(dir.file("PROG.SBL"), crlf_lines({"X=1", "ELSE]", "INCLUDE LIB]", "IFEND]", "GOTO(NOWHERE)]"}));
    write_file(dir.file("lib.inc"), crlf_lines({"Y=2", "ENDDO]", "GOTO(ELSEWHERE)]", "WHILE X DO]"}));
    run_result r = run_program(PROGRAM_BIN, {"--editor-messages", "PROG/B,OUT"}, "", dir.path);
    EXPECT_EQ(r.err,
              "PROG.SBL:2: Unmatched ELSE]\n"
              "lib.inc:2: Unmatched ENDDO]\n"
              "PROG.SBL:4: Unmatched IFEND]\n"
              "lib.inc:4: DO statement without matching ENDDO\n"
              "PROG.SBL:5: label NOWHERE in 5 was not found\n"
              "lib.inc:3: label ELSEWHERE in 3 was not found\n");
    // Each place is the real line of its file that holds the statement.
    const std::map<std::string, std::string> statement_of = {
        {"Unmatched ELSE]", "ELSE]"}, {"Unmatched ENDDO]", "ENDDO]"}, {"Unmatched IFEND]", "IFEND]"},
        {"DO statement without matching ENDDO", "DO]"}, {"label NOWHERE", "GOTO(NOWHERE)]"},
        {"label ELSEWHERE", "GOTO(ELSEWHERE)]"}};
    std::istringstream messages(r.err);
    for (std::string message; std::getline(messages, message);) {
        // Splits FILE:LINE: at its first two colons, which works because neither file name here
        // contains one.
        size_t colon = message.find(':'), second = message.find(':', colon + 1);
        std::vector<std::string> lines = lines_of_file(dir.file(message.substr(0, colon)));
        size_t line = std::stoul(message.substr(colon + 1, second - colon - 1));
        // Stops before the index below could reach past the end of the file.
        ASSERT_LE(line, lines.size()) << message;
        for (const auto& [start, statement] : statement_of) {
            if (message.find(start) != std::string::npos) {
                EXPECT_NE(lines[line - 1].find(statement), std::string::npos) << message;
            }
        }
    }
    // The console and the map file say the same as without the option.
    EXPECT_NE(r.out.find("\r\nUnmatched ENDDO] in line 2\r\n"), std::string::npos);
    EXPECT_EQ(read_file(dir.file("OUT.XMP")).find("Unmatched ELSE] in line 2\r\n"), 0u);
    EXPECT_EQ(run_program(PROGRAM_BIN, {"PROG/B,OUT2"}, "", dir.path).err, "");
}

TEST(Banner, ComesFirstAndEndsWithTwoLineEnds) {
    temp_dir dir;
    write_file(dir.file("PROG.SBL"), "");
    run_result r = run_program(PROGRAM_BIN, {"PROG;"}, "", dir.path);
    // rfind with position 0 can match only at the start, so this says that the output begins with
    // the banner.
    EXPECT_EQ(r.out.rfind("\r\n morvale, Version 1.0\r\n", 0), 0u);
    // An empty source gives no dots, so the last four characters are still those of the banner. It
    // also shows that no further line end is added when the console already stands at the start of
    // a line.
    EXPECT_EQ(r.out.substr(r.out.size() - 4), "\r\n\r\n");
}

TEST(Interpreter, TranslatedProgramRuns) {
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    temp_dir dir;
    // Brings together a comment to be removed, a line continued with '+' and an LF line end among
    // CR LF ones. The blank before 1 and 3 in the expected text is the one BASIC prints in front
    // of a positive number.
    write_file(dir.file("HELLO.SBL"),
               "INPUT \"NAME\";N$  /* who is there */\r\n"
               "FOR I = 1 TO 3: PRINT \"HELLO \"; +\n"
               "     N$; I: NEXT I\r\n"
               "PRINT \"SUM\"; 1 + 2\r\n");
    ASSERT_EQ(run_program(PROGRAM_BIN, {"HELLO;"}, "", dir.path).status, 0);
    std::string out = run_in_interpreter(dir.path, "HELLO.BAS", {"ANN"});
    EXPECT_NE(out.find("HELLO ANN 1"), std::string::npos) << out;
    EXPECT_NE(out.find("HELLO ANN 3"), std::string::npos) << out;
    EXPECT_NE(out.find("SUM 3"), std::string::npos) << out;
}

}  // namespace

namespace {

TEST(Interpreter, ShippedExampleRuns) {
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    temp_dir dir;
    // The example is copied and translated in a temporary directory, so that running the tests
    // writes nothing into docs.
    std::string example = corpus_dir() + "/../../docs/examples/HELLO.SBL";
    ASSERT_TRUE(file_exists(example));
    write_file(dir.file("HELLO.SBL"), read_file(example));
    ASSERT_EQ(run_program(PROGRAM_BIN, {"HELLO;"}, "", dir.path).status, 0);
    std::string out = run_in_interpreter(dir.path, "HELLO.BAS", {});
    EXPECT_NE(out.find("HELLO FROM MORVALE"), std::string::npos) << out;
    EXPECT_NE(out.find(" 5 SQUARED IS 25"), std::string::npos) << out;
    EXPECT_NE(out.find("/* inside quotes this is text */"), std::string::npos) << out;
    EXPECT_NE(out.find("DONE"), std::string::npos) << out;
}

// The example the README starts: structured statements, procedures and an
// include file, translated and run, print what TEMPS.OUT holds.
TEST(Interpreter, ShippedStructuredExampleRuns) {
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    temp_dir dir;
    std::string examples = corpus_dir() + "/../../docs/examples/";
    for (const char* name : {"TEMPS.SBL", "UNITS.INC"})
        write_file(dir.file(name), read_file(examples + name));
    run_result r = run_program(PROGRAM_BIN, {"TEMPS,TEMPS,TEMPS"}, "", dir.path);
    ASSERT_EQ(r.status, 0) << r.out;
    // The map is compared whole, which also shows that no diagnostic stands ahead of the table.
    // The numbers are lines of the translated program, so a change to TEMPS.SBL or UNITS.INC can
    // shift them and they must be brought up to date here.
    EXPECT_EQ(read_file(dir.file("TEMPS.XMP")),
              "DECLARE  FIRST    LAST  TY NAME\r\n"
              "  100     325     325    V CELSIUS\r\n"
              "  200     345     345    V DESCRIBE\r\n\x1a");
    std::string out = run_in_interpreter(dir.path, "TEMPS.BAS", {});
    // The prompt behind the program's own output is cut off, and the rest must equal TEMPS.OUT to
    // the byte, line ends included. Whoever changes what the example prints must change that file
    // too.
    EXPECT_EQ(out.substr(0, out.rfind("Ok\xff\r\n")), read_file(examples + "TEMPS.OUT"));
}

}  // namespace
