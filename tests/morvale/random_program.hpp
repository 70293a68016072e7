// Random structured programs from a seed, each with what it prints worked out
// by a model of the structured language as the guide describes it: blocks,
// loops left by BREAK and CONTINUE, CASE, forward jumps to labels, procedures
// whose parameters are global variables (every argument the value of its
// expression before the call, every V: argument the value of its parameter
// at the return), recursion, INITIAL blocks, an error procedure, READ and
// DATA, include files. The model reads the program tree it generated, never
// the translator. Every variable is an integer (I to N), every value stays
// small, and a program the model finds too long, too slow or erring is
// generated again from the next seed, so each one runs quickly in the
// interpreter and prints the same whatever its line numbers are.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace random_program {

struct rng {
    uint64_t state;
    uint32_t next() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(state >> 33);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <class T>
    const T& pick(const std::vector<T>& items) {
        return items[static_cast<size_t>(below(static_cast<int>(items.size())))];
    }
};

// An expression of constants, variables, + - and * by a constant; written
// without blanks, as an argument must be.
struct expression {
    char op = 'c';  // 'c' constant, 'v' variable, '+', '-', '*'
    long value = 0;
    std::string name;
    std::shared_ptr<expression> left, right;
};
using expression_ptr = std::shared_ptr<expression>;

// left rel right, optionally joined to a second comparison by AND or OR.
struct condition {
    expression_ptr left, right;
    std::string rel;
    std::string logic;
    std::shared_ptr<condition> other;
};
using condition_ptr = std::shared_ptr<condition>;

enum kind {
    ASSIGN,      // name=ABS(value) MOD 100
    PRINT,       // PRINT "tag";name
    IF_BLOCK,    // blocks[0] then, blocks[1] else (maybe empty)
    FOR_LOOP,    // FOR name=from TO to [STEP -1]
    WHILE_LOOP,  // name counts the passes up to count
    CASE_BLOCK,  // CASE value OF, a selection per values entry, blocks[last] otherwise
    EXIT,        // BREAK or CONTINUE, under a condition or not
    CALL,        // a procedure, in one of the written forms
    JUMP,        // GOTO(label) under a condition
    LABEL,
    RAISE,  // ERROR number
    READ,   // READ name and the data pointer's wrap
};

struct statement;
using block = std::vector<statement>;

struct statement {
    kind type;
    std::string name;           // variable, label, procedure, tag
    expression_ptr value;       // ASSIGN, CASE selector; FOR from
    expression_ptr to;          // FOR to
    condition_ptr test;         // IF, EXIT, JUMP, conditional CALL
    std::vector<block> blocks;  // IF, loops (blocks[0]), CASE
    std::vector<std::vector<long>> selections;
    std::vector<expression_ptr> arguments;
    long count = 0;         // WHILE passes, RAISE number
    bool down = false;      // FOR with STEP -1
    bool is_break = false;  // EXIT
    bool has_otherwise = false;
    int form = 0;  // how it is written: see the writer
    std::string tag;
};

struct parameter {
    std::string name;
    bool is_v;
};

struct procedure {
    std::string name;
    std::vector<parameter> parameters;
    block body;
    bool recursive = false;  // its first parameter counts the depth down
};

// Where a part of the source lies: the code that runs before the program
// (the opening lines, INITIAL blocks), procedures, and the include files.
struct part {
    enum { CODE, INITIAL, PROCEDURE, INCLUDE } type;
    block code;
    int procedure = -1;
    int include = -1;  // the file an INCLUDE part reads
};

struct program {
    std::vector<procedure> procedures;
    std::vector<part> parts;                  // the main source
    std::vector<std::vector<part>> includes;  // LIB1.INC holds includes[0], LIB2.INC includes[1]
    bool has_error_procedure = false;
    bool has_program_line = true;  // false: the main program is the plain lines at the end
    block main;
    std::vector<long> data;
    // Written forms.
    std::map<std::string, std::string> files;  // name -> bytes (CR LF lines)
    bool uses_continuation = false;
    // What the model says it prints.
    std::string printed;
};

// A program from seed, with its files written and its output worked out;
// seeds that give a program the model rejects are stepped over.
program generate(uint64_t seed);

}  // namespace random_program
