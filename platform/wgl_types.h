// The GL and WGL extension types that the extension entry points' prototypes name. Windows declares
// the ordinary ones (HANDLE, HDC, INT, ...) itself; the pbuffer handles only come with wglext.h,
// which we do not include, so they are declared here on every target.
#pragma once

#include "platform/win32.h"

#ifdef _WIN32
// The Windows GL header stops at 1.1; the extension types (GLchar, GLsizeiptr, GLhalfNV, ...)
// come from the toolchain's extension header, without its function prototypes.
#include <GL/glext.h>
#else
typedef void* HANDLE;
typedef void VOID;
typedef int INT;
typedef float FLOAT;
typedef unsigned short USHORT;
#endif

// Distinct incomplete types, as the published DECLARE_HANDLE makes them, so a pbuffer handle
// cannot be passed where a device context is meant.
struct HPBUFFERARB__;
typedef struct HPBUFFERARB__* HPBUFFERARB;
struct HPBUFFEREXT__;
typedef struct HPBUFFEREXT__* HPBUFFEREXT;
