// A built program that a test talks to while it runs: keys are sent when the
// test chooses, the screen transcript is read as it arrives, and the size of
// the files it writes can be capped and the cap lifted again, so that a test
// can fill the "disk" and then make room while a dialogue waits for a key.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "process.hpp"

struct live_program {
    pid_t pid = -1;
    int in_fd = -1;
    int out_fd = -1;
    int err_fd = -1;
    std::string out;
    std::string err;
    live_program() = default;
    live_program(const live_program&) = delete;
    live_program& operator=(const live_program&) = delete;
    // A program the test left running (a failed assertion) is killed.
    ~live_program();
};

// Starts bin with args in cwd. A file_size_limit above 0 caps every file the
// program writes at that many bytes, with the signal of a too-large file
// ignored, so that a write past it fails as it does on a full disk.
bool start_live(live_program& program, const std::string& bin,
                const std::vector<std::string>& args, const std::string& cwd,
                long file_size_limit = 0);
// Reads the program's output until it holds text; false after the timeout or
// when the program ends without showing it.
bool wait_for_output(live_program& program, const std::string& text, int timeout_seconds = 30);
void send_input(live_program& program, const std::string& bytes);
// Raises the cap on the file size to what the program inherited (Linux only).
bool lift_file_size_limit(const live_program& program);
// Sends bytes, closes the input, reads the rest of the output and waits for
// the end; the program is killed after the timeout.
run_result finish_live(live_program& program, const std::string& bytes, int timeout_seconds = 30);
