#!/usr/bin/env python3
"""Measures the composed music the way the show hears it, since nobody here can listen to it.

For each schedule position it prints the level of each channel (peak / 256 over 20 ms, as the
music back-end reports it) just before the position and just after, so that a slide change can be
seen to land on a hit; then how far the two channels' levels differ over the whole piece.

Usage: measure_levels.py MUSIC.wav
"""
import array
import sys
import wave

BYTES_PER_SECOND = 176400
WINDOW_FRAMES = 882
SCHEDULE = [
    ("slide 1", 0x00028200), ("slide 2", 0x000305E8), ("slide 3", 0x00040400),
    ("slide 4", 0x0004FC00), ("slide 5", 0x00067A00), ("slide 6, stars", 0x0007F200),
    ("slide 7", 0x000FDA00), ("slide 8", 0x0010CC00), ("slide 9", 0x00124A00),
    ("slide 10", 0x0012C800), ("slide 11", 0x0013C200), ("slide 12", 0x0014C400),
    ("slide 13", 0x00163A00), ("slide 14", 0x0016B840), ("slide 15", 0x0017B200),
    ("slide 16", 0x001BA9FC), ("part two", 0x001F82DC), ("part three", 0x003F1000),
    ("credits 2", 0x00409000), ("credits 3", 0x00419000), ("credits 4", 0x00431000),
    ("credits 5", 0x00458000), ("end", 0x00470000),
]


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: measure_levels.py MUSIC.wav")
    with wave.open(sys.argv[1]) as music:
        if music.getnchannels() != 2 or music.getsampwidth() != 2 or music.getframerate() != 44100:
            sys.exit("measure_levels.py: expected 16-bit stereo at 44.1 kHz")
        samples = array.array("h")
        samples.frombytes(music.readframes(music.getnframes()))
    left, right = samples[0::2], samples[1::2]

    def level(channel, end_frame):
        begin = max(0, end_frame - WINDOW_FRAMES)
        return max((abs(s) for s in channel[begin:end_frame]), default=0) // 256

    # Before: the 20 ms that end 30 ms ahead of the position; after: the 20 ms that follow it.
    lead_frames = 1323
    print(f"{'position':<16}{'seconds':>8}   before L/R   after L/R")
    for name, position in SCHEDULE:
        frame = position // 4
        print(f"{name:<16}{position / BYTES_PER_SECOND:8.3f}   "
              f"{level(left, frame - lead_frames):4d} {level(right, frame - lead_frames):4d}   "
              f"{level(left, frame + WINDOW_FRAMES):6d} {level(right, frame + WINDOW_FRAMES):4d}")

    differences = [abs(level(left, f) - level(right, f))
                   for f in range(WINDOW_FRAMES, len(left), WINDOW_FRAMES)]
    differences.sort()
    print(f"left-right level difference per 20 ms: median {differences[len(differences) // 2]}, "
          f"90th percentile {differences[len(differences) * 9 // 10]}, "
          f"largest {differences[-1]} (of 0..128)")


if __name__ == "__main__":
    main()
