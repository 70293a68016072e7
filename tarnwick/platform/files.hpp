// Files with DOS names on host directories. Drive C: is the working directory
// the program started in; other letters mean a directory only when mapped with
// --drive. Names are matched without regard to case, one component at a time.
//
// The program addresses its open files by number, as BASIC does: 1 the input
// program, 2 the output work file, 3 LINENOS.XRF. Every operation returns 0 or
// the BASIC error number of the failure (errno is mapped once, in files.cpp).
// Writes go straight to the host file, so a failure is reported by the very
// operation that met it and a retry repeats exactly that operation.
#pragma once

#include <string>
#include <string_view>
#include <vector>

constexpr int FILE_NUMBERS = 3;

enum file_mode { FILE_CLOSED, FILE_INPUT, FILE_OUTPUT, FILE_RANDOM };

// C: becomes working_dir; every other drive is unmapped.
void drives_reset(const std::string& working_dir);
// Maps a drive letter (A to Z) to a host directory; false for a bad letter.
bool drive_map(char letter, const std::string& dir);

// The BASIC error number for a host failure (errno) of a read or a write.
int error_from_errno(int host_errno, bool writing);

// A command run names its files by host path instead: "/" separates, no drive
// letters, and only the last component is matched without regard to case.
void files_use_host_paths(bool on);
// The host path of the program file a command names: the path as given when
// it is a file, otherwise with ".BAS" added; 0 or the BASIC error number.
int find_program_file(const std::string& path, std::string& found);

// The last file operation that failed on this host (the file layer, the
// printer, a command's output): the path it acted on and the host's errno, so
// that a run with nobody to answer a dialogue can say what failed.
void note_host_failure(std::string_view path, int host_errno);
// The same for a failure that no errno names, with the reason in words.
void note_host_failure_reason(std::string_view path, std::string_view reason);
// "PATH: reason", the reason in the host's words, the path as printable_name shows it.
std::string host_failure_message();
// A host name as a message shows it: a byte that is not printable ASCII, and
// the backslash, written as `ls -b` writes it (\n, \t, \\, \303), so that a
// name cannot break the line it stands in.
std::string printable_name(std::string_view name);
// The host's error number of that failure.
int host_failure_errno();

// The host path of a DOS name; a component that exists in another case is used
// as it exists, a new last component is written in upper case when creating.
int resolve_dos_name(std::string_view name, bool creating, std::string& host_path);

// The input program of the run, whatever name or link leads to it: a file
// opened for writing (files 2 and 3, the printer) may not be it, and fails
// with error 55 as a file already open does on DOS. Kept until forgotten.
int file_mark_input(std::string_view name);
void file_forget_input();
bool file_input_known();
// Whether an open descriptor is the input program.
bool file_is_input(int fd);

// Runs in one directory share its work files and printer file. A run holds an
// advisory lock (a POSIX record lock on the whole file, which the run's own
// other opens of the file never meet) on each regular file it has open,
// shared while it reads it and exclusive while it writes it, so that two runs
// never write one file at once nor one reads what the other is writing: the
// second fails with error 55 as a file already open does on DOS. A host that
// cannot lock the file lets the run go on without the lock.
int file_lock(int fd, std::string_view path, bool writing);

// Every open is without blocking and checks what it opened: a directory, a
// FIFO or a socket fails with error 64, and so does anything but a regular
// file as the input program (a device would be read without end). Files
// opened for writing take their lock before a file is cut back.
// Sequential input (reads with file_read_block); fails for a missing file.
int file_open_input(int number, std::string_view name);
// Sequential output, replacing a file of that name.
int file_open_output(int number, std::string_view name);
// Random access with fixed-length records, created when missing.
int file_open_random(int number, std::string_view name, int record_length);
file_mode file_opened_as(int number);

// Fills buffer with up to size bytes from the current position; count is 0 at
// the end of the file.
int file_read_block(int number, char* buffer, int size, int& count);
bool file_at_end(int number);
long file_size(int number);
// On failure nothing of bytes stays in the file: it ends with what was written
// before, and writing the same bytes again goes on from there.
int file_write_text(int number, std::string_view bytes);
// Records count from 1, each record_length bytes (file_open_random).
int file_put_record(int number, long record, const void* bytes);
// A record beyond the end of the file reads as zero bytes, as BASIC's GET does.
int file_get_record(int number, long record, void* bytes);
// count records from record first on, in one write; on failure the write may
// have stopped part way, and writing the same records again repairs it.
int file_put_records(int number, long first, long count, const void* bytes);
// Up to count records from record first on, in one read; got is the number of
// whole records read, fewer only at the end of the file.
int file_get_records(int number, long first, long count, void* bytes, long& got);

void file_close(int number);
void file_close_all();
// Error 55 for a file another run has open.
int file_delete(std::string_view name);

// The names in DOS form ("NAME.EXT", upper case) of the files matching a DOS
// wildcard name, in byte order; error 53 when nothing matches.
int list_directory(std::string_view wildcard_name, std::vector<std::string>& names);
