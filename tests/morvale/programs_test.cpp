// The structured programs of tests/morvale/programs: each one translated by the
// built morvale as a user runs it, under each output switch, then run in the
// interpreter, must print exactly its .OUT file. And every structured program
// of tests/ and docs/ translates without leaving a jump at the placeholder
// unless the map says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "harness.hpp"
#include "process.hpp"

namespace {

namespace fs = std::filesystem;

fs::path programs_dir() {
    return fs::path(CORPUS_DIR) / ".." / "morvale" / "programs";
}

std::vector<std::string> program_names() {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(programs_dir()))
        if (e.path().extension() == ".SBL") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The switches that change what is written; the program must mean the same under each.
const std::vector<std::string> OUTPUT_SWITCHES = {"", "/N", "/V", "/X", "/V/X"};

// Copies the source and every include file beside it into dir, as they would
// lie in the user's directory.
void copy_program(const fs::path& source, const temp_dir& dir) {
    for (const fs::directory_entry& e : fs::directory_iterator(source.parent_path())) {
        std::string ext = e.path().extension().string();
        if (e.path() == source || ext == ".INC")
            write_file(dir.file(e.path().filename().string()), read_file(e.path().string()));
    }
}

using program_case = std::tuple<std::string, std::string>;  // name, switches

class StructuredProgram : public testing::TestWithParam<program_case> {};

TEST_P(StructuredProgram, PrintsWhatItsSourceMeans) {
    const auto& [name, switches] = GetParam();
    temp_dir dir;
    copy_program(programs_dir() / (name + ".SBL"), dir);
    run_result r =
        run_program(PROGRAM_BIN, {name + "/B" + switches + "," + name + "," + name}, "", dir.path);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::string map = read_file(dir.file(name + ".XMP"));
    EXPECT_EQ(map.find(" in line "), std::string::npos) << map;
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    if (switches == "/N")
        write_file(dir.file(name + ".BAS"), number_every_line(read_file(dir.file(name + ".BAS"))));
    std::string out = run_in_interpreter(dir.path, name + ".BAS", {});
    out = out.substr(0, out.rfind("Ok\xff\r\n"));
    EXPECT_EQ(out, read_file((programs_dir() / (name + ".OUT")).string()))
        << read_file(dir.file(name + ".BAS"));
}

std::string case_name(const testing::TestParamInfo<program_case>& info) {
    std::string switches = std::get<1>(info.param);
    switches.erase(std::remove(switches.begin(), switches.end(), '/'), switches.end());
    return std::get<0>(info.param) + (switches.empty() ? "" : "_" + switches);
}

INSTANTIATE_TEST_SUITE_P(Programs, StructuredProgram,
                         testing::Combine(testing::ValuesIn(program_names()),
                                          testing::ValuesIn(OUTPUT_SWITCHES)),
                         case_name);

// Every .SBL below tests/ and docs/, the programs above, the examples and any
// other, under every output switch: an output that still holds 65529 has a
// map that says why, and the exit status says whether the map holds anything.
TEST(StructuredSources, NoPlaceholderIsLeftWithoutADiagnostic) {
    std::vector<fs::path> sources;
    for (fs::path root : {fs::path(CORPUS_DIR) / "..", fs::path(CORPUS_DIR) / ".." / ".." / "docs"})
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(root))
            if (e.path().extension() == ".SBL") sources.push_back(e.path());
    ASSERT_GE(sources.size(), 12u);
    for (const fs::path& source : sources) {
        for (const std::string& switches : OUTPUT_SWITCHES) {
            temp_dir dir;
            copy_program(source, dir);
            std::string name = source.stem().string();
            run_result r = run_program(PROGRAM_BIN, {name + "/B" + switches + ",OUT,OUT"}, "", dir.path);
            std::string map = read_file(dir.file("OUT.XMP"));
            bool reported = map.find(" in line ") != std::string::npos;
            EXPECT_EQ(r.status, reported ? 1 : 0) << source << switches << "\n" << map;
            if (!reported) {
                EXPECT_EQ(read_file(dir.file("OUT.BAS")).find("65529"), std::string::npos)
                    << source << switches;
            }
        }
    }
}

}  // namespace
