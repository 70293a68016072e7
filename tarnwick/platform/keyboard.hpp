// PC keys from a terminal or a pipe. A key is text of one character, or of two
// for an extended key: NUL followed by the PC scan code. An empty key means the
// input has ended.
//
// From a terminal, escape sequences become PC keys and letters arrive with their
// case inverted, as on a PC whose Caps Lock is on. From a pipe every byte is a
// key as it stands; a line feed is Enter unless it follows a carriage return,
// and NUL with the byte after it is one extended key.
#pragma once

#include <string>

void keyboard_open(int in_fd);
// In-process use: the keys come from this text, decoded as from a pipe.
void keyboard_open_memory(const std::string& keys);

// The next key, waiting for it; empty at the end of the input, and when
// Ctrl-C was typed at the terminal.
std::string keyboard_wait();
// Whether the empty key was Ctrl-C at the terminal: the person wants the run
// ended, as the interrupt signal ends a program. From a pipe Ctrl-C is a key
// like any other.
bool keyboard_interrupted();
// Discards the keys a person has typed ahead; a script's keys are not yet typed.
void keyboard_flush();
