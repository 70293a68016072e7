// Programs the interpreter reads, lists, runs and renumbers, each small enough
// to show one way of writing BASIC that real programs use: every command run
// on the text form and on the interpreter's own tokenized save, with what each
// writes; then, in the interpreter, every expanded and compressed program
// prints what the original prints, and the renumbered one is what RENUM makes.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "command_harness.hpp"
#include "interpreter_tokens.hpp"

namespace {

// One command line run on a program and what must come of it. The output is compared only when the
// status is 0 and the command is no report. An empty err demands an empty standard error; anything
// else is searched for as a regular expression, so a pattern without a closing $ accepts more text
// after it.
struct command_expectation {
    std::vector<std::string> args;  // the command and its options
    int status;
    std::string output;  // what it wrote (status 0)
    std::string err;     // a pattern for standard error
};

// One program and the commands run on each of its forms. With typed and tokenized both empty, the
// tokenized form is the interpreter's save of program itself. A tokenized-only case can leave
// program empty, since that text is then never used.
struct interpreter_case {
    const char* what;
    std::string program;  // as the interpreter lists it
    std::vector<command_expectation> commands;
    // The tokenized form, when not the interpreter's save of the program: its
    // save of what was typed (a line whose listing no text line holds), or
    // bytes of its own (codes of other machines).
    std::string typed = "";
    // When set, these bytes are used as they stand and the interpreter is not asked for a save.
    std::string tokenized = "";
    // Which forms forms_of_cases lists for the case; a form left out is run by neither test.
    enum { BOTH_FORMS, TEXT_ONLY, TOKENIZED_ONLY } forms = BOTH_FORMS;
    // Cases with the same value share one interpreter session in the run check; an empty one adds
    // no --syntax option.
    const char* machine = "";  // the interpreter's --syntax for the run check
};

// A tokenized file of the given line records (number, stored bytes).
std::string tokenized_lines(const std::vector<std::pair<unsigned, std::string>>& records) {
    // One byte opens the file, before the first record.
    std::string bytes = "\xFF";
    // Each record is two fixed bytes, the line number with its low byte first, the stored text and
    // a zero byte. Number 20 becomes 14 00 in hexadecimal.
    for (const auto& [number, text] : records)
        bytes += std::string("\x01\x12") + char(number & 0xFF) + char(number >> 8) + text + '\0';
    // The length is given because a string built from the bare literal would end at its first zero
    // byte and add nothing.
    return bytes + std::string("\0\0", 2);
}

// 10 ?0:?1:... typed in 254 characters, and its listing split into statements.
std::string typed_long_line() {
    // The length is tested before each statement is added, so 254 is never passed. The statements
    // run up to ?64, which makes 252 characters; :?65 would make 256 and ends the loop. Listed,
    // each ? becomes the word PRINT, which takes the line past 255 characters.
    std::string line = "10 ?0";
    for (int i = 1; line.size() + 2 + std::to_string(i).size() <= 254; ++i) line += ":?" + std::to_string(i);
    return line + "\r\n100 END\r\n";
}

// Expanding gives each statement its own number, counting up from that of the line. The question
// marks are counted in the typed line so that the two functions agree: 65 statements take the
// numbers 10 to 74, which stay below the 100 of the END line.
std::string long_line_expanded() {
    std::string out;
    std::string line = typed_long_line();
    int statements = static_cast<int>(std::count(line.begin(), line.end(), '?'));
    for (int i = 0; i < statements; ++i) out += std::to_string(10 + i) + " PRINT " + std::to_string(i) + "\r\n";
    return out + "100 END\r\n";
}

// These stand before CASES because objects of one file are initialized in the order of their
// definitions, and CASES copies them.
const std::vector<std::string> EXPAND = {"expand"}, COMPRESS = {"compress"}, RENUMBER = {"renumber"},
                               LINES = {"lines"};

const interpreter_case CASES[] = {
    {"an empty line loses no line after it",
     "10 PRINT \"A\"\r\n\r\n20 PRINT \"B\"\r\n",
     {{EXPAND, 0, "10 PRINT \"A\"\r\n20 PRINT \"B\"\r\n", ""},
      {COMPRESS, 0, "10 PRINT \"A\":PRINT \"B\"\r\n", ""},
      {RENUMBER, 0, "10 PRINT \"A\"\r\n20 PRINT \"B\"\r\n", ""}}},
    {"a line of blanks and tabs is skipped, as the one before Ctrl-Z",
     "10 PRINT \"A\"\r\n \t \r\n20 GOTO 30\r\n30 PRINT \"B\"\r\n \x1a",
     {{EXPAND, 0, "10 PRINT \"A\"\r\n20 GOTO 30\r\n30 PRINT \"B\"\r\n", ""},
      {COMPRESS, 0, "10 PRINT \"A\":GOTO 30\r\n30 PRINT \"B\"\r\n", ""},
      {RENUMBER, 0, "10 PRINT \"A\"\r\n20 GOTO 30\r\n30 PRINT \"B\"\r\n", ""},
      {LINES, 0, "", ""}}},
    {"a line of 255 characters, and the line after it",
     "10PRINT \"" + std::string(245, 'X') + "\"\r\n20 PRINT \"B\"\r\n",
     {{EXPAND, 0, "10PRINT \"" + std::string(245, 'X') + "\"\r\n20 PRINT \"B\"\r\n", ""},
      {COMPRESS, 0, "10PRINT \"" + std::string(245, 'X') + "\"\r\n20 PRINT \"B\"\r\n", ""},
      {{"renumber", "--start", "20"}, 0, "20PRINT \"" + std::string(245, 'X') + "\"\r\n30 PRINT \"B\"\r\n", ""}},
     "", "", interpreter_case::TEXT_ONLY},
    {"a remark without a colon before it takes the rest of the line",
     "10 GOSUB 100 REM NOTE:GOTO 100\r\n20 PRINT \"AFTER\"\r\n30 END\r\n100 PRINT \"SUB\":RETURN\r\n",
     {{EXPAND, 0, "10 GOSUB 100 REM NOTE:GOTO 100\r\n20 PRINT \"AFTER\"\r\n30 END\r\n100 PRINT \"SUB\"\r\n"
                  "101 RETURN\r\n", ""},
      {COMPRESS, 0, "10 GOSUB 100 REM NOTE:GOTO 100\r\n20 PRINT \"AFTER\":END\r\n100 PRINT \"SUB\":RETURN\r\n", ""},
      {RENUMBER, 0, "10 GOSUB 40 REM NOTE:GOTO 100\r\n20 PRINT \"AFTER\"\r\n30 END\r\n40 PRINT \"SUB\":RETURN\r\n", ""},
      {LINES, 0, "", ""}}},
    // Not run: the commands would act on the session.
    {"the line numbers after LIST, LLIST, DELETE, EDIT, AUTO and RENUM",
     "1 PRINT \"A\"\r\n2 LIST 1\r\n3 LIST 500\r\n4 LLIST 1-2:DELETE-4\r\n5 EDIT 2:AUTO 1,10\r\n"
     "6 LIST .:RENUM 1,,1\r\n",
     {{RENUMBER, 0,
       "10 PRINT \"A\"\r\n20 LIST 10\r\n30 LIST 500\r\n40 LLIST 10-20:DELETE-40\r\n50 EDIT 20:AUTO 10,10\r\n"
       "60 LIST .:RENUM 10,,10\r\n",
       "^P\\.BAS:([0-9]+: line )?3: undefined line 500\nP\\.BAS:([0-9]+: line )?5: undefined line 10\n$"},
      {LINES, 0, "", ""}}},
    {"GO, a tab and TO are two names, no jump",
     "10 ON ERROR GOTO 100\r\n20 GO\tTO 40\r\n30 PRINT \"THREE\"\r\n40 PRINT \"FOUR\":END\r\n"
     "100 PRINT \"ERROR\";ERR:RESUME NEXT\r\n",
     {{EXPAND, 0, "10 ON ERROR GOTO 100\r\n20 GO\tTO 40\r\n30 PRINT \"THREE\"\r\n40 PRINT \"FOUR\"\r\n41 END\r\n"
                  "100 PRINT \"ERROR\";ERR\r\n101 RESUME NEXT\r\n", ""},
      {COMPRESS, 0, "10 ON ERROR GOTO 100:GO\tTO 40:PRINT \"THREE\":PRINT \"FOUR\":END\r\n"
                    "100 PRINT \"ERROR\";ERR:RESUME NEXT\r\n", ""},
      {{"renumber", "--start", "100"}, 0, "100 ON ERROR GOTO 140\r\n110 GO\tTO 40\r\n120 PRINT \"THREE\"\r\n"
                    "130 PRINT \"FOUR\":END\r\n140 PRINT \"ERROR\";ERR:RESUME NEXT\r\n", ""}}},
    {"REM stays REM, and the blank after each line number",
     "10 REM NOTE\r\n20 PRINT TAB(3);\"A\" ' NOTE\r\n30 GOTO 50:REM ON\r\n50 END\r\n",
     {{EXPAND, 0, "10 REM NOTE\r\n20 PRINT TAB(3);\"A\" ' NOTE\r\n30 GOTO 50\r\n31 REM ON\r\n50 END\r\n", ""},
      {COMPRESS, 0, "20 PRINT TAB(3);\"A\":GOTO 50\r\n50 END\r\n", ""},
      {{"renumber", "--start", "100"}, 0,
       "100 REM NOTE\r\n110 PRINT TAB(3);\"A\" ' NOTE\r\n120 GOTO 130:REM ON\r\n130 END\r\n", ""}}},
    {"DATA ends at its colon, before a remark, in both forms",
     "10 DATA 1,2: REM NOTE\r\n20 READ A,B:PRINT A+B\r\n",
     {{EXPAND, 0, "10 DATA 1,2\r\n11 REM NOTE\r\n20 READ A,B\r\n21 PRINT A+B\r\n", ""},
      {COMPRESS, 0, "10 DATA 1,2\r\n20 READ A,B:PRINT A+B\r\n", ""},
      {RENUMBER, 0, "10 DATA 1,2: REM NOTE\r\n20 READ A,B:PRINT A+B\r\n", ""}}},
    {"DATA and a remark take two numbers, also in the tokenized form",
     "10 DATA 1,2: REM NOTE\r\n11 READ A,B:PRINT A+B\r\n",
     {{EXPAND, 1, "", "^P\\.BAS:([0-9]+: line )?11: error 5: "}, {COMPRESS, 1, "", "^P\\.BAS:([0-9]+: line )?11: error 5: "},
      {RENUMBER, 0, "10 DATA 1,2: REM NOTE\r\n20 READ A,B:PRINT A+B\r\n", ""}}},
    {"a tokenized line whose listing passes 255 characters",
     "",
     {{EXPAND, 0, long_line_expanded(), ""},
      {LINES, 0, "", ""},
      {RENUMBER, 1, "", "^P\\.BAS:([0-9]+: line )?10: renumbered, line 10 would pass 255 characters\n$"}},
     typed_long_line(), "", interpreter_case::TOKENIZED_ONLY},
    {"a tokenized line past any listing stops the run at its own line",
     "",
     {{EXPAND, 1, "", "^P\\.BAS:20: THE PRECEEDING TWO LINE WOULD BE GREATER THAN 2560 CHARACTERS\n$"},
      {LINES, 1, "", "^P\\.BAS:20: THE PRECEEDING"}},
     "", tokenized_lines({{10, "\x91 \x12"}, {20, "\x8F" + std::string(3000, 'R')}}),
     interpreter_case::TOKENIZED_ONLY},
    // As the interpreter lists it; loaded again, the line is 205.
    {"a tokenized line that starts with a number keeps it apart from the line number",
     "",
     {{EXPAND, 0, "10 PRINT 1\r\n11 END\r\n20 5 PRINT 2\r\n", ""},
      {LINES, 0, "", ""}},
     "", tokenized_lines({{10, "\x91 \x12:\x81"}, {20, "\x16 \x91 \x13"}}),
     interpreter_case::TOKENIZED_ONLY},
    {"a name that this interpreter reads as a keyword is not written",
     "",
     {{EXPAND, 1, "", "^P\\.BAS:20: error 10: NAME THAT THE INTERPRETER READS AS A KEYWORD IN LINE 20\n$"},
      {LINES, 1, "", "^P\\.BAS:20: error 10: "}},
     "", tokenized_lines({{10, "\x91 \x12"}, {20, "VIEW\xE7\x16:\x91 VIEW"}}), interpreter_case::TOKENIZED_ONLY},
    {"the PCjr and Tandy statements",
     "",
     {{EXPAND, 0, "10 NOISE 1,2,3\r\n20 PRINT \"A\"\r\n21 END\r\n30 TERM\r\n", ""},
      {{"words"}, 0, "", ""}},
     "", tokenized_lines({{10, "\xFE\xA4 \x12,\x13,\x14"}, {20, "\x91 \"A\":\x81"}, {30, "\xFE\xA6"}}),
     interpreter_case::TOKENIZED_ONLY, "tandy"},
};

// The case's forms: the text, and the tokenized save.
using program_forms = std::vector<std::pair<std::string, std::string>>;

// Each case's forms, the text and the tokenized save, the saves made in one
// interpreter session.
const std::vector<program_forms>& forms_of_cases() {
    // Built at the first call and kept, so both tests use the same saves and the interpreter
    // starts only once for them. The callers skip themselves before this call when there is no
    // interpreter.
    static const std::vector<program_forms> forms = [] {
        temp_dir dir;
        std::string keys;
        for (size_t i = 0; i < std::size(CASES); ++i) {
            const interpreter_case& c = CASES[i];
            // These cases need no save. Their index is still used up, so the number in a file name
            // is always the place in CASES.
            if (c.forms == interpreter_case::TEXT_ONLY || !c.tokenized.empty()) continue;
            std::string n = std::to_string(i);
            write_file(dir.file("T" + n + ".BAS"), c.typed.empty() ? c.program : c.typed);
            // SAVE without an option writes the tokenized form, which is the one wanted here.
            keys += "LOAD \"T" + n + ".BAS\"\r\nSAVE \"K" + n + ".BAS\"\r\n";
        }
        // SYSTEM ends the session. The K files are read only after this run, while dir still
        // exists.
        run_program(pcbasic_program(), {"--interface=none"}, keys + "SYSTEM\r\n", dir.path, 120);
        std::vector<program_forms> all;
        // This pass leaves no case out, so entry i belongs to CASES[i]; both tests rely on that
        // when they index the result.
        for (size_t i = 0; i < std::size(CASES); ++i) {
            const interpreter_case& c = CASES[i];
            program_forms f;
            if (c.forms != interpreter_case::TOKENIZED_ONLY) f.push_back({"text", c.program});
            std::string saved = c.tokenized.empty() ? read_file(dir.file("K" + std::to_string(i) + ".BAS")) : c.tokenized;
            if (c.forms != interpreter_case::TEXT_ONLY) f.push_back({"tokenized", saved});
            all.push_back(f);
        }
        return all;
    }();
    return forms;
}

// The result of a command together with the content of the file it was told to write.
struct command_run {
    command_result result;
    std::string output;
};

// Runs one command on program in a directory of its own, so no OUT.BAS of an earlier run can be
// taken for this one's. Working inside that directory lets the command be given the bare name
// P.BAS, the name its messages are matched against.
command_run run_command(const std::string& program, const std::vector<std::string>& command) {
    temp_dir dir;
    write_file(dir.file("P.BAS"), program);
    working_directory cwd(dir.path);
    std::vector<std::string> args = command;
    args.insert(args.end(), {"-o", "OUT.BAS", "P.BAS"});
    command_run run{run_in_process(args), ""};
    // Read before the return, since the directory object ends with this function.
    run.output = read_file(dir.file("OUT.BAS"));
    return run;
}

// The commands that write a report and no program. Their text is not compared here, only status
// and standard error, and there is nothing of theirs to run in the interpreter. The argument list
// must not be empty.
bool is_report(const std::vector<std::string>& args) {
    return args[0] == "lines" || args[0] == "names" || args[0] == "words";
}

TEST(InterpreterCases, EveryCommandOnBothForms) {
    // This comes before any use of forms_of_cases, which needs the interpreter for its saves.
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    for (size_t i = 0; i < std::size(CASES); ++i)
        for (const interpreter_case& c = CASES[i]; const auto& [form, program] : forms_of_cases()[i])
            for (const auto& e : c.commands) {
                // Names the case, the form and the command in every failure of this round of the
                // loop.
                SCOPED_TRACE(std::string(c.what) + ", " + form + ", " + e.args[0]);
                command_run run = run_command(program, e.args);
                EXPECT_EQ(run.result.status, e.status) << run.result.err;
                // An empty pattern would be found in any text, so it is replaced by one that only
                // empty output matches.
                EXPECT_TRUE(std::regex_search(run.result.err, std::regex(e.err.empty() ? "^$" : e.err)))
                    << run.result.err;
                if (e.status == 0 && !is_report(e.args)) {
                    EXPECT_EQ(run.output, e.output);
                }
            }
}

// Turns the options of renumber into the arguments of RENUM, which takes the new number, the old
// one to start from and the step. No options give 10,,10 and --start 100 gives 100,,10; the empty
// middle means the whole program. Options are read as pairs of name and value after the command.
std::string renum_arguments(const std::vector<std::string>& args) {
    std::string start = "10", step = "10", from = "";
    for (size_t i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--start") start = args[i + 1];
        if (args[i] == "--step") step = args[i + 1];
        if (args[i] == "--from") from = args[i + 1];
    }
    return start + "," + from + "," + step;
}

// A save's tokens: the Ctrl-Z bytes behind them depend on how the program
// came into memory.
std::string tokens_of(std::string save) {
    while (!save.empty() && save.back() == '\x1a') save.pop_back();
    return save;
}

// The interpreter's output of one session, cut at the lines the session's
// PRINT "@@..." wrote: what followed each marker up to the next one.
std::map<std::string, std::string> sections_of(const std::string& out) {
    // The carriage return is optional because getline removes only the line feed. The whole line
    // must match, so an echoed PRINT command is not taken for a marker.
    static const std::regex marker("^@@([0-9A-Z]+)\r?$");
    std::map<std::string, std::string> sections;
    std::istringstream lines(out);
    std::string line, current;
    std::smatch m;
    while (std::getline(lines, line)) {
        if (std::regex_match(line, m, marker)) {
            // Lines before the first marker, such as the interpreter's greeting, belong to no
            // section and are dropped.
            current = m[1];
        } else if (!current.empty() && line.find("PRINT \"@@") == std::string::npos) {
            // The test above keeps out the echo of the PRINT that writes the next marker, which
            // would otherwise end this section.
            sections[current] += line + "\n";
        }
    }
    // A marker with nothing after it gets no entry; the callers look sections up with [], which
    // then gives an empty text.
    return sections;
}

// The typed line that writes a marker: 3R gives an output line @@3R. Names may hold only digits
// and capital letters, or sections_of will not see them.
std::string marker(const std::string& name) { return "PRINT \"@@" + name + "\"\r\n"; }

// Rewrites renumber's warnings as RENUM words them, one to a line and in the order found, so that
// the two can be compared as plain text.
std::string warnings_in_interpreter_words(const std::string& err) {
    // A text program's warning names the line of the file, then the line number.
    static const std::regex warning("P\\.BAS:([0-9]+): (line ([0-9]+): )?undefined line ([0-9]+)");
    std::string found;
    for (std::sregex_iterator i(err.begin(), err.end(), warning), end; i != end; ++i)
        found += "Undefined line " + (*i)[4].str() + " in " + ((*i)[3].matched ? (*i)[3] : (*i)[1]).str() + "\n";
    return found;
}

// Works in three steps: gather each successful output that is a program, let the interpreter
// handle them all in one session per machine, then compare. Batching saves starting the
// interpreter for each check.
TEST(InterpreterCases, OutputsRunAsTheOriginalAndRenumberIsRenum) {
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    // One output to be checked and what the sessions found. printed holds what the original
    // printed, then what the command's output printed; renum is filled instead when the command is
    // renumber.
    struct check {
        std::string what, original, output;
        std::vector<std::string> args;
        std::string machine;
        std::string printed[2];
        struct {
            std::string wanted, got, warnings;  // the tokens of RENUM's and of ours
        } renum;
    };
    std::vector<check> checks;
    for (size_t i = 0; i < std::size(CASES); ++i)
        for (const interpreter_case& c = CASES[i]; const auto& [form, program] : forms_of_cases()[i])
            for (const auto& e : c.commands)
                if (e.status == 0 && !is_report(e.args))
                    checks.push_back({std::string(c.what) + ", " + form + ", " + e.args[0], program,
                                      e.output, e.args, c.machine, {}, {}});
    // One session for each machine: every renumbering, and every program run.
    std::set<std::string> machines;
    // The set leaves each machine once. The empty name is one of them and stands for the
    // interpreter's default.
    for (const auto& k : checks) machines.insert(k.machine);
    for (const std::string& machine : machines) {
        temp_dir dir;
        std::string keys;
        for (size_t i = 0; i < checks.size(); ++i) {
            const check& k = checks[i];
            if (k.machine != machine) continue;
            // The index in checks, not a count within the session, names files and markers, so the
            // loop that reads the results finds them by the same number.
            std::string n = std::to_string(i);
            write_file(dir.file("P" + n + ".BAS"), k.original);
            write_file(dir.file("M" + n + ".BAS"), k.output);
            // P is the original and M the output of the command. For a renumbering, W is saved
            // after RENUM on P, and G is M loaded and saved again. Both are thus tokenized by the
            // same interpreter, and a text output can be compared with RENUM's result.
            if (k.args[0] == "renumber")
                keys += marker(n + "R") + "LOAD \"P" + n + ".BAS\"\r\nRENUM " + renum_arguments(k.args) +
                        "\r\nSAVE \"W" + n + ".BAS\"\r\nLOAD \"M" + n + ".BAS\"\r\nSAVE \"G" + n + ".BAS\"\r\n";
            else
                keys += marker(n + "P") + "RUN \"P" + n + ".BAS\"\r\n" + marker(n + "M") + "RUN \"M" + n + ".BAS\"\r\n";
        }
        std::vector<std::string> args = {"--interface=none"};
        if (!machine.empty()) args.push_back("--syntax=" + machine);
        // The END marker closes the last program's section, so that nothing printed on leaving is
        // counted as that program's output.
        run_result r = run_program(pcbasic_program(), args, keys + marker("END") + "SYSTEM\r\n", dir.path, 300);
        ASSERT_FALSE(r.timed_out);
        std::map<std::string, std::string> sections = sections_of(r.out);
        // The echoed RUN commands differ in the file name, P or M, and would make equal outputs
        // unequal; they are removed before the comparison.
        static const std::regex run_echo("RUN \"[PM][0-9]+\\.BAS\"\r?\n"), undefined("Undefined line [0-9]+ in [0-9]+");
        for (size_t i = 0; i < checks.size(); ++i) {
            check& k = checks[i];
            if (k.machine != machine) continue;
            std::string n = std::to_string(i);
            if (k.args[0] == "renumber") {
                k.renum = {tokens_of(read_file(dir.file("W" + n + ".BAS"))), tokens_of(read_file(dir.file("G" + n + ".BAS"))), ""};
                const std::string& said = sections[n + "R"];
                // RENUM's warnings are picked out of everything else the session said in this
                // section, each with a line feed, the shape warnings_in_interpreter_words gives.
                for (std::sregex_iterator w(said.begin(), said.end(), undefined), end; w != end; ++w)
                    k.renum.warnings += w->str() + "\n";
            } else {
                k.printed[0] = std::regex_replace(sections[n + "P"], run_echo, "");
                k.printed[1] = std::regex_replace(sections[n + "M"], run_echo, "");
            }
        }
    }
    for (const auto& k : checks) {
        SCOPED_TRACE(k.what);
        if (k.args[0] == "renumber") {
            // Two empty saves would compare as equal, so RENUM's must hold something for the next
            // comparison to mean anything.
            EXPECT_FALSE(k.renum.wanted.empty());
            EXPECT_EQ(k.renum.got, k.renum.wanted);
            // The command is run once more on the original for its standard error, since a check
            // keeps only the expected output.
            EXPECT_EQ(warnings_in_interpreter_words(run_command(k.original, k.args).result.err), k.renum.warnings);
        } else {
            // The original's output is the measure: expanding or compressing may change the lines
            // but not what the program prints.
            EXPECT_EQ(k.printed[1], k.printed[0]);
        }
    }
}

}  // namespace
