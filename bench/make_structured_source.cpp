// Writes a structured source of at least the given size in MB (CR LF) that keeps every
// statement handler busy: thousands of procedures with V and plain parameters,
// each calling the one before it, bodies of IF/ELSE, FOR and WHILE loops with
// BREAK and CONTINUE, and CASE blocks nested up to sixteen deep, forward GOTOs
// to labels, INITIAL blocks every 64 procedures whose INITEND jumps are patched
// a long way on, and one jump from the first line to the main program at the
// very end. Usage: make_structured_source OUT MEGABYTES
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int MAX_DEPTH = 16;
constexpr int PROCEDURES_PER_INITIAL = 64;

std::string out;
unsigned state = 20240611;

unsigned next_random(unsigned below) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % below;
}

void line(int depth, const std::string& text) {
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += text;
    if (next_random(8) == 0) out += "   /* what this line is for */";
    out += "\r\n";
}

// A distinct name for every procedure, scattered over the alphabet so that
// the procedure table is a tree of realistic shape rather than a list.
std::string procedure_name(unsigned n) {
    unsigned scrambled = (n * 2654435761u) & 0xFFFFF;  // a bijection on 20 bits
    std::string name = "P";
    for (int i = 0; i < 5; ++i) {
        name += static_cast<char>('A' + scrambled % 26);
        scrambled /= 26;
    }
    return name;
}

std::string counter(int depth) {
    std::string name = "C";
    name += std::to_string(depth);
    return name;
}

void body(int depth, int budget);

void if_block(int depth, int budget) {
    line(depth,
         "IF A" + std::to_string(depth % 3) + ">" + std::to_string(next_random(50)) + " THEN]");
    body(depth + 1, budget / 2);
    if (next_random(2)) {
        line(depth, "ELSE]");
        body(depth + 1, budget / 2);
    }
    line(depth, next_random(2) ? "IFEND]" : "ENDIF]");
}

void for_loop(int depth, int budget) {
    std::string c = counter(depth);
    line(depth, "FOR " + c + "=1 TO B" + std::to_string(depth % 2) + " DO]");
    line(depth + 1, "IF " + c + " MOD 3=0 THEN CONTINUE]");
    body(depth + 1, budget);
    line(depth + 1, "IF S>" + std::to_string(1000 + next_random(9000)) + " THEN BREAK]");
    line(depth, "ENDDO]");
}

void while_loop(int depth, int budget) {
    std::string c = counter(depth);
    line(depth, c + "=0");
    line(depth, "WHILE " + c + "<" + std::to_string(2 + next_random(8)) + " DO]");
    line(depth + 1, c + "=" + c + "+1");
    body(depth + 1, budget);
    if (next_random(2)) line(depth + 1, "IF S<0 THEN BREAK]");
    line(depth, next_random(2) ? "ENDDO]" : "DOEND]");
}

void case_block(int depth, int budget) {
    line(depth, "CASE A0 MOD 5 OF]");
    int selections = 2 + static_cast<int>(next_random(3));
    for (int s = 0; s < selections; ++s) {
        std::string selection = std::to_string(s);
        if (s % 2) {
            selection += ',';
            selection += std::to_string(s + 3);
        }
        line(depth, selection + " :]");
        body(depth + 1, budget / selections);
    }
    if (next_random(2)) {
        line(depth, "OTHERWISE]");
        line(depth + 1, "S=S-1");
    }
    line(depth, next_random(2) ? "CEND]" : "ENDCASE]");
}

void plain_lines(int depth) {
    static const char* const STATEMENTS[] = {
        "S=S+A0*2: A1=A1-1",           "PRINT \"VALUE\";S;A1",
        "A2$=LEFT$(A2$+\"XY\",4)",     "IF S>100 THEN S=S\\2 ELSE S=S+3",
        "T(A0 MOD 10)=T(A0 MOD 10)+1",
    };
    int n = 1 + static_cast<int>(next_random(3));
    for (int i = 0; i < n; ++i) line(depth, STATEMENTS[next_random(5)]);
}

// Statements until the budget (in blocks) is spent; deeper levels get less.
void body(int depth, int budget) {
    plain_lines(depth);
    if (depth >= MAX_DEPTH || budget <= 0) return;
    for (int spent = 0; spent < budget;) {
        int share = 1 + static_cast<int>(next_random(static_cast<unsigned>(budget)));
        switch (next_random(4)) {
            case 0:
                if_block(depth, share - 1);
                break;
            case 1:
                for_loop(depth, share - 1);
                break;
            case 2:
                while_loop(depth, share - 1);
                break;
            default:
                case_block(depth, share - 1);
                break;
        }
        spent += share;
        plain_lines(depth);
    }
}

// One block of each kind inside the other, down to MAX_DEPTH.
void deep_chain(int depth) {
    if (depth >= MAX_DEPTH) return plain_lines(depth);
    switch (depth % 4) {
        case 0:
            line(depth, "IF A0>" + std::to_string(depth) + " THEN]");
            break;
        case 1:
            line(depth, "FOR " + counter(depth) + "=1 TO 2 DO]");
            break;
        case 2:
            line(depth, "WHILE S<" + std::to_string(depth) + " DO]");
            break;
        default:
            line(depth, "CASE A1 OF]");
            line(depth, "1 :]");
            break;
    }
    if (depth % 4 == 2) line(depth + 1, "S=S+1");
    deep_chain(depth + 1);
    static const char* const CLOSERS[] = {"IFEND]", "ENDDO]", "ENDDO]", "CEND]"};
    line(depth, CLOSERS[depth % 4]);
}

void procedure(unsigned n) {
    std::string name = procedure_name(n);
    std::string skip = "SKIP" + std::to_string(n);
    line(0, "PROCEDURE " + name + "(V:A0,A1,A2$,B0,B1)]");
    line(1, "IF B0<0 THEN GOTO(" + skip + ")]");
    // Now and then a long body with blocks nested as deep as they go.
    if (next_random(16)) {
        body(1, 2 + static_cast<int>(next_random(6)));
    } else {
        deep_chain(1);
        body(1, 60);
    }
    if (n > 0) line(1, procedure_name(n - 1) + "(A0,A1-1,A2$,B0,B1)]");
    line(0, "LABEL " + skip + "]");
    line(1, "S=S+1");
    line(0, "PEND]");
}

void initial_block(unsigned n) {
    line(0, "INITIAL]");
    line(1, "DIM T" + std::to_string(n) + "(10)");
    if (n == 0) line(1, "IF S=0 THEN GOTO(MAINSTART)]");
    line(0, "INITEND]");
}

void main_program(unsigned procedures) {
    line(0, "PROGRAM]");
    line(0, "LABEL MAINSTART]");
    line(1, "A0=1: A1=2: A2$=\"AB\": B0=3: B1=4: X=0");
    for (unsigned n = 0; n < procedures; n += 7) {
        line(1, "IF X<" + std::to_string(n) + " THEN]");
        line(2, procedure_name(n) + "(X,A1,A2$,B0,B1)]");
        line(1, "IFEND]");
    }
    line(1, "PRINT \"DONE\";X");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file) return 1;
    const size_t wanted = static_cast<size_t>(std::atol(argv[2])) * 1024 * 1024;
    size_t written = 0;
    unsigned procedures = 0;
    auto flush = [&] {
        written += std::fwrite(out.data(), 1, out.size(), file);
        out.clear();
    };
    line(0, "/* generated structured source */");
    while (written + out.size() < wanted) {
        if (procedures % PROCEDURES_PER_INITIAL == 0) initial_block(procedures);
        procedure(procedures++);
        if (out.size() > 1 << 20) flush();
    }
    main_program(procedures);
    flush();
    std::printf("%u procedures\n", procedures);
    return std::fclose(file) == 0 ? 0 : 1;
}
