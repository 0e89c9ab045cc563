// Message boxes answered before they are asked: the start-up question of a run that was told its
// answer on the command line or in the page's address.
#pragma once

// The answer MessageBoxA gives to a box with this exact text instead of showing it.
void answerMessageBoxInAdvance(const char* text, int answer);
