// Interleaved 16-bit sound as a WAV file: the form in which the encoder takes the capture's sound
// track, the music tool hands its mix to the MP3 encoder, and the tests make their sound files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes interleaved 16-bit samples as a RIFF WAVE file, in place of a regular file of that name
// (program/output_file/output_file.h). False with one line, "cannot write PATH: REASON", in
// `error`.
bool writeWavFile(const std::string& path, const std::vector<int16_t>& samples, int sampleRate,
                  int channels, std::string& error);
