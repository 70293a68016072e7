#include "platform/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
    int fd;
    dev_t device;
    ino_t inode;
    bool writing;
    std::string name;  // last component of the host path, for the test seam
};

drive drives[DRIVES];
std::vector<open_file> open_files;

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
std::string match_component(const std::string& dir, const std::string& name) {
    struct stat st;
    if (lstat((dir + "/" + name).c_str(), &st) == 0) return name;
    std::string best;
    DIR* d = opendir(dir.c_str());
    if (!d) return best;
    while (dirent* e = readdir(d))
        if (same_ignoring_case(name, e->d_name) && (best.empty() || best > e->d_name))
            best = e->d_name;
    closedir(d);
    return best;
}

bool is_directory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

struct dos_path {
    drive* on = nullptr;
    std::vector<std::string> components;  // from the drive's root, . and .. applied
};

// Splits a DOS name into its drive and the components below that drive's root.
bool parse_dos_path(const char* name, dos_path& result) {
    char letter = CURRENT_DRIVE;
    if (name[0] && name[1] == ':') {
        letter = upper(name[0]);
        name += 2;
    }
    if (letter < 'A' || letter > 'Z' || drives[letter - 'A'].root.empty()) return false;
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
            if (*p == '/') return false;  // '/' separates nothing in DOS names
            part += *p;
        }
    }
    return true;
}

// The host path of the parsed name; the last component may be missing when a
// file is to be created, and then keeps the name as the program wrote it.
std::string host_path_of(const dos_path& path, bool for_create) {
    std::string host = path.on->root;
    for (size_t i = 0; i < path.components.size(); ++i) {
        std::string found = match_component(host, path.components[i]);
        bool last = i + 1 == path.components.size();
        if (found.empty()) {
            if (!(last && for_create)) return "";
            found = path.components[i];
        }
        host += "/" + found;
        if (!last && !is_directory(host)) return "";
    }
    return host;
}

// Opens without waiting (a FIFO without a writer, a device), then keeps only a
// regular file, which is emptied only once it is known to be one.
int open_tracked(const std::string& host, int flags, bool empty_it) {
    int fd = open(host.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) return -1;
    struct stat st;
    bool usable = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0 &&
                  (!empty_it || ftruncate(fd, 0) == 0);
    if (!usable) {
        close(fd);
        return -1;
    }
    bool writing = (flags & O_ACCMODE) != O_RDONLY;
    open_files.push_back({fd, st.st_dev, st.st_ino, writing, host.substr(host.rfind('/') + 1)});
    return fd;
}

// Whether this program has the file open: for writing only, or at all.
bool is_open(const std::string& host, bool writing_only) {
    struct stat st;
    if (stat(host.c_str(), &st) != 0) return false;
    for (const open_file& f : open_files)
        if (f.device == st.st_dev && f.inode == st.st_ino && (f.writing || !writing_only))
            return true;
    return false;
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
    if (!seam.fault.file.empty() && (!f || !same_ignoring_case(f->name, seam.fault.file.c_str())))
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
    if (!parse_dos_path(dos_name, path) || path.components.empty()) return "";
    return host_path_of(path, for_create);
}

int file_open_read(const char* dos_name) {
    std::string host = host_path(dos_name, false);
    if (host.empty() || is_open(host, true)) return -1;
    return open_tracked(host, O_RDONLY, false);
}

int file_create(const char* dos_name) {
    std::string host = host_path(dos_name, true);
    if (host.empty() || is_open(host, false)) return -1;
    return open_tracked(host, O_RDWR | O_CREAT, true);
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
template <typename Step>
int32_t read_transfer(int file, int32_t n, Step step) {
    if (int fault = injected_fault(file_operation::read, file)) {
        errno = fault;
        return -1;
    }
    bool failed;
    int32_t total = transfer(n, failed, step);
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
    if (fault) errno = fault;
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
    if (int fault = injected_fault(file_operation::seek, file)) {
        errno = fault;
        return -1;
    }
    return static_cast<int32_t>(lseek(file, position, SEEK_SET));
}

void file_close(int file) {
    for (size_t i = 0; i < open_files.size(); ++i)
        if (open_files[i].fd == file) {
            open_files.erase(open_files.begin() + static_cast<long>(i));
            close(file);
            return;
        }
}

bool file_truncate(int file, int32_t length) { return ftruncate(file, length) == 0; }

void inject_file_fault(const file_fault& fault) { seam = armed_fault{true, false, 0, fault}; }

void clear_file_fault() { seam = armed_fault{}; }

bool file_fault_fired() { return seam.fired; }
