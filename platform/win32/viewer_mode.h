// Whether this run is the viewer's: `--viewer` on the command line (command_line.h). Decided on
// the first call, which turns show time on for the viewer's run, so the first of the show's timer
// and music calls to ask finds it on.
#pragma once

bool viewerMode();
