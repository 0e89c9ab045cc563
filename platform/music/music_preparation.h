// The music back-end's slow first steps, started early on a thread of their own: decoding the
// file and opening the sound output (which, without a sound card, means SDL trying every driver
// first). The desktop run starts them before its display, so they overlap the window, the
// context and the textures; BASS_Init and BASS_StreamCreateFile then take what is ready instead
// of doing the work again on the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Starts both steps for the music file of that name. Call once, before any other music call.
void prepareMusicInBackground(const char* fileName);

// Waits for the preparation, if one was started, and says whether the output opened. False when
// none was started.
bool takePreparedOutput(bool* opened);

// Waits for the preparation and hands over the decoding of fileName, if that is the file it
// decoded (once only): the samples, or the reason the file could not be decoded.
bool takePreparedDecoding(const char* fileName, bool* decoded, std::vector<int16_t>* samples,
                          std::string* reason);
