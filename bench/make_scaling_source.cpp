// Writes a structured source whose cost grows with one count, for checking
// that morvale's time grows in proportion to it:
//   ordered         COUNT procedures declared in name order, then called in it
//   shuffled        the same procedures declared and called in a shuffled order
//   labels-before   COUNT labels, each defined before the jumps to it
//   labels-after    COUNT jumps first, then their labels in a shuffled order,
//                   so every definition patches a jump far behind the output
// Usage: make_scaling_source OUT KIND COUNT
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

unsigned state = 20261225;

unsigned next_random(unsigned below) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % below;
}

std::vector<long> shuffled(long count) {
    std::vector<long> order(static_cast<size_t>(count));
    for (long i = 0; i < count; ++i) order[static_cast<size_t>(i)] = i;
    for (long i = count - 1; i > 0; --i)
        std::swap(order[static_cast<size_t>(i)], order[next_random(static_cast<unsigned>(i + 1))]);
    return order;
}

std::vector<long> in_order(long count) {
    std::vector<long> order(static_cast<size_t>(count));
    for (long i = 0; i < count; ++i) order[static_cast<size_t>(i)] = i;
    return order;
}

std::string numbered(const char* prefix, long n) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%06ld", prefix, n);
    return text;
}

void procedures(std::string& out, const std::vector<long>& order) {
    for (long n : order) {
        out += "PROCEDURE " + numbered("P", n) + "(V:A,B)]\r\n";
        out += "  A=A+B\r\n";
        out += "PEND]\r\n";
    }
    out += "PROGRAM]\r\n";
    for (long n : order) out += numbered("P", n) + "(X,Y)]\r\n";
}

void labels(std::string& out, long count, bool defined_first) {
    std::vector<long> definitions = defined_first ? in_order(count) : shuffled(count);
    std::vector<long> jumps = defined_first ? shuffled(count) : in_order(count);
    out += "PROGRAM]\r\n";
    auto define_all = [&] {
        for (long n : definitions) {
            out += "LABEL " + numbered("L", n) + "]\r\n";
            out += "  PRINT " + std::to_string(n) + "\r\n";
        }
    };
    if (defined_first) define_all();
    for (long n : jumps) out += "IF X=" + std::to_string(n) + " THEN GOTO(" + numbered("L", n) + ")]\r\n";
    if (!defined_first) define_all();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s OUT ordered|shuffled|labels-before|labels-after COUNT\n", argv[0]);
        return 2;
    }
    long count = std::atol(argv[3]);
    std::string kind = argv[2], out;
    if (kind == "ordered") procedures(out, in_order(count));
    else if (kind == "shuffled") procedures(out, shuffled(count));
    else if (kind == "labels-before") labels(out, count, true);
    else if (kind == "labels-after") labels(out, count, false);
    else return 2;
    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file) return 1;
    std::fwrite(out.data(), 1, out.size(), file);
    return std::fclose(file) == 0 ? 0 : 1;
}
