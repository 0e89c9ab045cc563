#include <cstdlib>
#include <string>
#include <vector>

#include "common/shared_state.h"
#include "platform/scripted/scripted.h"
#include "shell/startup.h"
#include "tests/scenes/scene_fixture.h"

namespace {

using StartupTest = SceneTest;

// A fresh script lets go of the context; take it up again for the start-up's GL calls. The
// start-up computes the vertex normals again, which the show does once per process: release the
// earlier ones so that only the newest set is alive, as in the show.
void restartScript() {
    resetScriptedPlatform();
    useOffscreenContextInScript(true);
    ensureHeadlessGlContext(sceneWidth, sceneHeight);
    for (MeshRecord& mesh : meshTable) {
        std::free(mesh.vertexNormals);
        mesh.vertexNormals = nullptr;
    }
}

std::vector<std::string> musicAndTimerCalls() {
    std::vector<std::string> calls;
    for (const ScriptedCall& call : scriptedCalls()) {
        if (call.function.rfind("BASS_", 0) == 0 || call.function == "timeSetEvent") {
            std::string line = call.function;
            for (const std::string& argument : call.arguments) {
                line += " " + argument;
            }
            calls.push_back(line);
        }
    }
    return calls;
}

TEST_F(StartupTest, MusicStartsLastWithTheTimerBeforePlayback) {
    restartScript();
    stars[0].alpha = 7.0f;
    demoStartup();

    const std::vector<std::string> expected = {
        "BASS_Init 1 44100 0x0",  "BASS_StreamCreateFile 0 muzak.mp3", "BASS_Start",
        "timeSetEvent 20 10 0x1", "BASS_StreamPlay 0 0 0x0",
    };
    EXPECT_EQ(musicAndTimerCalls(), expected);
    EXPECT_EQ(musicStream, 0u);  // the scripted library has no music; the handle is kept as is
    EXPECT_EQ(stars[0].alpha, 255.0f);
    EXPECT_EQ(stars[0].speed, 51.0f);
}

TEST_F(StartupTest, SphereMappingIsTheGenerationModeOfUnitZero) {
    restartScript();
    demoStartup();
    GLint mode = 0;
    glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, GL_SPHERE_MAP);
    glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, GL_SPHERE_MAP);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
}

}  // namespace
