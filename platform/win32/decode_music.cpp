// Decoding the music file for playback on Windows (see decode_music.h).
#include "platform/win32/decode_music.h"

#include "platform/win32/acm_decode.h"
#include "platform/win32/mp3_stream_info.h"
#include "platform/win32/pcm_convert.h"

// Reads the stream's format first, as both the codec and the trim need it, then decodes, cuts off
// delay and padding and converts the rest. The result is emptied at the start, so a false return
// leaves no sound in it.
bool decodeMusic(const uint8_t* file, size_t size, std::vector<int16_t>* stereo,
                 const char** reason) {
    stereo->clear();
    Mp3StreamInfo info;
    if (!readMp3StreamInfo(file, size, &info)) {
        *reason = "holds no MPEG Layer III frames";
        return false;
    }
    std::vector<int16_t> pcm;
    if (!decodeMp3WithAcm(file, info, &pcm, reason)) {
        return false;
    }
    // pcm.size() counts single samples; divided by the channels it gives sample frames, so 2304
    // stereo samples are 1152 frames.
    const PcmTrim trim = gaplessTrim(info, pcm.size() / info.channels);
    *stereo = toPlaybackFormat(pcm.data() + trim.skipFrames * info.channels, trim.keepFrames,
                               info.channels, info.sampleRate);
    if (stereo->empty()) {
        *reason = "decodes to no sound";
        return false;
    }
    return true;
}
