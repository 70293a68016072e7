// The console from a pipe: answer lines, single keys, text echoed from a source.
#include <gtest/gtest.h>

#include "platform/console.hpp"

namespace {

// Checks the console functions against strings in place of the host's input and output. A
// memory_console switches the console to its own output string and the given input, the tests then
// read and write through it, and the destructor gives the console back to the host. The switch
// acts on state outside the object, so one should live at a time.
struct memory_console {
    std::string output;
    explicit memory_console(const std::string& input) { console_use_memory(&output, input); }
    ~memory_console() { console_use_host(); }
};

TEST(Console, AnswerLinesFromAPipe) {
    std::string long_answer(200, 'A');
    memory_console c("PROG\r\n" + long_answer + "\nLAST");
    char answer[128];
    EXPECT_EQ(console_read_line(answer, sizeof answer), 4);
    EXPECT_STREQ(answer, "PROG");
    // 128 bytes hold 127 characters and the closing zero, so 73 of the 200 are lost.
    EXPECT_EQ(console_read_line(answer, sizeof answer), 127);  // the rest of the line is dropped
    EXPECT_EQ(std::string(answer), long_answer.substr(0, 127));
    EXPECT_EQ(console_read_line(answer, sizeof answer), 4);
    EXPECT_STREQ(answer, "LAST");
    EXPECT_EQ(console_read_line(answer, sizeof answer), 0);  // input ended: empty answer
    char small[6];
    EXPECT_EQ(console_read_line(small, sizeof small), 0);
}

TEST(Console, KeysFromAPipeAndTheirEnd) {
    memory_console c("n\0");
    EXPECT_FALSE(console_input_is_terminal());
    EXPECT_EQ(console_read_key(), 'n');
    EXPECT_EQ(console_read_key(), KEY_INPUT_ENDED);
    EXPECT_EQ(console_read_key(), KEY_INPUT_ENDED);
}

TEST(Console, OutputIsFlushedBeforeAnyRead) {
    memory_console c("x\n");
    console_text("Prompt :");
    EXPECT_EQ(c.output, "");
    char answer[8];
    console_read_line(answer, sizeof answer);
    EXPECT_EQ(c.output, "Prompt :");
}

TEST(Console, SourceTextShowsControlCharactersAsQuestionMarks) {
    memory_console c("");
    // The escape byte becomes a question mark, so a source cannot clear the screen, while tab and
    // line ends pass.
    console_source_text("A\x1b[2J\tB\r\n\x7f\x01");
    console_flush();
    EXPECT_EQ(c.output, "A?[2J\tB\r\n??");
}

TEST(Console, SourceTextShowsHighBytesAsTheirDosGlyphs) {
    // 128 to 159 would be C1 control codes on a UTF-8 terminal.
    memory_console c("");
    console_source_text("\x80\x85\x9b\x9f\xb3\xe1\xfe\xff");
    console_flush();
    EXPECT_EQ(c.output, "Ç" "à" "¢" "ƒ" "│" "ß" "■" "\u00a0");
}

}  // namespace
