// The check every run makes of its two data files before the show opens them: each must be a
// readable regular file of a sane size. The show opens them with plain fopen, which waits for
// ever on a named pipe and reads a device without end.
#pragma once

#include <string>

// Why the data file `name` (in the working folder) is unusable: missing, unreadable, not a
// regular file (a link is judged by what it points to), empty or larger than 1 GiB; empty when
// it is fine.
std::string dataFileProblem(const char* name);

// False after one line on stderr naming the file and the problem.
bool dataFilesAreRegularFiles();
