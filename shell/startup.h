#pragma once

// Prepares everything the show needs, then starts the music and the tick.
void demoStartup();
