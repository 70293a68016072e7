// The private directory in which a command run keeps its work files, and the
// delivery of the result: to standard output, or to a file through a temporary
// file beside it that is renamed over it only once it is complete, so that a
// failed run or delivery leaves no partial output and an existing file as it
// was. Failures are noted (platform/files.hpp) for the command's message.
#pragma once

#include <string>
#include <vector>

// Creates the directory under the host's temporary folder, for files of the
// given names; until it is removed, a SIGINT, SIGTERM or SIGHUP removes it
// (and a delivery under way) before the program dies of the signal.
bool work_directory_create(const std::vector<std::string>& file_names, std::string& path);
// Removes the directory with its files.
void work_directory_remove();

// Copies the file at from to out, or to standard output when out is empty.
bool deliver_output(const std::string& from, const std::string& out);
