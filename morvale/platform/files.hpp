// Files and directories by DOS name. Drive C: is the directory the program was
// started in; other letters mean a host directory only once --drive maps them.
// Every drive keeps its own current directory here; the process's own working
// directory never changes. Names match host names without regard to case, one
// component at a time.
#pragma once

#include <cstdint>
#include <string>

// Drives: C: the given host directory, no other drive mapped; every current
// directory back at its root.
void host_reset_drives(const std::string& c_root);
// Maps letter to an existing host directory; false when dir is not one.
bool host_map_drive(char letter, const std::string& dir);

// The current directory of the current drive, as "C:\" or "C:\WORK\SUB".
void current_directory(char* result, int capacity);
// 0 when the directory is made current on its drive, nonzero otherwise.
int change_directory(const char* dos_path);

// Handles: -1 on failure, the reason then in file_failure(). Only regular files
// are read, and opening never waits (a FIFO or a device is refused at once); a
// file this program writes is never read.
int file_open_read(const char* dos_name);
// A file to be written under dos_name. Its bytes go to a temporary file, hidden
// beside the file it will replace (or, for a target that is no regular file, an
// unnamed one in the temporary folder), and reach the name only with
// file_deliver, so that a run that stops first leaves the name as it was.
// Refused: a directory, a file this program reads or writes under any name
// (device and inode compared), a file that may not be written, a FIFO without
// a reader.
int file_create(const char* dos_name);
// The bytes read, short only at the end of the file; -1 on a read error.
int32_t file_read(int file, char* bytes, int32_t n);
// The bytes written; short when the write failed (a full disk, a file-size
// limit, a device error).
int32_t file_write(int file, const char* bytes, int32_t n);
// At a file offset, leaving the file's own position where it is.
int32_t file_read_at(int file, int32_t position, char* bytes, int32_t n);
int32_t file_write_at(int file, int32_t position, const char* bytes, int32_t n);
int32_t file_seek(int file, int32_t position);  // the position reached, -1 on failure
// The same for a host path, as the command line names files.
int file_open_read_host(const std::string& path);
int file_create_host(const std::string& path);
// The host path a command line's name stands for: the file named when it
// exists, otherwise the name with extension (".SBL") added when its last
// component has none; the last component is matched without regard to case.
// A relative name is taken below drive C:.
std::string command_line_path(const std::string& name, const char* extension);
// A host path as messages show it (relative to drive C: when below it).
std::string host_name_shown(const std::string& path);

// The last step of a created file: its temporary replaces the target at once
// (a regular file, or the one a symbolic link names: never the link), keeping
// the target's permissions; a target that is no regular file (a device, a
// FIFO) gets the bytes written into it. false, the reason in file_failure(),
// when any part fails (the copy, chmod, close, rename). The handle is closed
// either way and no temporary is left.
bool file_deliver(int file);
// A created file closed without file_deliver is given up: its temporary goes,
// its target stays as it was.
void file_close(int file);
// Removes the temporaries of the created files not yet delivered. Only makes
// calls a signal handler may make.
void file_remove_temporaries();

// Why the last open, create, read, write, seek or delivery failed: an errno
// value, or one of these.
constexpr int FILE_NOT_REGULAR = -1;     // nothing to read from: a FIFO, a device
constexpr int FILE_READ_BY_RUN = -2;     // the source or an include of this run
constexpr int FILE_WRITTEN_BY_RUN = -3;  // an output of this run
int file_failure();
// "NAME: reason" for a message: the name as file_name_shown gives it (the DOS
// name when it leads to no host file), the reason as the host says it.
std::string file_failure_text();

// Test seam: one failure of a read, write or seek, armed in-process by tests and
// fuzz targets so that they reach every failure path; the program never arms it.
enum class file_operation { read, write, seek, deliver };
struct file_fault {
    file_operation operation = file_operation::write;
    std::string file;          // host name it hits (last component, any case); empty: any
    long calls_before = 0;     // calls of that operation on that file that succeed first
    int error = 5;             // errno of the failed call (EIO)
    int32_t bytes_before = 0;  // a failed write still writes this many bytes first
    bool lasting = false;      // every later call fails as well, as on a full disk
};
void inject_file_fault(const file_fault& fault);
void clear_file_fault();
bool file_fault_fired();

// The host name of an open file as a user names it: relative to the working
// directory (drive C:) when it lies below it, otherwise the full path; bytes
// that are not printable escaped.
std::string file_name_shown(int file);
// A file name with its bytes that are not printable escaped as ls -b does
// (\n, \t, \\, \ooo); the characters of valid UTF-8 stay as they are.
std::string escaped_file_name(const std::string& name);

// The host path a DOS name stands for (tests and diagnostics); empty when the
// drive is not mapped or a directory on the way does not exist.
std::string host_path(const char* dos_name, bool for_create);
