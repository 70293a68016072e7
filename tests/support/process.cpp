/*
 * Runs child programs over pipes and collects what they print, with the temporary directories and
 * whole-file reads and writes that such runs need. Every run goes through one fork and exec step;
 * the batch runner then feeds input and drains both outputs in a single poll loop until they close
 * or time runs out. The emulator helpers build on it by typing a whole session ahead as input and
 * cutting each program's output out of the transcript by its echoed RUN line.
 */
#include "process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// True means only that the fork worked: a bad cwd or a program that cannot be executed shows up
// later as exit status 127. On success the caller owns the three descriptors and must reap the
// pid.
bool spawn_child(child_process& child, const std::string& bin,
                 const std::vector<std::string>& args, const std::string& cwd,
                 long file_size_limit) {
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe(in_pipe) || pipe(out_pipe) || pipe(err_pipe)) return false;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        // The child must drop its copy of the input pipe's write end, or it would never see end of
        // input.
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
            close(fd);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
        if (file_size_limit > 0) {
            // An ignored signal stays ignored across execv, so the write returns an error instead
            // of killing the program.
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            // Reading the limit first keeps the hard maximum, so only the soft limit drops and it
            // can be raised again later.
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = static_cast<rlim_t>(file_size_limit);
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(bin.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(bin.c_str(), argv.data());
        // _exit skips the exit handlers and stdio buffers copied from the test process.
        _exit(127);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    // Writing to a child that has already ended then fails with EPIPE instead of killing the test
    // process.
    signal(SIGPIPE, SIG_IGN);
    child = {pid, in_pipe[1], out_pipe[0], err_pipe[0]};
    return pid > 0;
}

run_result run_program(const std::string& bin, const std::vector<std::string>& args,
                       const std::string& input, const std::string& cwd, int timeout_seconds) {
    run_result result;
    child_process child;
    if (!spawn_child(child, bin, args, cwd)) return result;
    pid_t pid = child.pid;
    // A blocking write of a long input could stall while the child itself waits for its full
    // output pipe to be read.
    fcntl(child.in_fd, F_SETFL, O_NONBLOCK);
    size_t written = 0;
    int in_fd = child.in_fd;
    if (input.empty()) {
        close(in_fd);
        in_fd = -1;
    }
    bool out_open = true, err_open = true;
    time_t deadline = time(nullptr) + timeout_seconds;
    char buf[65536];
    while (out_open || err_open) {
        pollfd fds[3];
        int n = 0;
        int out_i = -1, err_i = -1, in_i = -1;
        if (out_open) { fds[n] = {child.out_fd, POLLIN, 0}; out_i = n++; }
        if (err_open) { fds[n] = {child.err_fd, POLLIN, 0}; err_i = n++; }
        if (in_fd >= 0) { fds[n] = {in_fd, POLLOUT, 0}; in_i = n++; }
        int left = static_cast<int>(deadline - time(nullptr));
        // The time left is recomputed each turn, so the timeout covers the whole run, not each
        // wait.
        if (left <= 0 || poll(fds, n, left * 1000) == 0) {
            result.timed_out = true;
            kill(pid, SIGKILL);
            break;
        }
        // Any event counts, since a hang-up can arrive without POLLIN; the read then returns 0 and
        // ends that stream.
        if (out_i >= 0 && fds[out_i].revents) {
            ssize_t r = read(child.out_fd, buf, sizeof buf);
            if (r > 0) result.out.append(buf, r); else out_open = false;
        }
        if (err_i >= 0 && fds[err_i].revents) {
            ssize_t r = read(child.err_fd, buf, sizeof buf);
            if (r > 0) result.err.append(buf, r); else err_open = false;
        }
        if (in_i >= 0 && fds[in_i].revents) {
            ssize_t w = write(in_fd, input.data() + written, input.size() - written);
            if (w > 0) written += w;
            // Other errors, such as EPIPE, count as everything sent, so the input is closed and
            // the output still gets read.
            if (w < 0 && errno != EAGAIN) written = input.size();
            if (written >= input.size()) { close(in_fd); in_fd = -1; }
        }
    }
    if (in_fd >= 0) close(in_fd);
    close(child.out_fd);
    close(child.err_fd);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed at the timeout gives 128 + 9 = 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

temp_dir::temp_dir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "basictest.XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    path = made ? made : "";
}

temp_dir::~temp_dir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
}

// A missing file reads as an empty string, just like an empty one.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

std::string pcbasic_program() { return PCBASIC_BIN; }
std::string corpus_dir() { return CORPUS_DIR; }

// Answers {"5", ""} for A.BAS become the lines RUN "A.BAS", 5, a blank one and SYSTEM, which ends
// the session. Without an echo the whole output is returned.
std::string run_in_interpreter(const std::string& dir, const std::string& name,
                               const std::vector<std::string>& answers, int timeout_seconds) {
    std::string keys = "RUN \"" + name + "\"\r\n";
    for (const auto& a : answers) keys += a + "\r\n";
    keys += "SYSTEM\r\n";
    run_result r = run_program(pcbasic_program(), {"--interface=none"}, keys, dir, timeout_seconds);
    std::string out = r.out;
    // The emulator echoes the RUN line first; the program's output follows it.
    size_t echo = out.find("RUN \"" + name + "\"");
    if (echo != std::string::npos) {
        size_t eol = out.find('\n', echo);
        out = eol == std::string::npos ? "" : out.substr(eol + 1);
    }
    return out;
}

std::vector<std::string> run_several_in_interpreter(const std::string& dir,
                                                    const std::vector<std::string>& names,
                                                    int timeout_seconds) {
    std::string keys;
    for (const std::string& name : names) keys += "RUN \"" + name + "\"\r\n";
    keys += "SYSTEM\r\n";
    run_result r = run_program(pcbasic_program(), {"--interface=none"}, keys, dir, timeout_seconds);
    // Each program's output runs from the end of its RUN echo to the prompt
    // in front of the next echo.
    std::vector<std::string> printed;
    size_t at = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        size_t echo = r.out.find("RUN \"" + names[i] + "\"\r\n", at);
        if (echo == std::string::npos) {
            // The placeholder keeps results in step with names, and the search position stays put
            // for the next name.
            printed.push_back("(no run: " + r.out.substr(at) + ")");
            continue;
        }
        size_t start = r.out.find('\n', echo) + 1;
        size_t next = i + 1 < names.size() ? r.out.find("RUN \"" + names[i + 1] + "\"\r\n", start)
                                           : std::string::npos;
        std::string text = r.out.substr(start, next == std::string::npos ? std::string::npos : next - start);
        // The last prompt is the one that followed the program, so an earlier match stays in its
        // text.
        size_t prompt = text.rfind("Ok\xff\r\n");
        printed.push_back(prompt == std::string::npos ? text : text.substr(0, prompt));
        at = next == std::string::npos ? r.out.size() : next;
    }
    return printed;
}

// hardware_concurrency may return 0 when the count is unknown.
unsigned parallel_threads() { return std::max(2u, std::thread::hardware_concurrency()); }

void in_parallel(size_t count, const std::function<void(size_t)>& job) {
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (unsigned i = 0, threads = parallel_threads(); i < threads; ++i)
        workers.emplace_back([&] {
            // The atomic increment gives each index to exactly one thread, in no fixed finishing
            // order, so jobs must not share unguarded state.
            for (size_t j; (j = next++) < count;) job(j);
        });
    for (auto& w : workers) w.join();
}
