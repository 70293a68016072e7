// A program on a real terminal: a detached tmux session on a socket of its
// own, its pane captured as text.
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "process.hpp"

struct tmux_session {
    std::string socket;
    explicit tmux_session(const std::string& dir) : socket(dir + "/tmux.sock") {}
    ~tmux_session() { tmux({"kill-server"}); }
    run_result tmux(std::vector<std::string> args) const {
        args.insert(args.begin(), {"-S", socket});
        return run_program(TMUX_BIN, args, "", "", 10);
    }
    // Runs shell_line in a window of cols x rows; the pane stays after it ends.
    bool start(const std::string& shell_line, int cols = 80, int rows = 25) const {
        return tmux({"new-session", "-d", "-s", "t", "-x", std::to_string(cols), "-y",
                     std::to_string(rows), "sh", "-c", shell_line + "; sleep 30"})
                   .status == 0;
    }
    void keys(const std::vector<std::string>& keys) const {
        std::vector<std::string> args = {"send-keys", "-t", "t"};
        args.insert(args.end(), keys.begin(), keys.end());
        tmux(args);
    }
    std::string capture(bool colours = false) const {
        std::vector<std::string> args = {"capture-pane", "-p", "-t", "t"};
        if (colours) args.push_back("-e");
        return tmux(args).out;
    }
    // Waits until the pane shows text; false after a few seconds.
    bool wait_for(const std::string& text) const {
        for (int i = 0; i < 100; ++i) {
            if (capture().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
};

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}
