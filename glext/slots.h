// The entry-point slots, one typed function pointer per entry point of the list, in namespace
// glext so they never meet the functions that the system's GL header declares under the same
// names. The rest of the program includes glext/glext.h, which maps the published names onto
// these slots.
#pragma once

#include "platform/wgl_types.h"

namespace glext {
#define DAVIRIZE_GLEXT_ENTRY(result, name, parameters, arguments) \
    typedef result(APIENTRY* name##Slot) parameters;              \
    extern name##Slot name;
#include "glext/entry_points.inc"
#undef DAVIRIZE_GLEXT_ENTRY
}  // namespace glext
