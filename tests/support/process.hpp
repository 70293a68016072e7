// Helpers for end-to-end tests: run a built program as a user would (keys on a
// pipe, files in a temporary directory) and read what it left behind.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct run_result {
    int status = -1;  // exit status, or 128 + signal number
    std::string out;
    std::string err;
    bool timed_out = false;
};

// A child started with its standard input, output and error on pipes.
struct child_process {
    int pid = -1;
    int in_fd = -1;
    int out_fd = -1;
    int err_fd = -1;
};

// Starts bin with args in directory cwd. A file_size_limit above 0 caps every
// file the child writes at that many bytes, the signal of a too-large file
// ignored, so that a write past it fails as on a full disk.
bool spawn_child(child_process& child, const std::string& bin,
                 const std::vector<std::string>& args, const std::string& cwd,
                 long file_size_limit = 0);

// Runs bin with args in directory cwd, feeding input on standard input.
run_result run_program(const std::string& bin, const std::vector<std::string>& args,
                       const std::string& input, const std::string& cwd, int timeout_seconds = 120);

// A fresh directory under the system temporary folder, removed with its contents
// when the object goes.
struct temp_dir {
    std::string path;
    temp_dir();
    ~temp_dir();
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;
    std::string file(const std::string& name) const { return path + "/" + name; }
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
bool file_exists(const std::string& path);

// The BASIC emulator used as the real-interpreter check; empty when missing.
std::string pcbasic_program();
std::string corpus_dir();

// Runs `RUN "name"` in the emulator in directory dir with the given INPUT answers
// (one per line) and returns what the program printed, the RUN echo removed.
std::string run_in_interpreter(const std::string& dir, const std::string& name,
                               const std::vector<std::string>& answers, int timeout_seconds = 60);

// Runs each of names in turn in one session of the emulator in directory dir,
// no INPUT answers, and returns what each printed before the Ok prompt that
// followed it: one start of the emulator for many small programs.
std::vector<std::string> run_several_in_interpreter(const std::string& dir,
                                                    const std::vector<std::string>& names,
                                                    int timeout_seconds = 120);

// As many threads as the machine has cores, at least two.
unsigned parallel_threads();

// Runs job(0) to job(count - 1) on parallel_threads() threads, for checks that
// wait on one interpreter run after another.
void in_parallel(size_t count, const std::function<void(size_t)>& job);
