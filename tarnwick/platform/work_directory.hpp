// The private directory in which a command run keeps its work files, and the
// delivery of the result: to standard output, or to a file through a temporary
// file beside it that is renamed over it only once it is complete, so that a
// failed run or delivery leaves no partial output and an existing file as it
// was. Failures are noted (platform/files.hpp) for the command's message.
#pragma once

#include <string>
#include <vector>

// Creates the directory under the host's temporary folder, for files of the
// given names; until it is removed, a SIGINT, SIGTERM, SIGHUP or SIGQUIT
// removes it (and a delivery under way) before the program dies of the
// signal. The work directories that killed runs of this user left (each
// named with the pid of its run) are removed first.
bool work_directory_create(const std::vector<std::string>& file_names, std::string& path);
// Removes the directory with its files.
void work_directory_remove();

// Copies the file at from to out, or to standard output when out is empty or
// "-". A regular file out, or the file a symbolic link out names, is replaced
// whole through a file beside it (a partial one that a killed run left there
// is removed first); a device, FIFO or socket is written in place; a
// directory or a dangling link is refused. False, with the failure noted,
// when any step failed.
bool deliver_output(const std::string& from, const std::string& out);
