// morvale's console: banner, trace letters, notices and diagnostics out, prompt
// answers and single keys in. Output is buffered and always flushed before the
// program reads and at exit, so the operator never waits on an unseen prompt.
#pragma once

#include <cstddef>
#include <string>

constexpr int KEY_INPUT_ENDED = -1;

void console_write(const char* bytes, size_t n);
void console_text(const char* text);
void console_char(char c);
// Text taken from a source file: control characters other than CR, LF and tab
// are shown as '?', so nothing read from a file reaches the terminal as a command.
void console_source_text(const char* text);
void console_flush();

// One answer line, Enter not included, at most capacity - 1 (and at most 127)
// characters; the end of the input gives an empty answer.
int console_read_line(char* answer, int capacity);
// One key without echo: raw mode on a terminal, one byte of a pipe;
// KEY_INPUT_ENDED once the input has ended.
int console_read_key();
bool console_input_is_terminal();
// The diagnostic question: on a terminal the top two rows are cleared and the
// question is written on the first, the cursor going back to where it was once
// the key is read; elsewhere the question is a line of its own. Returns the key,
// or KEY_INPUT_ENDED.
int console_ask_at_top(const char* question);

// In-process tests: output collected in *output, input taken from input.
void console_use_memory(std::string* output, const std::string& input);
void console_use_host();
