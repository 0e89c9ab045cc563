#include "platform/headless/offscreen_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <mutex>

namespace {

struct FramebufferFunctions {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage;
};

std::mutex contextMutex;
EGLDisplay display = EGL_NO_DISPLAY;
EGLContext context = EGL_NO_CONTEXT;
bool creationFailed = false;
FramebufferFunctions fbo;
GLuint framebuffer = 0;
GLuint colourBuffer = 0;
GLuint depthBuffer = 0;
int framebufferWidth = 0;
int framebufferHeight = 0;

template <typename T>
bool loadFunction(T& function, const char* name) {
    function = reinterpret_cast<T>(eglGetProcAddress(name));
    return function != nullptr;
}

EGLDisplay openSurfacelessDisplay() {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        return EGL_NO_DISPLAY;
    }
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

bool createContext() {
    display = openSurfacelessDisplay();
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        std::fprintf(stderr, "davirize: no EGL surfaceless display (is Mesa's EGL installed?)\n");
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
        std::fprintf(stderr, "davirize: EGL offers no desktop OpenGL\n");
        return false;
    }
    // The show draws with the fixed-function pipeline, so the context must be a compatibility one.
    const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        std::fprintf(stderr, "davirize: cannot create an OpenGL context (EGL error 0x%x)\n",
                     eglGetError());
        return false;
    }
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        std::fprintf(stderr, "davirize: cannot make the OpenGL context current\n");
        return false;
    }
    bool loaded = loadFunction(fbo.genFramebuffers, "glGenFramebuffers") &&
                  loadFunction(fbo.bindFramebuffer, "glBindFramebuffer") &&
                  loadFunction(fbo.framebufferRenderbuffer, "glFramebufferRenderbuffer") &&
                  loadFunction(fbo.checkFramebufferStatus, "glCheckFramebufferStatus") &&
                  loadFunction(fbo.genRenderbuffers, "glGenRenderbuffers") &&
                  loadFunction(fbo.bindRenderbuffer, "glBindRenderbuffer") &&
                  loadFunction(fbo.renderbufferStorage, "glRenderbufferStorage");
    if (!loaded) {
        std::fprintf(stderr, "davirize: the OpenGL context has no framebuffer objects\n");
        return false;
    }
    fbo.genFramebuffers(1, &framebuffer);
    fbo.genRenderbuffers(1, &colourBuffer);
    fbo.genRenderbuffers(1, &depthBuffer);
    return true;
}

bool sizeFramebuffer(int width, int height) {
    fbo.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (width == framebufferWidth && height == framebufferHeight) {
        return true;
    }
    fbo.bindRenderbuffer(GL_RENDERBUFFER, colourBuffer);
    fbo.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    fbo.bindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    fbo.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    fbo.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                colourBuffer);
    fbo.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    if (fbo.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "davirize: cannot make a %d x %d framebuffer\n", width, height);
        framebufferWidth = framebufferHeight = 0;
        return false;
    }
    framebufferWidth = width;
    framebufferHeight = height;
    return true;
}

}  // namespace

bool makeOffscreenContextCurrent(int width, int height) {
    std::lock_guard<std::mutex> lock(contextMutex);
    if (width < 1 || height < 1 || width > 16384 || height > 16384 || creationFailed) {
        return false;
    }
    if (context == EGL_NO_CONTEXT) {
        if (!createContext()) {
            creationFailed = true;
            return false;
        }
    } else if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        return false;
    }
    return sizeFramebuffer(width, height);
}

int offscreenLargestSide() {
    if (!makeOffscreenContextCurrent(16, 16)) {
        return 0;
    }
    GLint renderbufferSide = 0;
    GLint viewportSides[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbufferSide);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewportSides);
    releaseOffscreenContext();
    GLint side = renderbufferSide;
    for (GLint viewportSide : viewportSides) {
        side = viewportSide < side ? viewportSide : side;
    }
    return side;
}

void releaseOffscreenContext() {
    std::lock_guard<std::mutex> lock(contextMutex);
    if (context != EGL_NO_CONTEXT) {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
}

int offscreenWidth() {
    return framebufferWidth;
}
int offscreenHeight() {
    return framebufferHeight;
}

void* offscreenProcAddress(const char* name) {
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

std::vector<uint8_t> readOffscreenRgba() {
    std::vector<uint8_t> pixels;
    readOffscreenRgbaInto(pixels);
    return pixels;
}

void readOffscreenRgbaInto(std::vector<uint8_t>& pixels) {
    if (context == EGL_NO_CONTEXT || framebufferWidth == 0 || eglGetCurrentContext() != context) {
        pixels.clear();
        return;
    }
    pixels.resize(static_cast<size_t>(framebufferWidth) * framebufferHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, framebufferWidth, framebufferHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
}
