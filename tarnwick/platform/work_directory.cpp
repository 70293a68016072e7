/*
 * Makes a temporary directory, removes it with its registered files, and copies a result to its
 * destination. The paths to clean up live in one record shared by the normal calls and the signal
 * handler, which is installed only while a directory exists. Creating a directory first removes
 * the one before it. A result for a file goes through a temporary name and a rename; standard
 * output gets the bytes directly.
 */
#include "platform/work_directory.hpp"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/files.hpp"

namespace {

constexpr int CLEANUP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
constexpr size_t PATH_ROOM = 4096;
constexpr size_t COPY_BLOCK = 65536;

// The paths a signal handler removes: built beforehand, since the handler may
// only make async-signal-safe calls.
struct work_record {
    char directory[PATH_ROOM] = "";
    std::vector<std::string> files;  // full paths
    // These point into the strings of files, which must not change while the handler is installed.
    char* file_paths[8] = {};
    int file_count = 0;
    char delivery[PATH_ROOM] = "";  // the temporary file beside the output, while it is written
    struct sigaction previous[3] = {};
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
    for (int i = 0; i < 3; ++i) sigaction(CLEANUP_SIGNALS[i], &action, &work.previous[i]);
}

void release_signals() {
    for (int i = 0; i < 3; ++i) sigaction(CLEANUP_SIGNALS[i], &work.previous[i], nullptr);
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
mode_t output_mode(const std::string& out) {
    struct stat info {};
    if (stat(out.c_str(), &info) == 0) return info.st_mode & 07777;
    // The mask can only be read by setting it, so the old one is put back at once; 022 gives a new
    // file 0644.
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool deliver_to_file(const std::string& from, const std::string& out) {
    size_t slash = out.rfind('/');
    std::string dir = slash == std::string::npos ? "" : out.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? out : out.substr(slash + 1);
    // Staying in the same directory keeps the rename within one file system: out/a.txt is written
    // as out/.a.txt.XXXXXX, with the X's replaced.
    std::string temp = dir + "." + name + ".XXXXXX";
    if (!copy_path(work.delivery, temp)) {
        note_host_failure(out, ENAMETOOLONG);
        return false;
    }
    // The real name is filled in place, so the signal handler can unlink the file.
    int fd = mkostemp(work.delivery, O_CLOEXEC);
    if (fd < 0) {
        work.delivery[0] = '\0';
        note_host_failure(out, errno);
        return false;
    }
    bool ok = copy_file(from, fd, out);
    // A file system may report a full disk only when the file is closed.
    bool done = ok && fchmod(fd, output_mode(out)) == 0;
    // The close stands first in the test, so that the descriptor is closed even after a failure.
    done = close(fd) == 0 && done;
    done = done && rename(work.delivery, out.c_str()) == 0;
    if (ok && !done) note_host_failure(out, errno);
    if (!done) unlink(work.delivery);
    work.delivery[0] = '\0';
    return ok;
}

}  // namespace

bool work_directory_create(const std::vector<std::string>& file_names, std::string& path) {
    work_directory_remove();
    std::string pattern = std::string(P_tmpdir) + "/tarnwick-XXXXXX";
    if (!copy_path(work.directory, pattern) || !mkdtemp(work.directory)) {
        note_host_failure(P_tmpdir, errno);
        work.directory[0] = '\0';
        return false;
    }
    path = work.directory;
    work.files.clear();
    for (const auto& name : file_names) work.files.push_back(path + "/" + name);
    work.file_count = 0;
    // Pointers are taken only once files has stopped growing, since growth may move its strings.
    for (auto& file : work.files)
        if (work.file_count < 8) work.file_paths[work.file_count++] = file.data();
    // Comes last, so that the handler finds the paths complete.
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
    if (!out.empty()) return deliver_to_file(from, out);
    return copy_file(from, STDOUT_FILENO, "standard output");
}
