#include "scenes/part_three.h"

#include <cmath>

#include "assets/texture_table.h"
#include "geometry/draw_mesh.h"
#include "geometry/meshes.h"
#include "geometry/sprite.h"
#include "platform/win32.h"
#include "timeline/clocks.h"
#include "timeline/schedule.h"

namespace {

constexpr int ringCopies = 10;
constexpr double ringAngleStep = 0.6283185307179586;  // 2 pi / 10
constexpr double ringRadius = 13.0;

}  // namespace

void renderPartThree() {
    glDisable(GL_DEPTH_TEST);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);

    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -10.0f);
    drawSprite(20.0f, 20.0f, bialoTexture);
    glPopMatrix();

    glPushMatrix();
    glTranslatef(-2.6f, 0.0f, -10.0f);
    // Credits 1 to 5 are kred1 to kred5, numbered in a row.
    static_assert(kred5Texture - kred1Texture == 4, "the credits are numbered in a row");
    for (int8_t slide = 1; slide <= 5; ++slide) {
        if (slideIndex == slide) {
            drawSprite(10.0f, 10.0f, static_cast<int8_t>(kred1Texture - 1 + slide));
        }
    }
    glPopMatrix();

    glEnable(GL_DEPTH_TEST);
    renderMeshRing();
}

// Both meshes take their texture coordinates from the sphere map set up at start-up; generation
// is on only inside this group, so every sprite keeps its own coordinates.
void renderMeshRing() {
    const float time = animTime;

    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPushMatrix();
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glTranslatef(28.0f, 0.0f, -70.0f);

    glPushMatrix();
    glRotatef(5.0f * time, 0.0f, 0.0f, 1.0f);
    // The first copy sits straight above the centre; x grows with sin, so the copies follow
    // clockwise as the viewer sees them.
    for (int copy = 0; copy < ringCopies; ++copy) {
        const double angle = copy * ringAngleStep;
        glPushMatrix();
        glBindTexture(GL_TEXTURE_2D, silverTexture);
        glTranslatef(static_cast<float>(ringRadius * std::sin(angle)),
                     static_cast<float>(ringRadius * std::cos(angle)), 0.0f);
        glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
        glRotatef(-5.0f * time, 0.0f, 1.0f, 0.0f);
        glScalef(0.1f, 0.1f, 0.1f);
        drawMesh(&meshTable[starRingMesh]);
        glPopMatrix();
    }
    glPopMatrix();

    glPushMatrix();
    glBindTexture(GL_TEXTURE_2D, goldTexture);
    glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
    const double swing = 30.0 * std::sin(static_cast<double>(0.2f * time));
    glRotatef(static_cast<float>(swing), 0.0f, 0.0f, 1.0f);
    drawMesh(&meshTable[emblemMesh]);
    glPopMatrix();

    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glPopMatrix();
}
