// The check every run makes of its two data files before the show opens them: each must be a
// readable regular file of a sane size. The show opens them with plain fopen, which waits for
// ever on a named pipe and reads a device without end.
#pragma once

// False after one line on stderr naming the file and the problem.
bool dataFilesAreRegularFiles();
