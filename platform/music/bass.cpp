// Implements the music library's interface (platform/bass.h) on Linux: the whole file decoded at
// stream creation (mpeg_audio), played through SDL2 audio (music_output), the position and level
// taken from what is being heard, or from show time when it is on.
#include <atomic>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/bass.h"
#include "platform/music/mpeg_audio.h"
#include "platform/music/music_frames.h"
#include "platform/music/music_level.h"
#include "platform/music/music_output.h"
#include "platform/music/music_preparation.h"
#include "platform/music/music_stream.h"
#include "platform/show_time.h"

namespace {

struct MusicStream {
    std::vector<int16_t> samples;  // interleaved stereo
    uint64_t frameCount;
    std::atomic<bool> playing{false};
    std::atomic<int64_t> playStartShowNanoseconds{0};
};

// Handles are 1 + the index here. Streams are never freed: the tick may ask about one until the
// process ends.
constexpr DWORD maxStreams = 64;
std::atomic<MusicStream*> streams[maxStreams];
std::atomic<DWORD> streamCount{0};
std::atomic<MusicStream*> streamOnOutput{nullptr};
bool outputOpen = false;
bool aloudUnderShowTime = false;

MusicStream* streamOf(DWORD handle) {
    if (handle == 0 || handle > maxStreams) {
        return nullptr;
    }
    return streams[handle - 1].load();
}

// Whole frames of show time since playback started, at most the whole stream.
uint64_t framesSinceShowTimePlay(const MusicStream& stream) {
    const uint64_t frames = musicFramesIn(showTimeNanoseconds() - stream.playStartShowNanoseconds);
    return frames < stream.frameCount ? frames : stream.frameCount;
}

uint64_t positionBytes(const MusicStream& stream) {
    if (!stream.playing) {
        return 0;
    }
    if (showTimeEnabled()) {
        return framesSinceShowTimePlay(stream) * musicBytesPerFrame;
    }
    if (streamOnOutput.load() != &stream) {
        return 0;
    }
    return musicOutputFramesHeard() * musicBytesPerFrame;
}

}  // namespace

HSTREAM createMusicStream(std::vector<int16_t> samples) {
    const DWORD index = streamCount.fetch_add(1);
    if (index >= maxStreams) {
        streamCount = maxStreams;
        return 0;
    }
    MusicStream* stream = new MusicStream;
    stream->frameCount = samples.size() / musicChannels;
    stream->samples = std::move(samples);
    streams[index] = stream;
    return index + 1;
}

BOOL BASS_Init(int, DWORD, DWORD, HWND, const void*) {
    // Under show time the position comes from the frames, not from a device, and nothing is
    // heard unless a viewer asked for it.
    if (showTimeEnabled() && !aloudUnderShowTime) {
        return TRUE;
    }
    bool prepared = false;
    if (!takePreparedOutput(&prepared)) {
        prepared = openMusicOutput();
    }
    outputOpen = prepared;
    return outputOpen ? TRUE : FALSE;
}

HSTREAM BASS_StreamCreateFile(BOOL fromMemory, const void* file, DWORD offset, DWORD length,
                              DWORD) {
    const char* name = fromMemory ? "music in memory" : static_cast<const char*>(file);
    std::vector<int16_t> samples;
    std::string reason;
    bool decoded = false;
    if (file == nullptr) {
        name = "(no file)";
        reason = "no file named";
    } else if (fromMemory) {
        decoded =
            decodeMpegAudio(static_cast<const uint8_t*>(file) + offset, length, samples, reason);
    } else if (offset != 0 || length != 0) {
        reason = "only whole files can be played";
    } else if (!takePreparedDecoding(name, &decoded, &samples, &reason)) {
        decoded = decodeMpegAudioFile(name, samples, reason);
    }
    if (!decoded) {
        std::fprintf(stderr, "%s: cannot play the music: %s\n", name, reason.c_str());
        return 0;
    }
    const HSTREAM stream = createMusicStream(std::move(samples));
    if (stream == 0) {
        std::fprintf(stderr, "%s: cannot play the music: too many streams\n", name);
    }
    return stream;
}

BOOL BASS_Start() {
    if (outputOpen) {
        startMusicOutput();
    }
    return TRUE;
}

BOOL BASS_StreamPlay(HSTREAM handle, BOOL, DWORD) {
    MusicStream* stream = streamOf(handle);
    if (stream == nullptr) {
        return FALSE;
    }
    stream->playStartShowNanoseconds = showTimeNanoseconds();
    if (outputOpen) {
        playOnMusicOutput(stream->samples.data(), stream->frameCount);
        MusicStream* previous = streamOnOutput.exchange(stream);
        if (previous != nullptr && previous != stream) {
            previous->playing = false;
        }
    }
    stream->playing = true;
    return TRUE;
}

QWORD BASS_ChannelGetPosition(DWORD channel) {
    const MusicStream* stream = streamOf(channel);
    return stream != nullptr ? positionBytes(*stream) : BASS_POSITION_ERROR;
}

DWORD BASS_ChannelGetLevel(DWORD channel) {
    const MusicStream* stream = streamOf(channel);
    if (stream == nullptr) {
        return BASS_ERROR_VALUE;
    }
    return peakLevelWord(stream->samples.data(), stream->frameCount, positionBytes(*stream));
}

void playMusicOutputUnderShowTime() {
    aloudUnderShowTime = true;
}

bool musicOnOutput(int64_t* playStartShowNanoseconds) {
    const MusicStream* stream = streamOnOutput.load();
    if (stream == nullptr) {
        return false;
    }
    *playStartShowNanoseconds = stream->playStartShowNanoseconds;
    return true;
}
