#include "shell/startup.h"

// Placeholder until the start-up sequence lands.
void demoStartup() {}
