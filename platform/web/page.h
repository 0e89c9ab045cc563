// What the page (platform/web/page.js, the HTML around the canvas) does for the web platform:
// the question overlay, the canvas and its fullscreen, input, the frame and idle yields, the
// timer, and Web Audio. The functions marked "yields" return to the browser and come back later
// (emscripten's Asyncify); the program's stack is kept meanwhile.
#pragma once

#include <cstdint>

extern "C" {

// The page's options: ?window / ?fullscreen answer the start question in advance (IDNO, IDYES,
// or 0), ?viewer turns the viewer on, ?at=SECONDS holds the show at that moment of show time
// (negative: not given; its text goes to atText), up to the moment of tick lastHeldTick
// (ticksPerSecond of them a second). False, after telling the page, when an option is malformed
// or out of range.
bool page_read_options(int* startAnswer, bool* viewer, double* atSeconds, char* atText,
                       int atTextSize, int ticksPerSecond, int lastHeldTick);

// Shows a message box as an overlay and returns the answer (IDYES, IDNO or IDOK). Yields.
int page_ask(const char* text, const char* caption, unsigned type);

// Fullscreen on the canvas's frame (true) or back (false). True when the page is fullscreen
// afterwards, or back. Yields while the browser decides.
bool page_set_fullscreen(bool fullscreen);

void page_show_cursor(bool show);

// Shows the canvas under the title, its drawing buffer at least width x height pixels: the device
// pixels the picture covers, at its shape, posted to the window as WM_SIZE whenever that changes;
// hides it again. The show reads its data files right after, so showing waits until the page has
// put them into the working folder (or has said why it could not), with their progress over the
// picture. Yields. The page also keeps the canvas's WebGL context through a loss and restore
// (davirizeContextLost, davirizeContextRestored in display.cpp).
void page_show_canvas(const char* title, int width, int height);
void page_hide_canvas();

// Whether the page's address asks for ?smooth: each frame at its own moment, between the ticks.
bool page_smooth_asked();

// The text of the show's start-up question, whose answers the page explains in its own words.
void page_set_start_question(const char* text);

// Takes the oldest input event as a window message; false when there is none.
bool page_next_event(unsigned* message, uint32_t* wParam, uint32_t* lParam);

// Returns once the browser has shown what was drawn, at its next animation frame: true. A hidden
// page shows nothing: false, when the page goes hidden, or a short idle after a frame drawn while
// it is hidden. Yields.
bool page_wait_frame();
// Returns after `milliseconds` (0: as soon as the browser has run what is waiting). Yields.
void page_idle(int milliseconds);
// True while the page is not visible (a background tab, a minimised window).
bool page_hidden();

// Calls webTimerFire(timerIndex) every periodMs milliseconds on absolute deadlines: a late call
// is followed by the ones that fell due meanwhile, so the average rate never drifts.
void page_start_timer(int timerIndex, int periodMs);

// Decodes MPEG audio with the browser's decoder into 16-bit stereo at 44.1 kHz. Returns the
// samples (malloc'ed, interleaved) and their frame count, or null after one line on the console.
// Yields.
int16_t* page_decode_music(const uint8_t* bytes, uint32_t size, uint32_t* frameCount);
// Inflates a zlib stream with the browser's decoder into at most `capacity` bytes at `output`;
// *produced counts what was written. Z_OK, Z_BUF_ERROR when the output would not fit, or
// Z_DATA_ERROR. Yields.
int page_inflate(const uint8_t* input, uint32_t size, uint8_t* output, uint32_t capacity,
                 uint32_t* produced);
// The other way: compresses `size` bytes at `input` into a zlib stream of at most `capacity`
// bytes at `output`, as page_inflate answers. Yields.
int page_deflate(const uint8_t* input, uint32_t size, uint8_t* output, uint32_t capacity,
                 uint32_t* produced);

// Plays the last decoded music once from its start on the page's audio output.
void page_play_music();
// Seconds of the music being heard now: from the audio clock since playback began, less the
// output's latency; never below 0 or past the end. The clock moves in the output's steps.
double page_music_seconds_heard();

// The show is held at ?at=: the title says so.
void page_announce_hold(const char* atText);
// Tells the page the frame just drawn is shown (for tests and benchmarks).
void page_frame_shown();
// The frame just shown was one of the show in play (not a held moment's): its pace tells the
// page whether the drawing buffer is too large to keep up.
void page_frame_in_play();
// The program has ended with this exit code: the music and the timer stop.
void page_end(int exitCode);

// The viewer (?viewer): the control bar follows the viewer, the tick shown, paused or playing,
// and the status line. The first status shows the bar under the canvas, over ticks 0 to the
// lastHeldTick of page_read_options, with the parts' boundaries marked; the page takes the keys
// the viewer reads from then on, and no longer scrolls on them.
void page_viewer_status(int tick, bool paused, const char* text);
// The sound from `seconds` of the music on; while paused it starts there on resuming.
void page_music_move_to(double seconds);
// Stops the sound where it is, or starts it again from there.
void page_music_pause(bool paused);
// Silences the music, or sounds it again; it keeps its place and its clock.
void page_music_mute(bool muted);
// The viewer's fullscreen on the page, or back: leaving it does not end the show. False in the
// show's own fullscreen (leaving that ends the show) and where the browser has none.
bool page_viewer_toggle_fullscreen();
// The viewer's clock, in seconds of the music: the audio clock from the moment moved to, or the
// page's silent clock when nothing can be heard; it stands still while paused. Read at every
// frame (the viewer's, smooth frames'), it moves between the output's steps, from the output's
// timestamp of the sound it plays.
double page_viewer_seconds_heard();
// Downloads `size` bytes as a file called `name` (the page's output files); they are copied at
// once.
void page_download(const uint8_t* bytes, uint32_t size, const char* name);
}
