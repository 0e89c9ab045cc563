#pragma once

// Part three: the credits over a white background, and the turning ring around the emblem.
void renderPartThree();
void renderMeshRing();
