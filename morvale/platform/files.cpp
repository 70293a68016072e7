#include "platform/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int DRIVES = 26;
constexpr char CURRENT_DRIVE = 'C';

struct drive {
    std::string root;                      // host directory; empty: not mapped
    std::vector<std::string> current;      // DOS components below the root
};

struct open_file {
    int fd;  // a created file's temporary
    // The file read, or the target a created file replaces when it exists.
    bool identity_known;
    dev_t device;
    ino_t inode;
    bool writing;
    std::string host;  // the host path it was opened by: a created file's name
    // Created files: the path the temporary is renamed to, or, for a target
    // that is no regular file, none and the target open for writing in place.
    std::string target;
    int target_fd;
    int slot;  // the temporary's entry in the cleanup table; -1 for none
    mode_t mode;
};

drive drives[DRIVES];
std::vector<open_file> open_files;

// The temporaries of created files not yet delivered, for a signal handler to
// remove: fixed buffers, filled and emptied with every signal blocked.
constexpr int TEMPORARY_SLOTS = 4;
char temporaries[TEMPORARY_SLOTS][PATH_MAX];

struct failure_record {
    std::string name;  // as a message shows it
    int error = 0;
};
failure_record last_failure;

struct armed_fault {
    bool armed = false;
    bool fired = false;
    long calls_seen = 0;
    file_fault fault;
};
armed_fault seam;

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool same_ignoring_case(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

// The host name of one component inside dir: the exact name when it exists,
// otherwise the first case-insensitive match in byte order; empty when none.
// errno says why when there is none: ENOENT, or what made the look-up fail
// (a name too long, a directory that may not be read).
std::string match_component(const std::string& dir, const std::string& name) {
    struct stat st;
    if (lstat((dir + "/" + name).c_str(), &st) == 0) return name;
    int missing = errno;
    std::string best;
    DIR* d = opendir(dir.c_str());
    if (!d) return best;
    while (dirent* e = readdir(d))
        if (same_ignoring_case(name, e->d_name) && (best.empty() || best > e->d_name))
            best = e->d_name;
    closedir(d);
    errno = missing;
    return best;
}

// false with errno ENOTDIR for something else than a directory.
bool is_directory(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) errno = ENOTDIR;
    return S_ISDIR(st.st_mode);
}

struct dos_path {
    drive* on = nullptr;
    std::vector<std::string> components;  // from the drive's root, . and .. applied
};

// Splits a DOS name into its drive and the components below that drive's root;
// false with errno ENODEV for a drive that is not mapped.
bool parse_dos_path(const char* name, dos_path& result) {
    char letter = CURRENT_DRIVE;
    if (name[0] && name[1] == ':') {
        letter = upper(name[0]);
        name += 2;
    }
    if (letter < 'A' || letter > 'Z' || drives[letter - 'A'].root.empty()) {
        errno = ENODEV;
        return false;
    }
    result.on = &drives[letter - 'A'];
    if (*name == '\\') result.components.clear();
    else result.components = result.on->current;
    std::string part;
    for (const char* p = name;; ++p) {
        if (*p == '\\' || *p == 0) {
            if (part == "..") {
                if (!result.components.empty()) result.components.pop_back();
            } else if (!part.empty() && part != ".") {
                result.components.push_back(part);
            }
            part.clear();
            if (*p == 0) break;
        } else {
            if (*p == '/') {  // '/' separates nothing in DOS names
                errno = ENOENT;
                return false;
            }
            part += *p;
        }
    }
    return true;
}

// The host path of the parsed name; the last component may be missing when a
// file is to be created, and then keeps the name as the program wrote it.
// Empty, with errno saying why, when the name leads nowhere.
std::string host_path_of(const dos_path& path, bool for_create) {
    std::string host = path.on->root;
    for (size_t i = 0; i < path.components.size(); ++i) {
        std::string found = match_component(host, path.components[i]);
        bool last = i + 1 == path.components.size();
        if (found.empty()) {
            if (!(last && for_create && errno == ENOENT)) return "";
            found = path.components[i];
        }
        host += "/" + found;
        if (!last && !is_directory(host)) return "";
    }
    return host;
}

// How a message shows a host name: relative to the working directory (drive
// C:) when below it, bytes that are not printable escaped as ls -b does.
std::string shown_name(const std::string& host) {
    const std::string& c_root = drives[CURRENT_DRIVE - 'A'].root;
    bool below_c = host.size() > c_root.size() + 1 && host.compare(0, c_root.size(), c_root) == 0 &&
                   host[c_root.size()] == '/';
    return escaped_file_name(below_c ? host.substr(c_root.size() + 1) : host);
}

int fail(const std::string& name, int error) {
    last_failure = {name, error};
    return -1;
}

// A file of this run, by device and inode: FILE_READ_BY_RUN, FILE_WRITTEN_BY_RUN or 0.
int run_file(const struct stat& st) {
    for (const open_file& f : open_files)
        if (f.identity_known && f.device == st.st_dev && f.inode == st.st_ino)
            return f.writing ? FILE_WRITTEN_BY_RUN : FILE_READ_BY_RUN;
    return 0;
}

void with_signals_blocked(void (*step)(void*), void* context) {
    sigset_t all, before;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
    step(context);
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

struct temporary_request {
    const std::string* pattern;  // ends in XXXXXX
    bool unnamed;                // removed at once: nothing is left to clean up
    int fd = -1;
    int slot = -1;
    int error = 0;
};

// Creates the temporary and records its path in a free slot at once, so that
// no signal can come between the two.
void create_temporary(void* context) {
    temporary_request& r = *static_cast<temporary_request*>(context);
    int slot = 0;
    while (slot < TEMPORARY_SLOTS && temporaries[slot][0]) ++slot;
    if (slot == TEMPORARY_SLOTS || r.pattern->size() >= PATH_MAX) {
        r.error = slot == TEMPORARY_SLOTS ? EMFILE : ENAMETOOLONG;
        return;
    }
    std::memcpy(temporaries[slot], r.pattern->c_str(), r.pattern->size() + 1);
    r.fd = mkostemp(temporaries[slot], O_CLOEXEC);
    r.error = errno;
    if (r.fd >= 0 && r.unnamed) unlink(temporaries[slot]);
    if (r.fd >= 0 && !r.unnamed) r.slot = slot;
    else temporaries[slot][0] = 0;
}

void remove_temporary(void* context) {
    int slot = *static_cast<int*>(context);
    unlink(temporaries[slot]);
    temporaries[slot][0] = 0;
}

void release_temporary(void* context) {
    temporaries[*static_cast<int*>(context)][0] = 0;
}

std::string directory_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string last_component(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// The path a file created under host gets when host does not exist: host
// itself, or the path a dangling symbolic link names, with the directory's
// links resolved, so that two names of one new file compare equal. Empty, with
// errno, when that directory is not there.
std::string path_to_create(std::string host) {
    for (int links = 0; links < 40; ++links) {
        char target[PATH_MAX];
        ssize_t n = readlink(host.c_str(), target, sizeof target - 1);
        if (n < 0) break;
        target[n] = 0;
        host = target[0] == '/' ? std::string(target) : directory_of(host) + "/" + target;
    }
    char* directory = realpath(directory_of(host).c_str(), nullptr);
    if (!directory) return "";
    std::string path = std::string(directory) + "/" + last_component(host);
    free(directory);
    return path;
}

mode_t new_file_mode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The target a created file will replace or be written into; fills in f and
// returns 0, or the reason it is refused.
int take_target(open_file& f) {
    struct stat st;
    if (stat(f.host.c_str(), &st) != 0) {
        if (errno != ENOENT) return errno;
        f.target = path_to_create(f.host);
        if (f.target.empty()) return errno;
        for (const open_file& other : open_files)
            if (other.writing && !other.identity_known && other.target == f.target)
                return FILE_WRITTEN_BY_RUN;
        f.mode = new_file_mode();
        return 0;
    }
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (int clash = run_file(st)) return clash;
    f.identity_known = true;
    f.device = st.st_dev;
    f.inode = st.st_ino;
    if (S_ISREG(st.st_mode)) {
        // A file its owner keeps from being written is not replaced either.
        if (access(f.host.c_str(), W_OK) != 0) return errno;
        char* real = realpath(f.host.c_str(), nullptr);
        if (!real) return errno;
        f.target = real;
        free(real);
        f.mode = st.st_mode & 07777;
        return 0;
    }
    // A device or a FIFO is written in place, never replaced; a FIFO without
    // a reader is refused at once instead of waited on.
    f.target_fd = open(f.host.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (f.target_fd < 0 ||
        fcntl(f.target_fd, F_SETFL, fcntl(f.target_fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        int error = errno;
        if (f.target_fd >= 0) close(f.target_fd);
        f.target_fd = -1;
        return error;
    }
    return 0;
}

// Where the bytes of a created file wait for its delivery: beside the file it
// replaces, hidden, or for a target written in place an unnamed file in the
// temporary folder.
int open_temporary(open_file& f) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = !f.target.empty()
                              ? directory_of(f.target) + "/." + last_component(f.target) + ".XXXXXX"
                              : std::string(tmp && *tmp ? tmp : P_tmpdir) + "/morvale-XXXXXX";
    temporary_request request{&pattern, f.target.empty()};
    with_signals_blocked(create_temporary, &request);
    f.fd = request.fd;
    f.slot = request.slot;
    return request.fd >= 0 ? 0 : request.error;
}

// Closes what is still open of a file and takes its temporary away: renamed to
// its target once delivered, otherwise removed.
void end_file(open_file& f, bool delivered) {
    if (f.fd >= 0) close(f.fd);
    if (f.target_fd >= 0) close(f.target_fd);
    if (f.slot >= 0)
        with_signals_blocked(delivered ? release_temporary : remove_temporary, &f.slot);
}

void forget(int fd) {
    for (size_t i = 0; i < open_files.size(); ++i)
        if (open_files[i].fd == fd) {
            open_files.erase(open_files.begin() + static_cast<long>(i));
            return;
        }
}

// Copies the temporary into the target written in place; false with errno.
bool copy_into_target(const open_file& f) {
    char block[65536];
    for (off_t at = 0;;) {
        ssize_t n = pread(f.fd, block, sizeof block, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n == 0;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(f.target_fd, block + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                if (w == 0) errno = ENOSPC;
                return false;
            }
            done += w;
        }
        at += n;
    }
}

const open_file* tracked(int fd) {
    for (const open_file& f : open_files)
        if (f.fd == fd) return &f;
    return nullptr;
}

// The errno the armed fault gives this call, or 0 when the call goes through.
int injected_fault(file_operation operation, int fd) {
    if (!seam.armed || seam.fault.operation != operation) return 0;
    const open_file* f = tracked(fd);
    if (!seam.fault.file.empty() &&
        (!f || !same_ignoring_case(f->host.substr(f->host.rfind('/') + 1), seam.fault.file.c_str())))
        return 0;
    if (seam.fired ? !seam.fault.lasting : seam.calls_seen++ < seam.fault.calls_before) return 0;
    seam.fired = true;
    return seam.fault.error;
}

}  // namespace

void host_reset_drives(const std::string& c_root) {
    for (drive& d : drives) d = drive{};
    drives[CURRENT_DRIVE - 'A'].root = c_root;
}

bool host_map_drive(char letter, const std::string& dir) {
    letter = upper(letter);
    if (letter < 'A' || letter > 'Z' || dir.empty() || !is_directory(dir)) return false;
    drives[letter - 'A'] = drive{dir, {}};
    return true;
}

void current_directory(char* result, int capacity) {
    std::string text = std::string(1, CURRENT_DRIVE) + ":\\";
    const std::vector<std::string>& parts = drives[CURRENT_DRIVE - 'A'].current;
    for (size_t i = 0; i < parts.size(); ++i) text += (i ? "\\" : "") + parts[i];
    std::snprintf(result, static_cast<size_t>(capacity), "%s", text.c_str());
}

int change_directory(const char* name) {
    dos_path path;
    if (!parse_dos_path(name, path)) return 1;
    std::string host = host_path_of(path, false);
    if (host.empty() || !is_directory(host)) return 1;
    for (std::string& part : path.components)
        for (char& c : part) c = upper(c);
    path.on->current = path.components;
    return 0;
}

std::string host_path(const char* dos_name, bool for_create) {
    dos_path path;
    if (!parse_dos_path(dos_name, path)) return "";
    if (path.components.empty()) {
        errno = EISDIR;  // the drive's root
        return "";
    }
    return host_path_of(path, for_create);
}

std::string file_name_shown(int file) {
    const open_file* f = tracked(file);
    return f ? shown_name(f->host) : "";
}

namespace {

int open_host_for_read(const std::string& host) {
    // Opening never waits (a FIFO without a writer, a device); only a regular
    // file is kept.
    int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(shown_name(host), errno);
    struct stat st;
    int refused = fstat(fd, &st) != 0                                         ? errno
                  : S_ISDIR(st.st_mode)                                       ? EISDIR
                  : !S_ISREG(st.st_mode)                                      ? FILE_NOT_REGULAR
                  : run_file(st) == FILE_WRITTEN_BY_RUN                       ? FILE_WRITTEN_BY_RUN
                  : fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ? errno
                                                                              : 0;
    if (refused) {
        close(fd);
        return fail(shown_name(host), refused);
    }
    open_files.push_back({fd, true, st.st_dev, st.st_ino, false, host, "", -1, -1, 0});
    return fd;
}

int create_host(const std::string& host) {
    open_file f{-1, false, 0, 0, true, host, "", -1, -1, 0};
    int refused = take_target(f);
    if (!refused) refused = open_temporary(f);
    if (refused) {
        if (f.target_fd >= 0) close(f.target_fd);
        return fail(shown_name(host), refused);
    }
    open_files.push_back(f);
    return f.fd;
}

}  // namespace

int file_open_read(const char* dos_name) {
    std::string host = host_path(dos_name, false);
    if (host.empty()) return fail(dos_name, errno);
    return open_host_for_read(host);
}

int file_create(const char* dos_name) {
    std::string host = host_path(dos_name, true);
    if (host.empty()) return fail(dos_name, errno);
    return create_host(host);
}

int file_open_read_host(const std::string& path) { return open_host_for_read(path); }
std::string host_name_shown(const std::string& path) { return shown_name(path); }
int file_create_host(const std::string& path) { return create_host(path); }

std::string command_line_path(const std::string& name, const char* extension) {
    // A relative name is below drive C:, the working directory.
    std::string given = !name.empty() && name[0] == '/' ? name : drives[CURRENT_DRIVE - 'A'].root + "/" + name;
    size_t slash = given.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : given.substr(0, slash);
    std::string base = slash == std::string::npos ? given : given.substr(slash + 1);
    std::string prefix = slash == std::string::npos ? "" : given.substr(0, slash + 1);
    std::vector<std::string> names = {base};
    if (base.find('.') == std::string::npos) names.insert(names.begin(), base + extension);
    for (const std::string& name : names) {
        std::string found = match_component(dir, name);
        struct stat st;
        if (!found.empty() && stat((dir + "/" + found).c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
            return prefix + found;
    }
    return prefix + names.front();
}

bool file_deliver(int file) {
    const open_file* tracked_file = tracked(file);
    if (!tracked_file) return false;
    int error = injected_fault(file_operation::deliver, file);
    open_file f = *tracked_file;
    forget(file);
    // Every step counts: a file system may report a full disk only at the close.
    auto step = [&error](bool succeeded) {
        if (!succeeded && !error) error = errno;
    };
    if (!error) step(f.target.empty() ? copy_into_target(f) : fchmod(f.fd, f.mode) == 0);
    step(close(f.fd) == 0);
    f.fd = -1;
    if (f.target_fd >= 0) step(close(f.target_fd) == 0);
    f.target_fd = -1;
    if (!error && !f.target.empty()) step(rename(temporaries[f.slot], f.target.c_str()) == 0);
    end_file(f, !error);
    if (error) fail(shown_name(f.host), error);
    return !error;
}

void file_close(int file) {
    const open_file* f = tracked(file);
    if (!f) return;
    open_file closing = *f;
    forget(file);
    end_file(closing, false);
}

void file_remove_temporaries() {
    for (char* path : temporaries)
        if (path[0]) unlink(path);
}

int file_failure() {
    return last_failure.error;
}

std::string file_failure_text() {
    const char* reason = std::strerror(last_failure.error);
    if (last_failure.error == FILE_NOT_REGULAR) reason = "Is not a regular file";
    if (last_failure.error == FILE_READ_BY_RUN) reason = "Is read by this run";
    if (last_failure.error == FILE_WRITTEN_BY_RUN) reason = "Is written by this run";
    return last_failure.name + ": " + reason;
}

std::string escaped_file_name(const std::string& name) {
    static const char ESCAPES[] = "\\a\\b\\t\\n\\v\\f\\r";  // for bytes 7 to 13
    std::string shown;
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        size_t sequence = c < 0x80                 ? 1
                          : c >= 0xC2 && c <= 0xDF ? 2
                          : c >= 0xE0 && c <= 0xEF ? 3
                          : c >= 0xF0 && c <= 0xF4 ? 4
                                                   : 0;
        bool whole = sequence > 0 && i + sequence <= name.size();
        for (size_t k = 1; whole && k < sequence; ++k) whole = (name[i + k] & 0xC0) == 0x80;
        // C1 control codes, U+0080 to U+009F, are no more printable than C0 ones.
        if (whole && sequence == 2 && c == 0xC2 && static_cast<unsigned char>(name[i + 1]) < 0xA0)
            whole = false;
        if (c >= 0x80 && whole) {
            shown.append(name, i, sequence);
            i += sequence - 1;
        } else if (c == '\\') {
            shown += "\\\\";
        } else if (c >= 7 && c <= 13) {
            shown.append(ESCAPES + 2 * (c - 7), 2);
        } else if (c < 32 || c >= 127) {
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            shown += octal;
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

namespace {

// Repeats a read or write until n bytes are done, the end of the file is
// reached or it fails (then failed is set); step(done, count) transfers count
// bytes from byte done on.
template <typename Step>
int32_t transfer(int32_t n, bool& failed, Step step) {
    int32_t total = 0;
    failed = false;
    while (total < n) {
        ssize_t r = step(total, static_cast<size_t>(n - total));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            failed = r < 0;
            break;
        }
        total += static_cast<int32_t>(r);
    }
    return total;
}

// The bytes read, or -1 on a read error: it is no end of the file.
// A failed call is recorded against the file's name for the message.
void note_failure(int file, int error) {
    const open_file* f = tracked(file);
    last_failure = {f ? shown_name(f->host) : "", error};
}

template <typename Step>
int32_t read_transfer(int file, int32_t n, Step step) {
    if (int fault = injected_fault(file_operation::read, file)) {
        note_failure(file, fault);
        return -1;
    }
    bool failed;
    int32_t total = transfer(n, failed, step);
    if (failed) note_failure(file, errno);
    return failed ? -1 : total;
}

// The bytes written, short when the write failed; an armed fault lets only its
// bytes_before through.
template <typename Step>
int32_t write_transfer(int file, int32_t n, Step step) {
    int fault = injected_fault(file_operation::write, file);
    int32_t limit = n;
    if (fault) limit = seam.fault.bytes_before < n ? seam.fault.bytes_before : (n > 0 ? n - 1 : 0);
    bool failed;
    int32_t total = transfer(limit, failed, step);
    if (fault || total < n) note_failure(file, fault ? fault : failed ? errno : ENOSPC);
    return total;
}

}  // namespace

int32_t file_read(int file, char* bytes, int32_t n) {
    return read_transfer(file, n, [&](int32_t done, size_t count) { return read(file, bytes + done, count); });
}

int32_t file_write(int file, const char* bytes, int32_t n) {
    return write_transfer(file, n, [&](int32_t done, size_t count) { return write(file, bytes + done, count); });
}

int32_t file_read_at(int file, int32_t position, char* bytes, int32_t n) {
    return read_transfer(file, n, [&](int32_t done, size_t count) {
        return pread(file, bytes + done, count, position + done);
    });
}

int32_t file_write_at(int file, int32_t position, const char* bytes, int32_t n) {
    return write_transfer(file, n, [&](int32_t done, size_t count) {
        return pwrite(file, bytes + done, count, position + done);
    });
}

int32_t file_seek(int file, int32_t position) {
    int fault = injected_fault(file_operation::seek, file);
    off_t reached = fault ? -1 : lseek(file, position, SEEK_SET);
    if (reached < 0) note_failure(file, fault ? fault : errno);
    return static_cast<int32_t>(reached);
}

void inject_file_fault(const file_fault& fault) { seam = armed_fault{true, false, 0, fault}; }

void clear_file_fault() { seam = armed_fault{}; }

bool file_fault_fired() { return seam.fired; }
