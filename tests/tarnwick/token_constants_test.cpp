// Binary floating-point constants of tokenized programs and their text.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "process.hpp"
#include "reader/binary_constants.hpp"
#include "tokenized_reading.hpp"

namespace {

std::string single_text(std::vector<unsigned char> bytes) {
    char text[CONSTANT_TEXT_SIZE];
    // The returned length must agree with the terminator, so callers may use either. EXPECT is
    // needed here, because ASSERT does not compile in a function that returns a value.
    int length = format_single_constant(bytes.data(), text);
    EXPECT_EQ(length, int(strlen(text)));
    return text;
}

std::string double_text(std::vector<unsigned char> bytes) {
    char text[CONSTANT_TEXT_SIZE];
    int length = format_double_constant(bytes.data(), text);
    EXPECT_EQ(length, int(strlen(text)));
    return text;
}

}  // namespace

// Bytes as the interpreter stores the constants typed in the comments.
TEST(TokenConstants, SinglePrecisionInStrForm) {
    // The mantissa comes lowest byte first, with the sign in the top bit of its highest byte where
    // the leading 1 would be; the last byte is the exponent plus 128. So 00 00 40 82 is 0.75 times
    // 2 to the power 2, which gives 3.
    struct {
        std::vector<unsigned char> bytes;
        const char* text;
    } cases[] = {
        {{0x00, 0x00, 0x00, 0x81}, "1!"},
        {{0x00, 0x00, 0x40, 0x82}, "3!"},
        {{0x00, 0x00, 0x00, 0x89}, "256!"},
        {{0x00, 0x00, 0x80, 0x81}, "-1!"},
        {{0x00, 0x00, 0x00, 0x00}, "0!"},
        {{0x12, 0x34, 0x56, 0x00}, "0!"},  // exponent 0 is zero
        {{0xCD, 0xCC, 0x4C, 0x7D}, ".1!"},
        {{0x00, 0x50, 0x43, 0x91}, "100000!"},
        {{0x38, 0xB4, 0x16, 0x95}, "1234567!"},
        {{0x4E, 0x61, 0x3C, 0x98}, "1.234568E+07"},  // 12345678!
        {{0x95, 0xBF, 0x56, 0x69}, ".0000001!"},
        {{0x77, 0xCC, 0x2B, 0x66}, "1E-08"},
        {{0x7E, 0x45, 0x4A, 0x7A}, "1.234567E-02"},  // .01234567
        {{0xEC, 0x78, 0x2D, 0xC3}, "1E+20"},
        {{0xF8, 0xFF, 0x7F, 0xFF}, "1.701411E+38"},
        {{0xFF, 0xFF, 0x7F, 0xFF}, "1.701412E+38"},  // the largest: rounded up
        {{0xFF, 0xFF, 0xFF, 0xFF}, "-1.701412E+38"},
        {{0x00, 0x00, 0x00, 0x01}, "2.938736E-39"},
        {{0xD0, 0x0F, 0x49, 0x82}, "3.14159!"},  // the interpreter's 3.14159
    };
    // Plain form is kept while seven digits are enough: .0000001 fits, but .01234567 needs eight
    // places and becomes 1.234567E-02. The E already marks single precision, so no ! follows it.
    for (const auto& c : cases) EXPECT_EQ(single_text(c.bytes), c.text);
}

TEST(TokenConstants, DoublePrecisionInStrForm) {
    // Same layout with seven mantissa bytes, at most 16 digits and D for the exponent. The two
    // largest negative values differ in their lowest bit alone, yet end in 693 and 692. Their 56
    // mantissa bits are more than an IEEE double can hold, so the conversion cannot go through one
    // without losing such cases.
    struct {
        std::vector<unsigned char> bytes;
        const char* text;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0, 0x40, 0x81}, "1.5#"},
        {{0, 0, 0, 0, 0, 0, 0xC0, 0x81}, "-1.5#"},
        {{0, 0, 0, 0, 0, 0, 0, 0}, "0#"},
        {{0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0x4C, 0x7D}, ".1#"},
        {{0x00, 0x62, 0xAC, 0xC5, 0xEB, 0x78, 0x2D, 0xC3}, "1D+20"},
        {{0xBF, 0xCF, 0x62, 0x14, 0x52, 0x06, 0x1E, 0x81}, "1.234567890123456#"},
        {{0x1C, 0x2E, 0xAD, 0x75, 0x51, 0x71, 0x2F, 0xB6}, "1.234567890123457D+16"},
        {{0xCB, 0xB2, 0x37, 0xBA, 0xE9, 0xD6, 0x7C, 0x7D}, ".1234567890123456#"},
        {{0xFC, 0x14, 0x5E, 0xF7, 0x5F, 0x42, 0x22, 0x1D}, "1D-30"},
        {{0xBE, 0x68, 0x21, 0xA2, 0xDA, 0x0F, 0x49, 0x82}, "3.141592653589793#"},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "-1.701411834604693D+38"},  // up
        {{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "-1.701411834604692D+38"},
        {{0, 0, 0, 0, 0, 0, 0, 0x01}, "2.938735877055719D-39"},
    };
    for (const auto& c : cases) EXPECT_EQ(double_text(c.bytes), c.text);
}

// The real check of the text: the interpreter reads it back as the same bytes.
// Constants typed in many shapes are tokenized by the interpreter, rebuilt as
// text by the reader, and tokenized again; both files must be equal.
TEST(TokenConstants, InterpreterReadsTheTextBackAsTheSameValue) {
    if (pcbasic_program().empty()) GTEST_SKIP() << "pcbasic is not installed";
    // The fixed seed makes every run type the same constants, so a failure can be repeated.
    std::mt19937 random(2024);
    // The first digit is 1 to 9, so the digit count is not shortened by leading zeros.
    auto digits = [&](int count) {
        std::string s;
        for (int i = 0; i < count; i++)
            s += char('0' + (i == 0 ? 1 + random() % 9 : random() % 10));
        return s;
    };
    std::string typed;
    for (int line = 1; line <= 1500; line++) {
        // The kinds take turns: 0 has no suffix, 1 an E exponent, 2 a !, 3 a D exponent and 4 a #.
        // Kinds 0 to 2 stay within seven digits so that they are typed as single precision; the
        // others go up to 16.
        int kind = line % 5;
        std::string text = digits(1 + random() % (kind < 3 ? 7 : 16));
        // The point may stand before the first digit, after the last or anywhere between, hence
        // the + 1.
        int point = int(random() % (text.size() + 1));
        text.insert(text.begin() + point, '.');
        if (kind == 1 || kind == 3) {
            // The cast comes before the subtraction, so the range is -35 to 34 and nothing wraps
            // in unsigned arithmetic.
            int exponent = int(random() % 70) - 35;
            text += kind == 1 ? 'E' : 'D';
            text += std::to_string(exponent);
        } else {
            text += kind == 4 ? "#" : kind == 2 ? "!" : "";
        }
        typed += std::to_string(line) + " A=" + text + "\r\n";
    }
    temp_dir dir;
    write_file(dir.file("TYPED.BAS"), typed);
    auto tokenize = [&](const std::string& from, const std::string& to) {
        run_result r = run_program(pcbasic_program(), {"--convert=B", from, to}, "", dir.path);
        ASSERT_EQ(r.status, 0) << r.err;
    };
    tokenize("TYPED.BAS", "FIRST.BAS");
    std::string first = read_file(dir.file("FIRST.BAS"));

    std::vector<std::string> rebuilt = read_bytes(first).lines;
    // Both line counts are asserted, because the loop below uses one index for both lists.
    ASSERT_EQ(rebuilt.size(), 1500u);
    std::string rebuilt_text;
    for (const std::string& line : rebuilt) rebuilt_text += line + "\r\n";
    write_file(dir.file("REBUILT.BAS"), rebuilt_text);
    tokenize("REBUILT.BAS", "SECOND.BAS");
    std::string second = read_file(dir.file("SECOND.BAS"));
    EXPECT_EQ(second.size(), first.size());
    std::vector<std::string> again = read_bytes(second).lines;
    ASSERT_EQ(again.size(), rebuilt.size());
    int reported = 0;
    // Stops after five differing lines to keep the log readable.
    for (size_t i = 0; i < rebuilt.size() && reported < 5; i++) {
        if (again[i] == rebuilt[i]) continue;
        ADD_FAILURE() << "read back as " << again[i] << " from " << rebuilt[i];
        reported++;
    }
    // Two different byte patterns could read back as the same text, so the files are compared byte
    // by byte as well. When no byte differs, the count reaches the size of the first file.
    size_t differ = 0;
    while (differ < first.size() && first[differ] == second[differ]) differ++;
    EXPECT_EQ(differ, first.size()) << "tokenized files differ at byte " << differ;
}
