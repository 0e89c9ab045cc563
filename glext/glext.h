// The extension entry points, called by their published names. Each name is mapped onto its
// slot, which binds itself on the first call that finds the function (glext/glext.cpp); a
// function the GL implementation lacks does nothing and returns zero.
#pragma once

#include "glext/slots.h"

#ifndef GL_TEXTURE0_ARB
#define GL_TEXTURE0_ARB 0x84C0
#define GL_TEXTURE1_ARB 0x84C1
#endif

#include "glext/entry_point_names.inc"
