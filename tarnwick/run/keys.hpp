// The operator's keys and the sounds that ask for them.
#pragma once

#include <string>

struct run_state;

inline const std::string ESC_KEY = "\x1b";
inline const std::string ENTER_KEY = "\r";

// Waits for a key: one character, or two for an extended key (NUL and the scan
// code). When the keyboard input has ended the run ends (run_end.hpp).
std::string wait_key();
inline bool is_extended(const std::string& key) { return key.size() > 1; }
// An edited input line ended by Enter; the run ends with the keyboard input.
std::string read_line();
void flush_type_ahead();
// alarm_count beeps, each followed by a pause of alarm_pause idle passes.
void alarm(const run_state& run);
void beep();
