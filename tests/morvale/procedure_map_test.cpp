// The procedure table at the end of the map file: its lines, their order, and
// the map's open tried again at the end.
#include "statements/procedure_map.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "harness.hpp"

namespace {

// Translates small sources in a temporary directory and compares the whole map file with the
// expected text. Most tests go through one helper that returns the map's bytes, so the line
// numbers in the table follow from the lines the translation writes: declarations start on
// hundreds and other lines step by five. The last test skips the translation and calls the table
// writer on a bare run state, to see what it does when no map is open yet.
const char HEADER[] = "DECLARE  FIRST    LAST  TY NAME\r\n";

std::string translate_map(const std::string& source,
                          const std::string& argument = "PROG,PROG,PROG/B",
                          translation* t = nullptr, const std::string& keys = "") {
    temp_dir dir;
    write_file(dir.file("PROG.SBL"), source);
    translation run = translate_in(dir, argument, keys);
    if (t) *t = run;
    // The text for a missing file keeps "no map" apart from a map that is empty. The file is read
    // here, before the temporary directory goes out of scope.
    return file_exists(dir.file("PROG.XMP")) ? read_file(dir.file("PROG.XMP")) : "(none)";
}

TEST(ProcedureMap, SwapCalledTwice) {
    // SWAP at 100, the program at 200: the first GOSUB at 215, the second at 340.
    std::string source = "PROCEDURE SWAP(V:A,V:B,T)]\r\nPEND]\r\nPROGRAM]\r\nSWAP(X,Y,0)]\r\n";
    // The first call sets three parameters at 200 to 210, has its GOSUB at 215 and hands two
    // values back at 220 and 225. These lines then fill 230 to 320, and three more assignments put
    // the second GOSUB at 340.
    for (int i = 0; i < 19; ++i) source += "PRINT\r\n";
    source += "SWAP(Y,X,1)]\r\n";
    translation t{};
    // The type column has one character per parameter, its prefix letter or a blank, so the plain
    // T leaves a blank after VV.
    EXPECT_EQ(translate_map(source, "PROG,PROG,PROG/B", &t),
              std::string(HEADER) + "  100     215     340   VV  SWAP\r\n\x1a");
    EXPECT_NE(t.console.find("Writing Procedure Cross Reference\r\n"), std::string::npos);
}

TEST(ProcedureMap, NamesInByteOrderWithNeverCalledOnes) {
    std::string map = translate_map(
        "PROCEDURE ZETA(A,B)]\r\nPEND]\r\nPROCEDURE ERROR]\r\nPEND]\r\n"
        "PROCEDURE _LOW]\r\nPEND]\r\nPROCEDURE 9LIVES(Q:X)]\r\nPEND]\r\n"
        "PROCEDURE AB]\r\nPEND]\r\nPROCEDURE A]\r\nPEND]\r\nPROGRAM]\r\nA]\r\nA]\r\nA]\r\n");
    // Digits sort before letters and the underscore after them, and A comes before the longer AB.
    // The program's first line, 700, installs the error procedure, so the calls of A run from 705
    // to 715. That ON ERROR GOTO does not count as a call, and ERROR keeps its zeros.
    EXPECT_EQ(map, std::string(HEADER) +
                       "  400       0       0    Q 9LIVES\r\n"
                       "  600     705     715      A\r\n"
                       "  500       0       0      AB\r\n"
                       "  200       0       0      ERROR\r\n"
                       "  100       0       0      ZETA\r\n"
                       "  300       0       0      _LOW\r\n\x1a");
}

// The table lists the procedures in byte order of their names whether they were
// declared in that order, in the reverse one or shuffled: each line keeps its
// own declaration and calls.
TEST(ProcedureMap, DeclarationOrderDoesNotChangeTheTable) {
    // The characters stand in byte order. They give 5 names of one character and 25 of three, so
    // many names are the beginning of others.
    const std::string letters = "09AZ_";
    std::vector<std::string> names;
    for (char a : letters) {
        names.push_back(std::string(1, a));
        for (char b : letters) names.push_back(std::string(1, a) + b + "X");
    }
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> reversed(sorted.rbegin(), sorted.rend());
    std::vector<std::string> shuffled = sorted;
    // Swapping keeps each name exactly once whatever the indexes are, and the order is the same on
    // each run.
    for (size_t i = 0; i < shuffled.size(); ++i) std::swap(shuffled[i], shuffled[i * 7 % shuffled.size()]);
    for (const auto* order : {&sorted, &reversed, &shuffled}) {
        std::string source;
        for (const std::string& name : *order) source += "PROCEDURE " + name + "]\r\nPEND]\r\n";
        source += "PROGRAM]\r\n";
        // The calls stay in sorted order for all three declaration orders, so the k-th table line
        // has the k-th call. With 30 procedures the program starts at 3100 and the second call is
        // at 3105.
        for (const std::string& name : sorted) source += name + "]\r\n";
        // Declared at 100, 200, ...; the program at the hundred after, one GOSUB a line.
        unsigned program_line = 100 * static_cast<unsigned>(order->size() + 1);
        std::string table;
        for (size_t k = 0; k < sorted.size(); ++k) {
            size_t declared = std::find(order->begin(), order->end(), sorted[k]) - order->begin();
            unsigned call = program_line + 5 * static_cast<unsigned>(k);
            char line[64];
            // Each procedure is called once, so the first and last call are the same number.
            std::snprintf(line, sizeof line, "%5zu   %5u   %5u      %s\r\n", 100 * (declared + 1), call,
                          call, sorted[k].c_str());
            table += line;
        }
        EXPECT_EQ(translate_map(source), std::string(HEADER) + table + "\x1a");
    }
}

TEST(ProcedureMap, DiagnosticsComeFirst) {
    EXPECT_EQ(translate_map("X=1\r\nNOPE]\r\n"),
              "NOPE not in procedure list in line 2\r\n" + std::string(HEADER) + "\x1a");
    // Even an empty source gives a map with the heading and the end mark.
    EXPECT_EQ(translate_map(""), std::string(HEADER) + "\x1a");
}

TEST(ProcedureMap, NoMapNoTable) {
    translation t{};
    // The argument names no map, so neither the file nor the console message about the table may
    // appear.
    EXPECT_EQ(translate_map("PROCEDURE P]\r\nPEND]\r\n", "PROG;", &t), "(none)");
    EXPECT_EQ(t.console.find("Writing Procedure"), std::string::npos);
}

TEST(ProcedureMap, OpenIsTriedAgainAtTheEnd) {
    temp_dir dir;
    host_reset_drives(dir.path);
    struct case_ {
        const char* field;
        int result;
        const char* file;
    };
    // A name without an extension gets .XMP and yields 0; the null device and an empty field yield
    // 1 and leave no map file open.
    for (const case_& c : {case_{"LATE", 0, "LATE.XMP"}, case_{"nul", 1, ""}, case_{"", 1, ""}}) {
        run_state run;
        std::strcpy(run.startup_directory, "C:\\");
        std::strcpy(run.map_field, c.field);
        std::string console;
        console_use_memory(&console, "");
        EXPECT_EQ(write_procedure_map(run), c.result) << c.field;
        // The console string lives for one pass of the loop, so output goes back to the host
        // before it is destroyed.
        console_use_host();
        EXPECT_EQ(run.map_file != NO_FILE, *c.file != 0) << c.field;
        if (*c.file) {
            // Written, and delivered as the driver delivers it.
            EXPECT_FALSE(file_exists(dir.file(c.file)));
            // The map does not exist under its own name until it is delivered, so its text can be
            // read only after this call.
            EXPECT_TRUE(file_deliver(run.map_file));
            EXPECT_EQ(read_file(dir.file(c.file)), std::string(HEADER) + "\x1a");
        }
    }
}

}  // namespace
