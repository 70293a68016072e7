// Protected programs (saved with SAVE "NAME",P): deciphered as they are read,
// they read exactly as their plain tokenized saves, in every option.
#include <gtest/gtest.h>

#include <filesystem>

#include "corpus.hpp"
#include "platform/clock.hpp"
#include "reader/detokenizer.hpp"
#include "reader_harness.hpp"
#include "tarnwick_harness.hpp"
#include "tokenized_reading.hpp"

namespace {

// The protected form of a plain tokenized save, as the interpreter writes it:
// the first byte 0xFE, every other byte enciphered, then an end-of-file byte.
std::string protect(const std::string& plain) {
    std::string out = "\xFE";
    int count_13 = CIPHER_KEY_13_LENGTH, count_11 = CIPHER_KEY_11_LENGTH;
    for (size_t i = 1; i < plain.size(); ++i)
        out += char(encipher_byte(static_cast<unsigned char>(plain[i]), count_13, count_11));
    return out + '\x1a';
}

std::vector<std::string> corpus_tokenized() {
    std::vector<std::string> files;
    for (const auto& name : corpus_program_names("tokenized"))
        files.push_back(read_file(corpus_dir() + "/tokenized/" + name));
    return files;
}

// Everything a whole run leaves: the screens, and the files it wrote.
struct run_output {
    std::string frames, tempfile, tempcomp, xref, printed;
    bool operator==(const run_output&) const = default;
};

run_output run_option(const std::string& program, const std::string& keys) {
    temp_dir dir;
    write_file(dir.file("PROG.BAS"), program);
    clock_fix(2024, 5, 6, 7, 8, 9);
    in_process_run r = run_shell(keys, dir.path);
    clock_follow_host();
    return {r.frames, read_file(dir.file("TEMPFILE.BAS")), read_file(dir.file("TEMPCOMP.BAS")),
            read_file(dir.file("LINENOS.XRF")), read_file(dir.file("LPT1.PRN"))};
}

// Every option, with a listing where one is offered.
const char* const OPTION_KEYS[] = {
    " 1YPROG\r\r\r\r", " 2PROG\r\r\r\r", " 3PROG\r\r\r\r", " 4PROG\r\r\r\r",
    " 5YNPROG\r\r\r\r\r", " 5NYPROG\r\r\r\r\r",
};

}  // namespace

TEST(Protected, CorpusReadsAsItsPlainSaves) {
    for (const std::string& plain : corpus_tokenized()) {
        reading p = read_bytes(plain);
        reading q = read_bytes(protect(plain));
        EXPECT_EQ(q.lines, p.lines);
        EXPECT_EQ(q.status, p.status);
    }
}

// A cut or damaged protected file reads as the same cut or damage of the plain
// save: the deciphering changes no byte's place.
TEST(Protected, TruncatedAndDamagedFilesReadAsThePlainOnes) {
    std::string plain = read_file(corpus_dir() + "/tokenized/HELLO.BAS");
    std::string guarded = protect(plain);
    for (size_t cut = 0; cut <= plain.size(); cut += 7) {
        reading p = read_bytes(plain.substr(0, cut));
        reading q = read_bytes(guarded.substr(0, cut));
        EXPECT_EQ(q.lines, p.lines) << cut;
        EXPECT_EQ(q.status, p.status) << cut;
    }
    // A byte changed in the enciphered file is the same byte changed in the plain one.
    for (size_t at = 5; at < plain.size(); at += 97) {
        std::string damaged = guarded;
        int count_13 = CIPHER_KEY_13_LENGTH, count_11 = CIPHER_KEY_11_LENGTH;
        std::string plain_damaged = plain;
        damaged[at] = char(damaged[at] ^ 0x5A);
        for (size_t i = 1; i < plain.size(); ++i)
            plain_damaged[i] = char(decipher_byte(static_cast<unsigned char>(damaged[i]), count_13, count_11));
        reading p = read_bytes(plain_damaged);
        reading q = read_bytes(damaged);
        EXPECT_EQ(q.lines, p.lines) << at;
        EXPECT_EQ(q.status, p.status) << at;
    }
    // One protected program (also in small fills) reads in the menu run like its plain save.
    memory_bytes source{guarded};
    source.chunk = 3;
    EXPECT_EQ(read_all(source).lines, read_bytes(plain).lines);
}

// Fixtures the interpreter itself made: LOAD a corpus program, SAVE "X.BAS",P.
// Each deciphers to the plain save, and every option writes the same files and
// shows the same screens for both.
TEST(Protected, InterpreterSavedProgramsGiveTheSameFilesInEveryOption) {
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    temp_dir dir;
    std::vector<std::string> names;
    std::string commands;
    for (const auto& name : corpus_program_names("tokenized")) {
        if (names.size() == 24) break;
        std::string plain = read_file(corpus_dir() + "/tokenized/" + name);
        if (plain.size() < 8) continue;  // the empty program
        std::filesystem::copy_file(corpus_dir() + "/tokenized/" + name, dir.file("P" + std::to_string(names.size()) + ".BAS"));
        commands += "LOAD \"P" + std::to_string(names.size()) + ".BAS\"\r\nSAVE \"X" +
                    std::to_string(names.size()) + ".BAS\",P\r\n";
        names.push_back(name);
    }
    run_result saved = run_program(pcbasic_program(), {"--interface=none"}, commands + "SYSTEM\r\n", dir.path, 300);
    ASSERT_FALSE(saved.timed_out);
    ASSERT_EQ(names.size(), 24u);
    for (size_t i = 0; i < names.size(); ++i) {
        std::string plain = read_file(corpus_dir() + "/tokenized/" + names[i]);
        std::string guarded = read_file(dir.file("X" + std::to_string(i) + ".BAS"));
        ASSERT_FALSE(guarded.empty()) << names[i];
        EXPECT_EQ(guarded[0], '\xFE') << names[i];
        EXPECT_EQ(guarded, protect(plain)) << names[i];
        for (const char* keys : OPTION_KEYS) {
            run_output p = run_option(plain, keys);
            run_output q = run_option(guarded, keys);
            EXPECT_TRUE(p == q) << names[i] << " keys " << keys;
            EXPECT_FALSE(q.frames.find("SUCCESSFULLY PROCESSED") == std::string::npos &&
                         q.frames.find("error - check logic or data") == std::string::npos)
                << names[i] << " keys " << keys;
        }
    }
}

// The commands run the same reader: each gives the same output for a protected
// program as for its plain save (the reports' date and time made alike).
TEST(Protected, CommandsGiveTheSameOutputAsForThePlainSave) {
    const std::vector<std::vector<std::string>> commands = {
        {"expand"}, {"lines"}, {"names"}, {"words"}, {"compress"}, {"compress", "--remove-unreferenced"}, {"html"}};
    for (const char* name : {"HELLO.BAS", "BAGELS.BAS"}) {
        std::string plain = read_file(corpus_dir() + "/tokenized/" + name);
        for (const auto& words : commands) {
            std::string outputs[2];
            for (int form = 0; form < 2; ++form) {
                temp_dir dir;
                write_file(dir.file("P.BAS"), form == 0 ? plain : protect(plain));
                std::vector<std::string> args = words;
                for (const char* a : {"-o", "OUT", "P.BAS"}) args.push_back(a);
                run_result r = run_tarnwick("", dir.path, args);
                EXPECT_EQ(r.status, 0) << name << " " << words[0] << " " << r.err;
                outputs[form] = without_clock(read_file(dir.file("OUT")));
            }
            EXPECT_FALSE(outputs[0].empty()) << name << " " << words[0];
            EXPECT_EQ(outputs[1], outputs[0]) << name << " " << words[0];
        }
    }
}
