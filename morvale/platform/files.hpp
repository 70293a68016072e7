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

// Handles: -1 on failure. Only regular files open, and opening never waits (a
// FIFO or a device is refused at once). file_create empties an existing file,
// but never one that this program is reading or writing at the moment, and
// file_open_read refuses a file this program is writing.
int file_open_read(const char* dos_name);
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
void file_close(int file);
// Cuts the file to length bytes; false when that fails.
bool file_truncate(int file, int32_t length);

// Test seam: one failure of a read, write or seek, armed in-process by tests and
// fuzz targets so that they reach every failure path; the program never arms it.
enum class file_operation { read, write, seek };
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

// The host path a DOS name stands for (tests and diagnostics); empty when the
// drive is not mapped or a directory on the way does not exist.
std::string host_path(const char* dos_name, bool for_create);
