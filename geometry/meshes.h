// The three embedded meshes, by their numbers in meshTable.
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

constexpr int32_t pipeMesh = 0;      // the tunnel of parts one and two
constexpr int32_t emblemMesh = 1;    // the swinging emblem of part three
constexpr int32_t starRingMesh = 2;  // the ring of stars around it
constexpr int32_t meshCount = 3;

extern MeshRecord meshTable[meshCount];

void setupMeshes();
void computeVertexNormals(int32_t meshIndex);
