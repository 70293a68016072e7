/*
 * Runs the built program without input and expects exit status 0.
 */
#include <gtest/gtest.h>
#include "process.hpp"

TEST(Smoke, ProgramRuns) {
    temp_dir dir;
    run_result r = run_program(PROGRAM_BIN, {}, "", dir.path);
    EXPECT_EQ(r.status, 0);
}
