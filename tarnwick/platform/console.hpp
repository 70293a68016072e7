// How the virtual screen reaches the person. On a terminal: the alternate
// screen in raw mode, redrawn at most about 50 times a second and always in full
// before the program waits for a key. Otherwise a transcript: the 25 rows as
// UTF-8 text lines and a line holding only a form feed, written each time the
// program is about to wait and once at the end. Tests may collect the transcript
// in memory instead. On a terminal a stop (SIGTSTP) gives the terminal back as
// it was and a continue (SIGCONT) takes it again.
#pragma once

#include <string>

enum console_kind { CONSOLE_TRANSCRIPT, CONSOLE_TERMINAL, CONSOLE_MEMORY };

// Chooses terminal or transcript for the given output descriptor.
void console_open(int out_fd);
// In-process use: every frame is appended to *frames; with nullptr no frame
// is made.
void console_open_memory(std::string* frames);
console_kind console_mode();

// The screen changed: a terminal is redrawn when the last redraw is old enough.
void console_changed();
// The program is about to wait for a key or a line.
void console_before_wait();
// A wait for a key was interrupted by a signal: the screen is drawn again
// when the window changed or the program was continued after a stop.
void console_after_signal();
// The errno of a write to the screen or transcript that failed (its reader
// gone, say), after which nothing more is written; 0 while writes succeed.
int console_error();
void console_beep();
// The idle passes of an alarm pause; only a person at a terminal waits for them.
void console_pause(int idle_passes);
// The last frame, and the terminal as it was before the program started.
void console_close();

// One transcript frame of the current screen.
std::string screen_transcript();
