// The scratch directory of one fuzzing process, on a RAM disk when the host has
// one. It is named after the process and removed when the process exits; one
// left by a process that died without exiting (a finding, a timeout, a kill in
// fork mode) is removed by the next process that starts.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz_scratch {

inline void remove_dead_ones(const std::string& base, const std::string& prefix) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
        std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            std::filesystem::remove_all(entry.path(), ec);
    }
}

struct directory {
    std::string path;
    explicit directory(const char* name) {
        std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string prefix = std::string(name) + ".";
        remove_dead_ones(base, prefix);
        path = base + "/" + prefix + std::to_string(getpid());
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
        if (!std::filesystem::create_directory(path, ec)) abort();
    }
    ~directory() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace fuzz_scratch
