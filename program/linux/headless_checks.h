// What must hold before a headless run starts. Nobody watches a headless run: a missing image
// would go unseen into a recording, a show whose music ends early would never end, and a picture
// that does not fit in memory would fail in its first frame. Each check prints one line naming
// the cause on stderr and returns false. They are listed in the order main() makes them; each
// assumes the ones before it held. The desktop makes the music's check too: its show would hold
// the last slide for ever as well, in front of someone.
#pragma once

struct CaptureSettings;

// "muzak.mp3" is a readable, non-empty regular file that decodes and lasts past the show's end
// position.
bool musicLastsTheShow();

// "davirize.avfs" is a readable, non-empty regular file, and the music lasts the show.
bool headlessDataFilesUsable();

// The picture and the frames of these settings fit in memory: the framebuffer, the frame read
// back from it and the capture's buffers, against the memory available and, under an
// address-space limit (ulimit -v), against what the limit leaves once the OpenGL driver has
// taken its share. That share is measured by making the context in a child process first: Mesa's
// llvmpipe may crash instead of failing when the limit leaves its threads too little. Made
// before the run's own context and before anything is written.
bool headlessMemorySuffices(int clientWidth, int clientHeight, const CaptureSettings& settings);

// The picture of clientWidth x clientHeight fits the GL implementation's largest framebuffer.
bool headlessPictureSizeSupported(int clientWidth, int clientHeight);

// Every image of the texture table decodes from the archive within the budgets the texture
// loader applies (the one line names those that do not). After the memory check: under a tight
// limit, decoding would fail for want of memory and blame the images.
bool headlessImagesLoadable();
