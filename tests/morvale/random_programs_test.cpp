// Random structured programs, each translated under one of the switch sets
// that keep a program's meaning (in turn, seed by seed) and run in the
// interpreter: what it prints must be what the model of the language says.
// MORVALE_RANDOM_PROGRAMS and MORVALE_RANDOM_FIRST_SEED (environment) run
// more programs, or other ones; the default is 300 from seed 1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "harness.hpp"
#include "random_program.hpp"

namespace {

const std::vector<std::string> SWITCH_SETS = {"", "/N", "/V", "/X", "/V/X", "/+"};
constexpr size_t PROGRAMS_PER_RUN = 25;  // one start of the interpreter for so many
constexpr size_t MEMORY_LIMIT = 55000;   // what the interpreter can load

long from_environment(const char* name, long otherwise) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : otherwise;
}

struct translated {
    uint64_t seed;
    std::string switches;
    random_program::program source;
    std::string bas;
};

// Translates the program in a directory of its own, as a user would keep it.
translated translate_program(uint64_t seed) {
    translated t{seed, SWITCH_SETS[seed % SWITCH_SETS.size()], random_program::generate(seed), ""};
    // A + that joins lines means something else under /+.
    if (t.switches == "/+" && t.source.uses_continuation) t.switches = "";
    temp_dir dir;
    for (const auto& [name, bytes] : t.source.files) write_file(dir.file(name), bytes);
    translation run = translate_in(dir, "PROG/B" + t.switches + ",PROG,PROG");
    std::string map = read_file(dir.file("PROG.XMP"));
    EXPECT_EQ(run.exit_code, 0) << "seed " << seed << t.switches << "\n"
                                << map << t.source.files["PROG.SBL"];
    t.bas = read_file(dir.file("PROG.BAS"));
    if (t.switches == "/N") t.bas = number_every_line(t.bas);
    EXPECT_LT(t.bas.size(), MEMORY_LIMIT) << "seed " << seed;
    return t;
}

std::string all_files(const random_program::program& p) {
    std::string text;
    for (const auto& [name, bytes] : p.files) text += "---- " + name + "\n" + bytes;
    return text;
}

TEST(RandomPrograms, PrintWhatTheirSourceMeans) {
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    long count = from_environment("MORVALE_RANDOM_PROGRAMS", 300);
    long first = from_environment("MORVALE_RANDOM_FIRST_SEED", 1);
    std::vector<translated> programs;
    for (long i = 0; i < count; ++i)
        programs.push_back(translate_program(static_cast<uint64_t>(first + i)));
    size_t runs = (programs.size() + PROGRAMS_PER_RUN - 1) / PROGRAMS_PER_RUN;
    std::vector<std::vector<std::string>> printed(runs);
    in_parallel(runs, [&](size_t run) {
        temp_dir dir;
        std::vector<std::string> names;
        for (size_t i = run * PROGRAMS_PER_RUN;
             i < programs.size() && i < (run + 1) * PROGRAMS_PER_RUN; ++i) {
            names.push_back("R" + std::to_string(i) + ".BAS");
            write_file(dir.file(names.back()), programs[i].bas);
        }
        printed[run] = run_several_in_interpreter(dir.path, names, 600);
    });
    int failures = 0;
    for (size_t i = 0; i < programs.size(); ++i) {
        const translated& t = programs[i];
        const std::string& out = printed[i / PROGRAMS_PER_RUN][i % PROGRAMS_PER_RUN];
        if (out == t.source.printed) continue;
        // The first few failures in full; the rest by seed.
        if (++failures <= 3)
            ADD_FAILURE() << "seed " << t.seed << " switches '" << t.switches << "'\n"
                          << all_files(t.source) << "---- PROG.BAS\n"
                          << t.bas << "---- printed\n"
                          << out << "---- meant\n"
                          << t.source.printed;
        else
            ADD_FAILURE() << "seed " << t.seed << " switches '" << t.switches << "'";
    }
}

}  // namespace
