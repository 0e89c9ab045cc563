// The three embedded meshes: 0 the pipe, 1 the emblem, 2 the star ring.
#pragma once

#include <cstdint>

struct MeshRecord {
    uint8_t ready;
    uint32_t vertexCount;
    uint32_t triangleCount;
    const float* positions;    // vertexCount rows of x, y, z
    const uint32_t* indices;   // triangleCount rows of three vertex numbers
    const float* faceNormals;  // triangleCount rows, stored as (n.x, n.z, -n.y)
    float* vertexNormals;      // vertexCount rows; null until computeVertexNormals
    const float* texCoords;    // vertexCount rows of s, t, r
    float minX, maxX;
    float minY, maxY;
    float minZ, maxZ;
};

extern MeshRecord meshTable[3];

void setupMeshes();
void computeVertexNormals(int32_t meshIndex);
