// The show's frames at their busiest moments against a peer recipe: the same geometry, sprites
// and state as plain GL calls with every value worked out beforehand, so the ratio is the
// program's own overhead. Also start-up to the first frame, against loading the same 35 images
// with libpng. Runs in the build folder, beside davirize.avfs.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "assets/archive.h"
#include "bench/support/draw_timing.h"
#include "assets/texture_table.h"
#include "geometry/meshes.h"
#include "platform/headless/offscreen_context.h"
#include "platform/scripted/scripted.h"
#include "scenes/frame.h"
#include "timeline/star_burst.h"
#include "shell/render_state.h"
#include "shell/startup.h"
#include "timeline/clocks.h"
#include "timeline/schedule.h"

namespace {

constexpr int frameWidth = 640;
constexpr int frameHeight = 480;
// Fixed iteration count for each part. Being even, it gives the show and the peer 150 first turns
// each.
constexpr int framesPerRun = 300;

// Set once demoStartup has run, whether by BM_StartupToFirstFrame or by ensureShow, so the process
// does not start the show twice.
bool showReady = false;

// The context has to be current before resizeViewport and initRenderState, because GL calls need a
// current context to act on.
bool makeContext() {
    if (!makeOffscreenContextCurrent(frameWidth, frameHeight)) {
        return false;
    }
    useOffscreenContextInScript(true);
    resizeViewport(frameWidth, frameHeight);
    initRenderState();
    return true;
}

// Lets each later benchmark run alone: when a filter leaves out BM_StartupToFirstFrame, the first
// caller here makes the context and starts the show. On failure the state is marked as skipped,
// and the caller's timing loop then runs no iterations.
void ensureShow(benchmark::State& state) {
    if (showReady) {
        return;
    }
    if (!makeContext()) {
        state.SkipWithError("no offscreen OpenGL context");
        return;
    }
    demoStartup();
    showReady = true;
}

// The busiest moment of each part: part one on slide 6 with the stars out, part two with both
// animated images, part three with the last credit and the ring.
struct Moment {
    int32_t part, slide;
    float animTime;
    uint32_t levelLeft, levelRight;
    // How many times setMoment calls updateStars after initStars; 0 leaves the stars as initStars
    // set them.
    int starUpdates;
};
// Indexed by part number, so entry 0 is an unused blank and moments[1] is part one.
const Moment moments[4] = {
    {}, {1, 6, 33.0f, 120, 110, 40}, {2, 2, 180.0f, 110, 100, 0}, {3, 5, 260.0f, 0, 0, 0}};

// Writes the globals that stand for a point in the show. The stars are started again from clock 0
// and stepped forward, so a moment does not build on the star updates of an earlier one.
void setMoment(const Moment& moment) {
    starClock = 0.0f;
    initStars();
    for (int update = 0; update < moment.starUpdates; ++update) {
        updateStars();
    }
    animTime = moment.animTime;
    levelLeft = moment.levelLeft;
    levelRight = moment.levelRight;
    currentPart = moment.part;
    slideIndex = moment.slide;
    fadeLevel = 0;
}

// ---- The peer recipe -------------------------------------------------------------------------

const GLfloat lightDiffuse[4] = {0.7f, 0.7f, 0.7f, 1.0f};
const GLfloat lightSpecular[4] = {2.0f, 2.0f, 2.0f, 1.0f};
// The last component, 1, makes this a positional light rather than a directional one.
const GLfloat lightPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
const GLfloat materialSpecular[4] = {2.0f, 2.0f, 2.0f, 1.0f};
const GLfloat fogColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};

// Sets the state afresh each frame, which also undoes what peerFade left behind: additive blending
// and the depth test switched off. The fog calls only set parameters, since GL_FOG itself is not
// enabled here; in linear mode the density is ignored and a distance of 450 would give a factor of
// (500 - 450) / 100 = 0.5.
void peerFrameState() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glShadeModel(GL_SMOOTH);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, lightDiffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, lightSpecular);
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
    glMaterialfv(GL_FRONT, GL_SPECULAR, materialSpecular);
    glEnable(GL_LIGHT0);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_DENSITY, 0.01f);
    glFogf(GL_FOG_START, 400.0f);
    glFogf(GL_FOG_END, 500.0f);
    glHint(GL_FOG_HINT, GL_NICEST);
    glFogfv(GL_FOG_COLOR, fogColour);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glLoadIdentity();
}

// Height comes before width, and the quad is centred on the origin: peerQuad(4, 25, 0) covers x
// from -12.5 to 12.5 and y from -2 to 2. Texture coordinate t is 0 along the top edge. Colour and
// position come from the caller's current state.
void peerQuad(float height, float width, GLuint texture) {
    const float w = width * 0.5f;
    const float h = height * 0.5f;
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    glTexCoord2f(1, 1);
    glVertex3f(w, -h, 0);
    glTexCoord2f(1, 0);
    glVertex3f(w, h, 0);
    glTexCoord2f(0, 0);
    glVertex3f(-w, h, 0);
    glTexCoord2f(0, 1);
    glVertex3f(-w, -h, 0);
    glEnd();
}

void peerSprite(float x, float y, float z, float size, GLuint texture) {
    glPushMatrix();
    glTranslatef(x, y, z);
    peerQuad(size, size, texture);
    glPopMatrix();
}

// The push and pop act on whichever matrix stack is current, which is the texture stack when
// peerTunnel calls this.
void peerMesh(const MeshRecord& mesh) {
    glPushMatrix();
    glBegin(GL_TRIANGLES);
    for (uint32_t corner = 0; corner < mesh.triangleCount * 3; ++corner) {
        // One index serves normals, texture coordinates and positions alike, each stored as three
        // floats per vertex, so index 5 starts at float 15.
        const uint32_t row = mesh.indices[corner] * 3;
        glNormal3fv(mesh.vertexNormals + row);
        glMultiTexCoord3fv(GL_TEXTURE0, mesh.texCoords + row);
        glMultiTexCoord3fv(GL_TEXTURE1, mesh.texCoords + row);
        // The position goes last because glVertex emits the vertex with the attributes current at
        // that moment.
        glVertex3fv(mesh.positions + row);
    }
    glEnd();
    glPopMatrix();
}

// Everything in a peer frame that depends on the moment, worked out before timing begins so that
// the peer functions only issue GL calls.
struct PeerValues {
    float tunnelZ, tunnelTurn;
    GLubyte levelLeftAlpha, levelRightAlpha;
    float barLeft, barRight;
    float swayLeft, swayRight, bounce;
    float ringTurn, copyTurn, emblemSwing;
    float copyX[10], copyY[10];
    float starX[starCount], starY[starCount];
    GLubyte starAlpha[starCount];
};

PeerValues peerValuesFor(const Moment& moment) {
    // Must come first: the star positions and alphas copied below are read from the global stars
    // that this call sets up.
    setMoment(moment);
    PeerValues v{};
    const float t = moment.animTime;
    // Swings between -500 and 500; at part one's time of 33 the angle is 6.6 radians and the
    // result about 156.
    v.tunnelZ = static_cast<float>(500.0 * std::sin(static_cast<double>(0.2f * t)));
    v.tunnelTurn = 2.0f * t;
    // Keeps the low eight bits, so 120 stays 120 while 256 would wrap to 0.
    v.levelLeftAlpha = static_cast<GLubyte>(moment.levelLeft & 0xFF);
    v.levelRightAlpha = static_cast<GLubyte>(moment.levelRight & 0xFF);
    // Integer division makes the bar grow in whole units: 120 gives 6 and 110 gives 5.
    v.barLeft = static_cast<float>(moment.levelLeft / 20);
    v.barRight = static_cast<float>(moment.levelRight / 20);
    // The two sways mirror each other, as sin(-x) is -sin(x): the left stays within -4.5 to -2.5
    // and the right within 2.5 to 4.5.
    v.swayLeft = static_cast<float>(std::sin(static_cast<double>(-0.2f * t)) - 3.5);
    v.swayRight = static_cast<float>(std::sin(static_cast<double>(0.2f * t)) + 3.5);
    v.bounce = static_cast<float>(0.5 * std::fabs(std::sin(0.8333333333333334 * t)));
    v.ringTurn = 5.0f * t;
    v.copyTurn = -5.0f * t;
    v.emblemSwing = static_cast<float>(30.0 * std::sin(static_cast<double>(0.2f * t)));
    for (int copy = 0; copy < 10; ++copy) {
        // The step is a tenth of a full turn in radians, so ten copies space evenly on a circle of
        // radius 13: copy 0 at (0, 13), copy 5 at (0, -13).
        v.copyX[copy] = static_cast<float>(13.0 * std::sin(copy * 0.6283185307179586));
        v.copyY[copy] = static_cast<float>(13.0 * std::cos(copy * 0.6283185307179586));
    }
    for (int star = 0; star < starCount; ++star) {
        v.starX[star] = stars[star].x;
        v.starY[star] = stars[star].y;
        v.starAlpha[star] = static_cast<GLubyte>(static_cast<int32_t>(stars[star].alpha) & 0xFF);
    }
    return v;
}

void peerTunnel(const PeerValues& v, GLuint texture) {
    glColor4f(1, 1, 1, 1);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPushMatrix();
    glTranslatef(0, 0, v.tunnelZ);
    glRotatef(90, 1, 0, 0);
    // The turn goes on the texture matrix, so the image slides round the tunnel while the mesh
    // itself stays still.
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glRotatef(v.tunnelTurn, 0, 0, 1);
    peerMesh(meshTable[0]);
    glPopMatrix();
    // The mode has to return to GL_MODELVIEW before the last pop, which would otherwise take a
    // matrix off the texture stack.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// Two black squares 20 units wide, centred at x = -10 and x = 10, meet in the middle and darken
// one half each. A level of 120 covers its half at 120 / 255, about 47 percent.
void peerLevelQuads(const PeerValues& v) {
    glColor4ub(0, 0, 0, v.levelLeftAlpha);
    peerSprite(-10, 0, -10, 20, 0);
    glColor4ub(0, 0, 0, v.levelRightAlpha);
    peerSprite(10, 0, -10, 20, 0);
}

void peerLevelMeter(const PeerValues& v) {
    // Clears the binding on unit 1 and then makes unit 0 active again, as the later glBindTexture
    // calls act on the active unit.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_DEPTH_TEST);
    glColor4ub(0, 0, 0, 255);
    glPushMatrix();
    glTranslatef(0, 6, -12);
    peerQuad(4, 25, 0);
    // Adds to the translation above: 6 - 12 puts the second band at y = -6.
    glTranslatef(0, -12, 0);
    peerQuad(4, 25, 0);
    glPopMatrix();
    glColor4f(1, 1, 1, 1);
    peerSprite(0, -4.4f, -10, 5, 36);
    glColor4ub(255, 0, 169, 255);
    glPushMatrix();
    glTranslatef(0, -5, -10);
    // The level is the quad's width, and the bar is centred, so it grows to both sides at once.
    peerQuad(0.05f, v.barLeft, 0);
    glPopMatrix();
    glPushMatrix();
    glTranslatef(0, -5.1f, -10);
    peerQuad(0.05f, v.barRight, 0);
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
}

// With additive blending and alpha 0 the white quad adds nothing to the picture, but its pixels
// are still blended, so the cost of the fade is in the measurement. It stands for fadeLevel 0, as
// setMoment leaves it.
void peerFade() {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glColor4ub(255, 255, 255, 0);
    peerSprite(0, 0, -2, 5, 0);
}

void peerPartOne(const PeerValues& v) {
    peerFrameState();
    peerTunnel(v, 1);
    glDisable(GL_DEPTH_TEST);
    peerLevelQuads(v);
    glColor4f(1, 1, 1, 1);
    peerSprite(0, 0, -10, 5, 22);
    peerSprite(0, 2, -10, 8, 7);
    peerSprite(0, -0.9f, -7, 8, 2);
    // Each star switches the depth test off and on again, so it is on after the last one;
    // peerLevelMeter switches it off for itself.
    for (int star = 0; star < starCount; ++star) {
        glPushMatrix();
        glDisable(GL_DEPTH_TEST);
        glColor4ub(255, 255, 255, v.starAlpha[star]);
        glTranslatef(v.starX[star], v.starY[star], -10);
        peerQuad(0.5f, 0.5f, 10);
        glPopMatrix();
        glEnable(GL_DEPTH_TEST);
    }
    peerLevelMeter(v);
    peerFade();
}

// The four sprites share z = -10 with the depth test on, so where they overlap the depth function
// in force decides which one shows.
void peerPartTwo(const PeerValues& v) {
    peerFrameState();
    peerTunnel(v, 28);
    glDisable(GL_DEPTH_TEST);
    peerLevelQuads(v);
    glEnable(GL_DEPTH_TEST);
    glColor4f(1, 1, 1, 1);
    peerSprite(v.swayLeft, -2.1f, -10, 6, 25);
    peerSprite(v.swayRight, -2.1f, -10, 6, 27);
    peerSprite(0, 2.3f, -10, 12, 2);
    peerSprite(0, v.bounce, -10, 10, 29);
    peerLevelMeter(v);
    peerFade();
}

void peerPartThree(const PeerValues& v) {
    peerFrameState();
    glDisable(GL_DEPTH_TEST);
    glColor4f(1, 1, 1, 1);
    peerSprite(0, 0, -10, 20, 35);
    peerSprite(-2.6f, 0, -10, 10, 34);
    glEnable(GL_DEPTH_TEST);
    glPushMatrix();
    // Generated s and t replace the ones peerMesh passes while these are enabled. The generation
    // mode is not set here, so it must already be in place.
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glTranslatef(28, 0, -70);
    glPushMatrix();
    glRotatef(v.ringTurn, 0, 0, 1);
    for (int copy = 0; copy < 10; ++copy) {
        glPushMatrix();
        glBindTexture(GL_TEXTURE_2D, 9);
        glTranslatef(v.copyX[copy], v.copyY[copy], 0);
        glRotatef(-90, 1, 0, 0);
        // After the -90 degree turn about x the mesh's y axis points along -z, so this negative
        // angle spins each copy the same way as the ring.
        glRotatef(v.copyTurn, 0, 1, 0);
        glScalef(0.1f, 0.1f, 0.1f);
        peerMesh(meshTable[2]);
        glPopMatrix();
    }
    glPopMatrix();
    glPushMatrix();
    glBindTexture(GL_TEXTURE_2D, 8);
    glRotatef(-90, 1, 0, 0);
    // The preceding turn stands the mesh's z axis upright, so the emblem swings up to 30 degrees
    // to either side about the vertical.
    glRotatef(v.emblemSwing, 0, 0, 1);
    peerMesh(meshTable[1]);
    glPopMatrix();
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glPopMatrix();
    peerFade();
}

// ---- Start-up ----------------------------------------------------------------------------------

// Runs first in the binary, so the heap is as cold as in a fresh program.
void BM_StartupToFirstFrame(benchmark::State& state) {
    if (!makeContext()) {
        state.SkipWithError("no offscreen OpenGL context");
        return;
    }
    double startupMs = 0.0;
    double firstFrameMs = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        demoStartup();
        // GL may queue work and return early; waiting here keeps the uploads out of the first
        // frame's time.
        glFinish();
        const auto started = std::chrono::steady_clock::now();
        setMoment(moments[1]);
        renderFrame();
        glFinish();
        const auto framed = std::chrono::steady_clock::now();
        startupMs = std::chrono::duration<double, std::milli>(started - start).count();
        firstFrameMs = std::chrono::duration<double, std::milli>(framed - started).count();
    }
    // The first frame carries the renderer's one-off costs (llvmpipe compiles its code for each
    // new combination of state), so it is reported apart from the start-up itself.
    state.counters["startup_ms"] = startupMs;
    state.counters["first_frame_ms"] = firstFrameMs;
    // Later benchmarks reuse this context and start-up through ensureShow.
    showReady = true;
}
// A single iteration, because a second start-up would no longer find a cold heap.
BENCHMARK(BM_StartupToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer start-up: the same archive entries decoded by libpng and uploaded under spare
// texture names; no stars, meshes or music.
void BM_PeerLoadImagesWithLibpng(benchmark::State& state) {
    ensureShow(state);
    for (auto _ : state) {
        for (const TextureSource& texture : textureTable) {
            uint32_t size = 0;
            uint8_t* bytes = readArchiveEntry(texture.archiveName, &size);
            if (!bytes) {
                state.SkipWithError("an image is missing from davirize.avfs");
                return;
            }
            png_image png{};
            png.version = PNG_IMAGE_VERSION;
            if (png_image_begin_read_from_memory(&png, bytes, size)) {
                png.format = PNG_FORMAT_RGBA;
                std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
                // A negative row stride makes libpng write the bottom row first, while the pointer
                // still names the start of the buffer. A width of 256 gives -1024.
                png_image_finish_read(&png, nullptr, pixels.data(),
                                      -static_cast<int>(png.width * 4), nullptr);
                // The offset keeps the show's own textures intact: number 1 is uploaded as 101.
                glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(100 + texture.textureNumber));
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(png.width),
                             static_cast<GLsizei>(png.height), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             pixels.data());
            }
            // libpng reads from this memory until png_image_finish_read is done, so it is released
            // only now.
            std::free(bytes);
        }
        glFinish();
    }
}
BENCHMARK(BM_PeerLoadImagesWithLibpng)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- Frames ------------------------------------------------------------------------------------

// The show's frame and the peer's, drawn in turns (which one goes first alternates), so that both
// meet the same load from the rest of the machine; the other core is often busy here, and
// llvmpipe's speed follows it.
void BM_ShowFrameAgainstPeer(benchmark::State& state) {
    ensureShow(state);
    const int part = static_cast<int>(state.range(0));
    // Worked out before the timed loop, so none of this arithmetic counts against the peer.
    const PeerValues values = peerValuesFor(moments[part]);
    setMoment(moments[part]);
    const std::function<void()> showFrame = [] { renderFrame(); };
    const std::function<void()> peerFrame = [&] {
        if (part == 1) {
            peerPartOne(values);
        } else if (part == 2) {
            peerPartTwo(values);
        } else {
            peerPartThree(values);
        }
    };
    std::vector<double> show, peer, ratios;
    bool showFirst = true;
    for (auto _ : state) {
        double showMs = 0.0;
        double peerMs = 0.0;
        if (showFirst) {
            showMs = millisecondsToDraw(showFrame);
            peerMs = millisecondsToDraw(peerFrame);
        } else {
            peerMs = millisecondsToDraw(peerFrame);
            showMs = millisecondsToDraw(showFrame);
        }
        showFirst = !showFirst;
        show.push_back(showMs);
        peer.push_back(peerMs);
        // Each ratio compares two draws made back to back, so a slow spell that hits both largely
        // cancels out. For this reason median_ratio is the median of these, not the ratio of the
        // two medians.
        ratios.push_back(showMs / peerMs);
    }
    state.counters["median_ms"] = percentile(show, 50);
    state.counters["p90_ms"] = percentile(show, 90);
    state.counters["peer_median_ms"] = percentile(peer, 50);
    state.counters["peer_p90_ms"] = percentile(peer, 90);
    state.counters["median_ratio"] = percentile(ratios, 50);
}
BENCHMARK(BM_ShowFrameAgainstPeer)
    ->DenseRange(1, 3)
    ->Iterations(framesPerRun)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
