#include "geometry/draw_mesh.h"

// Placeholder until mesh drawing lands.
void drawMesh(const MeshRecord*) {}
