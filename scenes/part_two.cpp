#include "scenes/part_two.h"

#include <cmath>

#include "assets/texture_table.h"
#include "geometry/sprite.h"
#include "platform/win32.h"
#include "scenes/level_quad.h"
#include "scenes/tunnel.h"
#include "timeline/clocks.h"
#include "timeline/schedule.h"

namespace {

// Both images sway by the same single-precision phase, mirrored; the sum with the double offset
// is rounded to float only when it reaches GL.
void drawSwayingImage(float phaseFactor, double offsetX, int8_t firstSlideTexture,
                      int8_t secondSlideTexture) {
    glPushMatrix();
    const double x = std::sin(static_cast<double>(phaseFactor * animTime)) + offsetX;
    glTranslatef(static_cast<float>(x), -2.1f, -10.0f);
    if (slideIndex == 1) {
        drawSprite(6.0f, 6.0f, firstSlideTexture);
    }
    if (slideIndex == 2) {
        drawSprite(6.0f, 6.0f, secondSlideTexture);
    }
    glPopMatrix();
}

}  // namespace

void renderPartTwo() {
    drawTunnel(tunnelTwoTexture);

    glDisable(GL_DEPTH_TEST);
    drawLevelQuad(-10.0f, levelLeft);
    drawLevelQuad(10.0f, levelRight);
    // Unlike part one, the images of this part are drawn with depth testing on; they share the
    // plane z = -10 and the less-or-equal test lets each later one cover the earlier.
    glEnable(GL_DEPTH_TEST);

    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    drawSwayingImage(-0.2f, -3.5, anim1Texture, anim2Texture);
    drawSwayingImage(0.2f, 3.5, anim3Texture, anim4Texture);

    glPushMatrix();
    glTranslatef(0.0f, 2.3f, -10.0f);
    drawSprite(12.0f, 12.0f, pk1Texture);
    glPopMatrix();

    glPushMatrix();
    const double bounce =
        0.5 * std::fabs(std::sin(0.8333333333333334 * static_cast<double>(animTime)));
    glTranslatef(0.0f, static_cast<float>(bounce), -10.0f);
    drawSprite(10.0f, 10.0f, ruleTexture);
    glPopMatrix();
}
