// The output writer against a plain in-memory model of the same emits and
// patches, over many buffers; and its numbering, /N and /X forms.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/output_writer.hpp"
#include "harness.hpp"
#include "writer_fixture.hpp"

namespace {

struct model {
    std::string bytes;
    unsigned counter = 5;
    void emit(const std::string& text) {
        bytes += numbered(counter, text);
        counter = (counter + 5) % 65536;
    }
    void patch(size_t position, const std::string& digits) { bytes.replace(position, 5, digits); }
};

// Emits lines of many lengths with placeholders, some aimed to straddle a block
// boundary, and patches old and new placeholders in random order.
void run_generated_sequence(size_t memory, unsigned seed, int lines) {
    writer_fixture w(memory);
    model m;
    // A fixed seed gives the same lines and patches on each run, so a failure can be repeated.
    std::mt19937 random(seed);
    std::vector<int32_t> placeholders;
    int straddling = 0, in_window = 0;
    for (int i = 0; i < lines; ++i) {
        int32_t at = w.run->output_position;
        // At an exact boundary this is a whole block, not zero.
        int32_t to_boundary = OUTPUT_BLOCK - at % OUTPUT_BLOCK;
        // Digits start 6 + length - 5 bytes into the line; aim them 2 before the boundary.
        int aimed = to_boundary - 2 - 1;
        // With 100 bytes left in the block, aimed is 97: the digits start at 97 + 1 = 98, so two
        // fall before the boundary and three behind it. Below 12 or from 250 on, the aim is given
        // up for an ordinary length of 10 to 299; ten is the least that holds the jump text.
        size_t length = random() % 4 == 0 && aimed >= 12 && aimed < 250 ? aimed
                                                                        : 10 + random() % 290;
        bool jump = random() % 3 == 0 || length == static_cast<size_t>(aimed);
        std::string text = jump ? std::string(length - 10, 'P') + "GOTO 65529"
                                : std::string(length, 'A' + static_cast<char>(i % 26));
        w.emit(text);
        m.emit(text);
        if (jump) {
            // The call gets only the run, not a line, so it has to come before the next emit.
            int32_t p = placeholder_position(*w.run);
            if (p / OUTPUT_BLOCK != (p + 4) / OUTPUT_BLOCK) ++straddling;
            placeholders.push_back(p);
        }
        if (!placeholders.empty() && random() % 2 == 0) {
            // Mostly recent placeholders (window, buffer), now and then a very old one.
            size_t back = random() % 8 == 0 ? random() % placeholders.size()
                                            : random() % std::min<size_t>(placeholders.size(), 6);
            int32_t p = placeholders[placeholders.size() - 1 - back];
            // These digits lie in front of what the buffer still holds, so the patch has to reach
            // output that has already left it.
            if (p < w.run->output_base) ++in_window;
            // Advancing from a random value also rebuilds the five-character text used for the
            // patch. The model takes over the new counter, or the numbers of all later lines would
            // differ.
            w.run->line_counter = static_cast<uint16_t>(random());
            advance_line_counter(*w.run);
            m.counter = (w.run->line_counter) % 65536;
            patch_placeholder(*w.run, p, w.run->line_number_text);
            m.patch(static_cast<size_t>(p), w.run->line_number_text);
        }
    }
    m.bytes += CTRL_Z;
    // Without enough split placeholders and late patches, a match would prove little about the
    // hard cases, so the sequence itself is checked too.
    EXPECT_GT(straddling, 3);
    if (!w.run->output_stream_mode) {
        EXPECT_GT(in_window, 100);
    }
    std::string written = w.close();
    // The sizes must agree first, because the mismatch search in the failure message does not
    // check where the model's bytes end.
    ASSERT_EQ(written.size(), m.bytes.size());
    EXPECT_TRUE(written == m.bytes) << "first difference at "
                                    << std::mismatch(written.begin(), written.end(), m.bytes.begin())
                                               .first - written.begin();
}

TEST(OutputWriter, GeneratedSequencesMatchTheModel) {
    for (unsigned seed : {1u, 2u, 3u}) run_generated_sequence(SIZE_MAX, seed, 12000);
}

TEST(OutputWriter, StreamModeMatchesTheModelToo) {
    // With a limit of 1000 the writer falls back to stream mode, as the next test shows, and the
    // bytes must be the same.
    run_generated_sequence(1000, 7, 3000);
}

TEST(OutputWriter, NoBufferMeansStreamModeWithANotice) {
    writer_fixture w(1000);
    EXPECT_TRUE(w.run->output_stream_mode);
    // Console text is held back until flushed, so the notice is read only after this.
    console_flush();
    EXPECT_EQ(w.console, "Insufficient Memory for Full I/O Buffering\n");
}

TEST(OutputWriter, PatchLongAfterTheJump) {
    writer_fixture w;
    for (int i = 0; i < 8; ++i) w.emit("X=1");  // lines 5 to 40
    w.emit("GOTO 65529");                        // line 45
    int32_t p = placeholder_position(*w.run);
    for (int i = 0; i < 10; ++i) w.emit("Y=2");
    EXPECT_STREQ(w.run->line_number_text, "  100");
    patch_placeholder(*w.run, p, w.run->line_number_text);
    std::string out = w.close();
    EXPECT_NE(out.find("   45 GOTO   100\r\n"), std::string::npos);
}

TEST(OutputWriter, WindowPlacedAtTheStartForAnEarlyPatch) {
    writer_fixture w;
    w.emit("GOTO 65529");
    int32_t p = placeholder_position(*w.run);
    // Five digits and a blank, then GOTO and its blank, make 6 + 5 = 11 bytes in front of the
    // placeholder.
    EXPECT_EQ(p, 11);
    std::string filler(200, 'F');
    while (w.run->output_base < 65536) w.emit(filler);
    patch_placeholder(*w.run, p, "  777");
    EXPECT_TRUE(w.run->window_loaded);
    // Offset 11 is too near the start for a window to reach back before it, so the window begins
    // at zero.
    EXPECT_EQ(w.run->window_base, 0);
    EXPECT_EQ(w.close().substr(0, 18), "    5 GOTO   777\r\n");
}

TEST(OutputWriter, StrayPositionsWriteNothingOutsideTheOutput) {
    writer_fixture w;
    w.emit("A");
    patch_placeholder(*w.run, -3, "12345");
    // The output is 9 bytes long, so this patch starts at 7: its first two digits replace the line
    // end and the other three are dropped. A negative start is refused whole, although its last
    // two digits would land on bytes 0 and 1.
    patch_placeholder(*w.run, w.run->output_position - 2, "12345");
    patch_placeholder(*w.run, 100000, "12345");
    EXPECT_EQ(w.close(), "    5 A12\x1a");
}

TEST(Numbering, CounterFormsAndWraps) {
    writer_fixture w;
    EXPECT_STREQ(w.run->line_number_text, "    5");
    w.run->line_counter = 200;
    // A counter already on a hundred still moves on, 200 to 300, while 105 goes up to 200.
    next_hundred(*w.run);
    EXPECT_EQ(w.run->line_counter, 300);
    w.run->line_counter = 105;
    next_hundred(*w.run);
    EXPECT_EQ(w.run->line_counter, 200);
    w.run->line_counter = 65530;
    advance_line_counter(*w.run);
    EXPECT_STREQ(w.run->line_number_text, "65535");
    w.emit("A");
    // 65535 + 5 wraps at 65536 and leaves 4.
    EXPECT_EQ(w.run->line_counter, 4);
    w.emit("B");
    EXPECT_EQ(w.close(), "65535 A\r\n    4 B\r\n\x1a");
}

TEST(Numbering, SwitchNNumbersOnlyForcedLines) {
    writer_fixture w;
    w.run->switch_n = true;
    w.emit("DEFINT I-N");
    w.emit("X=1");
    // The request holds for one line. Lines without a number still use one up, so X=1 silently
    // takes 10 and the forced line shows 15.
    force_line_number(*w.run);
    w.emit("Y=2");
    w.emit("Z=3");
    EXPECT_EQ(w.close(), "    5 DEFINT I-N\r\n      X=1\r\n   15 Y=2\r\n      Z=3\r\n\x1a");
}

TEST(Numbering, SwitchXStripsAndSkipsEmptyLines) {
    writer_fixture w;
    w.run->switch_x = true;
    w.emit("' comment only");
    w.emit("X=1   ' set X");
    // The two calls take writable character pointers, so these are strings and not literals.
    std::string start = "GOSUB   100", end = "' SHOW";
    emit_line_start(*w.run, start.data());
    emit_line_end(*w.run, end.data());
    w.emit("Y=2");
    // The comment took no number; the started line took two.
    EXPECT_EQ(w.close(), "    5 X=1 \r\n   10 GOSUB 100\r\n   20 Y=2\r\n\x1a");
}

// Leading blanks go, and a run of blanks or tabs shrinks to its first character, which is why one
// blank stays where a comment was cut off. Quoted text is kept as it is.
TEST(StripCommentText, Cases) {
    struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"  A$=\"it's\" ' note", "A$=\"it's\" "},
        {"X=1   ' set X", "X=1 "},
        {"' only", ""},
        {"A\t\t B", "A\tB"},
        {"PRINT \"a   b\"", "PRINT \"a   b\""},
        // DATA items are literal up to the colon that ends the statement.
        {"DATA O'BRIEN, NEW  YORK", "DATA O'BRIEN, NEW  YORK"},
        {"  data it's  so: PRINT  1 ' x", "data it's  so: PRINT 1 "},
        {"READ A$:DATA \"a:b\",  c ' d: X=1  ' e", "READ A$:DATA \"a:b\",  c ' d: X=1 "},
        {"IF X THEN DATA 1  2", "IF X THEN DATA 1  2"},
        // DATAX and UPDATA are names, not the word DATA.
        {"DATAX=1  ' no", "DATAX=1 "},
        {"UPDATA=1  'x  y", "UPDATA=1 "},
    };
    for (const auto& c : cases) {
        // The text is edited in place, so each case is copied to a writable array; a new case must
        // fit in 64 bytes with its terminator.
        char text[64];
        std::strcpy(text, c.text);
        strip_comment_text(text);
        EXPECT_STREQ(text, c.expected) << c.text;
    }
}

TEST(OutputWriter, ALineLongerThanTheReserveIsWrittenWhole) {
    writer_fixture w;
    // This line takes 32708 bytes with its number and line end, and the next one 2008, so together
    // they pass 32768.
    std::string filler(32700, 'F');
    w.emit(filler);
    std::string huge(2000, 'H');
    w.emit(huge);
    EXPECT_EQ(w.close(), numbered(5, filler) + numbered(10, huge) + "\x1a");
}

}  // namespace
