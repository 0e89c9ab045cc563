#include "geometry/meshes.h"

// Placeholder until the mesh tables land.
MeshRecord meshTable[3];

void setupMeshes() {}
void computeVertexNormals(int32_t) {}
