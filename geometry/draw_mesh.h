#pragma once

#include "geometry/meshes.h"

// One mesh as immediate-mode triangles, the same texture coordinates on units 0 and 1.
void drawMesh(const MeshRecord* mesh);
