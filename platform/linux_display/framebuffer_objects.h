// The framebuffer objects both Linux displays draw into: the headless display always, the desktop
// in fullscreen (then copied to the middle of the screen). One loader for their functions and one
// way to size a colour and depth target.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

struct FramebufferFunctions {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;
    PFNGLCLEARBUFFERFVPROC clearBufferfv = nullptr;
};

// The window system's way to find an OpenGL function of the current context.
typedef void* (*GlFunctionLookup)(const char* name);

// Fills every entry through lookup; false when any of them is missing.
bool loadFramebufferFunctions(FramebufferFunctions* functions, GlFunctionLookup lookup);

// A framebuffer object with an RGBA8 colour and a 24-bit depth renderbuffer; all zero until made.
struct SizedFramebuffer {
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;
};

// Needs the context current. Makes the target on first use, binds it for drawing and gives it
// width x height when its size differs; false (size left at 0 x 0) when the result is incomplete.
bool bindSizedFramebuffer(const FramebufferFunctions& functions, SizedFramebuffer* target,
                          int width, int height);
// Needs the context current. Deletes the target's objects and binds the default framebuffer.
void releaseSizedFramebuffer(const FramebufferFunctions& functions, SizedFramebuffer* target);
