// Where the frames of a headless run fall: in the output picture (the largest 4:3 size inside
// the output, chosen by main(), centred on black) and in show time (which frames a recording
// keeps, and the sound that goes with them).
#pragma once

#include <cstdint>
#include <vector>

// Copies a bottom-first RGBA picture into the top-first RGBA frame `output` of outputWidth x
// outputHeight, centred. Pixels outside the picture are opaque black. A picture larger than the
// frame is cropped to it rather than written past its end.
void placePicture(const uint8_t* rgba, int width, int height, int outputWidth, int outputHeight,
                  std::vector<uint8_t>& output);

// Frames in show time. After every frame the headless display moves show time on by the frame
// period, 1 s / fps rounded to whole nanoseconds (advanceShowTime), so frame k is drawn at show
// time k periods and shows every tick due by then. Frame 0 comes before the show's first tick
// (20 ms), whose picture is the first with the opening flash, so no recording keeps it. The tick
// whose music position first passes the show's end stops the loop before its frame is drawn:
// frames at or after that tick's moment are never drawn.
int64_t framePeriodNanoseconds(int framesPerSecond);
// The last tick whose picture the show draws (1318, at 26.36 s): the last moment a recording
// can start at, the one the viewer holds at the end.
int64_t lastShownTick();
// The moment of the tick that ends the show (26.38 s).
int64_t showEndNanoseconds();

struct RecordedFrames {
    uint64_t first = 0;  // the number of the first frame kept, counted from show time 0
    uint64_t count = 0;  // 0 when the span holds no frame
};

// The frames a recording at this rate keeps: those drawn at show time fromNanoseconds or later
// (the first tick's at least) and before toNanoseconds (until the show ends when it is 0).
RecordedFrames recordedFrames(int64_t fromNanoseconds, int64_t toNanoseconds, int framesPerSecond);

// The show time at which frame `frame` is drawn at this rate.
int64_t frameShowTime(uint64_t frame, int framesPerSecond);

// The length of `count` frames at this rate in music frames (a sample of each channel): count /
// fps seconds, to the nearest sample, as a player of the frames would time them.
uint64_t soundFramesOf(uint64_t count, int framesPerSecond);
