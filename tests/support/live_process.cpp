/*
 * Drives a child process step by step: start_live fills the live_program, wait_for_output and
 * send_input may then alternate, and finish_live collects the rest and the exit status. All
 * reading goes through read_ready, which appends to out and err and removes nothing, so a wait
 * also succeeds on text that arrived earlier. A descriptor or pid of -1 means already closed or
 * reaped, and the destructor relies on that.
 */
#include "live_process.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

// Reads what is ready on standard output and error, waiting at most ms;
// false once both have ended.
bool read_ready(live_program& program, int ms) {
    pollfd fds[2] = {{program.out_fd, POLLIN, 0}, {program.err_fd, POLLIN, 0}};
    if (program.out_fd < 0) fds[0].fd = -1;
    if (program.err_fd < 0) fds[1].fd = -1;
    if (fds[0].fd < 0 && fds[1].fd < 0) return false;
    // A timeout or an interrupted poll counts as still running; callers keep their own deadline.
    if (poll(fds, 2, ms) <= 0) return true;
    char buf[65536];
    int* fd[2] = {&program.out_fd, &program.err_fd};
    std::string* text[2] = {&program.out, &program.err};
    for (int i = 0; i < 2; ++i) {
        // Any event leads to a read, including a bare hang-up, whose read returns 0 and closes the
        // descriptor below.
        if (fds[i].fd < 0 || fds[i].revents == 0) continue;
        ssize_t n = read(*fd[i], buf, sizeof buf);
        if (n > 0) {
            text[i]->append(buf, static_cast<size_t>(n));
        } else {
            close(*fd[i]);
            *fd[i] = -1;
        }
    }
    return true;
}

}  // namespace

live_program::~live_program() {
    for (int fd : {in_fd, out_fd, err_fd})
        if (fd >= 0) close(fd);
    // The check matters because kill with pid -1 would signal every process the user may signal.
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

bool start_live(live_program& program, const std::string& bin,
                const std::vector<std::string>& args, const std::string& cwd,
                long file_size_limit) {
    child_process child;
    if (!spawn_child(child, bin, args, cwd, file_size_limit)) return false;
    program.pid = child.pid;
    program.in_fd = child.in_fd;
    program.out_fd = child.out_fd;
    program.err_fd = child.err_fd;
    return true;
}

// The text is searched before each read, so output that arrives together with the program's end is
// still found.
bool wait_for_output(live_program& program, const std::string& text, int timeout_seconds) {
    time_t deadline = time(nullptr) + timeout_seconds;
    while (program.out.find(text) == std::string::npos) {
        if (time(nullptr) > deadline || !read_ready(program, 100)) return false;
    }
    return true;
}

// A write may take only part of the bytes, hence the loop. If the program has gone, the write
// fails and the rest is dropped, since spawn_child has SIGPIPE ignored.
void send_input(live_program& program, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(program.in_fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

bool lift_file_size_limit(const live_program& program) {
#ifdef __linux__
    rlimit limit{};
    if (prlimit(program.pid, RLIMIT_FSIZE, nullptr, &limit) != 0) return false;
    // spawn_child lowered only the soft limit, so the hard limit still holds the inherited value,
    // and raising up to it needs no privilege.
    limit.rlim_cur = limit.rlim_max;
    return prlimit(program.pid, RLIMIT_FSIZE, &limit, nullptr) == 0;
#else
    (void)program;
    return false;
#endif
}

run_result finish_live(live_program& program, const std::string& bytes, int timeout_seconds) {
    send_input(program, bytes);
    // Closing the input lets a program that reads to the end of its input finish.
    close(program.in_fd);
    program.in_fd = -1;
    run_result result;
    time_t deadline = time(nullptr) + timeout_seconds;
    while (read_ready(program, 100)) {
        if (time(nullptr) > deadline) {
            result.timed_out = true;
            kill(program.pid, SIGKILL);
            break;
        }
    }
    for (int* fd : {&program.out_fd, &program.err_fd})
        if (*fd >= 0) close(*fd), *fd = -1;
    int status = 0;
    waitpid(program.pid, &status, 0);
    program.pid = -1;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = program.out;
    result.err = program.err;
    return result;
}
