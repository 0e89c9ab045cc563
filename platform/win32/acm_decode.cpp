// The system's MP3 codec through the Audio Compression Manager (see acm_decode.h).
#include "platform/win32/acm_decode.h"

#include <windows.h>
#include <mmreg.h>
#include <msacm.h>

#include <cstring>

namespace {

// Input is handed over in small pieces so that the output buffer can hold everything a piece
// may decode to: at least 24 bytes make a frame (8 kbit/s at 24 kHz), and a frame yields at
// most 1152 stereo samples of 4 bytes.
constexpr DWORD INPUT_CHUNK_BYTES = 4096;
// 4096 / 24 gives 170 frames, and 2 more cover the division's remainder and a frame completed from
// earlier input: 172 * 1152 * 4 = 792576 bytes.
constexpr DWORD OUTPUT_CHUNK_BYTES = (INPUT_CHUNK_BYTES / 24 + 2) * 1152 * 4;
// Flushing calls made after the last input, until the codec has nothing more to give.
constexpr int MAX_FLUSH_CALLS = 8;

// Closes the stream on every way out of decodeMp3WithAcm, including the early returns. The header
// has to be unprepared before that happens.
struct AcmStream {
    HACMSTREAM handle = nullptr;
    ~AcmStream() {
        if (handle != nullptr) {
            acmStreamClose(handle, 0);
        }
    }
};

// Describes the compressed side to the codec. cbSize counts the MP3 fields that follow wfx, which
// is how the codec finds them from a pointer to wfx alone.
MPEGLAYER3WAVEFORMAT sourceFormat(const Mp3StreamInfo& info) {
    MPEGLAYER3WAVEFORMAT format;
    std::memset(&format, 0, sizeof format);
    format.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
    format.wfx.nChannels = WORD(info.channels);
    format.wfx.nSamplesPerSec = info.sampleRate;
    // Kilobits to bytes: 128 kbit/s gives 16000.
    format.wfx.nAvgBytesPerSec = info.bitrateKbps * 1000 / 8;
    format.wfx.nBlockAlign = 1;
    format.wfx.wBitsPerSample = 0;
    format.wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
    format.wID = MPEGLAYER3_ID_MPEG;
    format.fdwFlags = MPEGLAYER3_FLAG_PADDING_ISO;
    format.nBlockSize = WORD(info.firstFrameBytes);
    format.nFramesPerBlock = 1;
    format.nCodecDelay = 0;
    return format;
}

// Keeps the file's own rate and channels, so the codec only decodes and never resamples. Stereo at
// 44100 Hz gives 4-byte blocks and 176400 bytes per second.
WAVEFORMATEX pcmFormat(const Mp3StreamInfo& info) {
    WAVEFORMATEX format;
    std::memset(&format, 0, sizeof format);
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = WORD(info.channels);
    format.nSamplesPerSec = info.sampleRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = WORD(info.channels * 2);
    format.nAvgBytesPerSec = info.sampleRate * format.nBlockAlign;
    format.cbSize = 0;
    return format;
}

}  // namespace

bool decodeMp3WithAcm(const uint8_t* data, const Mp3StreamInfo& info, std::vector<int16_t>* pcm,
                      const char** reason) {
    pcm->clear();
    MPEGLAYER3WAVEFORMAT source = sourceFormat(info);
    WAVEFORMATEX target = pcmFormat(info);
    AcmStream stream;
    // The null driver lets the system pick any codec that can do this conversion.
    if (acmStreamOpen(&stream.handle, nullptr, &source.wfx, &target, nullptr, 0, 0,
                      ACM_STREAMOPENF_NONREALTIME) != MMSYSERR_NOERROR) {
        *reason = "no MP3 codec of the system takes this format";
        return false;
    }

    std::vector<BYTE> input(INPUT_CHUNK_BYTES);
    std::vector<BYTE> output(OUTPUT_CHUNK_BYTES);
    ACMSTREAMHEADER header;
    std::memset(&header, 0, sizeof header);
    header.cbStruct = sizeof header;
    header.pbSrc = input.data();
    header.cbSrcLength = INPUT_CHUNK_BYTES;
    header.pbDst = output.data();
    header.cbDstLength = OUTPUT_CHUNK_BYTES;
    // The header keeps raw pointers into both vectors, so neither may be resized until it is
    // unprepared.
    if (acmStreamPrepareHeader(stream.handle, &header, 0) != MMSYSERR_NOERROR) {
        *reason = "the MP3 codec refused its buffers";
        return false;
    }

    std::vector<BYTE> decoded;
    size_t next = info.audioOffset;
    DWORD pending = 0;
    int flushCalls = 0;
    bool failed = false;
    for (;;) {
        // Relies on audioOffset not exceeding audioEnd; the unsigned difference would wrap
        // otherwise.
        const size_t left = info.audioEnd - next;
        // Tops the buffer up behind the bytes the codec left: with 100 pending, at most 3996 are
        // added.
        const DWORD take =
            DWORD(left < INPUT_CHUNK_BYTES - pending ? left : INPUT_CHUNK_BYTES - pending);
        std::memcpy(input.data() + pending, data + next, take);
        next += take;
        pending += take;
        const bool lastInput = next == info.audioEnd;

        header.cbSrcLength = pending;
        header.cbSrcLengthUsed = 0;
        header.cbDstLengthUsed = 0;
        const DWORD flags =
            ACM_STREAMCONVERTF_BLOCKALIGN | (lastInput ? ACM_STREAMCONVERTF_END : 0);
        if (acmStreamConvert(stream.handle, &header, flags) != MMSYSERR_NOERROR) {
            failed = true;
            break;
        }
        // Clamped so that pending - used below cannot wrap.
        const DWORD used = header.cbSrcLengthUsed <= pending ? header.cbSrcLengthUsed : pending;
        decoded.insert(decoded.end(), output.data(), output.data() + header.cbDstLengthUsed);
        // Moves the unread tail to the front, so a frame cut by the end of one piece is completed
        // by the next. The ranges may overlap, hence memmove.
        std::memmove(input.data(), input.data() + used, pending - used);
        pending -= used;

        // A call that does nothing is no reason to stop while input was still added, since the
        // codec may need more bytes for a whole frame.
        const bool progressed = used > 0 || header.cbDstLengthUsed > 0;
        // The call that brings the last bytes is counted too, so the loop ends at the ninth such
        // call at the latest, after its output has been kept.
        if (lastInput) {
            // After the last byte, keep asking while the codec still gives sound.
            if (!progressed || ++flushCalls > MAX_FLUSH_CALLS) {
                break;
            }
        } else if (!progressed && take == 0) {
            break;  // the codec takes nothing more of a full buffer
        }
    }
    // Unpreparing expects the lengths the header was prepared with, and the loop has changed
    // cbSrcLength.
    header.cbSrcLength = INPUT_CHUNK_BYTES;
    header.cbDstLength = OUTPUT_CHUNK_BYTES;
    acmStreamUnprepareHeader(stream.handle, &header, 0);
    // An error after some sound was decoded keeps that sound and still returns true.
    if (failed && decoded.empty()) {
        *reason = "the MP3 codec failed to decode the file";
        return false;
    }

    // Two bytes make a sample; an odd last byte would be dropped.
    pcm->resize(decoded.size() / 2);
    std::memcpy(pcm->data(), decoded.data(), pcm->size() * 2);
    return true;
}
