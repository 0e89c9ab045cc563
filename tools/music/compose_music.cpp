// Composes the show's music and writes it as a 16-bit stereo WAV file at 44.1 kHz.
//
// The piece is drum and bass at 164 beats a minute in A minor, laid on a grid of eighth notes
// that the show's schedule is cut to: a slide change of part one falls on a kick or a snare of
// the two-step beat, part two (eighth 64, about 11.7 s) turns to a half-time groove in C major
// with arpeggios, and part three (eighth 128, about 23.45 s) is a closing phrase of hits that
// resolves on A minor at eighth 141 (about 25.83 s) and dies away before the show ends at
// 26.38 s; the file ends a little after that, in silence. Hi-hats lean right, shakers left,
// arpeggios and echoes bounce between the two, so the two channels' levels move differently;
// the kick, the bass and the melodies sit in the middle, so that over the piece neither side is
// louder (within 0.5 LU, as tests/platform/music/loudness_test measures the built MP3).
//
// Everything is computed from fixed numbers in a fixed order, so the same program writes the
// same bytes on every run.
//
// Usage: compose_music OUTPUT.wav
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "program/wav_file/wav_file.h"

namespace {

constexpr int sampleRate = 44100;
constexpr double bytesPerSecond = sampleRate * 4.0;
constexpr double pi = 3.14159265358979323846;

// The show ends when the music passes this byte position (26.38 s); the piece has died away by
// then, and the file runs on a little in silence.
constexpr double showEndSeconds = 0x00470000 / bytesPerSecond;
constexpr double totalSeconds = showEndSeconds + 0.22;

// One eighth note at 164 beats a minute: the length of a note, and the spacing of the grid
// before the first accent and after the last.
constexpr double eighthSeconds = 0.18294941;

// The accents: the eighths on which the show changes a picture, with the byte positions the
// show's schedule changes it at (timeline/schedule.cpp). The show looks at the position on its
// 20 ms tick, so a change is seen on average half a tick after its position; the switch to part
// three, which the tick makes from the position it sampled one tick earlier, a tick later still.
// Each accent's hit is placed where the change is seen.
struct Accent {
    double eighth;
    uint32_t position;
    double lagSeconds;
};
constexpr double halfTick = 0.010;
const Accent accents[] = {
    {5, 0x00028200, halfTick},   {6, 0x000305E8, halfTick},   {8, 0x00040400, halfTick},
    {10, 0x0004FC00, halfTick},  {13, 0x00067A00, halfTick},  {16, 0x0007F200, halfTick},
    {32, 0x000FDA00, halfTick},  {34, 0x0010CC00, halfTick},  {37, 0x00124A00, halfTick},
    {38, 0x0012C800, halfTick},  {40, 0x0013C200, halfTick},  {42, 0x0014C400, halfTick},
    {45, 0x00163A00, halfTick},  {46, 0x0016B840, halfTick},  {48, 0x0017B200, halfTick},
    {56, 0x001BA9FC, halfTick},  {64, 0x001F82DC, halfTick},  {128, 0x003F1000, 3 * halfTick},
    {131, 0x00409000, halfTick}, {133, 0x00419000, halfTick}, {136, 0x00431000, halfTick},
    {141, 0x00458000, halfTick},
};

double accentSeconds(const Accent& accent) {
    return accent.position / bytesPerSecond + accent.lagSeconds;
}

// Where an eighth falls. The schedule's positions are not quite evenly spaced, so the grid bends
// a little between accents (by at most 5 % of an eighth's length) to put every accent exactly
// on its change; every voice placed on an accent's eighth lands there together.
double eighthTime(double eighth) {
    constexpr size_t count = sizeof accents / sizeof accents[0];
    if (eighth <= accents[0].eighth) {
        return accentSeconds(accents[0]) - (accents[0].eighth - eighth) * eighthSeconds;
    }
    for (size_t i = 1; i < count; ++i) {
        if (eighth <= accents[i].eighth) {
            const Accent& from = accents[i - 1];
            const Accent& to = accents[i];
            const double progress = (eighth - from.eighth) / (to.eighth - from.eighth);
            return accentSeconds(from) + progress * (accentSeconds(to) - accentSeconds(from));
        }
    }
    return accentSeconds(accents[count - 1]) + (eighth - accents[count - 1].eighth) * eighthSeconds;
}

double noteFrequency(int midiNote) {
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

// The two channels of the mix, as floating point before mastering.
struct Mix {
    std::vector<double> left;
    std::vector<double> right;
};

Mix mix;

// A fixed pseudo-random sequence for noise, the same on every run.
uint32_t noiseState = 0x12345678u;
double noise() {
    noiseState = noiseState * 1664525u + 1013904223u;
    return static_cast<double>(noiseState >> 8) / 8388608.0 - 1.0;
}

// Adds a mono signal at a stereo position: pan -1 is all left, +1 all right (equal power).
void addAt(size_t index, double value, double pan) {
    if (index >= mix.left.size()) {
        return;
    }
    const double angle = (pan + 1.0) * pi / 4.0;
    mix.left[index] += value * std::cos(angle);
    mix.right[index] += value * std::sin(angle);
}

size_t sampleAt(double seconds) {
    return static_cast<size_t>(std::lround(seconds * sampleRate));
}

// A simple one-pole low-pass filter.
struct LowPass {
    double state = 0;
    double process(double input, double cutoffHz) {
        const double coefficient = 1.0 - std::exp(-2.0 * pi * cutoffHz / sampleRate);
        state += coefficient * (input - state);
        return state;
    }
};

double sawWave(double phase) {
    return 2.0 * (phase - std::floor(phase)) - 1.0;
}
// A pulse of the given width, shifted so that it averages zero whatever the width: a plain
// +1/-1 pulse of width 0.3 would carry a DC offset of -0.4.
double pulseWave(double phase, double width) {
    return (phase - std::floor(phase) < width ? 1.0 : -1.0) - (2.0 * width - 1.0);
}

// Breaths: short spans in which the whole mix drops almost to silence just before a big hit,
// so that the hit (a white flash, the final chord) stands out from whatever rang before.
struct Breath {
    double from, to;  // seconds
};
std::vector<Breath> breaths;

void breath(double fromEighth, double toEighth) {
    breaths.push_back({eighthTime(fromEighth), eighthTime(toEighth)});
}

double breathGain(double seconds) {
    constexpr double fall = 0.015;  // the mix ducks over 15 ms and is back as the hit starts
    constexpr double floor = 0.05;
    double gain = 1.0;
    for (const Breath& b : breaths) {
        if (seconds >= b.from && seconds < b.to) {
            const double ducked = std::min(1.0, (seconds - b.from) / fall);
            gain = std::min(gain, 1.0 - (1.0 - floor) * ducked);
        }
    }
    return gain;
}

// The last hit, on which the piece resolves, and how it dies away in the half second the show
// leaves it: it rings on its own for a moment, an exponential fade takes it down (by 1/e every
// 110 ms), and a short cosine closes it to silence 0.1 s before the show ends.
constexpr double finalEighth = 141;
double endingGain(double secondsAfterLastHit) {
    constexpr double ring = 0.08;
    constexpr double fadeTime = 0.11;
    const double closeEnd = showEndSeconds - 0.10 - eighthTime(finalEighth);
    constexpr double closeLength = 0.15;
    if (secondsAfterLastHit <= ring) {
        return 1.0;
    }
    if (secondsAfterLastHit >= closeEnd) {
        return 0.0;
    }
    double gain = std::exp(-(secondsAfterLastHit - ring) / fadeTime);
    const double toEnd = closeEnd - secondsAfterLastHit;
    if (toEnd < closeLength) {
        gain *= 0.5 - 0.5 * std::cos(pi * toEnd / closeLength);
    }
    return gain;
}

// A one-pole DC blocker: passes everything above a few hertz, takes out a constant offset.
void blockDc(std::vector<double>& channel) {
    const double keep = 1.0 - 2.0 * pi * 5.0 / sampleRate;
    double previousInput = 0;
    double output = 0;
    for (double& sample : channel) {
        output = sample - previousInput + keep * output;
        previousInput = sample;
        sample = output;
    }
}

// Drums.

void kick(double eighth, double gain) {
    const size_t start = sampleAt(eighthTime(eighth));
    double phase = 0;
    const int length = sampleRate * 45 / 100;
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double frequency = 48.0 + 110.0 * std::exp(-t * 28.0);
        phase += frequency / sampleRate;
        const double body = std::sin(2 * pi * phase) * std::exp(-t * 11.0);
        const double click = i < 90 ? noise() * 0.3 * (1.0 - i / 90.0) : 0.0;
        addAt(start + i, gain * std::tanh(1.6 * (body + click)), 0.0);
    }
}

void snare(double eighth, double gain, double pan) {
    const size_t start = sampleAt(eighthTime(eighth));
    LowPass tone;
    const int length = sampleRate * 30 / 100;
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double body = std::sin(2 * pi * 185.0 * t) * std::exp(-t * 30.0);
        const double rattle = tone.process(noise(), 6500.0) * std::exp(-t * 16.0);
        addAt(start + i, gain * (0.55 * body + 0.9 * rattle), pan);
    }
}

void hat(double eighth, double gain, double pan, bool open) {
    const size_t start = sampleAt(eighthTime(eighth));
    LowPass below;
    const double decay = open ? 9.0 : 55.0;
    const int length = sampleRate * (open ? 40 : 8) / 100;
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double raw = noise();
        const double high = raw - below.process(raw, 7000.0);
        addAt(start + i, gain * high * std::exp(-t * decay), pan);
    }
}

void shaker(double eighth, double gain, double pan) {
    const size_t start = sampleAt(eighthTime(eighth));
    LowPass body;
    LowPass below;
    const int length = sampleRate * 9 / 100;
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double raw = body.process(noise(), 9000.0);
        const double band = raw - below.process(raw, 3000.0);
        const double envelope = std::min(1.0, t * 200.0) * std::exp(-t * 40.0);
        addAt(start + i, gain * band * envelope, pan);
    }
}

void tom(double eighth, double gain, double pitchHz, double pan) {
    const size_t start = sampleAt(eighthTime(eighth));
    double phase = 0;
    const int length = sampleRate * 50 / 100;
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        phase += pitchHz * (1.0 + 0.5 * std::exp(-t * 20.0)) / sampleRate;
        addAt(start + i, gain * std::sin(2 * pi * phase) * std::exp(-t * 6.0), pan);
    }
}

void crash(double eighth, double gain, double seconds) {
    const size_t start = sampleAt(eighthTime(eighth));
    LowPass belowLeft;
    LowPass belowRight;
    const int length = static_cast<int>(seconds * sampleRate);
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double envelope = gain * std::exp(-t * 3.0 / seconds);
        const double rawLeft = noise();
        const double rawRight = noise();
        addAt(start + i, envelope * (rawLeft - belowLeft.process(rawLeft, 4000.0)), -0.6);
        addAt(start + i, envelope * (rawRight - belowRight.process(rawRight, 4000.0)), 0.6);
    }
}

// A rising noise sweep that leads into a section.
void riser(double fromEighth, double toEighth, double gain) {
    const size_t start = sampleAt(eighthTime(fromEighth));
    const size_t end = sampleAt(eighthTime(toEighth));
    LowPass sweepLeft;
    LowPass sweepRight;
    for (size_t i = start; i < end; ++i) {
        const double progress = static_cast<double>(i - start) / static_cast<double>(end - start);
        const double cutoff = 300.0 + 7000.0 * progress * progress;
        const double level = gain * progress * progress;
        addAt(i, level * sweepLeft.process(noise(), cutoff), -0.8);
        addAt(i, level * sweepRight.process(noise(), cutoff * 0.8), 0.8);
    }
}

// Pitched voices.

// A bass note: two slightly detuned saws and a sine an octave down, through a closing filter.
void bass(double eighth, double eighths, int midiNote, double gain) {
    const size_t start = sampleAt(eighthTime(eighth));
    const int length = static_cast<int>(eighths * eighthSeconds * sampleRate);
    const double frequency = noteFrequency(midiNote);
    LowPass filter;
    double phaseA = 0;
    double phaseB = 0.3;
    double phaseSub = 0;
    for (int i = 0; i < length + 800; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        phaseA += frequency * 1.004 / sampleRate;
        phaseB += frequency * 0.996 / sampleRate;
        phaseSub += frequency * 0.5 / sampleRate;
        const double raw = 0.5 * (sawWave(phaseA) + sawWave(phaseB));
        const double cutoff = 180.0 + 1400.0 * std::exp(-t * 9.0);
        const double release = i < length ? 1.0 : 1.0 - (i - length) / 800.0;
        const double attack = std::min(1.0, i / 60.0);
        const double value = filter.process(raw, cutoff) + 0.6 * std::sin(2 * pi * phaseSub);
        addAt(start + i, gain * attack * release * value, 0.0);
    }
}

// A chord held as a pad: each note a pair of saws, one leaning left and one right with a
// different detune, so the two channels beat against each other.
void pad(double eighth, double eighths, const std::vector<int>& notes, double gain,
         double attackSeconds) {
    const size_t start = sampleAt(eighthTime(eighth));
    const int length = static_cast<int>(eighths * eighthSeconds * sampleRate);
    const int releaseLength = sampleRate / 4;
    for (size_t n = 0; n < notes.size(); ++n) {
        const double frequency = noteFrequency(notes[n]);
        LowPass filterLeft;
        LowPass filterRight;
        double phaseLeft = 0.11 * n;
        double phaseRight = 0.37 * n;
        for (int i = 0; i < length + releaseLength; ++i) {
            const double t = static_cast<double>(i) / sampleRate;
            phaseLeft += frequency * 1.003 / sampleRate;
            phaseRight += frequency * 0.997 / sampleRate;
            const double attack = std::min(1.0, t / attackSeconds);
            const double release =
                i < length ? 1.0 : 1.0 - static_cast<double>(i - length) / releaseLength;
            const double level = gain * attack * release / notes.size();
            addAt(start + i, level * filterLeft.process(sawWave(phaseLeft), 1500.0), -0.9);
            addAt(start + i, level * filterRight.process(sawWave(phaseRight), 1100.0), 0.9);
        }
    }
}

// A short chord stab for accents.
void stab(double eighth, const std::vector<int>& notes, double gain, double decay) {
    const size_t start = sampleAt(eighthTime(eighth));
    const int length = sampleRate * 7 / 10;
    for (size_t n = 0; n < notes.size(); ++n) {
        const double frequency = noteFrequency(notes[n]);
        LowPass filter;
        double phase = 0;
        const double pan = n % 2 == 0 ? -0.4 : 0.4;
        for (int i = 0; i < length; ++i) {
            const double t = static_cast<double>(i) / sampleRate;
            phase += frequency / sampleRate;
            const double cutoff = 600.0 + 5000.0 * std::exp(-t * 12.0);
            const double value = filter.process(pulseWave(phase, 0.5), cutoff);
            addAt(start + i, gain * value * std::exp(-t * decay) / notes.size(), pan);
        }
    }
}

// The lead: a pulse wave with a slow vibrato, plus echoes that bounce from side to side.
void lead(double eighth, double eighths, int midiNote, double gain, double pan) {
    const size_t start = sampleAt(eighthTime(eighth));
    const int length = static_cast<int>(eighths * eighthSeconds * sampleRate);
    const double frequency = noteFrequency(midiNote);
    const size_t echoLeft = sampleAt(3 * eighthSeconds);
    const size_t echoRight = sampleAt(2 * eighthSeconds);
    LowPass filter;
    double phase = 0;
    for (int i = 0; i < length + 1500; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double vibrato = 1.0 + 0.004 * std::sin(2 * pi * 5.5 * t) * std::min(1.0, t * 4.0);
        phase += frequency * vibrato / sampleRate;
        const double attack = std::min(1.0, i / 200.0);
        const double release = i < length ? 1.0 : 1.0 - (i - length) / 1500.0;
        const double value =
            gain * attack * release *
            filter.process(pulseWave(phase, 0.3 + 0.1 * std::sin(t * 3.0)), 2600.0);
        addAt(start + i, value, pan);
        addAt(start + echoRight + i, 0.35 * value, 0.9);
        addAt(start + echoLeft + echoRight + i, 0.25 * value, -0.9);
    }
}

// A bell: two sine partials at an inharmonic ratio, a long decay.
void bell(double eighth, int midiNote, double gain, double pan, double decaySeconds) {
    const size_t start = sampleAt(eighthTime(eighth));
    const double frequency = noteFrequency(midiNote);
    const int length = static_cast<int>(decaySeconds * sampleRate);
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double modulator = std::sin(2 * pi * frequency * 3.5 * t) * 1.2 * std::exp(-t * 4.0);
        const double value = std::sin(2 * pi * frequency * t + modulator);
        addAt(start + i, gain * value * std::exp(-t * 4.0 / decaySeconds) * std::min(1.0, i / 40.0),
              pan);
    }
}

// A plucked arpeggio note.
void pluck(double eighth, int midiNote, double gain, double pan) {
    const size_t start = sampleAt(eighthTime(eighth));
    const double frequency = noteFrequency(midiNote);
    LowPass filter;
    double phase = 0;
    const int length = sampleRate * 35 / 100;
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        phase += frequency / sampleRate;
        const double cutoff = 500.0 + 6000.0 * std::exp(-t * 25.0);
        addAt(start + i, gain * filter.process(sawWave(phase), cutoff) * std::exp(-t * 9.0), pan);
    }
}

// The chords, as MIDI notes.
const std::vector<int> chordAm = {57, 60, 64, 69};
const std::vector<int> chordF = {53, 57, 60, 64};
const std::vector<int> chordG = {55, 59, 62, 67};
const std::vector<int> chordC = {55, 60, 64, 67};
const std::vector<int> chordE = {52, 56, 59, 64};
const std::vector<int> chordE7 = {52, 56, 62, 64};
const std::vector<int> chordFmaj7 = {53, 57, 60, 64};

struct Note {
    double eighth;
    double eighths;
    int midiNote;
};

// Part one: eight bars of two-step drum and bass. The pictures change on eighths 5, 6, 8, 10,
// 13, 16 (the star burst, with a crash), 32, 34, 37, 38, 40, 42, 45, 46, 48 and 56: each one a
// kick or a snare of the beat.
void composePartOne() {
    // Bar 1: a swelling pad, then the first kick and snare on eighths 5 and 6.
    pad(0, 16, chordAm, 0.30, 1.2);
    riser(0, 5, 0.25);
    kick(5, 0.9);
    snare(6, 0.7, 0.25);
    bass(5, 3, 33, 0.45);
    // Bars 2 to 8: the two-step beat, kick on 0 and 5, snare on 2 and 6 of every bar.
    for (int bar = 1; bar < 8; ++bar) {
        const double base = bar * 8.0;
        kick(base, 0.9);
        snare(base + 2, 0.7, 0.25);
        kick(base + 5, 0.85);
        snare(base + 6, 0.7, 0.25);
        if (bar >= 2) {
            snare(base + 3.5, 0.15, -0.6);  // ghost note
            snare(base + 7.5, 0.12, -0.6);
        }
        for (int eighth = 0; eighth < 8; ++eighth) {
            hat(base + eighth, eighth % 2 == 0 ? 0.22 : 0.32, 0.85, eighth == 7 && bar % 2 == 1);
            if (bar >= 2) {
                shaker(base + eighth + 0.5, 0.30, -0.85);
            }
        }
    }
    crash(16, 0.35, 2.2);
    crash(32, 0.25, 1.6);
    crash(56, 0.30, 1.8);
    stab(56, chordG, 0.35, 5.0);
    // A snare roll into part two.
    for (int step = 0; step < 8; ++step) {
        snare(60 + step * 0.5, 0.12 + 0.04 * step, step % 2 == 0 ? -0.5 : 0.5);
    }
    riser(56, 63, 0.15);
    breath(63.75, 64);

    // Bass and chords: Am Am F G Am F C G.
    const int roots[8] = {33, 33, 41, 43, 33, 41, 36, 43};
    const std::vector<int>* chords[8] = {&chordAm, &chordAm, &chordF, &chordG,
                                         &chordAm, &chordF,  &chordC, &chordG};
    for (int bar = 1; bar < 8; ++bar) {
        const double base = bar * 8.0;
        bass(base, 2, roots[bar], 0.45);
        bass(base + 3, 1, roots[bar] + 12, 0.30);
        bass(base + 5, 3, roots[bar], 0.45);
        if (bar >= 2) {
            pad(base, 8, *chords[bar], 0.28, 0.05);
        }
    }

    // The lead, from the star burst on.
    const Note melody[] = {
        {16, 2, 76}, {18, 1, 74}, {19, 1, 72}, {20, 3, 69}, {23, 1, 72}, {24, 2, 74},
        {26, 2, 71}, {28, 2, 67}, {30, 2, 74}, {32, 2, 76}, {34, 3, 79}, {37, 1, 81},
        {38, 2, 79}, {40, 2, 76}, {42, 3, 72}, {45, 1, 74}, {46, 2, 76}, {48, 4, 72},
        {52, 2, 67}, {54, 2, 69}, {56, 4, 71}, {60, 2, 74}, {62, 2, 71},
    };
    for (const Note& note : melody) {
        lead(note.eighth, note.eighths, note.midiNote, 0.20, -0.1);
    }
}

// Part two: eight bars of a half-time groove in C major, plucked arpeggios bouncing between the
// sides under a bell melody.
void composePartTwo() {
    crash(64, 0.4, 2.4);
    stab(64, chordC, 0.45, 3.0);
    const int roots[8] = {36, 43, 33, 41, 36, 43, 41, 40};
    const std::vector<int>* chords[8] = {&chordC, &chordG, &chordAm, &chordF,
                                         &chordC, &chordG, &chordF,  &chordE};
    for (int bar = 0; bar < 8; ++bar) {
        const double base = 64 + bar * 8.0;
        kick(base, 0.9);
        kick(base + 3, 0.5);
        snare(base + 4, 0.75, -0.3);
        for (int eighth = 0; eighth < 8; ++eighth) {
            hat(base + eighth, eighth % 2 == 0 ? 0.28 : 0.14, -0.6, eighth == 6);
        }
        bass(base, 6, roots[bar], 0.42);
        bass(base + 6, 2, roots[bar] + 7, 0.30);
        pad(base, 8, *chords[bar], 0.22, 0.4);
        // Sixteenth-note arpeggio up the chord, alternating sides.
        const std::vector<int>& chord = *chords[bar];
        for (int step = 0; step < 16; ++step) {
            const int note = chord[step % chord.size()] + (step / 4 % 2 == 0 ? 12 : 24);
            pluck(base + step * 0.5, note, step % 4 == 0 ? 0.16 : 0.11,
                  step % 2 == 0 ? 0.85 : -0.3);
        }
    }
    const Note melody[] = {
        {64, 6, 79},  {70, 2, 76},  {72, 8, 74},  {80, 4, 76},  {84, 4, 72},
        {88, 8, 69},  {96, 6, 79},  {102, 2, 76}, {104, 6, 74}, {110, 2, 71},
        {112, 8, 72}, {120, 4, 71}, {124, 4, 68},
    };
    for (const Note& note : melody) {
        bell(note.eighth, note.midiNote, 0.22, 0.0, 1.6);
    }
    // A fill into part three; the sweep stops half an eighth early, so the hit that opens part
    // three comes out of a breath.
    tom(124, 0.5, 140.0, 0.5);
    tom(125, 0.5, 110.0, 0.0);
    tom(126, 0.55, 85.0, -0.5);
    tom(127, 0.6, 70.0, -0.2);
    riser(120, 127.5, 0.35);
    breath(127.5, 128);
}

// Part three: the closing phrase, one hit on each credits card. Fmaj7 on eighth 128 (the white
// flash), G on 131 and 133, E7 (the dominant) on 136 with a snare roll up to a breath, and the
// resolution on A minor at 141, which dies away before the show ends (eighth 144).
void composePartThree() {
    kick(128, 1.0);
    crash(128, 0.35, 1.2);
    stab(128, chordFmaj7, 0.5, 3.0);
    pad(128, 2.5, chordFmaj7, 0.22, 0.05);
    bass(128, 2.5, 41, 0.45);
    kick(131, 0.9);
    stab(131, chordG, 0.42, 4.0);
    pad(131, 2, chordG, 0.22, 0.05);
    bass(131, 2, 43, 0.45);
    snare(133, 0.7, 0.2);
    stab(133, chordG, 0.42, 4.0);
    pad(133, 3, chordG, 0.22, 0.05);
    bass(133, 3, 47, 0.40);
    kick(136, 0.95);
    snare(136, 0.6, 0.0);
    crash(136, 0.25, 0.9);
    stab(136, chordE7, 0.45, 3.0);
    pad(136, 4.5, chordE7, 0.26, 0.05);
    bass(136, 4.5, 40, 0.45);
    for (int eighth = 129; eighth < 140; ++eighth) {
        if (eighth != 131 && eighth != 133 && eighth != 136) {
            hat(eighth, eighth % 2 == 0 ? 0.20 : 0.28, 0.85, false);
        }
        shaker(eighth + 0.5, 0.22, -0.85);
    }
    for (int step = 0; step < 7; ++step) {
        snare(137.5 + step * 0.5, 0.10 + 0.05 * step, step % 2 == 0 ? -0.4 : 0.4);
    }
    const Note melody[] = {{128, 3, 72}, {131, 2, 74}, {133, 3, 71}, {136, 4, 68}};
    for (const Note& note : melody) {
        lead(note.eighth, note.eighths, note.midiNote, 0.20, -0.1);
    }
    breath(140.6, 141);
    // The resolution: one last hit whose chord rings briefly and is faded out by the master.
    kick(141, 1.0);
    crash(141, 0.3, 0.6);
    stab(141, chordAm, 0.6, 5.0);
    pad(141, 2, chordAm, 0.26, 0.01);
    bass(141, 2, 33, 0.45);
    bell(141, 69, 0.26, -0.3, 0.8);
    bell(141, 76, 0.18, 0.5, 0.7);
    bell(141, 81, 0.12, -0.6, 0.6);
}

// The loudest point of the wave a player rebuilds from the samples. Between two samples it can
// rise above both (most at a hard hit), and an encoder or a player's resampler brings that out;
// the loudness norms therefore limit this "true peak", not the largest sample. It is estimated
// as the norms do: the channel oversampled four times, here with a Hann-windowed sinc of 16
// samples either side.
double truePeak(const std::vector<double>& channel) {
    constexpr int oversampling = 4;
    constexpr int reach = 16;
    std::vector<double> taps[oversampling];
    for (int phase = 1; phase < oversampling; ++phase) {
        for (int k = -reach + 1; k <= reach; ++k) {
            const double t = k - static_cast<double>(phase) / oversampling;
            const double window = 0.5 + 0.5 * std::cos(pi * t / reach);
            taps[phase].push_back(window * std::sin(pi * t) / (pi * t));
        }
    }
    double peak = 0;
    const long count = static_cast<long>(channel.size());
    for (long i = 0; i < count; ++i) {
        peak = std::max(peak, std::fabs(channel[i]));
        for (int phase = 1; phase < oversampling; ++phase) {
            double value = 0;
            for (int k = -reach + 1; k <= reach; ++k) {
                const long at = i + k;
                if (at >= 0 && at < count) {
                    value += taps[phase][k + reach - 1] * channel[at];
                }
            }
            peak = std::max(peak, std::fabs(value));
        }
    }
    return peak;
}

// Where the loudest true peak is put: 1.5 dB under full scale. The norms of streaming and
// broadcast ask for at most -1 dBTP; the other half decibel is for the MP3 encoder, whose
// decoded wave overshoots the one it was given at the hardest hits.
constexpr double truePeakCeilingDb = -1.5;

// Fades the end of the piece (from just after the last hit) to silence well before the show ends,
// applies the breaths, softly limits the peaks, takes out any DC (the kick's first swing and the
// saturation leave some) and scales the loudest true peak to truePeakCeilingDb.
std::vector<int16_t> master() {
    const size_t total = mix.left.size();
    const double lastHit = eighthTime(finalEighth);
    for (size_t i = 0; i < total; ++i) {
        const double seconds = static_cast<double>(i) / sampleRate;
        const double gain = breathGain(seconds) * endingGain(seconds - lastHit);
        mix.left[i] = std::tanh(0.8 * mix.left[i] * gain);
        mix.right[i] = std::tanh(0.8 * mix.right[i] * gain);
    }
    blockDc(mix.left);
    blockDc(mix.right);
    const double peak = std::max(truePeak(mix.left), truePeak(mix.right));
    const double ceiling = std::pow(10.0, truePeakCeilingDb / 20.0);
    const double scale = peak > 0 ? ceiling * 32767.0 / peak : 0.0;
    std::vector<int16_t> samples(total * 2);
    for (size_t i = 0; i < total; ++i) {
        samples[2 * i] = static_cast<int16_t>(std::lround(mix.left[i] * scale));
        samples[2 * i + 1] = static_cast<int16_t>(std::lround(mix.right[i] * scale));
    }
    return samples;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: compose_music OUTPUT.wav\n");
        return 2;
    }
    mix.left.assign(static_cast<size_t>(totalSeconds * sampleRate), 0.0);
    mix.right.assign(mix.left.size(), 0.0);
    composePartOne();
    composePartTwo();
    composePartThree();
    std::string error;
    if (!writeWavFile(argv[1], master(), sampleRate, 2, error)) {
        std::fprintf(stderr, "compose_music: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
