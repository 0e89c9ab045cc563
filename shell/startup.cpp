#include "shell/startup.h"

#include <cstdio>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "assets/archive_images.h"
#include "assets/texture_table.h"
#include "common/shared_state.h"
#include "common/show_facts.h"
#include "assets/textures.h"
#include "geometry/meshes.h"
#include "platform/bass.h"
#include "platform/win32.h"
#include "timeline/star_burst.h"
#include "timeline/clocks.h"
#include "timeline/tick.h"

namespace {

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
    // The show runs on without them, as it always has; whoever watches is told once which.
    if (!imagesNotLoaded().empty()) {
        std::fprintf(stderr, "davirize: %s\n",
                     describeImagesNotLoaded(imagesNotLoaded(), textureCount).c_str());
    }
}

}  // namespace

// No step's result is looked at. A missing texture stays without image. Missing music leaves
// musicStream at 0, whose position the music library answers with its error value (all bits
// set); that passes every position of the schedule, so the first tick moves to part two, the
// second to part three and the end: the show closes about 40 ms after the timer starts.
void demoStartup() {
    initStars();
    setupMeshes();
    computeVertexNormals(pipeMesh);
    computeVertexNormals(emblemMesh);
    computeVertexNormals(starRingMesh);
    loadTextures();

    // Set once for the whole run on unit 0; part three switches generation on and off.
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);

    BASS_Init(1, 44100, 0, nullptr, nullptr);
    musicStream = BASS_StreamCreateFile(FALSE, musicFileName, 0, 0, 0);
    BASS_Start();
    // The tick starts before playback is asked for, so its first samples may find position 0.
    startTimer();
    BASS_StreamPlay(musicStream, FALSE, 0);
}
