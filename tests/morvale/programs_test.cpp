// The structured programs of tests/morvale/programs: each one translated by the
// built morvale as a user runs it, then run in the interpreter, must print
// exactly its .OUT file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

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

class StructuredProgram : public testing::TestWithParam<std::string> {};

TEST_P(StructuredProgram, PrintsWhatItsSourceMeans) {
    const std::string& name = GetParam();
    temp_dir dir;
    // The source and every include file, as they would lie in the user's directory.
    for (const fs::directory_entry& e : fs::directory_iterator(programs_dir())) {
        std::string ext = e.path().extension().string();
        if (e.path().stem() == name ? ext == ".SBL" : ext == ".INC")
            write_file(dir.file(e.path().filename().string()), read_file(e.path().string()));
    }
    run_result r = run_program(PROGRAM_BIN, {name + "/B," + name + "," + name}, "", dir.path);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::string map = read_file(dir.file(name + ".XMP"));
    EXPECT_EQ(map.find(" in line "), std::string::npos) << map;
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    std::string out = run_in_interpreter(dir.path, name + ".BAS", {});
    out = out.substr(0, out.rfind("Ok\xff\r\n"));
    EXPECT_EQ(out, read_file((programs_dir() / (name + ".OUT")).string()))
        << read_file(dir.file(name + ".BAS"));
}

INSTANTIATE_TEST_SUITE_P(Programs, StructuredProgram, testing::ValuesIn(program_names()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

}  // namespace
