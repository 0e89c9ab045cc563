// What must hold before a headless run starts. Nobody watches a headless run: a missing image
// would go unseen into a recording, and a show whose music ends early would never end. Each check
// prints one line naming the cause on stderr and returns false.
#pragma once

// "davirize.avfs" opens, is a non-empty regular file, and yields every image of the texture
// table; "muzak.mp3" decodes and lasts past the show's end position.
bool headlessDataFilesUsable();

// The picture of clientWidth x clientHeight fits the GL implementation's largest framebuffer.
bool headlessPictureSizeSupported(int clientWidth, int clientHeight);
