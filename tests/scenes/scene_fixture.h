// A real OpenGL context with the show's camera and default state, the shared globals back at
// their start values, and the scripted platform resolving extension entry points.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "geometry/meshes.h"
#include "platform/scripted/scripted.h"
#include "platform/win32.h"
#include "timeline/star_burst.h"
#include "shell/render_state.h"
#include "tests/support/gl_context.h"
#include "timeline/clocks.h"
#include "timeline/schedule.h"

constexpr int sceneWidth = 640;
constexpr int sceneHeight = 480;

class SceneTest : public ::testing::Test {
public:
    void SetUp() override {
        ensureHeadlessGlContext(sceneWidth, sceneHeight);
        useOffscreenContextInScript(true);
        resizeViewport(sceneWidth, sceneHeight);
        initRenderState();
        static bool meshesReady = false;
        if (!meshesReady) {
            // The normals live for the whole process, as in the show: set up once.
            setupMeshes();
            for (int32_t mesh = 0; mesh < 3; ++mesh) {
                computeVertexNormals(mesh);
            }
            meshesReady = true;
        }
        animTime = 0.0f;
        levelLeft = 0;
        levelRight = 0;
        currentPart = 1;
        slideIndex = 0;
        fadeLevel = 0;
        starsActive = 0;
        starClock = 0.0f;
        initStars();
    }

    // The frame's own opening: cleared to black, blending as every scene expects.
    static void clearLikeAFrame(float grey = 0.0f) {
        glClearColor(grey, grey, grey, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        glLoadIdentity();
    }

    static const uint8_t* pixelAt(const std::vector<uint8_t>& rgba, int x, int yFromBottom) {
        return &rgba[(static_cast<size_t>(yFromBottom) * sceneWidth + static_cast<size_t>(x)) * 4];
    }

    static int countPixels(const std::vector<uint8_t>& rgba, uint8_t red, uint8_t green,
                           uint8_t blue) {
        int count = 0;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
            if (rgba[i] == red && rgba[i + 1] == green && rgba[i + 2] == blue) {
                ++count;
            }
        }
        return count;
    }

    static GLint integerState(GLenum name) {
        GLint value = -1;
        glGetIntegerv(name, &value);
        return value;
    }
};
