// What must hold before a headless run starts. Nobody watches a headless run: a missing image
// would go unseen into a recording, and a show whose music ends early would never end. Each check
// prints one line naming the cause on stderr and returns false.
#pragma once

// "davirize.avfs" is a readable, non-empty regular file; "muzak.mp3" too, and it decodes and
// lasts past the show's end position; and every image of the texture table decodes from the
// archive within the budgets the texture loader applies (the one line names those that do not).
bool headlessDataFilesUsable();

// The picture of clientWidth x clientHeight fits the GL implementation's largest framebuffer.
bool headlessPictureSizeSupported(int clientWidth, int clientHeight);
