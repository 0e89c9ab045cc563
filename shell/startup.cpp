#include "shell/startup.h"

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "assets/textures.h"
#include "geometry/meshes.h"
#include "platform/bass.h"
#include "platform/win32.h"
#include "scenes/stars.h"
#include "timeline/clocks.h"
#include "timeline/tick.h"

namespace {

struct TextureSource {
    const char* archiveName;
    int textureNumber;
    int keyed;
    int keyRed, keyGreen, keyBlue;
};

// In load order: numbers 1 to 36 without 23. Keyed images turn their key colour transparent; the
// unkeyed ones pass 0, 0, 0, which the loader does not look at.
const TextureSource textureTable[] = {
    {"tekstura.png", 1, 0, 0, 0, 0},   {"pk1.png", 2, 1, 42, 42, 42},
    {"yet1.png", 3, 1, 42, 42, 42},    {"yet2.png", 4, 1, 42, 42, 42},
    {"yet3.png", 5, 1, 42, 42, 42},    {"yet4.png", 6, 1, 42, 42, 42},
    {"yet5.png", 7, 1, 42, 42, 42},    {"gold.png", 8, 0, 0, 0, 0},
    {"silver.png", 9, 0, 0, 0, 0},     {"gwiazdka.png", 10, 1, 255, 0, 180},
    {"gw1.png", 11, 1, 42, 42, 42},    {"gw2.png", 12, 1, 42, 42, 42},
    {"gw3.png", 13, 1, 42, 42, 42},    {"gw4.png", 14, 1, 42, 42, 42},
    {"pres1.png", 15, 1, 42, 42, 42},  {"pres2.png", 16, 1, 42, 42, 42},
    {"pres3.png", 17, 1, 42, 42, 42},  {"pres4.png", 18, 1, 42, 42, 42},
    {"glint.png", 19, 1, 42, 42, 42},  {"laska1.png", 20, 1, 42, 42, 42},
    {"laska2.png", 21, 1, 42, 42, 42}, {"dev_n.png", 22, 1, 42, 42, 42},
    {"anim1.png", 24, 1, 42, 42, 42},  {"anim2.png", 25, 1, 42, 42, 42},
    {"anim3.png", 26, 1, 42, 42, 42},  {"anim4.png", 27, 1, 42, 42, 42},
    {"tekstura2.png", 28, 0, 0, 0, 0}, {"rule.png", 29, 1, 42, 42, 42},
    {"kred1.png", 30, 0, 0, 0, 0},     {"kred2.png", 31, 0, 0, 0, 0},
    {"kred3.png", 32, 0, 0, 0, 0},     {"kred4.png", 33, 0, 0, 0, 0},
    {"kred5.png", 34, 0, 0, 0, 0},     {"bialo.png", 35, 0, 0, 0, 0},
    {"meter.png", 36, 1, 42, 42, 42},
};
static_assert(sizeof(textureTable) / sizeof(textureTable[0]) == 35, "35 textures, 23 unused");

// Every texture load allocates and frees buffers of up to a few MiB. With glibc's defaults those
// go straight back to the system and the next image pays again for fresh pages (about 3 ms per
// MiB here); keeping them in the heap makes the 35 loads reuse the same warm memory.
void keepHeapWarm() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

void loadTextures() {
    keepHeapWarm();
    for (const TextureSource& texture : textureTable) {
        loadTexture(texture.archiveName, texture.textureNumber, texture.keyed, texture.keyRed,
                    texture.keyGreen, texture.keyBlue);
    }
}

}  // namespace

// No step's result is looked at: a missing texture stays without image and missing music leaves
// the show in part one, as the rest of the show expects.
void demoStartup() {
    initStars();
    setupMeshes();
    computeVertexNormals(0);
    computeVertexNormals(1);
    computeVertexNormals(2);
    loadTextures();

    // Set once for the whole run on unit 0; part three switches generation on and off.
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);

    BASS_Init(1, 44100, 0, nullptr, nullptr);
    musicStream = BASS_StreamCreateFile(FALSE, "muzak.mp3", 0, 0, 0);
    BASS_Start();
    // The tick starts before playback is asked for, so its first samples may find position 0.
    startTimer();
    BASS_StreamPlay(musicStream, FALSE, 0);
}
