#include "scenes/part_one.h"

#include "geometry/sprite.h"
#include "platform/win32.h"
#include "scenes/stars.h"
#include "scenes/tunnel.h"
#include "timeline/clocks.h"
#include "timeline/schedule.h"

// Every test of the slide reads the global again: the tick may move it on mid-frame, and a frame
// that straddles a change may show pieces of both slides. That is harmless and never persists.
void renderPartOne() {
    drawTunnel(1);

    glDisable(GL_DEPTH_TEST);
    drawLevelQuad(-10.0f, levelLeft);
    drawLevelQuad(10.0f, levelRight);
    glDisable(GL_DEPTH_TEST);

    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -10.0f);
    drawSprite(5.0f, 5.0f, 22);
    glPopMatrix();

    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPushMatrix();
    glTranslatef(0.0f, 2.0f, -10.0f);
    if (slideIndex == 1) {
        drawSprite(8.0f, 8.0f, 3);
    }
    if (slideIndex == 2) {
        drawSprite(8.0f, 8.0f, 4);
    }
    if (slideIndex == 3) {
        drawSprite(8.0f, 8.0f, 5);
    }
    if (slideIndex == 4) {
        drawSprite(8.0f, 8.0f, 6);
    }
    if (slideIndex == 5 || slideIndex == 6) {
        drawSprite(8.0f, 8.0f, 7);
    }
    glPopMatrix();

    // The burst leaves depth testing on, for the rest of this slide's frame.
    if (slideIndex == 6) {
        glPushMatrix();
        glTranslatef(0.0f, -0.9f, -7.0f);
        drawSprite(8.0f, 8.0f, 2);
        glPopMatrix();
        drawStars();
    }

    glPushMatrix();
    glTranslatef(0.0f, 2.0f, -10.0f);
    if (slideIndex == 7) {
        drawSprite(8.0f, 8.0f, 15);
    }
    if (slideIndex == 8) {
        drawSprite(8.0f, 8.0f, 16);
    }
    if (slideIndex == 9) {
        drawSprite(8.0f, 8.0f, 17);
    }
    if (slideIndex == 10) {
        drawSprite(8.0f, 8.0f, 18);
    }
    glPopMatrix();

    glPushMatrix();
    glTranslatef(0.0f, -1.5f, -10.0f);
    // Slides 11 to 14 show the texture of the same number.
    for (int8_t slide = 11; slide <= 14; ++slide) {
        if (slideIndex == slide) {
            drawSprite(8.0f, 8.0f, slide);
        }
    }
    if (slideIndex == 15 || slideIndex == 16) {
        drawSprite(7.0f, 7.0f, 19);
    }
    glPopMatrix();

    glPushMatrix();
    glTranslatef(-5.0f, 0.0f, -12.0f);
    if (slideIndex == 16) {
        glDisable(GL_DEPTH_TEST);
        drawSprite(8.0f, 8.0f, 20);
    }
    glPopMatrix();

    glPushMatrix();
    glTranslatef(5.0f, 0.0f, -12.0f);
    if (slideIndex == 16) {
        glDisable(GL_DEPTH_TEST);
        drawSprite(8.0f, 8.0f, 21);
    }
    glPopMatrix();
}
