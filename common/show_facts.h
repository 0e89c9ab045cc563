// Facts of the show that the platform beneath it must agree on: the tick's period, the data
// files' names, the start-up question and the window's size. Every layer may include this file,
// so each fact is written once; the page's script, which cannot include it, names its own copies.
#pragma once

#include <cstdint>

// The show moves on a 20 ms tick: show time, recordings and the page's clock all step by it.
constexpr uint32_t tickPeriodMs = 20;
constexpr int64_t tickPeriodNanoseconds = int64_t{tickPeriodMs} * 1000000;
constexpr int ticksPerSecond = 1000 / tickPeriodMs;
static_assert(1000 % tickPeriodMs == 0, "a second holds a whole number of ticks");

// The data files, opened by name from the working folder.
constexpr char archiveFileName[] = "davirize.avfs";
constexpr char musicFileName[] = "muzak.mp3";

// The start-up question: a window answers it in advance by this exact text, so it lives here once.
constexpr char startQuestionText[] = "Masz monitor?";
constexpr char startQuestionTitle[] = "Pytanie od ktorego wiele zalezy!";

// The window's client size, and the picture every display draws at that size or scales.
constexpr int showWidth = 640;
constexpr int showHeight = 480;
