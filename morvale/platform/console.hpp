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
// At exit: a line end unless the console already ends with one, so that the
// shell's prompt starts a line of its own.
void console_end_line();
// Text for standard error, after everything the console holds; control
// characters other than tab, CR and LF are shown as '?'.
void console_error_text(const char* text);

// One answer line, Enter not included, at most capacity - 1 (and at most 127)
// characters; the end of the input gives an empty answer.
int console_read_line(char* answer, int capacity);
// One key without echo: raw mode on a terminal, one byte of a pipe;
// KEY_INPUT_ENDED once the input has ended.
int console_read_key();
bool console_input_is_terminal();
// The terminal as it was before a key was read in raw mode; only makes calls a
// signal handler may make.
void console_restore_terminal();
// The diagnostic question: on a terminal the top two rows are cleared and the
// question is written on the first, the cursor going back to where it was once
// the key is read, and the kept text is written there on a line of its own, so
// that questions asked one after another all stay readable. Elsewhere the
// question is a line of its own: on standard error when only the input is a
// terminal, else on standard output. Returns the key, or KEY_INPUT_ENDED.
int console_ask_at_top(const char* question, const char* kept);

// In-process tests: output collected in *output, input taken from input.
void console_use_memory(std::string* output, const std::string& input);
void console_use_host();
