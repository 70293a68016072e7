// INCLUDE name]: include files read in place of the statement, eight levels
// deep, with their own line counts, the include directory, and every way a
// name can fail to open.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include "harness.hpp"

namespace {

using files = std::map<std::string, std::string>;  // host path below C: -> bytes

// What one translation leaves behind: t holds the exit code and console text, output the bytes of
// PROG.BAS, and map those of PROG.XMP, where the tests look for diagnostics.
struct result {
    translation t;
    std::string output;
    std::string map;
};

// Writes the files into a fresh drive C: and translates; a folder DRIVE_D
// among them becomes drive D:.
result translate_files(const files& sources, const std::string& argument = "PROG,,PROG/B",
                       const std::string& keys = "") {
    temp_dir dir;
    for (const auto& [name, bytes] : sources) {
        std::filesystem::path path = dir.file(name);
        // Names such as SUB/LIB.INC need their folder before the file can be written; for a bare
        // name the parent is the root of C:, which may exist already.
        std::filesystem::create_directories(path.parent_path());
        write_file(path.string(), bytes);
    }
    std::string drive_d = dir.file("DRIVE_D");
    // Drive D: is mapped in the callback, and only if a source name began with DRIVE_D/, so a test
    // without such a file gets no D: from here.
    translation t = translate_in(dir, argument, keys, [&](run_state&) {
        if (std::filesystem::is_directory(drive_d)) host_map_drive('D', drive_d);
    });
    return {t, read_file(dir.file("PROG.BAS")), read_file(dir.file("PROG.XMP"))};
}

// The output of these plain lines, numbered from 15 on, and the END line.
size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    // The search resumes one character after each hit, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(Include, LinesComeInPlaceOfTheStatement) {
    // The name is written without extension and in the case of the host file; L2 ends in a bare
    // line feed, which must end a line as well as CR LF does.
    result r = translate_files(
        {{"PROG.SBL", "A=1\r\nINCLUDE \"lib\"]\r\nB=2\r\n"}, {"lib.inc", "L1\r\nL2\n"}});
    EXPECT_EQ(r.t.exit_code, 0);
    EXPECT_EQ(r.output, program({"A=1", "L1", "L2", "B=2"}));
    // The notice shows the name as written; INCLUDE itself writes no trace letter.
    EXPECT_NE(r.t.console.find(".\r\nIncluding from file \"lib\"\r\n..\nInclude File Completed\n."),
              std::string::npos)
        << r.t.console;
}

TEST(Include, NoticeShowsNoControlCharacterOfTheName) {
    // The hex escapes end at the first character that is no hex digit, here [ and I, so the name
    // holds exactly two control characters. The notice shows each as a question mark.
    result r = translate_files({{"PROG.SBL", "INCLUDE \x1b[2JL\x01IB]\r\n"}, {"LIB.INC", "L\r\n"}});
    EXPECT_NE(r.t.console.find("\r\nIncluding from file ?[2JL?IB\r\n"), std::string::npos);
    EXPECT_EQ(r.t.console.find('\x1b'), std::string::npos);
    // Control characters are no part of a file name: the name is [2JLIB.
    EXPECT_EQ(r.map.rfind("C:[2JLIB.INC open error in line 1\r\n", 0), 0u) << r.map;
}

TEST(Include, DiagnosticsQuoteTheLineOfTheirOwnFile) {
    result r =
        translate_files({{"PROG.SBL", "A\r\n/* two */\r\nINCLUDE LIB]\r\nINCLUDE GONE]\r\nB\r\n"},
                         {"LIB.INC", "L1\r\n\r\nINCLUDE NOPE]\r\nL4\r\n"}});
    EXPECT_EQ(r.output, program({"A", "L1", "L4", "B"}));
    // NOPE comes first because LIB.INC is read to its end before the next line of PROG.SBL. The
    // search with rfind from position 0 matches only at the very start of the map.
    EXPECT_EQ(r.map.rfind("C:NOPE.INC open error in line 3\r\n"
                          "C:GONE.INC open error in line 4\r\n",
                          0),
              0u)
        << r.map;
    EXPECT_NE(r.t.console.find("\r\nC:NOPE.INC open error in line 3\r\n"), std::string::npos);
}

TEST(Include, SelfIncludeStopsAtTheNinthLevelAndEveryLevelEnds) {
    result r =
        translate_files({{"PROG.SBL", "PRINT 1\r\nINCLUDE SELF]\r\nPRINT 2\r\n"},
                         {"SELF.INC", "PRINT \"IN\"\r\ninclude self]\r\nPRINT \"OUT\"\r\n"}});
    std::vector<std::string> lines{"PRINT 1"};
    // Each open level writes IN on the way down and OUT on the way back. The refused INCLUDE does
    // not stop its own file, so the deepest level still writes its OUT.
    lines.insert(lines.end(), INCLUDE_LIMIT, "PRINT \"IN\"");
    lines.insert(lines.end(), INCLUDE_LIMIT, "PRINT \"OUT\"");
    lines.push_back("PRINT 2");
    EXPECT_EQ(r.output, program(lines));
    EXPECT_EQ(r.map.rfind("Includes nested too deep in line 2\r\n", 0), 0u) << r.map;
    // The notice appears before the depth is checked, so the refused ninth attempt shows one too,
    // while only the eight files really opened report completion.
    EXPECT_EQ(count(r.t.console, "\r\nIncluding from file SELF\r\n"), 9u);
    EXPECT_EQ(count(r.t.console, "\nInclude File Completed\n"), 8u);
}

TEST(Include, SourceIncludingItselfReadsNineCopies) {
    result r = translate_files({{"PROG.SBL", "A\r\nINCLUDE PROG.SBL]\r\nB\r\n"}});
    // The source itself plus eight nested includes make nine readers of PROG.SBL. All the A lines
    // come first, since each copy reaches its B only after the copy below it has ended.
    std::vector<std::string> lines(9, "A");
    lines.insert(lines.end(), 9, "B");
    EXPECT_EQ(r.output, program(lines));
}

// Every file is longer than the input buffer and every INCLUDE stands far
// inside its file, so each resume position lies blocks beyond the start.
TEST(Include, ResumesExactlyFarBeyondTheFirstBlock) {
    // Builds lines i = from to to and appends them to lines, so the order of the calls below is
    // the expected order of output. Line lengths vary through i % 89, and every fourth line ends
    // in a bare line feed, so a resume position computed from a fixed length or line ending would
    // be off.
    auto text_of = [](const std::string& tag, int from, int to, std::vector<std::string>& lines) {
        std::string bytes;
        for (int i = from; i <= to; ++i) {
            std::string l = tag + std::to_string(i) + std::string(i % 89, '=');
            bytes += l + (i % 4 ? "\r\n" : "\n");
            lines.push_back(l);
        }
        return bytes;
    };
    std::vector<std::string> lines;
    std::string main_text = text_of("M", 1, 300, lines);
    main_text += "INCLUDE ONE]\r\n";
    std::string one = text_of("O", 1, 250, lines);
    one += "   INCLUDE TWO]\n";
    std::string two = text_of("T", 1, 400, lines);
    std::string one_tail = text_of("O", 252, 500, lines);
    std::string main_tail = text_of("M", 302, 600, lines);
    main_tail += "INCLUDE MISSING]\r\nLAST\r\n";
    lines.push_back("LAST");
    // If the input block grew past these sizes, the resume positions would no longer lie blocks
    // into the file and the test would pass without proving anything.
    ASSERT_GT(main_text.size(), 3u * INPUT_BLOCK);
    ASSERT_GT(two.size(), 3u * INPUT_BLOCK);
    result r = translate_files(
        {{"PROG.SBL", main_text + main_tail}, {"ONE.INC", one + one_tail}, {"TWO.INC", two}});
    std::string expected = header_lines();
    unsigned number = 15;
    for (const std::string& l : lines) {
        expected += numbered(number, l);
        // Numbers go up by 5 and wrap at 16 bits. The 1499 lines here stay below that: END gets 15
        // + 1499 * 5 = 7510.
        number = (number + 5) & 0xFFFF;
    }
    EXPECT_EQ(r.output, expected + numbered(number, "END") + "\x1a");
    // Line counts run on in the includer: the MISSING line is line 601 of PROG.
    EXPECT_EQ(r.map.rfind("C:MISSING.INC open error in line 601\r\n", 0), 0u) << r.map;
}

// One way to write a name and what must come of it. The text " open error " in expected is what
// marks a case as a failure, so no included line may contain it.
struct name_case {
    const char* name;
    std::string statement;
    std::string argument;  // the first answer; "" for PROG,,PROG/B
    std::string expected;  // the included line, or the diagnostic
};

// Where each file lives: C:\LIB.INC, C:\SUB\LIB.INC, C:\INC\LIB.INC,
// C:\INC\TWO.INC, D:\LIB.INC, and a directory C:\DIR.INC.
const files NAME_FILES = {
    {"LIB.INC", "ROOT\r\n"},        {"SUB/LIB.INC", "SUB\r\n"},   {"INC/LIB.INC", "INC\r\n"},
    {"INC/TWO.INC", "INC TWO\r\n"}, {"DRIVE_D/LIB.INC", "D\r\n"}, {"DIR.INC/X", ""},
};

const name_case NAME_CASES[] = {
    {"bare name", "INCLUDE LIB]", "", "ROOT"},
    {"double quotes", "INCLUDE \"LIB\"]", "", "ROOT"},
    {"tab after the word", "INCLUDE\tLIB]", "", "ROOT"},
    {"single quotes and extension", "INCLUDE 'lib.inc']", "", "ROOT"},
    {"blanks inside and after the quotes", "INCLUDE   \" L I B \" ]", "", "ROOT"},
    {"opening quote only", "INCLUDE \"LIB]", "", "ROOT"},
    {"relative directory", "INCLUDE SUB\\LIB]", "", "SUB"},
    {"full path", "INCLUDE C:\\SUB\\LIB]", "", "SUB"},
    {"dot dot stays on the drive", "INCLUDE ..\\..\\LIB]", "", "ROOT"},
    {"dot dot out of a directory", "INCLUDE SUB\\..\\INC\\LIB]", "", "INC"},
    {"include directory", "INCLUDE LIB]", "PROG/I:C:\\INC,,PROG/B", "INC"},
    {"include directory, own path wins", "INCLUDE SUB\\LIB]", "PROG/I:C:\\INC,,PROG/B", "SUB"},
    {"mapped drive", "INCLUDE D:LIB]", "", "D"},
    {"mapped drive root", "INCLUDE D:\\LIB]", "", "D"},
    {"unmapped drive", "INCLUDE E:LIB]", "", "E:LIB.INC open error in line 1"},
    {"unmapped drive path", "INCLUDE E:\\X\\LIB]", "", "E:LIB.INC open error in line 1"},
    {"missing directory", "INCLUDE NOWHERE\\LIB]", "", "LIB.INC open error in line 1"},
    {"missing include directory", "INCLUDE LIB]", "PROG/I:C:\\NONE,,PROG/B",
     "C:LIB.INC open error in line 1"},
    {"no name", "INCLUDE]", "", "C:.INC open error in line 1"},
    {"only quotes", "INCLUDE \"\"]", "", "C:.INC open error in line 1"},
    {"a directory", "INCLUDE DIR]", "", "C:DIR.INC open error in line 1"},
    {"slash in the name", "INCLUDE A/B]", "", "C:A/B.INC open error in line 1"},
    {"long name", "INCLUDE " + std::string(200, 'X') + "]", "",
     "C:XXXXXXXX.INC open error in line 1"},
};

// GoogleTest finds this overload through the namespace of name_case and shows the case by name in
// failure messages instead of dumping its bytes.
void PrintTo(const name_case& c, std::ostream* out) {
    *out << c.name;
}

class IncludeName : public testing::TestWithParam<name_case> {};

TEST_P(IncludeName, OpensTheRightFileOrSaysWhichNameFailed) {
    const name_case& c = GetParam();
    // A copy, because each case adds its own PROG.SBL to the shared set of files.
    files sources = NAME_FILES;
    sources["PROG.SBL"] = c.statement + "\r\n";
    result r = translate_files(sources, c.argument.empty() ? "PROG,,PROG/B" : c.argument);
    bool reported = c.expected.find(" open error ") != std::string::npos;
    EXPECT_EQ(r.t.exit_code, reported ? 1 : 0);
    const std::string& output = r.output;
    const std::string& map = r.map;
    if (c.expected.find(" open error ") == std::string::npos) {
        EXPECT_EQ(output, program({c.expected}));
        // No diagnostic of the form "... in line n" may be in the map when the file was opened.
        EXPECT_EQ(map.find(" in line "), std::string::npos) << map;
    } else {
        // With the one statement failed, only the header lines and END are left.
        EXPECT_EQ(output, program({}));
        EXPECT_EQ(map.rfind(c.expected + "\r\n", 0), 0u) << map;
    }
}

INSTANTIATE_TEST_SUITE_P(Names, IncludeName, testing::ValuesIn(NAME_CASES),
                         [](const testing::TestParamInfo<name_case>& info) {
                             std::string n = info.param.name;
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs unique names. "mapped drive root" becomes mapped_drive_root;
                             // two case names that differ only in punctuation would collide.
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// A relative include directory means the same directory for every INCLUDE,
// however deep and wherever the previous one left the current directory.
TEST(Include, RelativeIncludeDirectoryHoldsForEveryInclude) {
    // TWO.INC is itself found in INC and includes LIB from there. If INC were looked up from the
    // directory of the last include, the nested LIB would be sought in INC\INC and fail. SUB\LIB
    // still starts from the root.
    result r = translate_files({{"PROG.SBL",
                                 "INCLUDE LIB]\r\nINCLUDE TWO]\r\nINCLUDE SUB\\LIB]\r\n"
                                 "INCLUDE LIB]\r\n"},
                                {"INC/LIB.INC", "INC\r\n"},
                                {"INC/TWO.INC", "TWO\r\nINCLUDE LIB]\r\n"},
                                {"SUB/LIB.INC", "SUB\r\n"}},
                               "PROG/I:INC,,PROG/B");
    EXPECT_EQ(r.output, program({"INC", "TWO", "INC", "SUB", "INC"}));
    EXPECT_EQ(r.map.find(" in line "), std::string::npos) << r.map;
}

TEST(Include, SwitchesApplyToIncludedLines) {
    result r = translate_files(
        {{"PROG.SBL", "INCLUDE LIB]\r\n"}, {"LIB.INC", "PRINT   1  ' one\r\n' only a remark\r\n"}},
        "PROG/X,,PROG/B");
    // The remark goes with all blanks but the first in front of it.
    EXPECT_EQ(r.output, program({"PRINT 1 "}));
}

TEST(Include, AnswerNInsideAnIncludeFinishesTheRun) {
    result r = translate_files({{"PROG.SBL", "A\r\nINCLUDE ONE]\r\nB\r\n"},
                                {"ONE.INC", "O\r\nINCLUDE TWO]\r\nO2\r\n"},
                                {"TWO.INC", "T\r\nINCLUDE NONE]\r\nT2\r\n"}},
                               "PROG,,PROG", "N");
    EXPECT_EQ(r.t.exit_code, 1);
    EXPECT_NE(r.t.console.find("C:NONE.INC open error in line 2 continue?"), std::string::npos);
    EXPECT_EQ(r.t.console.find("Include File Completed"), std::string::npos);
    EXPECT_EQ(r.output, program({"A", "O", "T"}));
    EXPECT_EQ(r.map.rfind("C:NONE.INC open error in line 2\r\n", 0), 0u) << r.map;
    EXPECT_EQ(r.map.back(), '\x1a');
}

TEST(Include, BuiltProgramNotifiesOnStandardOutputAndRunsInTheInterpreter) {
    temp_dir dir;
    write_file(dir.file("MAIN.SBL"),
               "PRINT \"START\"\r\nINCLUDE \"SQUARES\"]\r\nPRINT \"DONE\"\r\n");
    write_file(dir.file("SQUARES.INC"), "FOR I = 1 TO 3\r\nINCLUDE ROW]\r\nNEXT I\r\n");
    write_file(dir.file("ROW.INC"), "PRINT I; I * I\r\n");
    run_result r = run_program(PROGRAM_BIN, {"MAIN;"}, "", dir.path);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(".\r\nIncluding from file \"SQUARES\"\r\n.\r\nIncluding from file ROW\r\n."
                         "\nInclude File Completed\n.\nInclude File Completed\n."),
              std::string::npos)
        << r.out;
    // The skip stands after the console checks, so those still run on a machine without the
    // interpreter.
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    std::string out = run_in_interpreter(dir.path, "MAIN.BAS", {});
    // Cuts off the interpreter's closing prompt. If it is not found, rfind gives npos and the
    // whole text stays, so the comparison below shows it.
    out = out.substr(0, out.rfind("Ok\xff\r\n"));
    EXPECT_EQ(out, "START\r\n 1  1 \r\n 2  4 \r\n 3  9 \r\nDONE\r\n");
}

}  // namespace
