/*
 * Draws the burst with depth testing off, so that overlapping sprites in the plane z = -10 cover
 * one another in array order, and switches it back on after each star.
 */
#include "scenes/stars.h"

#include "assets/texture_table.h"
#include "geometry/sprite.h"
#include "platform/win32.h"
#include "timeline/star_burst.h"

void drawStars() {
    glPushMatrix();
    for (const Star& star : stars) {
        glPushMatrix();
        glDisable(GL_DEPTH_TEST);
        // Truncated toward zero, low 8 bits: 0.9 draws as 0, 254.9 as 254.
        const int32_t alpha = static_cast<int32_t>(star.alpha);
        glColor4ub(255, 255, 255, static_cast<GLubyte>(alpha & 0xFF));
        glTranslatef(star.x, star.y, -10.0f);
        drawSprite(0.5f, 0.5f, starTexture);
        glPopMatrix();
        glEnable(GL_DEPTH_TEST);
    }
    glPopMatrix();
}
