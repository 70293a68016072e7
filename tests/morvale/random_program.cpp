/*
 * Builds random structured programs from a seed, together with the output each one must print. For
 * each attempt the generator fills a tree of statements, the writer turns that tree into source
 * files, and the machine walks the same tree to collect the expected output. Writer and machine
 * must agree on what each statement means, above all on the form numbers of calls, or the expected
 * output is wrong. Data and flags are drawn first, then procedures, then parts and main code,
 * because later steps look at the earlier ones. An attempt that passes one of the limits is
 * dropped and the next one is tried.
 */
#include "random_program.hpp"

#include <cctype>
#include <cstdlib>

namespace random_program {

namespace {

// Limits that keep a program quick in the interpreter and far below its memory.
constexpr long STEP_LIMIT = 1200;
// Nested calls past this reject the program. It matters for recursion: the body may assign its own
// depth parameter a large value, and the calls would then go far deeper than the 0 to 3 first
// passed.
constexpr int CALL_DEPTH_LIMIT = 12;
// Tested in print_number after the text is appended. Tags printed by call_statement are counted at
// the next number, and the prints of the globals that end the main code make sure there is one.
constexpr size_t PRINTED_LIMIT = 6000;
// Applies to both signs and stays below 32767, the largest 16-bit BASIC integer.
constexpr long VALUE_LIMIT = 30000;
// Counts the bytes of PROG.SBL and all include files together.
constexpr size_t SOURCE_LIMIT = 20000;

// Thrown by the machine when a limit is passed and caught in try_generate, which turns it into a
// failed attempt.
struct rejected {};

const std::vector<std::string> GLOBALS = {"KA", "KB", "KC", "LA", "LB"};
const std::vector<std::string> RELATIONS = {"<", ">", "=", "<>", "<=", ">="};

// Leaves op at its default, which has to be 'c' for text_of and eval to take the value.
expression_ptr constant(long value) {
    auto e = std::make_shared<expression>();
    e->value = value;
    return e;
}

expression_ptr variable(const std::string& name) {
    auto e = std::make_shared<expression>();
    e->op = 'v';
    e->name = name;
    return e;
}

// The op is '+', '-' or '*'. The writer puts the character into the text as it is, and eval
// multiplies for whatever is neither '+' nor '-'.
expression_ptr binary(char op, expression_ptr left, expression_ptr right) {
    auto e = std::make_shared<expression>();
    e->op = op;
    e->left = std::move(left);
    e->right = std::move(right);
    return e;
}

// ---------------------------------------------------------------- generating

// What the code being generated may read and write, and what it may contain.
struct scope {
    int procedure = -1;      // -1: the main program or the code before it
    bool outside = false;    // code before the program: no errors, calls of few
    bool recursive = false;  // a recursive procedure's body: no loops
    int declared = 0;        // code before the program: the procedures declared above it
    std::vector<std::string> readable;
    // Targets of assignments and READ, and arguments for V parameters. Loop counters are added to
    // readable but not here, so a loop body cannot change how many passes are made.
    std::vector<std::string> writable;
    int loops = 0;  // loops open around the code
    // one_statement opens no new block once this reaches 3.
    int depth = 0;  // blocks open around the code
};

// All choices come from the single stream r, so one more draw anywhere changes everything
// generated after it for the same seed.
struct generator {
    rng r;
    program& p;
    // Numbering the tags T1, T2 and so on makes a statement that runs wrongly, or not at all, show
    // in the output.
    int tags = 0;
    // Counts through the whole program, procedures included, so no two labels share a name and a
    // jump has one possible target.
    int labels = 0;

    std::string next_tag() { return "T" + std::to_string(++tags); }

    expression_ptr operand(const scope& s) {
        return r.chance(30) ? constant(r.below(10)) : variable(r.pick(s.readable));
    }

    // Multiplies by 2 or 3 at most. Assigned values lie in 0 to 99, so a single expression stays
    // far from VALUE_LIMIT; growth comes from parameters passed on from call to call.
    expression_ptr small_expression(const scope& s) {
        switch (r.below(4)) {
            case 0:
                return operand(s);
            case 1:
                return binary(r.chance(50) ? '+' : '-', variable(r.pick(s.readable)),
                              constant(1 + r.below(9)));
            case 2:
                return binary(r.chance(50) ? '+' : '-', operand(s), operand(s));
            default:
                return binary('*', variable(r.pick(s.readable)), constant(2 + r.below(2)));
        }
    }

    condition_ptr comparison(const scope& s) {
        auto c = std::make_shared<condition>();
        c->left = variable(r.pick(s.readable));
        c->right = r.chance(60) ? constant(r.below(8)) : variable(r.pick(s.readable));
        c->rel = r.pick(RELATIONS);
        if (r.chance(20)) {
            c->logic = r.chance(50) ? "AND" : "OR";
            c->other = comparison(s);
            // Drops a third comparison that the recursive call may have drawn. text_of writes no
            // brackets and test groups from the right, so A AND B OR C would mean (A AND B) OR C
            // in BASIC but A AND (B OR C) in the model.
            c->other->other = nullptr;
            c->other->logic.clear();
        }
        return c;
    }

    statement simple(const scope& s) {
        statement st;
        if (r.chance(45)) {
            st.type = PRINT;
            st.tag = next_tag();
            st.name = r.pick(s.readable);
        } else {
            st.type = ASSIGN;
            st.name = r.pick(s.writable);
            st.value = binary('+', small_expression(s), small_expression(s));
        }
        return st;
    }

    // The procedures code in scope s may call: those declared above, and a
    // recursive procedure itself.
    // Code before the program may call those declared above it that raise
    // no error: the error procedure's trap is set by the program's first line.
    std::vector<int> callable(const scope& s) {
        std::vector<int> found;
        // The limit is exclusive: the code of procedure 2 finds 0 and 1. Procedures therefore
        // cannot call each other in a circle, and a procedure's call of itself comes from
        // recursion alone. The main program finds them all.
        int limit = s.outside         ? s.declared
                    : s.procedure < 0 ? static_cast<int>(p.procedures.size())
                                      : s.procedure;
        for (int i = 0; i < limit; ++i)
            if (!s.outside || !may_raise(p.procedures[static_cast<size_t>(i)],
                                         p.procedures[static_cast<size_t>(i)].body))
                found.push_back(i);
        return found;
    }

    // Follows calls and nested blocks to see whether running b can reach a RAISE. Skipping calls
    // of the owner itself is what ends the search in a recursive procedure; other calls lead to
    // lower-numbered procedures and so run out.
    bool may_raise(const procedure& owner, const block& b) {
        for (const statement& st : b) {
            if (st.type == RAISE) return true;
            if (st.type == CALL && st.name != owner.name)
                for (const procedure& pr : p.procedures)
                    if (pr.name == st.name && may_raise(pr, pr.body)) return true;
            for (const block& inner : st.blocks)
                if (may_raise(owner, inner)) return true;
        }
        return false;
    }

    std::vector<expression_ptr> arguments_for(const procedure& callee, const scope& s) {
        std::vector<expression_ptr> arguments;
        for (size_t i = 0; i < callee.parameters.size(); ++i) {
            // A V parameter hands its final value back, so its argument must be a plain variable,
            // and a writable one, or the call could overwrite a loop counter.
            if (callee.parameters[i].is_v)
                arguments.push_back(variable(r.pick(s.writable)));
            else if (i == 0 && callee.recursive)
                arguments.push_back(constant(r.below(4)));
            else
                arguments.push_back(small_expression(s));
        }
        return arguments;
    }

    statement call_of(int index, const scope& s) {
        statement st;
        st.type = CALL;
        const procedure& callee = p.procedures[static_cast<size_t>(index)];
        st.name = callee.name;
        st.arguments = arguments_for(callee, s);
        // The form decides both the spelling in write_call and the effect in call_statement; a new
        // form must be added to both.
        st.form = r.below(7);
        // Made for every form, even those that do not use it, because write_call turns the test
        // into text before it looks at the form.
        st.test = comparison(s);
        // Forms 2 and 4 assign count to a variable, so there tag holds a variable name; otherwise
        // it is the text to print.
        st.tag = st.form == 2 || st.form == 4 ? r.pick(s.writable) : next_tag();
        st.count = r.below(10);
        return st;
    }

    // The recursive call of a recursive procedure: one level less deep.
    statement recursion(int index, const scope& s) {
        statement st = call_of(index, s);
        const procedure& self = p.procedures[static_cast<size_t>(index)];
        // Overrides what call_of drew: the call is made if the depth parameter is above 0.
        st.form = 1;
        st.test = std::make_shared<condition>();
        st.test->left = variable(self.parameters[0].name);
        st.test->rel = ">";
        st.test->right = constant(0);
        // Passing one less ends the recursion: a call with 2 runs the body with 2, 1 and 0, and at
        // 0 the test fails.
        st.arguments[0] = binary('-', variable(self.parameters[0].name), constant(1));
        return st;
    }

    block code(scope s, int length) {
        block b;
        for (int i = 0; i < length; ++i) b.push_back(one_statement(s));
        // add_jump needs two statements, since it draws the jump's place from size - 1 of them. It
        // comes last because it needs the finished list.
        if (b.size() >= 2 && r.chance(30)) add_jump(b, s);
        return b;
    }

    statement one_statement(const scope& s) {
        // One roll runs through rising thresholds, and a kind that is not allowed leaves its share
        // to the tests below it. A roll of 20 gives a loop, but in a recursive procedure it gives
        // a CASE block, and at depth 3 inside a loop an exit.
        int roll = r.below(100);
        bool can_nest = s.depth < 3;
        if (can_nest && roll < 16) return if_block(s);
        if (can_nest && !s.recursive && roll < 26) return loop(s);
        if (can_nest && roll < 33) return case_block(s);
        // Procedure scopes start with no open loops, so a BREAK or CONTINUE cannot reach out to a
        // loop around the call.
        if (s.loops > 0 && roll < 41) return exit_statement(s);
        if (roll < 55) {
            std::vector<int> targets = callable(s);
            if (!targets.empty()) return call_of(r.pick(targets), s);
        }
        if (!s.outside && p.has_error_procedure && roll < 60) {
            statement st;
            st.type = RAISE;
            st.count = 200 + r.below(50);
            return st;
        }
        // Without data there is nothing to read, and the machine indexes p.data without a check.
        if (!p.data.empty() && roll < 66) {
            statement st;
            st.type = READ;
            st.name = r.pick(s.writable);
            return st;
        }
        return simple(s);
    }

    statement if_block(const scope& s) {
        statement st;
        st.type = IF_BLOCK;
        st.test = comparison(s);
        scope inner = s;
        ++inner.depth;
        // blocks[0] is the THEN part and blocks[1] the ELSE part. Both are always present, the
        // second one empty if there is no ELSE, because writer and machine index both.
        st.blocks.push_back(code(inner, 1 + r.below(3)));
        if (r.chance(40)) {
            // ELSE IF: an IF block alone in the ELSE part.
            block otherwise;
            // Calls if_block directly, so a chain of ELSE IFs is not held to the depth of 3; it
            // ends when the 40 in 100 chance fails.
            otherwise.push_back(if_block(inner));
            st.blocks.push_back(otherwise);
        } else {
            st.blocks.push_back(r.chance(50) ? code(inner, 1 + r.below(3)) : block{});
        }
        st.form = r.below(8);
        return st;
    }

    // Variables are global in the generated program, so each loop needs a counter that a called
    // procedure does not share. The name joins the letter, the procedure index and the nesting
    // level: a FOR loop inside one other loop of procedure 2 uses I22, the outermost one of the
    // main program I1.
    std::string loop_variable(const scope& s, char letter) {
        std::string owner = s.procedure < 0 ? "" : std::to_string(s.procedure);
        return std::string(1, letter) + owner + std::to_string(s.loops + 1);
    }

    statement loop(const scope& s) {
        statement st;
        scope inner = s;
        ++inner.depth;
        ++inner.loops;
        if (r.chance(55)) {
            st.type = FOR_LOOP;
            st.name = loop_variable(s, 'I');
            st.down = r.chance(25);
            // The ranges overlap on purpose of loops without a pass: a = 2 and b = 0 give 2 TO 1
            // upwards, or 1 TO 2 with STEP -1. The longest, 0 TO 4, makes five passes.
            long a = r.below(3), b = r.below(4);
            st.value = constant(st.down ? b + 1 : a);
            st.to = constant(st.down ? a : b + 1);
        } else {
            st.type = WHILE_LOOP;
            st.name = loop_variable(s, 'M');
            st.count = 1 + r.below(3);
        }
        // Added to readable alone: the body may print or use the counter but not assign it.
        inner.readable.push_back(st.name);
        st.blocks.push_back(code(inner, 1 + r.below(4)));
        st.form = r.below(4);
        return st;
    }

    statement case_block(const scope& s) {
        statement st;
        st.type = CASE_BLOCK;
        // A selector of more than one operand is compared in brackets.
        st.value = r.chance(30)
                       ? binary('+', variable(r.pick(s.readable)), constant(1 + r.below(3)))
                       : variable(r.pick(s.readable));
        scope inner = s;
        ++inner.depth;
        int selections = 1 + r.below(3);
        for (int i = 0; i < selections; ++i) {
            std::vector<long> values;
            int n = 1 + r.below(3);
            // Values may repeat within a selection or between selections; the first selection that
            // holds the selector's value wins.
            for (int k = 0; k < n; ++k) values.push_back(r.below(8));
            st.selections.push_back(values);
            st.blocks.push_back(code(inner, 1 + r.below(2)));
        }
        st.has_otherwise = r.chance(50);
        // The last block is the OTHERWISE part, pushed even when there is none, so that the
        // machine can fall back to blocks.back(). There is thus one more block than there are
        // selections.
        st.blocks.push_back(st.has_otherwise ? code(inner, 1 + r.below(2)) : block{});
        st.form = r.below(8);
        return st;
    }

    statement exit_statement(const scope& s) {
        statement st;
        st.type = EXIT;
        st.is_break = r.chance(50);
        if (r.chance(70)) st.test = comparison(s);
        return st;
    }

    // A forward jump to a label later in the same code, from its own level or
    // from inside a block in front of the label.
    void add_jump(block& b, const scope& s) {
        size_t from = static_cast<size_t>(r.below(static_cast<int>(b.size()) - 1));
        // The label lands at least one place after from and at most at the end: with 4 statements
        // and from = 1, to is 2, 3 or 4. Jumps therefore go forward and cannot make an endless
        // loop.
        size_t to = from + 1 + static_cast<size_t>(r.below(static_cast<int>(b.size() - from)));
        statement label;
        label.type = LABEL;
        label.name = "L" + std::to_string(++labels);
        label.form = r.below(4);
        statement jump;
        jump.type = JUMP;
        jump.name = label.name;
        if (r.chance(80)) jump.test = comparison(s);
        // The label goes in first. It lies behind from, so b[from] is still the statement chosen.
        b.insert(b.begin() + static_cast<long>(to), label);
        // Taken after the insertion, which may move the vector's elements and would leave an
        // earlier reference dangling.
        statement& there = b[from];
        if ((there.type == IF_BLOCK || there.type == FOR_LOOP || there.type == WHILE_LOOP) &&
            r.chance(60))
            there.blocks[0].push_back(jump);
        else
            b.insert(b.begin() + static_cast<long>(from), jump);
    }

    scope procedure_scope(int index) {
        scope s;
        s.procedure = index;
        s.readable = GLOBALS;
        s.writable = GLOBALS;
        for (const parameter& pa : p.procedures[static_cast<size_t>(index)].parameters) {
            s.readable.push_back(pa.name);
            s.writable.push_back(pa.name);
        }
        s.recursive = p.procedures[static_cast<size_t>(index)].recursive;
        return s;
    }

    void make_procedures() {
        int count = r.below(5);
        for (int k = 0; k < count; ++k) {
            procedure pr;
            pr.name = "P" + std::to_string(k + 1);
            pr.recursive = r.chance(25);
            // Procedure 1 gets N1D for its depth and N1A to N1C for the rest. With at most three
            // others the letters stop at C and do not meet D, and the number keeps procedures
            // apart.
            std::string base = "N" + std::to_string(k + 1);
            if (pr.recursive) pr.parameters.push_back({base + "D", false});
            int n = r.below(4);
            for (int i = 0; i < n; ++i)
                pr.parameters.push_back({base + static_cast<char>('A' + i), r.chance(40)});
            // The procedure must be in the list before its body is made, because procedure_scope
            // and recursion look it up by index.
            p.procedures.push_back(pr);
            scope s = procedure_scope(k);
            p.procedures.back().body = code(s, 1 + r.below(4));
            if (pr.recursive) {
                block& body = p.procedures.back().body;
                // Any place from the front to the end. Inserting one more statement keeps a label
                // behind its jump.
                body.insert(body.begin() + r.below(static_cast<int>(body.size()) + 1),
                            recursion(k, s));
            }
        }
    }

    scope outside_scope(size_t declared) {
        scope s;
        s.outside = true;
        s.declared = static_cast<int>(declared);
        s.readable = GLOBALS;
        s.writable = GLOBALS;
        return s;
    }

    // The parts of the source in order: code before the program, INITIAL
    // blocks, procedures, some of them moved into include files.
    void arrange_parts() {
        std::vector<part> parts;
        if (r.chance(60)) parts.push_back({part::CODE, code(outside_scope(0), 1 + r.below(3))});
        for (size_t k = 0; k < p.procedures.size(); ++k) {
            // Code placed here stands before procedure k, so it is given k as the number of
            // procedures declared and may call 0 to k - 1.
            if (r.chance(30))
                parts.push_back({part::INITIAL, code(outside_scope(k), 1 + r.below(3))});
            if (r.chance(10)) parts.push_back({part::CODE, code(outside_scope(k), 1 + r.below(2))});
            part pr{part::PROCEDURE, {}};
            pr.procedure = static_cast<int>(k);
            parts.push_back(pr);
        }
        if (r.chance(30))
            parts.push_back(
                {part::INITIAL, code(outside_scope(p.procedures.size()), 1 + r.below(3))});
        // A stretch of parts goes into an include file, a part of it into a second.
        if (parts.size() >= 2 && r.chance(40)) {
            // Takes at least one part and possibly all of them.
            size_t from = static_cast<size_t>(r.below(static_cast<int>(parts.size())));
            size_t to =
                from + 1 + static_cast<size_t>(r.below(static_cast<int>(parts.size() - from)));
            std::vector<part> moved(parts.begin() + static_cast<long>(from),
                                    parts.begin() + static_cast<long>(to));
            if (moved.size() >= 2 && r.chance(50)) {
                p.includes.push_back({});  // filled below: index 0 is the outer file
                // With parts A, B and C moved, LIB1 holds A and an INCLUDE of LIB2, and LIB2 holds
                // B and C.
                std::vector<part> inner(moved.begin() + 1, moved.end());
                moved.erase(moved.begin() + 1, moved.end());
                p.includes.push_back(inner);
                part include{part::INCLUDE, {}};
                include.include = 1;
                moved.push_back(include);
                p.includes[0] = moved;
            } else {
                p.includes.push_back(moved);
            }
            parts.erase(parts.begin() + static_cast<long>(from),
                        parts.begin() + static_cast<long>(to));
            part include{part::INCLUDE, {}};
            include.include = 0;
            // The INCLUDE stands where the moved parts stood, so the order of declarations and of
            // the code that runs is unchanged.
            parts.insert(parts.begin() + static_cast<long>(from), include);
        }
        p.parts = parts;
    }
};

// ---------------------------------------------------------------- writing

std::string text_of(const expression& e, bool outer = true) {
    switch (e.op) {
        case 'c':
            return std::to_string(e.value);
        case 'v':
            return e.name;
        default: {
            // Inner operations get brackets and the outermost none, as in (KA+1)+(KB*2). The text
            // then means the same as the tree without leaning on BASIC's precedence.
            std::string t = text_of(*e.left, false) + e.op + text_of(*e.right, false);
            return outer ? t : "(" + t + ")";
        }
    }
}

std::string text_of(const condition& c) {
    std::string t = text_of(*c.left) + c.rel + text_of(*c.right);
    return c.other ? t + " " + c.logic + " " + text_of(*c.other) : t;
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Turns the tree into text one file at a time: lines collects the current file until file_text
// takes it. It chooses spellings but must not change the meaning, since the machine runs the tree
// and not the text.
struct writer {
    rng r;
    const program& p;
    std::vector<std::string> lines;
    // Set once a statement has been split over two lines with a plus sign. It is not reset between
    // files, so it speaks for the whole program.
    bool continuation = false;

    std::string leading;  // statements that the next line writes in front of it

    void line(const std::string& text) {
        lines.push_back(leading + text);
        leading.clear();
    }

    // An assignment in front of an IF or CASE block may share its line.
    void write_block(const block& b) {
        for (size_t i = 0; i < b.size(); ++i) {
            // The assignment is held back just when an IF or CASE block comes next, because their
            // first call of line takes up leading at once. A statement in between would get the
            // prefix instead.
            bool opens_block =
                i + 1 < b.size() && (b[i + 1].type == IF_BLOCK || b[i + 1].type == CASE_BLOCK);
            if (b[i].type == ASSIGN && opens_block && r.chance(30)) {
                leading = assignment(b[i]) + ": ";
                continue;
            }
            write(b[i]);
        }
    }

    // ABS: the emulator takes -100 MOD 100 for -100.
    std::string assignment(const statement& s) {
        // The result lies in 0 to 99 whatever the expression gives. The ASSIGN case of the machine
        // repeats this arithmetic and must change with it.
        return s.name + "=ABS(" + text_of(*s.value) + ") MOD 100";
    }

    std::string arguments_of(const statement& s) {
        if (s.arguments.empty()) return s.name;
        std::string t = s.name + "(";
        for (size_t i = 0; i < s.arguments.size(); ++i)
            t += (i ? "," : "") + text_of(*s.arguments[i]);
        return t + ")";
    }

    // A block's last PRINT may stand in front of the statement that closes it.
    void write_closing(const block& b, const std::string& closer) {
        if (!b.empty() && b.back().type == PRINT && r.chance(30)) {
            for (size_t i = 0; i + 1 < b.size(); ++i) write(b[i]);
            // Gives lines such as PRINT "T4";KA: ENDDO], where the closing word is not first on
            // its line.
            line("PRINT \"" + b.back().tag + "\";" + b.back().name + ": " + closer);
            return;
        }
        write_block(b);
        line(closer);
    }

    void write_if(const statement& s) {
        std::string test = text_of(*s.test);
        static const char* const OPENERS[] = {"IF %s THEN]", "IF %s BEGIN]", "IF %s THEN BEGIN]",
                                              "if %s then]"};
        std::string opener = OPENERS[s.form % 4];
        std::string written = opener.substr(0, opener.find("%s")) +
                              (s.form % 4 == 3 ? lower(test) : test) +
                              opener.substr(opener.find("%s") + 2);
        line(written);
        std::string closer = s.form < 4 ? "IFEND]" : "ENDIF] /* end of the block */";
        // The one-line ELSE IF is possible when the ELSE part is a single IF block, and is used
        // for even forms; odd forms write the inner block on lines of its own.
        bool else_if =
            s.blocks[1].size() == 1 && s.blocks[1][0].type == IF_BLOCK && s.form % 2 == 0;
        if (s.blocks[1].empty()) {
            write_closing(s.blocks[0], closer);
            return;
        }
        if (else_if) {
            // ELSE] and the IF block alone in the ELSE part, on one line.
            const statement& inner = s.blocks[1][0];
            write_block(s.blocks[0]);
            line("ELSE IF " + text_of(*inner.test) + " THEN]");
            write_block(inner.blocks[0]);
            if (!inner.blocks[1].empty()) {
                line("ELSE]");
                write_block(inner.blocks[1]);
            }
            // ELSE IF opens a second block, so two closers are needed: this one for the inner IF,
            // the next for the outer.
            line("IFEND]");
            line(closer);
            return;
        }
        write_closing(s.blocks[0], "ELSE]");
        write_closing(s.blocks[1], closer);
    }

    void write_loop(const statement& s) {
        std::string closer = s.form % 2 ? "DOEND]" : "ENDDO]";
        if (s.type == FOR_LOOP) {
            line("FOR " + s.name + "=" + text_of(*s.value) + " TO " + text_of(*s.to) +
                 (s.down ? " STEP -1" : "") + " DO]");
        } else {
            line(s.name + "=0");
            line("WHILE " + s.name + "<" + std::to_string(s.count) + " DO]");
            // The counter rises before the body, so a CONTINUE cannot skip it and leave the loop
            // running forever. The machine counts at the same point.
            line(s.name + "=" + s.name + "+1");
        }
        write_closing(s.blocks[0], closer);
    }

    void write_case(const statement& s) {
        line(std::string(s.form % 3 == 1 ? "CASE\t" : "CASE ") + text_of(*s.value) + " OF]");
        for (size_t i = 0; i < s.selections.size(); ++i) {
            std::string values;
            for (size_t k = 0; k < s.selections[i].size(); ++k)
                values += (k ? "," : "") + std::to_string(s.selections[i][k]);
            // Adding i gives neighbouring selections different spellings, so with form 5 the first
            // has a trailing comma and the second is continued on the next line. The values meant
            // are the same in each.
            switch ((s.form + static_cast<int>(i)) % 4) {
                case 0:
                    line(values + " :]");
                    break;
                case 1:
                    line(values + ", :]");
                    break;  // a trailing comma adds no value
                case 2:
                    line(values + ", +");
                    line("   :]");
                    continuation = true;
                    break;
                default: {
                    // Doubles the first comma, so 2,5,7 becomes 2,,5,7. The empty place adds no
                    // value; a single value is written plainly.
                    size_t comma = values.find(',');
                    line(comma == std::string::npos
                             ? values + " :]"
                             : values.substr(0, comma) + ",," + values.substr(comma + 1) + " :]");
                }
            }
            write_block(s.blocks[i]);
        }
        if (s.has_otherwise) {
            line("OTHERWISE]");
            write_block(s.blocks.back());
        }
        line(s.form < 4 ? "CEND]" : "ENDCASE]");
    }

    void write_call(const statement& s) {
        std::string call = arguments_of(s);
        std::string test = text_of(*s.test);
        switch (s.form) {
            case 0:
                line(call + "]");
                break;
            case 1:
                line("IF " + test + " THEN " + call + "]");
                break;
            case 2:
                line("IF " + test + " THEN " + s.tag + "=" + std::to_string(s.count) + " ELSE " +
                     call + "]");
                break;
            case 3:
                line("IF " + test + " THEN PRINT \"" + s.tag + "\": " + call + "]");
                break;
            case 4:
                line(s.tag + "=" + std::to_string(s.count) + ": " + call + "]");
                break;
            case 5:
                // The call behind the remark still counts: the machine prints the tag and makes
                // the call for forms 3, 5 and 6 alike.
                line("IF " + test + " THEN PRINT \"" + s.tag + "\" ' a remark: " + call + "]");
                break;
            default:
                line("IF " + test + " THEN PRINT \"" + s.tag + "\": REM a remark: " + call + "]");
                break;
        }
    }

    void write_label(const statement& s) {
        switch (s.form) {
            case 0:
                line("LABEL " + s.name + "]");
                break;
            case 1:
                line("LABEL\t" + s.name + "]");
                break;
            case 2:
                line("LABEL+");
                line("\t" + s.name + "]");
                continuation = true;
                break;
            default:
                // Written in lower case while the GOTO keeps the capital, so label l3 must be
                // found by GOTO(L3).
                line("label " + lower(s.name) + "]");
                break;
        }
    }

    void write(const statement& s) {
        switch (s.type) {
            case ASSIGN:
                line(assignment(s));
                break;
            case PRINT:
                line("PRINT \"" + s.tag + "\";" + s.name);
                break;
            case IF_BLOCK:
                write_if(s);
                break;
            case FOR_LOOP:
            case WHILE_LOOP:
                write_loop(s);
                break;
            case CASE_BLOCK:
                write_case(s);
                break;
            case EXIT: {
                std::string word = s.is_break ? "BREAK]" : "CONTINUE]";
                line(s.test ? "IF " + text_of(*s.test) + " THEN " + word : word);
                break;
            }
            case CALL:
                write_call(s);
                break;
            case JUMP:
                line(s.test ? "IF " + text_of(*s.test) + " THEN GOTO(" + s.name + ")]"
                            : "GOTO(" + s.name + ")]");
                break;
            case LABEL:
                write_label(s);
                break;
            case RAISE:
                line("ERROR " + std::to_string(s.count));
                break;
            case READ:
                // JD counts the values read and starts the data again after the last. With two
                // values the second READ makes JD 2, which triggers RESTORE and sets it to 0, so
                // READ cannot run out of data.
                line("READ " + s.name + ": JD=JD+1: IF JD=" + std::to_string(p.data.size()) +
                     " THEN RESTORE: JD=0");
                break;
        }
    }

    void write_procedure(const procedure& pr) {
        std::string heading = pr.name;
        if (!pr.parameters.empty()) {
            heading += "(";
            for (size_t i = 0; i < pr.parameters.size(); ++i)
                heading += (i ? (r.chance(30) ? ", " : ",") : "") +
                           std::string(pr.parameters[i].is_v ? "V:" : "") + pr.parameters[i].name;
            heading += ")";
        }
        line((r.chance(20) ? "PROCEDURE\t" : "PROCEDURE ") + heading + "]");
        write_block(pr.body);
        line("PEND]");
    }

    void write_parts(const std::vector<part>& parts) {
        for (const part& pa : parts) {
            switch (pa.type) {
                case part::CODE:
                    write_block(pa.code);
                    break;
                case part::INITIAL:
                    line("INITIAL]");
                    write_block(pa.code);
                    line("INITEND]");
                    break;
                case part::PROCEDURE:
                    write_procedure(p.procedures[static_cast<size_t>(pa.procedure)]);
                    break;
                case part::INCLUDE: {
                    // Indexes count from 0 and file names from 1; write_files names the files by
                    // the same rule.
                    std::string name = "LIB" + std::to_string(pa.include + 1);
                    static const char* const FORMS[] = {"INCLUDE %s]", "INCLUDE\t%s]",
                                                        "INCLUDE \"%s\"]"};
                    std::string form = FORMS[r.below(3)];
                    line(form.replace(form.find("%s"), 2, name));
                    break;
                }
            }
        }
    }

    std::string file_text() {
        std::string t;
        for (const std::string& l : lines) t += l + "\r\n";
        // Empties the buffer so that the next file starts afresh with the same writer.
        lines.clear();
        return t;
    }
};

void write_files(program& p, uint64_t seed) {
    // The writer has its own random stream, so choices of spelling do not disturb those of the
    // generator. The initializers go by position and must follow the order of the members.
    writer w{rng{seed ^ 0x9e3779b97f4a7c15ULL}, p, {}, false, {}};
    for (size_t i = 0; i < p.includes.size(); ++i) {
        w.write_parts(p.includes[i]);
        p.files["LIB" + std::to_string(i + 1) + ".INC"] = w.file_text();
    }
    if (!p.data.empty()) {
        std::string data = "DATA ";
        for (size_t i = 0; i < p.data.size(); ++i)
            data += (i ? "," : "") + std::to_string(p.data[i]);
        w.line(data);
    }
    if (p.has_error_procedure) {
        // This procedure is not in p.procedures, so no generated call picks it. RESUME NEXT
        // continues after the failing statement, which is why the machine can treat a RAISE as a
        // plain print.
        w.line("PROCEDURE ERROR]");
        w.line("PRINT \"E\";ERR");
        w.line("RESUME NEXT");
        w.line("PEND]");
    }
    w.write_parts(p.parts);
    if (p.has_program_line) w.line("PROGRAM]");
    w.write_block(p.main);
    p.files["PROG.SBL"] = w.file_text();
    p.uses_continuation = w.continuation;
}

// ---------------------------------------------------------------- the model

struct flow {
    enum { NORMAL, BREAK, CONTINUE, JUMP } type = NORMAL;
    // Set for JUMP; the other kinds leave it empty.
    std::string label;
};

struct machine {
    const program& p;
    // Globals, parameters and loop counters share this one table, as there are no local variables
    // in the generated BASIC.
    std::map<std::string, long> vars;
    std::string out;
    long steps = 0;
    int depth = 0;
    size_t data_at = 0;

    void step() {
        // Counts every statement run and, on top of that, every loop pass.
        if (++steps > STEP_LIMIT) throw rejected{};
    }

    long value(const std::string& name) {
        auto found = vars.find(name);
        // A variable not yet assigned reads as 0, as in BASIC.
        return found == vars.end() ? 0 : found->second;
    }

    void assign(const std::string& name, long v) {
        if (v > VALUE_LIMIT || v < -VALUE_LIMIT) throw rejected{};
        vars[name] = v;
    }

    // Integer arithmetic, as the interpreter does it for integer variables:
    // a result past the limit would be an overflow there.
    long eval(const expression& e) {
        if (e.op == 'c') return e.value;
        if (e.op == 'v') return value(e.name);
        long a = eval(*e.left), b = eval(*e.right);
        long v = e.op == '+' ? a + b : e.op == '-' ? a - b : a * b;
        if (v > VALUE_LIMIT || v < -VALUE_LIMIT) throw rejected{};
        return v;
    }

    bool compare(long a, const std::string& rel, long b) {
        if (rel == "<") return a < b;
        if (rel == ">") return a > b;
        if (rel == "=") return a == b;
        if (rel == "<>") return a != b;
        if (rel == "<=") return a <= b;
        return a >= b;
    }

    bool test(const condition& c) {
        bool first = compare(eval(*c.left), c.rel, eval(*c.right));
        if (!c.other) return first;
        bool second = test(*c.other);
        return c.logic == "AND" ? first && second : first || second;
    }

    void print_number(const std::string& tag, long v) {
        // Follows BASIC's PRINT: a space or minus sign in front of the number and a space behind
        // it. 5 with tag T1 gives "T1 5 " and -5 gives "T1-5 ".
        out += tag + (v < 0 ? "-" : " ") + std::to_string(v < 0 ? -v : v) + " \r\n";
        if (out.size() > PRINTED_LIMIT) throw rejected{};
    }

    void call(const statement& s) {
        const procedure* callee = nullptr;
        for (const procedure& pr : p.procedures)
            if (pr.name == s.name) callee = &pr;
        std::vector<long> values;
        // All arguments are evaluated before any parameter is set. In a recursive call they may
        // name the very parameters being overwritten.
        for (const expression_ptr& a : s.arguments) values.push_back(eval(*a));
        // Parameters are not saved and restored: after a procedure with depth 2 has called itself,
        // its depth parameter holds what the inner call left in it.
        for (size_t i = 0; i < values.size(); ++i) assign(callee->parameters[i].name, values[i]);
        if (++depth > CALL_DEPTH_LIMIT) throw rejected{};
        run_block(callee->body);
        --depth;
        std::vector<long> results;
        // All results are collected before any is written back. If a recursive call passes N1B for
        // N1A and N1A for N1B, writing the first result at once would spoil the second.
        for (const parameter& pa : callee->parameters) results.push_back(value(pa.name));
        for (size_t i = 0; i < values.size(); ++i)
            if (callee->parameters[i].is_v) assign(s.arguments[i]->name, results[i]);
    }

    void call_statement(const statement& s) {
        switch (s.form) {
            case 0:
                call(s);
                break;
            case 1:
                if (test(*s.test)) call(s);
                break;
            case 2:
                if (test(*s.test))
                    assign(s.tag, s.count);
                else
                    call(s);
                break;
            case 4:
                // The assignment comes before the arguments are evaluated, so a call that passes
                // the same variable passes the new value.
                assign(s.tag, s.count);
                call(s);
                break;
            default:
                if (test(*s.test)) {
                    out += s.tag + "\r\n";
                    call(s);
                }
        }
    }

    // Runs b from its first statement; a jump to a label further down b goes
    // on there, any other leaves b.
    flow run_block(const block& b) {
        for (size_t i = 0; i < b.size(); ++i) {
            flow f = run(b[i]);
            if (f.type == flow::JUMP) {
                // Searches forward only, matching the way add_jump places labels.
                size_t target = i + 1;
                while (target < b.size() && !(b[target].type == LABEL && b[target].name == f.label))
                    ++target;
                // The label is not in this block, so the jump is handed to the enclosing one,
                // which searches behind the statement that held it.
                if (target == b.size()) return f;
                i = target;
                continue;
            }
            if (f.type != flow::NORMAL) return f;
        }
        return {};
    }

    // A loop body's flow: BREAK ends the loop, CONTINUE the pass.
    bool body_ends_loop(const block& body, flow& left) {
        // CONTINUE needs no case of its own: run_block has already left the rest of the body, and
        // returning false starts the next pass.
        flow f = run_block(body);
        if (f.type == flow::BREAK) return true;
        if (f.type == flow::JUMP) {
            left = f;
            return true;
        }
        return false;
    }

    flow run(const statement& s) {
        step();
        switch (s.type) {
            case ASSIGN:
                assign(s.name, std::labs(eval(*s.value)) % 100);
                break;
            case PRINT:
                print_number(s.tag, value(s.name));
                break;
            case IF_BLOCK:
                return run_block(test(*s.test) ? s.blocks[0] : s.blocks[1]);
            case FOR_LOOP: {
                // The counter is left one step past the end, as BASIC leaves it: after 1 TO 3 it
                // is 4. A loop without a pass leaves it at its start value.
                long to = eval(*s.to);
                long by = s.down ? -1 : 1;
                flow left;
                for (assign(s.name, eval(*s.value));
                     s.down ? value(s.name) >= to : value(s.name) <= to;
                     assign(s.name, value(s.name) + by)) {
                    step();
                    // After a BREAK, left is still NORMAL and the code behind the loop goes on;
                    // after a jump it carries the label outwards.
                    if (body_ends_loop(s.blocks[0], left)) return left;
                }
                break;
            }
            case WHILE_LOOP: {
                flow left;
                for (assign(s.name, 0); value(s.name) < s.count;) {
                    step();
                    assign(s.name, value(s.name) + 1);
                    if (body_ends_loop(s.blocks[0], left)) return left;
                }
                break;
            }
            case CASE_BLOCK: {
                long selector = eval(*s.value);
                // Selections are tried in order, so a value repeated in a later one has no effect
                // there.
                for (size_t i = 0; i < s.selections.size(); ++i)
                    for (long v : s.selections[i])
                        if (v == selector) return run_block(s.blocks[i]);
                return run_block(s.blocks.back());
            }
            case EXIT:
                // A missing test means that the exit is unconditional.
                if (!s.test || test(*s.test))
                    return {s.is_break ? flow::BREAK : flow::CONTINUE, ""};
                break;
            case CALL:
                call_statement(s);
                break;
            case JUMP:
                if (!s.test || test(*s.test)) return {flow::JUMP, s.name};
                break;
            case LABEL:
                break;
            case RAISE:
                // Prints what the ERROR procedure prints for this number, after which the run goes
                // on with the next statement.
                print_number("E", s.count);
                break;
            case READ:
                assign(s.name, p.data[data_at]);
                if (++data_at == p.data.size()) data_at = 0;
                break;
        }
        return {};
    }

    void run_parts(const std::vector<part>& parts) {
        for (const part& pa : parts) {
            // Procedures do nothing where they are declared. Code and INITIAL blocks run in source
            // order, with included parts in the place of their INCLUDE.
            if (pa.type == part::CODE || pa.type == part::INITIAL) run_block(pa.code);
            if (pa.type == part::INCLUDE) run_parts(p.includes[static_cast<size_t>(pa.include)]);
        }
    }
};

bool try_generate(uint64_t seed, program& p) {
    generator g{rng{seed * 2654435761ULL + 1}, p};
    // A reference, so that draws made here and inside the generator advance one stream; a copy
    // would repeat the same numbers.
    rng& r = g.r;
    // Data and flags must be settled before any code is made, because one_statement consults them
    // to decide whether READ and RAISE are allowed.
    if (r.chance(40))
        for (int i = 0, n = 2 + r.below(4); i < n; ++i) p.data.push_back(r.below(20));
    p.has_program_line = r.chance(85);
    // The error trap is set by the program's first line, so an error procedure needs the PROGRAM
    // line.
    p.has_error_procedure = p.has_program_line && r.chance(35);
    g.make_procedures();
    g.arrange_parts();
    scope main;
    main.readable = GLOBALS;
    main.writable = GLOBALS;
    p.main = g.code(main, 3 + r.below(6));
    // The program ends by printing every global, so a wrong value anywhere shows.
    for (const std::string& name : GLOBALS) {
        statement show;
        show.type = PRINT;
        show.tag = "Z";
        show.name = name;
        p.main.push_back(show);
    }
    // Writing comes before the run, so an oversized source is dropped without being run.
    write_files(p, seed);
    size_t size = 0;
    for (const auto& f : p.files) size += f.second.size();
    if (size > SOURCE_LIMIT) return false;
    machine m{p, {}, {}};
    try {
        m.run_parts(p.parts);
        m.run_block(p.main);
    } catch (const rejected&) {
        return false;
    }
    p.printed = m.out;
    return true;
}

}  // namespace

program generate(uint64_t seed) {
    for (uint64_t attempt = 0;; ++attempt) {
        // A fresh program each time, since a rejected attempt leaves its procedures, parts and
        // files behind.
        program p;
        // Seed 7 tries 7000, 7001 and so on, which keeps its first thousand attempts apart from
        // those of seed 8. The same seed goes through the same attempts again.
        if (try_generate(seed * 1000 + attempt, p)) return p;
    }
}

}  // namespace random_program
