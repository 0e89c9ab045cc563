#include "geometry/draw_mesh.h"

#include <cassert>

#include "glext/glext.h"

void drawMesh(const MeshRecord* mesh) {
    // Normals are computed at start-up before anything is drawn.
    assert(mesh->triangleCount == 0 || mesh->vertexNormals != nullptr);
    // Whatever matrix mode is current: parts one and two draw the tunnel with the texture
    // matrix current, so the push and pop then act on the texture stack.
    glPushMatrix();
    glBegin(GL_TRIANGLES);
    for (uint32_t t = 0; t < mesh->triangleCount; ++t) {
        for (int corner = 0; corner < 3; ++corner) {
            const uint32_t i = mesh->indices[3 * t + corner];
            glNormal3fv(mesh->vertexNormals + 3 * i);
            glMultiTexCoord3fvARB(GL_TEXTURE0_ARB, mesh->texCoords + 3 * i);
            glMultiTexCoord3fvARB(GL_TEXTURE1_ARB, mesh->texCoords + 3 * i);
            glVertex3fv(mesh->positions + 3 * i);
        }
    }
    glEnd();
    glPopMatrix();
}
