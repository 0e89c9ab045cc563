// Checks the Windows music back-end on a real (or emulated) Windows system, where the unit tests
// cannot run: decodes the music file through the system's codec and writes the samples for
// comparison with a Linux decode, then plays it for a moment and checks that the position runs
// at the real rate, never backwards, with levels in range. Prints one line per finding; exit
// code 0 when all hold.
#include <windows.h>

#include <cstdio>
#include <vector>

#include "platform/bass.h"
#include "platform/win32/decode_music.h"
#include "platform/win32/wave_output.h"

namespace {

bool writeDecodedMusic(const char* musicPath, const char* pcmPath) {
    std::FILE* in = std::fopen(musicPath, "rb");
    if (in == nullptr) {
        std::printf("FAIL cannot read %s\n", musicPath);
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    std::fclose(in);

    std::vector<int16_t> stereo;
    const char* reason = "";
    if (!decodeMusic(bytes.data(), bytes.size(), &stereo, &reason)) {
        std::printf("FAIL decode: %s\n", reason);
        return false;
    }
    std::FILE* out = std::fopen(pcmPath, "wb");
    const bool written =
        out != nullptr && std::fwrite(stereo.data(), 2, stereo.size(), out) == stereo.size();
    if (out != nullptr) {
        std::fclose(out);
    }
    std::printf("%s decoded %zu bytes\n", written ? "ok" : "FAIL", stereo.size() * 2);
    return written;
}

bool playForAMoment(const char* musicPath) {
    // BASS_Init opens the same output and keeps what is open.
    std::printf("ok output: %s\n", openWaveOutput(true) ? "waveOut device" : "silent clock");
    BASS_Init(1, 44100, 0, nullptr, nullptr);
    const HSTREAM stream = BASS_StreamCreateFile(FALSE, musicPath, 0, 0, 0);
    BASS_Start();
    if (stream == 0 || BASS_ChannelGetPosition(stream) != 0) {
        std::printf("FAIL no stream, or a position before playback\n");
        return false;
    }
    const DWORD startTime = GetTickCount();
    BASS_StreamPlay(stream, FALSE, 0);
    QWORD previous = 0;
    bool ok = true;
    DWORD elapsed = 0;
    while (elapsed < 1500) {
        Sleep(20);
        const QWORD position = BASS_ChannelGetPosition(stream);
        const DWORD level = BASS_ChannelGetLevel(stream);
        if (position < previous || position % 4 != 0 || (level & 0xFFFF) > 128 ||
            (level >> 16) > 128) {
            std::printf("FAIL position %llu after %llu, level 0x%08lx\n",
                        (unsigned long long)position, (unsigned long long)previous,
                        (unsigned long)level);
            ok = false;
        }
        previous = position;
        elapsed = GetTickCount() - startTime;
    }
    // The position trails the wall clock by what the device still holds; 1.5 s of music
    // is 264,600 bytes.
    const double seconds = double(previous) / 176400.0;
    const double wall = elapsed / 1000.0;
    const bool onTime = seconds > wall - 0.6 && seconds < wall + 0.1;
    std::printf("%s played %.3f s of music in %.3f s\n", onTime ? "ok" : "FAIL", seconds, wall);
    return ok && onTime;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::printf("usage: davirize-music-probe MUSIC.mp3 DECODED.pcm\n");
        return 2;
    }
    const bool decoded = writeDecodedMusic(argv[1], argv[2]);
    const bool played = playForAMoment(argv[1]);
    std::fflush(stdout);
    return decoded && played ? 0 : 1;
}
