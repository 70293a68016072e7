// What the morvale fuzz targets share: a work directory on a RAM disk when the
// host has one, a translation run in-process in batch mode (once with each
// output writer, which must write the same bytes), and a source built
// from the fuzz input by a table of statements, so that a short input makes an
// output of many blocks with jumps patched far behind the buffer.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/driver.hpp"
#include "core/run_state.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "scratch_dir.hpp"

namespace morvale_fuzz {

inline void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

inline const std::string& work_dir() {
    static const fuzz_scratch::directory dir("morvale_fuzz");
    return dir.path;
}

// A finding: why, on standard error, then the trap libFuzzer reports.
[[noreturn]] inline void finding(const char* why) {
    std::fprintf(stderr, "morvale fuzz finding: %s\n", why);
    __builtin_trap();
}

inline std::string path(const char* name) { return work_dir() + "/" + name; }

struct outcome {
    int exit_code;
    std::string output, map;
    // Exit code 2 because the source included the output or the map: a source
    // may name them, and the run must then end before either is written.
    bool included_an_output;
    // Exit code 2 for any other reason: these targets arm no file failure.
    bool failed() const { return exit_code == 2 && !included_an_output; }
};

// What an earlier run left in OUT.BAS and MAP.XMP: a run that fails keeps it.
constexpr char EARLIER_OUTPUT[] = "earlier output\r\n";
constexpr char EARLIER_MAP[] = "earlier map\r\n";

// Translates PROG.SBL into OUT.BAS and MAP.XMP over the files of an earlier
// run; small memory puts the output in stream mode, the plain writer the block
// mode must match. No run may leave a temporary file.
inline outcome translate(const std::string& switches, size_t memory = SIZE_MAX) {
    write_bytes(path("OUT.BAS"), EARLIER_OUTPUT);
    write_bytes(path("MAP.XMP"), EARLIER_MAP);
    host_reset_drives(work_dir());
    std::string console;
    console_use_memory(&console, "");
    auto run = std::make_unique<run_state>();
    run->memory_available = memory;
    int exit_code = translate_program(*run, ("PROG,OUT,MAP/B" + switches).c_str());
    console_use_host();
    for (const auto& entry : std::filesystem::directory_iterator(work_dir()))
        if (entry.path().filename().string()[0] == '.') finding("a temporary file was left");
    bool included = console.find(": Is written by this run\n") != std::string::npos;
    outcome result{exit_code, read_bytes(path("OUT.BAS")), read_bytes(path("MAP.XMP")), included};
    if (included && (result.output != EARLIER_OUTPUT || result.map != EARLIER_MAP))
        finding("an output included as source was written");
    return result;
}

// Translates PROG.SBL with the block writer and again with the stream writer:
// the run must not fail, and both must write the same output and map. Returns
// what the block writer wrote.
inline outcome block_as_stream(const std::string& chosen) {
    outcome block = translate(chosen);
    outcome stream = translate(chosen, 0);
    if (block.failed()) finding("the translation could not run");
    if (block.output != stream.output) finding("block and stream writers wrote different outputs");
    if (block.map != stream.map) finding("block and stream writers wrote different maps");
    return block;
}

// The switches chosen by the low bits of a byte.
inline std::string switches(uint8_t choice) {
    std::string text;
    if (choice & 1) text += "/N";
    if (choice & 2) text += "/V";
    if (choice & 4) text += "/X";
    if (choice & 8) text += "/+";
    return text;
}

// One statement per input byte pair: the first picks the row, the second its
// argument (a digit in the text, or a count of plain lines).
constexpr const char* STATEMENTS[] = {
    "IF A# THEN]", "ELSE]", "IFEND]", "FOR I=1 TO # DO]", "WHILE A# DO]", "ENDDO]", "BREAK]",
    "CONTINUE]", "CASE A# OF]", "#,2 :]", "OTHERWISE]", "CEND]", "LABEL L#]", "GOTO(L#)]",
    "PROCEDURE P#(V:X,Y)]", "PEND]", "P#(1,A$)]", "INITIAL]", "INITEND]", "PROGRAM]",
    "INCLUDE LIB#]", "IF E THEN RESUME(L#)]", "X=#: ' note", "PRINT A;+", "REM /* cut */ #",
};
constexpr int STATEMENT_ROWS = sizeof STATEMENTS / sizeof STATEMENTS[0];

inline std::string statement(uint8_t row, uint8_t argument) {
    std::string line = STATEMENTS[row % STATEMENT_ROWS];
    size_t at = line.find('#');
    if (at != std::string::npos) line.replace(at, 1, 1, static_cast<char>('0' + argument % 4));
    return line + "\r\n";
}

// Rows past the table: a run of plain lines, as many as the argument, of
// lengths that wander from 9 to 168 characters (about 22 KB for the longest
// run); statements and line ends take the lines past 255.
inline std::string plain_run(uint8_t argument, uint8_t seed) {
    std::string lines;
    unsigned length = seed;
    for (int i = 0; i < argument; ++i) {
        length = (length * 37 + 11) % 160;
        lines += "PRINT \"" + std::string(length, static_cast<char>('a' + i % 26)) + "\"\r\n";
    }
    return lines;
}

// At most 64 statements and about 96 KB, so that one run stays short: that is
// still three output blocks, with jumps patched far behind the buffer.
constexpr size_t STATEMENT_LIMIT = 64;
constexpr size_t SOURCE_LIMIT = 96 * 1024;

inline std::string generated_source(const uint8_t* data, size_t size) {
    std::string source;
    if (size > 2 * STATEMENT_LIMIT) size = 2 * STATEMENT_LIMIT;
    for (size_t i = 0; i + 1 < size && source.size() < SOURCE_LIMIT; i += 2) {
        if (data[i] < 0xC0) source += statement(data[i], data[i + 1]);
        else source += plain_run(data[i + 1], data[i]);
    }
    return source;
}

// Small include files for INCLUDE LIB0] to LIB3]: LIB3 includes itself.
inline void write_libraries() {
    write_bytes(path("LIB0.INC"), "PRINT \"lib0\"\r\nIFEND]\r\n");
    write_bytes(path("LIB1.INC"), "IF B THEN]\r\nPRINT 1\r\nINCLUDE LIB0]\r\nELSE]\r\n");
    write_bytes(path("LIB2.INC"), "PROCEDURE Q(V:X)]\r\nPRINT X\r\nPEND]\r\n");
    write_bytes(path("LIB3.INC"), "PRINT \"lib3\"\r\nINCLUDE LIB3]\r\n");
}

}  // namespace morvale_fuzz
