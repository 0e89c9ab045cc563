// The program's own options on Windows, read from the whole command line (GetCommandLineA), as
// WinMain is the show's and takes none of them.
#pragma once

// Whether `--viewer` is one of the arguments: a word of its own after the program's name, which
// may be quoted and hold spaces.
bool commandLineAsksForViewer(const char* commandLine);

// Whether `--smooth` is one of the arguments, as for `--viewer`.
bool commandLineAsksForSmooth(const char* commandLine);
