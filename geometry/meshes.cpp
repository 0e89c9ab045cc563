#include "geometry/meshes.h"

#include <cmath>
#include <cstdlib>

#include "geometry/mesh_tables.h"

MeshRecord meshTable[meshCount];

namespace {

void fillRecord(MeshRecord& record, uint32_t vertexCount, uint32_t triangleCount,
                const float* positions, const uint32_t* indices, const float* faceNormals,
                const float* texCoords) {
    record.ready = 1;
    record.vertexCount = vertexCount;
    record.triangleCount = triangleCount;
    record.positions = positions;
    record.indices = indices;
    record.faceNormals = faceNormals;
    record.texCoords = texCoords;
}

void setBounds(MeshRecord& record, float minX, float maxX, float minY, float maxY, float minZ,
               float maxZ) {
    record.minX = minX;
    record.maxX = maxX;
    record.minY = minY;
    record.maxY = maxY;
    record.minZ = minZ;
    record.maxZ = maxZ;
}

}  // namespace

void setupMeshes() {
    fillRecord(meshTable[pipeMesh], pipeVertexCount, pipeTriangleCount, pipePositions, pipeIndices,
               pipeFaceNormals, pipeTexCoords);
    setBounds(meshTable[pipeMesh], pipeMinX, pipeMaxX, pipeMinY, pipeMaxY, pipeMinZ, pipeMaxZ);
    fillRecord(meshTable[emblemMesh], emblemVertexCount, emblemTriangleCount, emblemPositions,
               emblemIndices, emblemFaceNormals, emblemTexCoords);
    setBounds(meshTable[emblemMesh], emblemMinX, emblemMaxX, emblemMinY, emblemMaxY, emblemMinZ,
              emblemMaxZ);
    fillRecord(meshTable[starRingMesh], starRingVertexCount, starRingTriangleCount,
               starRingPositions, starRingIndices, starRingFaceNormals, starRingTexCoords);
    setBounds(meshTable[starRingMesh], starRingMinX, starRingMaxX, starRingMinY, starRingMaxY,
              starRingMinZ, starRingMaxZ);
}

void computeVertexNormals(int32_t meshIndex) {
    if (meshIndex < 0 || meshIndex >= meshCount) {
        return;
    }
    MeshRecord& mesh = meshTable[meshIndex];
    // One byte more than needed, so an empty mesh still gets an array of its own (malloc(0)
    // may answer null, which would read as "not computed yet").
    float* normals = static_cast<float*>(std::malloc(mesh.vertexCount * 3 * sizeof(float) + 1));
    if (normals == nullptr) {
        return;
    }
    mesh.vertexNormals = normals;
    for (uint32_t i = 0; i < mesh.vertexCount * 3; ++i) {
        normals[i] = 0.0f;
    }
    // Every use of a vertex adds its triangle's face normal once, in triangle and corner order,
    // each running sum kept as a float: no weighting, no crease angle.
    for (uint32_t t = 0; t < mesh.triangleCount; ++t) {
        const float* face = mesh.faceNormals + 3 * t;
        for (int corner = 0; corner < 3; ++corner) {
            float* row = normals + 3 * mesh.indices[3 * t + corner];
            row[0] += face[0];
            row[1] += face[1];
            row[2] += face[2];
        }
    }
    for (uint32_t i = 0; i < mesh.vertexCount; ++i) {
        float* row = normals + 3 * i;
        const double length =
            std::sqrt(double(row[0]) * row[0] + double(row[1]) * row[1] + double(row[2]) * row[2]);
        // A vertex no triangle uses, or whose face normals cancel, keeps (0, 0, 0): there is no
        // direction to give it, and a zero normal lights it dark rather than with NaNs.
        if (length == 0.0) {
            continue;
        }
        const double scale = 1.0 / length;
        row[0] = static_cast<float>(row[0] * scale);
        row[1] = static_cast<float>(row[1] * scale);
        row[2] = static_cast<float>(row[2] * scale);
    }
}
