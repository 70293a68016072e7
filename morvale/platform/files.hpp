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

// Handles: -1 on failure. file_create empties an existing file, but never one
// that this program is reading or writing at the moment.
int file_open_read(const char* dos_name);
int file_create(const char* dos_name);
int32_t file_read(int file, char* bytes, int32_t n);  // short only at the end of the file
int32_t file_write(int file, const char* bytes, int32_t n);
// At a file offset, leaving the file's own position where it is.
int32_t file_read_at(int file, int32_t position, char* bytes, int32_t n);
int32_t file_write_at(int file, int32_t position, const char* bytes, int32_t n);
int32_t file_seek(int file, int32_t position);  // the position reached, -1 on failure
void file_close(int file);

// The host path a DOS name stands for (tests and diagnostics); empty when the
// drive is not mapped or a directory on the way does not exist.
std::string host_path(const char* dos_name, bool for_create);
