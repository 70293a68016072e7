// Input that is no sound BASIC program: the run ends at the exit prompt (with
// an input-program error or a result), never at a trap, in a crash or a hang.
#include <gtest/gtest.h>

#include <random>

#include "reader_harness.hpp"

namespace {

bool ended_soundly(const reader_run& r) {
    return !r.frames.empty() && frame_has(r.frames.back(), "PRESS ENTER TO EXIT PROGRAM");
}

std::string random_bytes(std::mt19937& random, size_t size) {
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

}  // namespace

TEST(ReaderBadInput, BinaryGarbageAsText) {
    std::mt19937 random(1234);
    for (int i = 0; i < 40; ++i) {
        std::string program = random_bytes(random, 64 + 97 * i);
        program[0] = static_cast<char>(random() % 0xFD);  // read as text
        reader_run r = run_reader(program);
        EXPECT_TRUE(ended_soundly(r)) << i;
    }
}

TEST(ReaderBadInput, EveryFirstByte) {
    for (int first = 0; first < 256; ++first) {
        reader_run r = run_reader(std::string(1, static_cast<char>(first)) + "10 PRINT\r\n20 END\r\n");
        EXPECT_TRUE(ended_soundly(r)) << first;
    }
}

TEST(ReaderBadInput, TruncatedAndDamagedTokenizedFiles) {
    const std::string program = read_file(corpus_dir() + "/tokenized/BLACKJAC.BAS");
    ASSERT_GT(program.size(), 1000u);
    for (size_t cut = 1; cut < program.size(); cut += 97) {
        reader_run r = run_reader(program.substr(0, cut));
        EXPECT_TRUE(ended_soundly(r)) << cut;
    }
    std::mt19937 random(99);
    for (int i = 0; i < 30; ++i) {
        std::string damaged = program;
        for (int j = 0; j < 20; ++j) damaged[1 + random() % (damaged.size() - 1)] = static_cast<char>(random());
        EXPECT_TRUE(ended_soundly(run_reader(damaged))) << i;
        EXPECT_TRUE(ended_soundly(run_reader(random_bytes(random, 3000).insert(0, 1, '\xff')))) << i;
    }
}

TEST(ReaderBadInput, LongLinesAndOpenStrings) {
    for (int length : {252, 253, 254, 255, 256, 300, 1000}) {
        std::string open_string = "10 PRINT \"" + std::string(length - 10, 'Q');
        for (std::string program : {open_string + "\n", open_string, std::string(length, ' ') + "\n",
                                    std::string(length, ':') + "\n", std::string(length, '"') + "\n",
                                    "10 " + std::string(length, '9') + "\n"}) {
            reader_run r = run_reader(program);
            EXPECT_TRUE(ended_soundly(r)) << length;
        }
    }
    // The longest line that can be closed is closed; one more is error 4.
    reader_run closed = run_reader("10 PRINT \"" + std::string(243, 'Q') + "\n");
    EXPECT_EQ(closed.tempfile, "10 PRINT \"" + std::string(243, 'Q') + "\"\r\n");
    reader_run refused = run_reader("10 PRINT \"" + std::string(244, 'Q') + "\n");
    EXPECT_EQ(refused.error, "LITERAL STRING BOUND IN QUOTES MISSING TERMINATING QUOTE");
}

TEST(ReaderBadInput, AllLineNumbersUsedUp) {
    std::string program;
    for (int n = 0; n <= 65529; ++n) program += "A\n";
    // The unnumbered lines are numbered 1, 2, 3, ...: the 65530th has no number left.
    reader_run r = run_reader(program);
    EXPECT_EQ(r.error, "INVALID OR MISSING LINE NUMBER OR BINARY FILE USED AS INPUT");
    size_t expected = 0;
    for (int n = 1; n <= 65529; ++n) expected += std::to_string(n).size() + 4;  // "N A" CR LF
    EXPECT_EQ(r.tempfile.size(), expected);
    EXPECT_EQ(r.tempfile.substr(r.tempfile.size() - 9), "65529 A\r\n");
}
