#include "scenes/level_meter.h"

#include "assets/texture_table.h"
#include "geometry/sprite.h"
#include "glext/glext.h"
#include "platform/win32.h"
#include "timeline/clocks.h"

namespace {

// A bar is 1 unit long per 20 steps of level; the division truncates before the conversion, so
// levels 0 to 19 draw nothing.
void drawLevelBar(float centreY, uint32_t level) {
    glPushMatrix();
    glTranslatef(0.0f, centreY, -10.0f);
    drawSprite(0.05f, static_cast<float>(level / 20u), noTexture);
    glPopMatrix();
}

}  // namespace

void renderLevelMeter() {
    // The meshes fed coordinates to unit 1 as well; both units get the image-less texture, and
    // unit 0 is left active for the rest of this frame and the next.
    glActiveTextureARB(GL_TEXTURE1_ARB);
    glBindTexture(GL_TEXTURE_2D, noTexture);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_2D, noTexture);

    glDisable(GL_DEPTH_TEST);

    glPushMatrix();
    glColor4ub(0, 0, 0, 255);
    glTranslatef(0.0f, 6.0f, -12.0f);
    drawSprite(4.0f, 25.0f, noTexture);
    glTranslatef(0.0f, -12.0f, 0.0f);
    drawSprite(4.0f, 25.0f, noTexture);
    glPopMatrix();

    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPushMatrix();
    glTranslatef(0.0f, -4.4f, -10.0f);
    drawSprite(5.0f, 5.0f, meterTexture);
    glPopMatrix();

    glColor4ub(255, 0, 169, 255);
    drawLevelBar(-5.0f, levelLeft);
    drawLevelBar(-5.1f, levelRight);

    glEnable(GL_DEPTH_TEST);
}
