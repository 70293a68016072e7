#include "platform/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/fault_injection.hpp"

namespace {

constexpr int BAD_FILE_NUMBER = 52;
constexpr int FILE_NOT_FOUND = 53;
constexpr int FILE_ALREADY_OPEN = 55;
constexpr int DEVICE_IO_ERROR = 57;
constexpr int BAD_FILE_NAME = 64;
constexpr int DISK_NOT_READY = 71;
constexpr int PATH_NOT_FOUND = 76;

// Host failures and the BASIC error numbers they stand for, when reading or
// opening an existing file and when writing or creating one.
struct errno_error {
    int host_errno;
    int reading;
    int writing;
};

// Searched from the top by error_from_errno, which takes the first match. EACCES, for example,
// gives 75 when reading and 70 when writing; an errno not listed here becomes 57.
const errno_error ERRNO_ERRORS[] = {
    {ENOENT, 53, 53},   {ENOTDIR, 76, 76},      {EACCES, 75, 70}, {EPERM, 75, 70},
    {EROFS, 75, 70},    {ETXTBSY, 75, 70},      {ENOSPC, 61, 61}, {EDQUOT, 61, 61},
    {EFBIG, 61, 61},    {EISDIR, 64, 64},       {EINVAL, 64, 64}, {ENAMETOOLONG, 64, 64},
    {ELOOP, 64, 64},    {EILSEQ, 64, 64},       {EMFILE, 67, 67}, {ENFILE, 67, 67},
    {EEXIST, 58, 58},   {EBADF, 52, 52},        {EIO, 57, 57},    {ENXIO, 71, 71},
    {ENODEV, 71, 71},   {ENOMEDIUM, 71, 71},    {EMEDIUMTYPE, 72, 72},
};

// Characters a DOS file name cannot hold; * and ? are wildcards.
const char BAD_NAME_CHARACTERS[] = "/\"<>|+=;,[]";

struct drive_record {
    std::string root;  // empty: not mapped
};

struct open_file {
    file_mode mode = FILE_CLOSED;
    int fd = -1;
    int record_length = 0;
    bool regular = false;  // a regular file, which can be cut back
    std::string name;      // as opened, for the failure record
};

struct failure_record {
    std::string path;
    int host_errno = 0;
    std::string reason;  // used instead of the errno's text when set
};

// The input program of the run, by its host identity: no file opened for
// writing may be it, whatever name or link leads there.
struct file_identity {
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;
};

drive_record drives[26];
// Indexed directly by BASIC file number, so entry 0 exists but opened() never hands it out. A mode
// of FILE_CLOSED marks a free entry, whatever its other fields hold.
open_file files[FILE_NUMBERS + 1];
file_identity input_program;
bool host_paths = false;
failure_record last_failure;

// Notes the failure of an operation on name and gives its BASIC error number.
int failed(std::string_view name, int host_errno, bool writing) {
    note_host_failure(name, host_errno);
    return error_from_errno(host_errno, writing);
}

// The host calls, each through the fault hook.
ssize_t host_read(int fd, void* bytes, size_t size) {
    // The hook gets this function's own copy of size by reference. If it lowers 512 to 100, the
    // host call below moves at most 100 bytes and the caller sees an ordinary short count. An
    // injected failure sets errno and returns -1, so callers handle it on the same path as a real
    // one.
    if (int injected = injected_fault(FAULT_FILE_READ, size)) {
        errno = injected;
        return -1;
    }
    return read(fd, bytes, size);
}

ssize_t host_pread(int fd, void* bytes, size_t size, off_t at) {
    if (int injected = injected_fault(FAULT_FILE_READ, size)) {
        errno = injected;
        return -1;
    }
    return pread(fd, bytes, size, at);
}

ssize_t host_write(int fd, const void* bytes, size_t size) {
    if (int injected = injected_fault(FAULT_FILE_WRITE, size)) {
        errno = injected;
        return -1;
    }
    return write(fd, bytes, size);
}

ssize_t host_pwrite(int fd, const void* bytes, size_t size, off_t at) {
    if (int injected = injected_fault(FAULT_FILE_WRITE, size)) {
        errno = injected;
        return -1;
    }
    return pwrite(fd, bytes, size, at);
}

// For operations without a byte count: the hook still needs a size it can refer to, so it gets a
// dummy zero and whatever it stores there is dropped.
int injected_errno(fault_site site) {
    size_t none = 0;
    return injected_fault(site, none);
}

// Device and inode together identify a file on the host, so a hard link or a symbolic link that
// was followed compares equal to the marked program, while a copy of it does not.
bool is_input_program(const struct stat& info) {
    return input_program.known && info.st_dev == input_program.device &&
           info.st_ino == input_program.inode;
}

// Changes ASCII letters only and ignores the locale, so bytes of accented or multibyte host names
// pass through as they are and match only themselves.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

std::string upper_text(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = upper(c);
    return result;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

bool has_wildcard(std::string_view text) { return text.find_first_of("*?") != text.npos; }

// The host entry for one name in a directory: the exact name when it exists,
// otherwise the first name in byte order that differs only in case.
bool find_entry(const std::string& dir, std::string_view name, std::string& found) {
    std::error_code ec;
    if (std::filesystem::exists(dir + "/" + std::string(name), ec)) {
        found = name;
        return true;
    }
    bool any = false;
    // Directory order is up to the host, so the smallest match is kept to make the choice
    // repeatable. With Foo and FOO present and foo asked for, FOO wins because O sorts before o in
    // byte order.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        std::string entry_name = entry.path().filename().string();
        if (same_ignoring_case(entry_name, name) && (!any || entry_name < found)) {
            found = entry_name;
            any = true;
        }
    }
    return any;
}

// Splits a DOS name into the root of its drive and its path components, with
// . and .. applied (.. never climbs above the root).
int split_dos_name(std::string_view name, bool wildcards_allowed, std::string& root,
                   std::vector<std::string>& parts) {
    int drive = 'C' - 'A';
    if (name.size() >= 2 && name[1] == ':') {
        char letter = upper(name[0]);
        if (letter < 'A' || letter > 'Z') return BAD_FILE_NAME;
        drive = letter - 'A';
        name.remove_prefix(2);
    }
    // The drive prefix is already gone here, so a further colon is an error. The control character
    // test comes first: it also stops a zero byte, which strchr would otherwise find as the end of
    // the list.
    for (char c : name)
        if (static_cast<unsigned char>(c) < 32 || std::strchr(BAD_NAME_CHARACTERS, c) || c == ':')
            return BAD_FILE_NAME;
    if (!wildcards_allowed && has_wildcard(name)) return BAD_FILE_NAME;
    if (drives[drive].root.empty()) return DISK_NOT_READY;
    root = drives[drive].root;
    parts.clear();
    size_t start = 0;
    // The test is <= so that the text after the last backslash, even an empty one, gets its turn;
    // start then becomes size + 1 and ends the loop. Empty parts are dropped, so A\\B and A\B give
    // the same components.
    while (start <= name.size()) {
        size_t end = name.find('\\', start);
        if (end == name.npos) end = name.size();
        std::string part(name.substr(start, end - start));
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    return 0;
}

// Walks the first count parts down from root, replacing each with its spelling on the host.
// Callers pass parts.size() - 1 to leave the last component for themselves, so parts must not be
// empty there. If SUB exists as sub, dir ends in /sub.
int resolve_directory(const std::string& root, const std::vector<std::string>& parts,
                      size_t count, std::string& dir) {
    dir = root;
    for (size_t i = 0; i < count; ++i) {
        std::string found;
        if (!find_entry(dir, parts[i], found) || !std::filesystem::is_directory(dir + "/" + found))
            return PATH_NOT_FOUND;
        dir += "/" + found;
    }
    return 0;
}

// What a file of that type is, in words, for the message that refuses it.
const char* kind_of_file(mode_t mode) {
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// What an opened descriptor must be before it is used: no directory, FIFO or
// socket (a FIFO would make every read or write wait on another program); a
// device such as /dev/full is taken as it is for writing, never as the input
// program, since a device may never end (/dev/zero). When it is to be
// written, it may not be the input program, which DOS would hold open (error 55).
int check_opened(const std::string& path, int fd, bool writing, bool& regular) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return failed(path, errno, writing);
    regular = S_ISREG(info.st_mode);
    if (S_ISDIR(info.st_mode)) return failed(path, EISDIR, writing);
    if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || (!writing && !regular)) {
        note_host_failure_reason(path, std::string("not a regular file: ") + kind_of_file(info.st_mode));
        return BAD_FILE_NAME;
    }
    if (writing && is_input_program(info)) {
        note_host_failure(path, EBUSY);
        return FILE_ALREADY_OPEN;
    }
    return 0;
}

// Opens without blocking, so that a FIFO or a device named as a file cannot
// hold the program at the open; checks what was opened and locks it; only
// then cuts back a file that is replaced, and turns blocking back on for the
// reads and writes.
int open_numbered(int number, std::string_view name, int flags, bool truncating, file_mode mode) {
    if (number < 1 || number > FILE_NUMBERS) return BAD_FILE_NUMBER;
    if (files[number].mode != FILE_CLOSED) return FILE_ALREADY_OPEN;
    const bool writing = mode != FILE_INPUT;
    std::string path;
    if (int error = resolve_dos_name(name, writing, path)) return error;
    if (int injected = injected_errno(FAULT_FILE_OPEN)) return failed(path, injected, writing);
    int fd = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) return failed(path, errno, writing);
    bool regular = false;
    int error = check_opened(path, fd, writing, regular);
    if (error == 0 && regular) error = file_lock(fd, path, writing);
    if (error == 0 && truncating && regular && ftruncate(fd, 0) != 0)
        error = failed(path, errno, true);
    if (error == 0 && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        error = failed(path, errno, writing);
    if (error != 0) {
        close(fd);
        return error;
    }
    files[number] = {mode, fd, 0, regular, path};
    return 0;
}

// Whether another run holds a lock on the file at path (file_lock).
bool held_by_another_run(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    bool held = fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    close(fd);
    if (held) note_host_failure_reason(path, "in use by another run");
    return held;
}

// Common gate for the numbered operations: an out-of-range or closed number gives nullptr, which
// most callers report as error 52. The pointer leads into the files table, so it stays valid, but
// its contents are reset by file_close.
open_file* opened(int number) {
    if (number < 1 || number > FILE_NUMBERS || files[number].mode == FILE_CLOSED) return nullptr;
    return &files[number];
}

// A host name in DOS 8.3 form, split into its blank-padded name and extension.
bool dos_form(const std::string& host_name, std::string& name, std::string& ext) {
    size_t dot = host_name.find('.');
    name = host_name.substr(0, dot);
    ext = dot == std::string::npos ? "" : host_name.substr(dot + 1);
    if (name.empty() || name.size() > 8 || ext.size() > 3 || ext.find('.') != ext.npos)
        return false;
    for (char c : name + ext)
        if (c <= 32 || c >= 127 || std::strchr(BAD_NAME_CHARACTERS, c) || c == '*' || c == '?')
            return false;
    name = upper_text(name);
    ext = upper_text(ext);
    return true;
}

// A DOS wildcard field: * fills the rest with ?, the result blank-padded.
std::string wildcard_field(std::string_view pattern, size_t width) {
    std::string field;
    for (char c : pattern) {
        if (field.size() == width) break;
        if (c == '*') {
            field.append(width - field.size(), '?');
            break;
        }
        field += upper(c);
    }
    field.resize(width, ' ');
    return field;
}

bool field_matches(const std::string& pattern, std::string value) {
    value.resize(pattern.size(), ' ');
    for (size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] != '?' && pattern[i] != value[i]) return false;
    return true;
}

}  // namespace

// Files are closed first, so none stays open from the earlier drive layout. Mappings made by
// drive_map before this call are lost, so it has to come first.
void drives_reset(const std::string& working_dir) {
    file_close_all();
    for (auto& drive : drives) drive.root.clear();
    drives['C' - 'A'].root = working_dir;
}

bool drive_map(char letter, const std::string& dir) {
    letter = upper(letter);
    if (letter < 'A' || letter > 'Z' || dir.empty()) return false;
    drives[letter - 'A'].root = dir;
    return true;
}

int error_from_errno(int host_errno, bool writing) {
    for (const auto& e : ERRNO_ERRORS)
        if (e.host_errno == host_errno) return writing ? e.writing : e.reading;
    return DEVICE_IO_ERROR;
}

namespace {

// A host path with its last component matched without regard to case; a new
// file keeps the name as given.
int resolve_host_path(std::string_view name, bool creating, std::string& host_path) {
    size_t slash = name.rfind('/');
    std::string dir = slash == name.npos ? "." : slash == 0 ? "/" : std::string(name.substr(0, slash));
    std::string last(slash == name.npos ? name : name.substr(slash + 1));
    if (last.empty() || last == "." || last == "..") return failed(name, EISDIR, creating);
    struct stat info {};
    if (stat(dir.c_str(), &info) != 0) return failed(name, errno, creating);
    if (!S_ISDIR(info.st_mode)) return failed(name, ENOTDIR, creating);
    std::string found;
    if (!find_entry(dir, last, found)) found = last;
    host_path = std::string(name.substr(0, slash == name.npos ? 0 : slash + 1)) + found;
    return 0;
}

}  // namespace

void files_use_host_paths(bool on) { host_paths = on; }

int find_program_file(const std::string& path, std::string& found) {
    // The reason told is the first that is not a missing file (a directory, a
    // name too long, a folder that may not be searched), else the missing file.
    int reason = ENOENT;
    for (const std::string& candidate : {path, path + ".BAS"}) {
        if (int error = resolve_host_path(candidate, false, found)) return error;
        struct stat info {};
        int why = stat(found.c_str(), &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
        if (why == 0) return 0;
        if (reason == ENOENT) reason = why;
    }
    return failed(path, reason, false);
}

void note_host_failure(std::string_view path, int host_errno) {
    last_failure = {std::string(path), host_errno, ""};
}

void note_host_failure_reason(std::string_view path, std::string_view reason) {
    last_failure = {std::string(path), 0, std::string(reason)};
}

std::string host_failure_message() {
    return printable_name(last_failure.path) + ": " +
           (last_failure.reason.empty() ? std::strerror(last_failure.host_errno) : last_failure.reason);
}

std::string printable_name(std::string_view name) {
    static const char ESCAPED[] = "\\a\\b\\t\\n\\v\\f\\r";  // bytes 7 to 13
    std::string shown;
    for (char c : name) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 7 && byte <= 13) {
            shown.append(ESCAPED + 2 * (byte - 7), 2);
        } else if (c == '\\') {
            shown += "\\\\";
        } else if (byte < 32 || byte >= 127) {
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", byte);
            shown += octal;
        } else {
            shown += c;
        }
    }
    return shown;
}

int host_failure_errno() { return last_failure.host_errno; }

// With C: mapped to /work, SUB\new.bas resolves to /work/sub/NEW.BAS when creating, if the
// directory exists as sub and the file is new. When not creating, a missing file keeps its given
// spelling and still returns 0; the later open or lstat reports that it is absent. A name that
// comes down to the root itself is error 64.
int resolve_dos_name(std::string_view name, bool creating, std::string& host_path) {
    if (host_paths) return resolve_host_path(name, creating, host_path);
    std::string root;
    std::vector<std::string> parts;
    if (int error = split_dos_name(name, false, root, parts)) return error;
    if (parts.empty()) return BAD_FILE_NAME;
    std::string dir;
    if (int error = resolve_directory(root, parts, parts.size() - 1, dir)) return error;
    std::string found;
    if (!find_entry(dir, parts.back(), found)) found = creating ? upper_text(parts.back()) : parts.back();
    host_path = dir + "/" + found;
    return 0;
}

int file_open_input(int number, std::string_view name) {
    return open_numbered(number, name, O_RDONLY, false, FILE_INPUT);
}

int file_open_output(int number, std::string_view name) {
    return open_numbered(number, name, O_WRONLY | O_CREAT, true, FILE_OUTPUT);
}

int file_open_random(int number, std::string_view name, int record_length) {
    int error = open_numbered(number, name, O_RDWR | O_CREAT, false, FILE_RANDOM);
    // Set after the open because open_numbered stores 0. The length scales offsets and sizes in
    // the record functions and divides the byte count in file_get_records, so it must be above
    // zero.
    if (error == 0) files[number].record_length = record_length;
    return error;
}

file_mode file_opened_as(int number) {
    open_file* f = opened(number);
    return f ? f->mode : FILE_CLOSED;
}

int file_read_block(int number, char* buffer, int size, int& count) {
    count = 0;
    open_file* f = opened(number);
    if (!f) return BAD_FILE_NUMBER;
    for (;;) {
        // A short count is passed on as it is, so callers should not take fewer than size bytes to
        // mean the end of the file; only a count of 0 for a nonzero size does. Reads interrupted
        // by a signal are repeated.
        ssize_t n = host_read(f->fd, buffer, static_cast<size_t>(size));
        if (n >= 0) {
            count = static_cast<int>(n);
            return 0;
        }
        if (errno != EINTR) return failed(f->name, errno, false);
    }
}

bool file_at_end(int number) {
    open_file* f = opened(number);
    // A closed or invalid number counts as being at the end, so a loop that reads until the end
    // stops instead of running on.
    if (!f) return true;
    return lseek(f->fd, 0, SEEK_CUR) >= file_size(number);
}

long file_size(int number) {
    open_file* f = opened(number);
    struct stat info {};
    if (!f || fstat(f->fd, &info) != 0) return 0;
    return static_cast<long>(info.st_size);
}

int file_write_text(int number, std::string_view bytes) {
    open_file* f = opened(number);
    if (!f) return BAD_FILE_NUMBER;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = host_write(f->fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Take back what got out of these bytes: the file ends with the
            // last whole line written before them, whether the operator
            // retries (they are written whole) or gives up.
            int error = failed(f->name, errno, true);
            off_t at = lseek(f->fd, -static_cast<off_t>(done), SEEK_CUR);
            if (f->regular && done > 0 && (at < 0 || ftruncate(f->fd, at) != 0))
                return failed(f->name, errno, true);
            return error;
        }
        done += static_cast<size_t>(n);
    }
    return 0;
}

namespace {

// The random file `number` and the offset of its record `first` in it; nullptr
// with the error number when the file is not open for records or `first` is
// no record number.
open_file* record_place(int number, long first, off_t& at, int& error) {
    open_file* f = opened(number);
    if (!f || f->mode != FILE_RANDOM) {
        error = BAD_FILE_NUMBER;
        return nullptr;
    }
    if (first < 1) {
        error = 63;
        return nullptr;
    }
    at = static_cast<off_t>(first - 1) * f->record_length;
    return f;
}

}  // namespace

int file_put_record(int number, long record, const void* bytes) {
    off_t at;
    int error;
    open_file* f = record_place(number, record, at, error);
    if (!f) return error;
    ssize_t n;
    do n = host_pwrite(f->fd, bytes, static_cast<size_t>(f->record_length), at);
    while (n < 0 && errno == EINTR);
    if (n < 0) return failed(f->name, errno, true);
    return n == f->record_length ? 0 : failed(f->name, ENOSPC, true);
}

int file_get_record(int number, long record, void* bytes) {
    off_t at;
    int error;
    open_file* f = record_place(number, record, at, error);
    if (!f) return error;
    std::memset(bytes, 0, static_cast<size_t>(f->record_length));
    ssize_t n;
    do n = host_pread(f->fd, bytes, static_cast<size_t>(f->record_length), at);
    while (n < 0 && errno == EINTR);
    return n < 0 ? failed(f->name, errno, false) : 0;
}

int file_put_records(int number, long first, long count, const void* bytes) {
    off_t at;
    int error;
    open_file* f = record_place(number, first, at, error);
    if (!f) return error;
    const size_t size = static_cast<size_t>(count) * static_cast<size_t>(f->record_length);
    size_t done = 0;
    while (done < size) {
        ssize_t n = host_pwrite(f->fd, static_cast<const char*>(bytes) + done, size - done,
                           at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(f->name, errno, true);
        if (n == 0) return failed(f->name, ENOSPC, true);
        done += static_cast<size_t>(n);
    }
    return 0;
}

int file_get_records(int number, long first, long count, void* bytes, long& got) {
    got = 0;
    off_t at;
    int error;
    open_file* f = record_place(number, first, at, error);
    if (!f) return error;
    const size_t size = static_cast<size_t>(count) * static_cast<size_t>(f->record_length);
    size_t done = 0;
    while (done < size) {
        ssize_t n = host_pread(f->fd, static_cast<char*>(bytes) + done, size - done,
                          at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(f->name, errno, false);
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    got = static_cast<long>(done / static_cast<size_t>(f->record_length));
    return 0;
}

void file_close(int number) {
    open_file* f = opened(number);
    if (!f) return;
    close(f->fd);
    *f = open_file{};
}

void file_close_all() {
    for (int number = 1; number <= FILE_NUMBERS; ++number) file_close(number);
}

int file_delete(std::string_view name) {
    std::string path;
    if (int error = resolve_dos_name(name, false, path)) return error;
    if (int injected = injected_errno(FAULT_FILE_DELETE)) return failed(path, injected, true);
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return failed(path, errno, true);
    if (S_ISDIR(info.st_mode)) return FILE_NOT_FOUND;
    if (S_ISREG(info.st_mode) && held_by_another_run(path)) return FILE_ALREADY_OPEN;
    return unlink(path.c_str()) == 0 ? 0 : failed(path, errno, true);
}

int file_lock(int fd, std::string_view path, bool writing) {
    struct flock lock {};
    lock.l_type = writing ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;  // from 0 for length 0: the whole file
    while (fcntl(fd, F_SETLK, &lock) != 0) {
        if (errno == EINTR) continue;
        if (errno != EACCES && errno != EAGAIN) return 0;
        note_host_failure_reason(path, "in use by another run");
        return FILE_ALREADY_OPEN;
    }
    return 0;
}
int list_directory(std::string_view wildcard_name, std::vector<std::string>& names) {
    names.clear();
    std::string root, dir;
    std::vector<std::string> parts;
    if (int error = split_dos_name(wildcard_name, true, root, parts)) return error;
    if (parts.empty()) parts.push_back("*.*");
    if (int error = resolve_directory(root, parts, parts.size() - 1, dir)) return error;
    const std::string& pattern = parts.back();
    size_t dot = pattern.find('.');
    std::string name_field = wildcard_field(pattern.substr(0, dot), 8);
    std::string ext_field =
        wildcard_field(dot == std::string::npos ? "" : pattern.substr(dot + 1), 3);
    if (int injected = injected_errno(FAULT_LISTING)) return error_from_errno(injected, false);
    std::error_code ec;
    std::filesystem::directory_iterator entries(dir, ec);
    if (ec) return error_from_errno(ec.value(), false);
    for (const auto& entry : entries) {
        std::string name, ext;
        if (!entry.is_regular_file(ec) || !dos_form(entry.path().filename().string(), name, ext))
            continue;
        if (field_matches(name_field, name) && field_matches(ext_field, ext))
            names.push_back(ext.empty() ? name : name + "." + ext);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names.empty() ? FILE_NOT_FOUND : 0;
}

int file_mark_input(std::string_view name) {
    // Forgets the old program before anything can fail, so after an error no file is marked. stat
    // follows links and so yields the same identity that fstat reports for a descriptor opened
    // through any of them.
    input_program = file_identity{};
    std::string path;
    if (int error = resolve_dos_name(name, false, path)) return error;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return error_from_errno(errno, false);
    input_program = {true, info.st_dev, info.st_ino};
    return 0;
}

void file_forget_input() { input_program = file_identity{}; }

bool file_input_known() { return input_program.known; }

bool file_is_input(int fd) {
    struct stat info {};
    return fstat(fd, &info) == 0 && is_input_program(info);
}
