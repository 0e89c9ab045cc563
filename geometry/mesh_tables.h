// Written by tools/meshgen; do not edit.
// The embedded mesh tables (pipe, emblem, star ring): counts, the tables themselves
// (rows described in each mesh's source) and each mesh's bounds, the exact extremes of
// its positions.
#pragma once

#include <cstdint>

constexpr uint32_t pipeVertexCount = 100;
constexpr uint32_t pipeTriangleCount = 200;
extern const float pipePositions[pipeVertexCount * 3];
extern const uint32_t pipeIndices[pipeTriangleCount * 3];
extern const float pipeFaceNormals[pipeTriangleCount * 3];
extern const float pipeTexCoords[pipeVertexCount * 3];
constexpr float pipeMinX = -99.80285f;
constexpr float pipeMaxX = 99.80267f;
constexpr float pipeMinY = -2999.9998f;
constexpr float pipeMaxY = 1000.0f;
constexpr float pipeMinZ = -99.211464f;
constexpr float pipeMaxZ = 100.00023f;

constexpr uint32_t emblemVertexCount = 186;
constexpr uint32_t emblemTriangleCount = 356;
extern const float emblemPositions[emblemVertexCount * 3];
extern const uint32_t emblemIndices[emblemTriangleCount * 3];
extern const float emblemFaceNormals[emblemTriangleCount * 3];
extern const float emblemTexCoords[emblemVertexCount * 3];
constexpr float emblemMinX = -8.970174f;
constexpr float emblemMaxX = 8.971059f;
constexpr float emblemMinY = -0.872471f;
constexpr float emblemMaxY = 0.43643f;
constexpr float emblemMinZ = -4.372534f;
constexpr float emblemMaxZ = 4.396999f;

constexpr uint32_t starRingVertexCount = 272;
constexpr uint32_t starRingTriangleCount = 560;
extern const float starRingPositions[starRingVertexCount * 3];
extern const uint32_t starRingIndices[starRingTriangleCount * 3];
extern const float starRingFaceNormals[starRingTriangleCount * 3];
extern const float starRingTexCoords[starRingVertexCount * 3];
constexpr float starRingMinX = -20.973675f;
constexpr float starRingMaxX = 20.926327f;
constexpr float starRingMinY = -2.54073f;
constexpr float starRingMaxY = 2.459272f;
constexpr float starRingMinZ = -21.054335f;
constexpr float starRingMaxZ = 20.945663f;
