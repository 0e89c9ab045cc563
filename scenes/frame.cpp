#include "scenes/frame.h"

#include "assets/texture_table.h"
#include "geometry/sprite.h"
#include "platform/win32.h"
#include "scenes/level_meter.h"
#include "scenes/part_one.h"
#include "scenes/part_three.h"
#include "scenes/part_two.h"
#include "timeline/schedule.h"

namespace {

const GLfloat lightDiffuse[4] = {0.7f, 0.7f, 0.7f, 1.0f};
const GLfloat lightSpecular[4] = {2.0f, 2.0f, 2.0f, 1.0f};
const GLfloat lightPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
const GLfloat materialSpecular[4] = {2.0f, 2.0f, 2.0f, 1.0f};
const GLfloat fogColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace

void renderFrame() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glShadeModel(GL_SMOOTH);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);

    // Lighting and fog are never switched on: light, material and fog are state the frame sets,
    // not effects it shows. The light's position goes through the identity the last frame left.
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

    // The tick may switch parts at any moment; each test reads the part again, and a frame that
    // straddles a switch draws one scene or the other, never both.
    if (currentPart == 1) {
        renderPartOne();
        renderLevelMeter();
    } else if (currentPart == 2) {
        renderPartTwo();
        renderLevelMeter();
    } else if (currentPart == 3) {
        renderPartThree();
    }

    renderFadeOverlay();
}

void renderFadeOverlay() {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glPushMatrix();
    // 256 at the start of the show shows as 0: no flash before the first tick.
    glColor4ub(255, 255, 255, static_cast<GLubyte>(fadeLevel & 0xFF));
    // 2 units in front of the eye a 5 x 5 quad covers the whole 60-degree view.
    glTranslatef(0.0f, 0.0f, -2.0f);
    drawSprite(5.0f, 5.0f, noTexture);
    glPopMatrix();
}
