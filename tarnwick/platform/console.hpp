// How the virtual screen reaches the person. On a terminal: the alternate
// screen in raw mode, redrawn at most about 50 times a second and always in full
// before the program waits for a key. Otherwise a transcript: the 25 rows as
// UTF-8 text lines and a line holding only a form feed, written each time the
// program is about to wait and once at the end. Tests may collect the transcript
// in memory instead.
#pragma once

#include <string>

enum console_kind { CONSOLE_TRANSCRIPT, CONSOLE_TERMINAL, CONSOLE_MEMORY };

// Chooses terminal or transcript for the given output descriptor.
void console_open(int out_fd);
// In-process use: every frame is appended to *frames.
void console_open_memory(std::string* frames);
console_kind console_mode();

// The screen changed: a terminal is redrawn when the last redraw is old enough.
void console_changed();
// The program is about to wait for a key or a line.
void console_before_wait();
// A descriptor that becomes readable when the window was resized (-1 when
// there is none); the keyboard waits on it beside the keys and then calls
// console_woken(), which redraws the screen at once.
int console_wake_fd();
void console_woken();
// While the window is too small for the screen, keys typed are no answers.
bool console_refuses_keys();
void console_beep();
// The idle passes of an alarm pause; only a person at a terminal waits for them.
void console_pause(int idle_passes);
// The last frame, and the terminal as it was before the program started.
void console_close();

// One transcript frame of the current screen.
std::string screen_transcript();
