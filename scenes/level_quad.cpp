/*
 * Draws a black square 10 units ahead, relying on the caller's blending; level 255 is opaque, 256
 * wraps to clear.
 */
#include "scenes/level_quad.h"

#include "assets/texture_table.h"
#include "geometry/sprite.h"
#include "platform/win32.h"

void drawLevelQuad(float centreX, uint32_t level) {
    glPushMatrix();
    glColor4ub(0, 0, 0, static_cast<GLubyte>(level & 0xFF));
    glTranslatef(centreX, 0.0f, -10.0f);
    drawSprite(20.0f, 20.0f, noTexture);
    glPopMatrix();
}
