// Two menu runs started at once in one directory share its work files and its
// printer file: each run either finishes or meets error 55 (FILE ALREADY
// OPEN) at the file the other holds, and what they leave is whole: the
// TEMPFILE.BAS of one of them, the reports one after the other, never mixed.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "process.hpp"
#include "tarnwick_harness.hpp"

namespace {

// A program of about a megabyte, its lines told apart by the letter.
std::string big_program(char letter) {
    std::string program;
    for (int n = 1; n <= 6000; ++n)
        program += std::to_string(n * 10) + " PRINT \"" + letter + "\";" + std::to_string(n) +
                   ":PRINT \"" + std::string(120, letter) + "\":GOTO 10\r\n";
    return program;
}

struct shared_run {
    std::string keys_before_name;  // the option and its answers up to the program name
    const char* result;            // the shared file that holds what the run leaves
};

// Runs the option alone on each program, for what a whole run leaves.
std::string alone(const shared_run& option, const std::string& name, const std::string& program) {
    temp_dir dir;
    write_file(dir.file(name + ".BAS"), program);
    run_result r =
        run_program(PROGRAM_BIN, {}, option.keys_before_name + name + "\r\r\r\r", dir.path);
    EXPECT_NE(r.out.find("SUCCESSFULLY PROCESSED"), std::string::npos);
    return without_clock(read_file(dir.file(option.result)));
}

}  // namespace

TEST(ConcurrentRuns, TwoRunsInOneDirectoryNeverTearAFileNorMixTheirReports) {
    const shared_run OPTIONS[] = {{" 1N", "TEMPFILE.BAS"}, {" 2", "LPT1.PRN"}};
    const std::string programs[2] = {big_program('A'), big_program('B')};
    const std::string names[2] = {"A", "B"};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int trials = 0, refusals = 0;
    for (const auto& option : OPTIONS) {
        const std::string whole[2] = {alone(option, "A", programs[0]),
                                      alone(option, "B", programs[1])};
        for (int trial = 0; trial < 10 && std::chrono::steady_clock::now() < deadline; ++trial) {
            temp_dir dir;
            for (int i = 0; i < 2; ++i) write_file(dir.file(names[i] + ".BAS"), programs[i]);
            run_result runs[2];
            std::thread second([&] {
                runs[1] = run_program(PROGRAM_BIN, {}, option.keys_before_name + "B\r\r\r\r",
                                      dir.path, 60);
            });
            runs[0] =
                run_program(PROGRAM_BIN, {}, option.keys_before_name + "A\r\r\r\r", dir.path, 60);
            second.join();
            ++trials;
            bool finished[2];
            for (int i = 0; i < 2; ++i) {
                SCOPED_TRACE(names[i]);
                finished[i] = runs[i].out.find("SUCCESSFULLY PROCESSED") != std::string::npos;
                bool refused = runs[i].out.find("FILE ALREADY OPEN") != std::string::npos ||
                               runs[i].out.find("BASIC ERROR :  55 ") != std::string::npos;
                refusals += refused;
                EXPECT_FALSE(runs[i].timed_out);
                EXPECT_TRUE(finished[i] || refused) << runs[i].out;
            }
            const std::string left = without_clock(read_file(dir.file(option.result)));
            if (option.result == std::string("TEMPFILE.BAS")) {
                EXPECT_TRUE((finished[0] && left == whole[0]) || (finished[1] && left == whole[1]))
                    << "trial " << trial << ": TEMPFILE.BAS of " << left.size() << " bytes";
            } else {
                // The reports that finished, in either order.
                std::string one = finished[0] ? whole[0] : "", other = finished[1] ? whole[1] : "";
                EXPECT_TRUE(left == one + other || left == other + one)
                    << "trial " << trial << ": LPT1.PRN of " << left.size() << " bytes";
            }
        }
    }
    RecordProperty("trials", trials);
    RecordProperty("refusals", refusals);
}
