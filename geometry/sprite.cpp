#include "geometry/sprite.h"

#include "platform/win32.h"

void drawSprite(float height, float width, int8_t textureNumber) {
    // Widened with its sign: only 0 to 127 can be named, which covers every texture the show has.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(static_cast<int32_t>(textureNumber)));
    const float w = width * 0.5f;
    const float h = height * 0.5f;
    // Counter-clockwise seen from +z; t = 0 along the top edge, so the image's first row is on top.
    glBegin(GL_QUADS);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(w, -h, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(w, h, 0.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-w, h, 0.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-w, -h, 0.0f);
    glEnd();
}
