// Sound made by the tests: interleaved 16-bit stereo samples, and an MP3 encoder (the lame
// program) to turn their WAV files (program/wav_file/wav_file.h) into files the back-end must
// read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// frameCount frames whose left channel swings between -32768 and 32767 (full scale) and whose
// right channel swings between -16384 and 16384 (half scale).
std::vector<int16_t> fullLeftHalfRight(uint64_t frameCount);

// Encodes a WAV file to MP3 with lame; false when lame fails.
bool encodeMp3(const std::string& wavPath, const std::string& mp3Path);

// A fresh, empty folder for one test's files.
std::string makeTestFolder(const std::string& name);
