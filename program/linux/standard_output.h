// Text the program prints on standard output (--help, --version). A closed standard output or a
// full disk is an error a script must see, not a silent success.
#pragma once

// Writes and flushes the text. False after one line on stderr when it could not be written.
bool writeStandardOutput(const char* text);
