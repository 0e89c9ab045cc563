#include "scenes/tunnel.h"

#include <cmath>

#include "geometry/draw_mesh.h"
#include "geometry/meshes.h"
#include "platform/win32.h"
#include "timeline/clocks.h"

void drawTunnel(int8_t textureNumber) {
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(textureNumber));
    glPushMatrix();
    // The swing is computed in double precision from a single-precision phase, as the show
    // always has; sin(float) would move the tunnel by up to a few thousandths of a unit.
    const float time = animTime;
    const double swing = 500.0 * std::sin(static_cast<double>(0.2f * time));
    glTranslatef(0.0f, 0.0f, static_cast<float>(swing));
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glRotatef(2.0f * time, 0.0f, 0.0f, 1.0f);
    drawMesh(&meshTable[pipeMesh]);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}
