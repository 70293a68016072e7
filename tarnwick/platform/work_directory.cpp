#include "platform/work_directory.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string_view>

#include "platform/fault_injection.hpp"
#include "platform/files.hpp"

namespace {

constexpr int CLEANUP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int CLEANUP_SIGNAL_COUNT = 4;
// The names this program gives its work directories and the partial outputs
// beside an output; the pid that follows tells whether the run still lives.
constexpr char WORK_PREFIX[] = "tarnwick-";
constexpr char DELIVERY_INFIX[] = ".tarnwick-";
constexpr size_t PATH_ROOM = 4096;
constexpr size_t COPY_BLOCK = 65536;

// The paths a signal handler removes: built beforehand, since the handler may
// only make async-signal-safe calls.
struct work_record {
    char directory[PATH_ROOM] = "";
    std::vector<std::string> files;  // full paths
    char* file_paths[8] = {};
    int file_count = 0;
    char delivery[PATH_ROOM] = "";  // the temporary file beside the output, while it is written
    struct sigaction previous[CLEANUP_SIGNAL_COUNT] = {};
};

work_record work;

// Runs both from the handler and from normal removal; the directory goes last because rmdir takes
// only an empty one.
void remove_work_files() {
    for (int i = 0; i < work.file_count; ++i) unlink(work.file_paths[i]);
    if (work.delivery[0]) unlink(work.delivery);
    if (work.directory[0]) rmdir(work.directory);
}

void on_signal(int signal_number) {
    remove_work_files();
    ::signal(signal_number, SIG_DFL);
    // The signal is blocked while its handler runs, so it ends the program, by the default action,
    // as the handler returns.
    raise(signal_number);
}

void catch_signals() {
    struct sigaction action {};
    action.sa_handler = on_signal;
    for (int i = 0; i < CLEANUP_SIGNAL_COUNT; ++i)
        sigaction(CLEANUP_SIGNALS[i], &action, &work.previous[i]);
}

void release_signals() {
    for (int i = 0; i < CLEANUP_SIGNAL_COUNT; ++i)
        sigaction(CLEANUP_SIGNALS[i], &work.previous[i], nullptr);
}

bool copy_path(char (&to)[PATH_ROOM], const std::string& from) {
    // A path of 4095 bytes still fits with its NUL; a longer one leaves the target unchanged.
    if (from.size() >= PATH_ROOM) return false;
    std::memcpy(to, from.c_str(), from.size() + 1);
    return true;
}

// Writes all of bytes to fd; false with errno set on failure.
bool write_all(int fd, const char* bytes, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so one is supplied for the caller to note.
            if (n == 0) errno = ENOSPC;
            return false;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Copies the file at from to the open descriptor to; a failure is noted
// against to_name.
bool copy_file(const std::string& from, int to, const std::string& to_name) {
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        note_host_failure(from, errno);
        return false;
    }
    static char block[COPY_BLOCK];
    bool ok = true;
    for (;;) {
        ssize_t n = read(in, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            note_host_failure(from, errno);
            ok = false;
            break;
        }
        if (n == 0) break;
        if (!write_all(to, block, static_cast<size_t>(n))) {
            note_host_failure(to_name, errno);
            ok = false;
            break;
        }
    }
    close(in);
    return ok;
}

// The permissions the output gets: those of the file it replaces, or those of
// a new file under the process's umask.
mode_t output_mode(const std::string& target) {
    struct stat info {};
    if (stat(target.c_str(), &info) == 0) return info.st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// A final step of the delivery (a host call that returns 0 when it went
// well), through the fault hook: false with errno set when it failed.
template <typename Step>
bool step_done(Step step) {
    size_t none = 0;
    if (int injected = injected_fault(FAULT_OUTPUT_STEP, none)) {
        errno = injected;
        return false;
    }
    return step() == 0;
}

// Closing is a final step too; the descriptor goes whatever the hook says.
bool close_done(int fd) {
    int result = close(fd);
    return step_done([&] { return result; });
}

// The pid in a name "PREFIX<pid>-XXXXXX" that this program made, or 0 when
// name is not one.
pid_t owner_in_name(const char* name, const char* prefix) {
    size_t length = std::strlen(prefix);
    if (std::strncmp(name, prefix, length) != 0) return 0;
    char* end = nullptr;
    long pid = std::strtol(name + length, &end, 10);
    if (end == name + length || pid <= 0 || *end != '-' || std::strlen(end + 1) != 6) return 0;
    return static_cast<pid_t>(pid);
}

// Whether the file or directory name in dir, made by the run of pid owner,
// was left by a run of this user that has ended: killed before it could
// remove it.
bool left_by_ended_run(int dir_fd, const char* name, pid_t owner, bool directory) {
    if (owner == 0 || owner == getpid()) return false;
    struct stat info {};
    if (fstatat(dir_fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || info.st_uid != geteuid())
        return false;
    if (directory ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode)) return false;
    return kill(owner, 0) != 0 && errno == ESRCH;
}

// Removes a work directory of an ended run with the files in it.
void remove_directory_at(int dir_fd, const char* name) {
    int fd = openat(dir_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    if (DIR* inside = fdopendir(fd)) {
        while (dirent* entry = readdir(inside))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, ".."))
                unlinkat(fd, entry->d_name, 0);
        closedir(inside);
    } else {
        close(fd);
    }
    unlinkat(dir_fd, name, AT_REMOVEDIR);
}

// Removes what the killed runs of this user left in dir: work directories
// ("tarnwick-<pid>-XXXXXX"), or partial outputs (".NAME.tarnwick-<pid>-XXXXXX").
void remove_litter(const std::string& dir, bool work_directories) {
    DIR* entries = opendir(dir.c_str());
    if (!entries) return;
    const int dir_fd = dirfd(entries);
    while (dirent* entry = readdir(entries)) {
        const char* name = entry->d_name;
        if (work_directories) {
            if (left_by_ended_run(dir_fd, name, owner_in_name(name, WORK_PREFIX), true))
                remove_directory_at(dir_fd, name);
        } else if (name[0] == '.') {
            size_t infix = std::string_view(name).rfind(DELIVERY_INFIX);
            if (infix != std::string_view::npos &&
                left_by_ended_run(dir_fd, name, owner_in_name(name + infix, DELIVERY_INFIX), false))
                unlinkat(dir_fd, name, 0);
        }
    }
    closedir(entries);
}

// Replaces the regular file target (or creates it) with a copy of from: the
// copy is written beside it and renamed over it once every byte is out, so
// that it holds the old bytes or the new ones, never a part.
bool deliver_replacing(const std::string& from, const std::string& target, const std::string& out) {
    size_t slash = target.rfind('/');
    std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    remove_litter(dir.empty() ? "." : dir, false);
    std::string temp = dir + "." + name + DELIVERY_INFIX + std::to_string(getpid()) + "-XXXXXX";
    if (!copy_path(work.delivery, temp)) {
        note_host_failure(out, ENAMETOOLONG);
        return false;
    }
    int fd = mkostemp(work.delivery, O_CLOEXEC);
    if (fd < 0) {
        work.delivery[0] = '\0';
        note_host_failure(out, errno);
        return false;
    }
    bool ok = copy_file(from, fd, out);
    // Each step after the copy can fail too (a file system may report a full
    // disk only when the file is closed); the first failure is the one told.
    auto failed_step = [&] {
        note_host_failure(out, errno);
        return false;
    };
    if (ok && !step_done([&] { return fchmod(fd, output_mode(target)); })) ok = failed_step();
    if (!close_done(fd) && ok) ok = failed_step();
    if (ok && !step_done([&] { return rename(work.delivery, target.c_str()); })) ok = failed_step();
    if (!ok) unlink(work.delivery);
    work.delivery[0] = '\0';
    return ok;
}

// Writes a copy of from into the device, FIFO or socket out as it stands: it is
// no file that could be replaced. The open does not wait, so that a FIFO
// without a reader is a failure rather than a hang.
bool deliver_in_place(const std::string& from, const std::string& out, mode_t type) {
    int fd = open(out.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENXIO && S_ISFIFO(type)) {
        note_host_failure_reason(out, "no program is reading the FIFO");
        return false;
    }
    if (fd < 0) {
        note_host_failure(out, errno);
        return false;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        note_host_failure(out, errno);
        close(fd);
        return false;
    }
    if (S_ISREG(info.st_mode)) {
        // It became a regular file since it was looked at: that one is replaced.
        close(fd);
        return deliver_replacing(from, out, out);
    }
    bool ok = copy_file(from, fd, out);
    if (!close_done(fd) && ok) {
        note_host_failure(out, errno);
        ok = false;
    }
    return ok;
}

// What the name out leads to: false, with the failure noted, for a directory
// and for a dangling symbolic link (a link leads to a file that exists, or
// the output would go wherever a stale link points). A regular file, or a
// link to one, gives its real path in target; type is the file type found
// (0 for a new file).
bool output_target(const std::string& out, std::string& target, mode_t& type) {
    target = out;
    type = 0;
    struct stat info {};
    if (out.back() == '/') {
        note_host_failure(out, stat(out.c_str(), &info) == 0 || errno == ENOENT ? EISDIR : errno);
        return false;
    }
    if (lstat(out.c_str(), &info) != 0) {
        if (errno == ENOENT) return true;  // a new file, or a directory that is not there
        note_host_failure(out, errno);
        return false;
    }
    if (S_ISLNK(info.st_mode)) {
        if (stat(out.c_str(), &info) != 0) {
            if (errno == ENOENT)
                note_host_failure_reason(out, "not writing through a dangling symbolic link");
            else
                note_host_failure(out, errno);
            return false;
        }
        if (S_ISREG(info.st_mode)) {
            char* real = realpath(out.c_str(), nullptr);
            if (!real) {
                note_host_failure(out, errno);
                return false;
            }
            target = real;
            std::free(real);
        }
    }
    if (S_ISDIR(info.st_mode)) {
        note_host_failure(out, EISDIR);
        return false;
    }
    type = info.st_mode & S_IFMT;
    return true;
}

bool deliver_to_file(const std::string& from, const std::string& out) {
    std::string target;
    mode_t type = 0;
    if (!output_target(out, target, type)) return false;
    if (type == 0 || S_ISREG(type)) return deliver_replacing(from, target, out);
    return deliver_in_place(from, out, type);
}

}  // namespace

bool work_directory_create(const std::vector<std::string>& file_names, std::string& path) {
    work_directory_remove();
    remove_litter(P_tmpdir, true);
    std::string pattern =
        std::string(P_tmpdir) + "/" + WORK_PREFIX + std::to_string(getpid()) + "-XXXXXX";
    if (!copy_path(work.directory, pattern) || !mkdtemp(work.directory)) {
        note_host_failure(P_tmpdir, errno);
        work.directory[0] = '\0';
        return false;
    }
    path = work.directory;
    work.files.clear();
    for (const auto& name : file_names) work.files.push_back(path + "/" + name);
    work.file_count = 0;
    for (auto& file : work.files)
        if (work.file_count < 8) work.file_paths[work.file_count++] = file.data();
    catch_signals();
    return true;
}

void work_directory_remove() {
    // Without a directory no handler is installed, so there are no saved signal actions to
    // restore.
    if (!work.directory[0]) return;
    release_signals();
    remove_work_files();
    work.directory[0] = '\0';
    work.file_count = 0;
}

bool deliver_output(const std::string& from, const std::string& out) {
    if (!out.empty() && out != "-") return deliver_to_file(from, out);
    return copy_file(from, STDOUT_FILENO, "standard output");
}
