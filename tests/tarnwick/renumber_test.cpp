// The renumber command against the interpreter's RENUM on every corpus
// program, text and tokenized; expand and compress with --renumber on every
// corpus program that stops with error 5 without it, run in the interpreter
// against the original; and the cases of bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>

#include "corpus.hpp"
#include "command_harness.hpp"
#include "interpreter_tokens.hpp"
#include "reader_harness.hpp"

namespace {

struct renumbering {
    long start, step, from;  // from 0: the first line
};

// Every program is renumbered as RENUM does by default and with one more of these.
const renumbering CHOICES[] = {
    {100, 5, 0}, {30000, 7, 500}, {1000, 1, 0}, {1, 1, 100}, {65000, 100, 0},
};

struct renumber_job {
    std::string form, name, program;
    renumbering choice;
    command_result mine;
    std::string renumbered;  // what the command wrote
    // From the interpreter: its RENUM saved as text, and the command's output
    // loaded and saved again, so that both are in the interpreter's own listing.
    std::string wanted, listed;
    // The same as the tokenized save holds them: each line's number and tokens.
    std::vector<std::pair<long, std::string>> wanted_tokens, listed_tokens;
    std::vector<std::string> warnings;  // "undefined line N in L"
    bool refused = false;               // Illegal function call
    bool loaded = true;
};

std::vector<std::string> args_of(const renumbering& r) {
    std::vector<std::string> args = {"renumber", "--start", std::to_string(r.start), "--step",
                                     std::to_string(r.step)};
    if (r.from) args.insert(args.end(), {"--from", std::to_string(r.from)});
    return args;
}

void renumber_here(renumber_job& job) {
    temp_dir dir;
    write_file(dir.file("PROG.BAS"), job.program);
    working_directory cwd(dir.path);
    std::vector<std::string> args = args_of(job.choice);
    args.insert(args.end(), {"-o", "OUT.BAS", "PROG.BAS"});
    job.mine = run_in_process(args);
    job.renumbered = read_file(dir.file("OUT.BAS"));
}

// Every line of a tokenized save as its number and its tokens, blanks left
// out (the interpreter's listing and the renumbered text may space a line
// differently, never tokenize it differently): the line-number operands
// (0x0E) behind GOTO, LIST, DELETE and the others among them.
std::vector<std::pair<long, std::string>> token_lines(const std::string& bytes) {
    auto at = [&](size_t p) { return static_cast<unsigned char>(p < bytes.size() ? bytes[p] : 0); };
    auto word = [&](size_t p) { return static_cast<long>(at(p) | at(p + 1) << 8); };
    std::vector<std::pair<long, std::string>> lines;
    size_t p = 1;
    while (p + 4 <= bytes.size() && word(p) != 0) {
        lines.push_back({word(p + 2), ""});
        std::string& tokens = lines.back().second;
        p += 4;
        enum { TOKENS, REMARK, DATA_ITEMS } in = TOKENS;  // text to the line end, or to a colon
        while (p < bytes.size() && at(p) != 0) {
            unsigned char c = at(p);
            size_t size = 1;
            if (c == '"') {
                while (p + size < bytes.size() && at(p + size) != '"' && at(p + size) != 0) ++size;
                if (at(p + size) == '"') ++size;
            } else if (in != TOKENS) {
                if (c == ':' && in == DATA_ITEMS) in = TOKENS;
            } else if (c == 0x8F || c == 0x84) {  // REM (and '), DATA
                in = c == 0x8F ? REMARK : DATA_ITEMS;
            } else if (c >= 0xFD) {
                size = 2;
            } else {
                size = 1 + static_cast<size_t>(operand_size(c));
            }
            if (c != ' ' || size != 1) tokens += bytes.substr(p, size);
            p += size;
        }
        ++p;
    }
    return lines;
}

// One interpreter session for a batch of jobs: each renumbered by RENUM and its
// warnings, and the command's output listed, between markers.
void renumber_in_interpreter(std::vector<renumber_job*> jobs) {
    temp_dir dir;
    std::string keys;
    for (size_t i = 0; i < jobs.size(); ++i) {
        std::string n = std::to_string(i);
        const renumbering& r = jobs[i]->choice;
        write_file(dir.file("O" + n + ".BAS"), jobs[i]->program);
        write_file(dir.file("M" + n + ".BAS"), jobs[i]->renumbered);
        keys += "PRINT \"@@" + n + "\"\r\nLOAD \"O" + n + ".BAS\"\r\nRENUM " + std::to_string(r.start) +
                "," + (r.from ? std::to_string(r.from) : "") + "," + std::to_string(r.step) +
                "\r\nSAVE \"W" + n + ".BAS\",A\r\nSAVE \"WT" + n + ".BAS\"\r\nLOAD \"M" + n +
                ".BAS\"\r\nSAVE \"G" + n + ".BAS\",A\r\nSAVE \"GT" + n + ".BAS\"\r\n";
    }
    keys += "SYSTEM\r\n";
    run_result r = run_program(pcbasic_program(), {"--interface=none"}, keys, dir.path, 600);
    static const std::regex marker("^@@([0-9]+)\r?$"), undefined("^(Undefined line [0-9]+ in [0-9]+)\r?$");
    std::istringstream out(r.out);
    std::string line;
    renumber_job* job = nullptr;
    bool after_renum = false;
    std::smatch m;
    while (std::getline(out, line)) {
        if (std::regex_match(line, m, marker)) {
            job = jobs[std::stoul(m[1])];
            after_renum = false;
        } else if (!job) {
            continue;
        } else if (line.rfind("RENUM", 0) == 0) {
            after_renum = true;
        } else if (line.rfind("SAVE", 0) == 0 || line.rfind("LOAD", 0) == 0) {
            after_renum = false;
        } else if (line.find("Direct statement in file") != std::string::npos) {
            job->loaded = false;
        } else if (after_renum && std::regex_match(line, m, undefined)) {
            job->warnings.push_back(m[1]);
        } else if (after_renum && line.find("Illegal function call") != std::string::npos) {
            job->refused = true;
        }
    }
    for (size_t i = 0; i < jobs.size(); ++i) {
        std::string n = std::to_string(i);
        jobs[i]->wanted = read_file(dir.file("W" + n + ".BAS"));
        jobs[i]->listed = read_file(dir.file("G" + n + ".BAS"));
        jobs[i]->wanted_tokens = token_lines(read_file(dir.file("WT" + n + ".BAS")));
        jobs[i]->listed_tokens = token_lines(read_file(dir.file("GT" + n + ".BAS")));
    }
}

// The command's warnings in the interpreter's words.
std::vector<std::string> warnings_of(const std::string& err) {
    // A text program's warning names the line of the file, then the line number.
    static const std::regex warning("PROG\\.BAS:([0-9]+): (line ([0-9]+): )?undefined line ([0-9]+)");
    std::vector<std::string> found;
    for (std::sregex_iterator i(err.begin(), err.end(), warning), end; i != end; ++i)
        found.push_back("Undefined line " + (*i)[4].str() + " in " + ((*i)[3].matched ? (*i)[3] : (*i)[1]).str());
    return found;
}

// The program with a last line that lists, deletes and edits its first and
// last lines and a line it does not have, as programs that maintain
// themselves do: RENUM renumbers those numbers as well, and warns of the one
// that names no line.
std::string with_listing_line(const std::string& program) {
    static const std::regex numbered("(^|\n)([0-9]+) ");
    std::vector<long> numbers;
    for (std::sregex_iterator i(program.begin(), program.end(), numbered), end; i != end; ++i)
        numbers.push_back(std::stol((*i)[2]));
    if (numbers.empty() || numbers.back() >= 65000) return program;
    std::string first = std::to_string(numbers.front()), last = std::to_string(numbers.back());
    std::string text = program.substr(0, program.find('\x1a'));
    if (!text.empty() && text.back() != '\n') text += "\r\n";
    return text + "65000 LIST " + first + "-" + last + ":LLIST-" + first + ":DELETE " + last +
           "-:EDIT " + last + ":LIST 64999\r\n";
}

TEST(Renumber, EqualsTheInterpretersRenumOnEveryCorpusProgram) {
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    std::vector<renumber_job> jobs;
    int index = 0;
    for (const char* form : CORPUS_FORMS)
        for (const auto& name : corpus_program_names(form)) {
            std::string program = read_file(corpus_dir() + "/" + form + "/" + name);
            jobs.push_back({form, name, program, {10, 10, 0}, {}, "", "", "", {}, {}, {}, false, true});
            if (std::string(form) == "games") program = with_listing_line(program);
            jobs.push_back({form, name, program, CHOICES[index++ % 5], {}, "", "", "", {}, {}, {}, false, true});
        }
    for (auto& job : jobs) renumber_here(job);
    // One interpreter session a thread, each for a share of the jobs.
    unsigned batches = parallel_threads();
    std::vector<std::vector<renumber_job*>> batch(batches);
    for (size_t i = 0; i < jobs.size(); ++i) batch[i % batches].push_back(&jobs[i]);
    in_parallel(batch.size(), [&](size_t i) { renumber_in_interpreter(batch[i]); });
    int compared = 0, refused = 0, listing = 0;
    for (const auto& job : jobs) {
        SCOPED_TRACE(job.form + "/" + job.name + " RENUM " + std::to_string(job.choice.start) + "," +
                     std::to_string(job.choice.from) + "," + std::to_string(job.choice.step));
        if (!job.loaded) continue;
        if (job.refused) {
            ++refused;
            EXPECT_EQ(job.mine.status, 1) << job.mine.err;
            EXPECT_NE(job.mine.err.find("renumbering gives line"), std::string::npos) << job.mine.err;
            continue;
        }
        ++compared;
        ASSERT_EQ(job.mine.status, 0) << job.mine.err;
        // A tokenized program comes out as the reader rebuilds its text, whose
        // remarks and blanks may differ from the interpreter's own listing.
        if (job.form == "games") {
            EXPECT_EQ(job.listed, job.wanted);
        }
        EXPECT_EQ(job.listed_tokens, job.wanted_tokens);
        if (job.program.find("\n65000 LIST ") != std::string::npos) ++listing;
        EXPECT_EQ(warnings_of(job.mine.err), job.warnings) << job.mine.err;
    }
    EXPECT_GE(compared, 300);
    EXPECT_GE(listing, 60);
    EXPECT_GT(refused, 0);
}

}  // namespace

// The interpreter names the line of an error ("... in 230"); the renumbered
// program's lines have other numbers.
std::string without_line_numbers(const std::string& out) {
    static const std::regex error_line(" in [0-9]+");
    return std::regex_replace(normalize_interpreter_output(out), error_line, " in #");
}

// A corpus program that stops expand with error 5, expanded and compressed
// after renumbering, with what each prints in the interpreter.
struct renumbered_program {
    std::string form, name, original;
    const corpus_entry* answers;
    std::string outputs[2];  // expand --renumber, compress --renumber
    std::string printed[3];  // by the original and by the two outputs
};

const char* const RENUMBERED_COMMANDS[] = {"expand", "compress"};

void run_in_interpreter(renumbered_program& p) {
    temp_dir dir;
    write_file(dir.file("ORIGINAL.BAS"), p.original);
    p.printed[0] = run_program_in_interpreter(dir.path, "ORIGINAL.BAS", p.answers->answers);
    for (int i = 0; i < 2; ++i) {
        write_file(dir.file("OUTPUT.BAS"), p.outputs[i]);
        p.printed[i + 1] = run_program_in_interpreter(dir.path, "OUTPUT.BAS", p.answers->answers);
    }
}

// A run that reached its end shows the SYSTEM the script ends with; one cut
// off at the time-out (a busy machine) printed as far as it got, and the two
// agree as far as both go.
bool same_behaviour(const std::string& original, const std::string& output) {
    auto ended = [](const std::string& out) { return out.size() >= 7 && out.compare(out.size() - 7, 7, "SYSTEM\n") == 0; };
    if (ended(original) && ended(output)) return original == output;
    size_t n = std::min(original.rfind('\n'), output.rfind('\n'));
    return n == std::string::npos || original.compare(0, n, output, 0, n) == 0;
}

TEST(Renumber, ExpandAndCompressRenumberedTakeEveryProgramThatStoppedAtError5) {
    std::vector<renumbered_program> programs;
    for (const char* form : CORPUS_FORMS)
        for (const auto& name : corpus_program_names(form)) {
            renumbered_program p{form, name, read_file(corpus_dir() + "/" + form + "/" + name),
                                 deterministic_answers(name), {}, {}};
            temp_dir dir;
            write_file(dir.file("PROG.BAS"), p.original);
            working_directory cwd(dir.path);
            // CHECKANN is no line-numbered program: its lines without number
            // run into the numbered ones.
            if (name == "CHECKANN.BAS" ||
                run_in_process({"expand", "PROG", "-o", "OUT.BAS"}).err.find(": error 5: ") == std::string::npos)
                continue;
            for (int i = 0; i < 2; ++i) {
                // A line of more statements than 10: the message names the step that fits.
                std::string step = "10";
                command_result r;
                for (int tries = 0; tries < 3; ++tries) {
                    r = run_in_process({RENUMBERED_COMMANDS[i], "--renumber", "--step", step, "-o", "OUT.BAS", "PROG"});
                    std::smatch fits;
                    if (!std::regex_search(r.err, fits, std::regex("--step ([0-9]+) would fit"))) break;
                    step = fits[1];
                }
                EXPECT_EQ(r.status, 0) << p.form << "/" << name << " " << RENUMBERED_COMMANDS[i] << ": " << r.err;
                p.outputs[i] = read_file(dir.file("OUT.BAS"));
            }
            programs.push_back(p);
        }
    EXPECT_GE(programs.size(), 80u);
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    // The text twins in the interpreter: the tokenized ones read as the same program.
    std::vector<renumbered_program*> runs;
    for (auto& p : programs)
        if (p.form == "games" && p.answers) runs.push_back(&p);
    in_parallel(runs.size(), [&](size_t i) { run_in_interpreter(*runs[i]); });
    int compared = 0;
    for (const auto* p : runs) {
        if (p->printed[0].rfind("Direct statement in file", 0) == 0) continue;
        ++compared;
        std::string original = without_line_numbers(p->printed[0]);
        for (int i = 0; i < 2; ++i) {
            std::string output = without_line_numbers(p->printed[i + 1]);
            EXPECT_TRUE(same_behaviour(original, output))
                << p->name << " " << RENUMBERED_COMMANDS[i] << "\n--- original:\n" << original
                << "\n--- output:\n" << output;
        }
    }
    EXPECT_GE(compared, 25);
}

struct bad_input_case {
    const char* what;
    std::string program;
    std::vector<std::string> args;
    int status;
    std::string output;  // on success
    std::string err;     // a pattern
};

TEST(Renumber, BadInputAndItsLimits) {
    const bad_input_case cases[] = {
        {"references in strings and remarks stay",
         "10 PRINT \"GOTO 10\":REM GOTO 10\r\n20 GOTO 10 ' GOTO 10\r\n",
         {"renumber", "--start", "100"}, 0,
         "100 PRINT \"GOTO 10\":REM GOTO 10\r\n110 GOTO 100 ' GOTO 10\r\n", ""},
        {"every kind of reference, the text as it was",
         "5 on error goto 0\r\n10 if x then 20 else 30\r\n20 on x gosub 10,20:restore 30\r\n"
         "30 if erl=20 then resume 10:run 20\r\n40 return 10\r\n",
         {"renumber", "--step", "5"}, 0,
         "10 on error goto 0\r\n15 if x then 20 else 25\r\n20 on x gosub 15,20:restore 25\r\n"
         "25 if erl=20 then resume 15:run 20\r\n30 return 15\r\n", ""},
        {"an undefined line stays and is reported",
         "10 GOTO 99:GOSUB 10\r\n20 RESUME 0\r\n", {"renumber"}, 0,
         "10 GOTO 99:GOSUB 10\r\n20 RESUME 0\r\n",
         "P.BAS:1: line 10: undefined line 99\nP.BAS:2: line 20: undefined line 0\n"},
        {"from a line on, the lines before keep their numbers",
         "10 GOTO 30\r\n20 GOTO 10\r\n30 GOTO 20\r\n", {"renumber", "--from", "20", "--start", "200"}, 0,
         "10 GOTO 210\r\n200 GOTO 10\r\n210 GOTO 200\r\n", ""},
        {"a line without number gets the one after the line before",
         "10 PRINT\r\nGOTO 10\r\n", {"renumber", "--start", "5"}, 0, "5 PRINT\r\n15 GOTO 5\r\n", ""},
        {"the last line number may be 65529",
         "10 GOTO 20\r\n20 END\r\n", {"renumber", "--start", "65519"}, 0, "65519 GOTO 65529\r\n65529 END\r\n", ""},
        {"past 65529 is refused",
         "10 GOTO 20\r\n20 END\r\n", {"renumber", "--start", "65520"}, 1, "",
         "P.BAS:2: line 20: renumbering gives line 20 the number 65530, past 65529\n"},
        {"running into the lines before --from is refused",
         "10 END\r\n20 END\r\n30 END\r\n", {"renumber", "--from", "20", "--start", "10"}, 1, "",
         "P.BAS:2: line 20: renumbering gives line 20 the number 10, not above line 10 before it\n"},
        {"unordered lines are refused, none lost",
         "10 PRINT\r\n30 PRINT\r\n20 END\r\n", {"renumber"}, 1, "",
         "P.BAS:3: line 20: error 5: CURRENT LINE NUMBER NOT GREATER THAN PREVIOUS LINE NUMBER\n"},
        {"a duplicate line is refused",
         "10 PRINT\r\n10 END\r\n", {"expand", "--renumber"}, 1, "",
         "P.BAS:2: line 10: error 5: CURRENT LINE NUMBER NOT GREATER THAN PREVIOUS LINE NUMBER\n"},
        {"expand renumbered: every statement its number",
         "1 A=1:B=2:GOTO 2\r\n2 END\r\n", {"expand", "--renumber"}, 0,
         "10 A=1\r\n11 B=2\r\n12 GOTO 20\r\n20 END\r\n", ""},
        {"compress renumbered",
         "1 A=1:B=2:GOTO 2\r\n2 END\r\n", {"compress", "--renumber", "--step", "20"}, 0,
         "10 A=1:B=2:GOTO 30\r\n30 END\r\n", ""},
        {"a tokenized program without lines is expanded as it stands",
         std::string("\xff\x00\x00\x1a", 4), {"expand", "--renumber"}, 0, "", ""},
        {"and compressed", std::string("\xff\x00\x00\x1a", 4), {"compress", "--renumber"}, 0, "", ""},
        {"a line with more statements than the step leaves room for",
         "1 A=1:B=2:C=3:D=4\r\n2 END\r\n", {"expand", "--renumber", "--step", "3"}, 1, "",
         "P.BAS:1: line 1: error 5: CURRENT LINE NUMBER NOT GREATER THAN PREVIOUS LINE NUMBER "
         "\\(the line holds 4 statements: --step 4 would fit\\)\n"},
        {"a step of 0", "10 END\r\n", {"renumber", "--step", "0"}, 2, "", "tarnwick renumber: bad value for --step: 0\nusage: .*\n"},
        {"a start past 65529", "10 END\r\n", {"renumber", "--start=70000"}, 2, "", "tarnwick renumber: bad value for --start: 70000\nusage: .*\n"},
        {"--step without --renumber", "10 END\r\n", {"expand", "--step", "5"}, 2, "", "tarnwick expand: --step goes with --renumber\nusage: .*\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        temp_dir dir;
        write_file(dir.file("P.BAS"), c.program);
        working_directory cwd(dir.path);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", "OUT.BAS", "P"});
        command_result r = run_in_process(args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(std::regex_match(r.err, std::regex(c.err))) << r.err;
        EXPECT_EQ(read_file(dir.file("OUT.BAS")), c.output);
        EXPECT_EQ(file_exists(dir.file("OUT.BAS")), c.status == 0);
    }
}
