#include "scenes/part_one.h"

#include "assets/texture_table.h"
#include "geometry/sprite.h"
#include "platform/win32.h"
#include "scenes/stars.h"
#include "scenes/level_quad.h"
#include "scenes/tunnel.h"
#include "timeline/clocks.h"
#include "timeline/schedule.h"

// Every test of the slide reads the global again: the tick may move it on mid-frame, and a frame
// that straddles a change may show pieces of both slides. That is harmless and never persists.
void renderPartOne() {
    drawTunnel(tunnelTexture);

    glDisable(GL_DEPTH_TEST);
    drawLevelQuad(-10.0f, levelLeft);
    drawLevelQuad(10.0f, levelRight);
    glDisable(GL_DEPTH_TEST);

    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -10.0f);
    drawSprite(5.0f, 5.0f, devNTexture);
    glPopMatrix();

    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPushMatrix();
    glTranslatef(0.0f, 2.0f, -10.0f);
    if (slideIndex == 1) {
        drawSprite(8.0f, 8.0f, yet1Texture);
    }
    if (slideIndex == 2) {
        drawSprite(8.0f, 8.0f, yet2Texture);
    }
    if (slideIndex == 3) {
        drawSprite(8.0f, 8.0f, yet3Texture);
    }
    if (slideIndex == 4) {
        drawSprite(8.0f, 8.0f, yet4Texture);
    }
    if (slideIndex == 5 || slideIndex == 6) {
        drawSprite(8.0f, 8.0f, yet5Texture);
    }
    glPopMatrix();

    // The burst leaves depth testing on, for the rest of this slide's frame.
    if (slideIndex == 6) {
        glPushMatrix();
        glTranslatef(0.0f, -0.9f, -7.0f);
        drawSprite(8.0f, 8.0f, pk1Texture);
        glPopMatrix();
        drawStars();
    }

    glPushMatrix();
    glTranslatef(0.0f, 2.0f, -10.0f);
    if (slideIndex == 7) {
        drawSprite(8.0f, 8.0f, pres1Texture);
    }
    if (slideIndex == 8) {
        drawSprite(8.0f, 8.0f, pres2Texture);
    }
    if (slideIndex == 9) {
        drawSprite(8.0f, 8.0f, pres3Texture);
    }
    if (slideIndex == 10) {
        drawSprite(8.0f, 8.0f, pres4Texture);
    }
    glPopMatrix();

    glPushMatrix();
    glTranslatef(0.0f, -1.5f, -10.0f);
    // Slides 11 to 14 show gw1 to gw4, numbered in a row.
    static_assert(gw4Texture - gw1Texture == 3, "gw1 to gw4 are numbered in a row");
    for (int8_t slide = 11; slide <= 14; ++slide) {
        if (slideIndex == slide) {
            drawSprite(8.0f, 8.0f, static_cast<int8_t>(gw1Texture - 11 + slide));
        }
    }
    if (slideIndex == 15 || slideIndex == 16) {
        drawSprite(7.0f, 7.0f, glintTexture);
    }
    glPopMatrix();

    glPushMatrix();
    glTranslatef(-5.0f, 0.0f, -12.0f);
    if (slideIndex == 16) {
        glDisable(GL_DEPTH_TEST);
        drawSprite(8.0f, 8.0f, laska1Texture);
    }
    glPopMatrix();

    glPushMatrix();
    glTranslatef(5.0f, 0.0f, -12.0f);
    if (slideIndex == 16) {
        glDisable(GL_DEPTH_TEST);
        drawSprite(8.0f, 8.0f, laska2Texture);
    }
    glPopMatrix();
}
