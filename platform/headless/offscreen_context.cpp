/*
 * Keeps one EGL context and one framebuffer object for the whole process, shared through the
 * variables below. makeOffscreenContextCurrent builds the context on its first call, binds it
 * again on later ones, and then has the framebuffer brought to the wanted size. Drawing goes to
 * that framebuffer because the context is bound with no EGL surface. Read-back needs the context
 * current on the calling thread, so it belongs between a make call and the matching release.
 */
#include "platform/headless/offscreen_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <mutex>

#include "platform/linux_display/framebuffer_objects.h"

namespace {

std::mutex contextMutex;
EGLDisplay display = EGL_NO_DISPLAY;
EGLContext context = EGL_NO_CONTEXT;
// Once set it stays set: later make calls return false at once instead of trying EGL again and
// repeating the error line.
bool creationFailed = false;
FramebufferFunctions fbo;
SizedFramebuffer target;

void* lookUpGlFunction(const char* name) {
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

EGLDisplay openSurfacelessDisplay() {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        return EGL_NO_DISPLAY;
    }
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

// On success the context is left current on the calling thread, so the caller can go straight on
// to the framebuffer.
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
    // No config is needed because no surface is ever attached; the colour and depth formats come
    // from the framebuffer object.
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
    if (!loadFramebufferFunctions(&fbo, lookUpGlFunction)) {
        std::fprintf(stderr, "davirize: the OpenGL context has no framebuffer objects\n");
        return false;
    }
    return true;
}

bool sizeFramebuffer(int width, int height) {
    if (!bindSizedFramebuffer(fbo, &target, width, height)) {
        std::fprintf(stderr, "davirize: cannot make a %d x %d framebuffer\n", width, height);
        return false;
    }
    return true;
}

}  // namespace

bool makeOffscreenContextCurrent(int width, int height) {
    std::lock_guard<std::mutex> lock(contextMutex);
    // Both sides must lie in 1 to 16384, so 0 x 600 is turned down before EGL is touched.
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
    // The size only serves to get a context to query, but the shared framebuffer is sized to it,
    // so a caller must ask for its own size again before drawing. The make and release calls each
    // take contextMutex, which is not recursive, so it must not be held here.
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
        // The smallest of the three limits wins: a renderbuffer limit of 16384 with viewport
        // limits of 32768 and 8192 gives 8192.
        side = viewportSide < side ? viewportSide : side;
    }
    return side;
}

void releaseOffscreenContext() {
    std::lock_guard<std::mutex> lock(contextMutex);
    if (context != EGL_NO_CONTEXT) {
        // A context can be current on one thread at a time, so another thread can bind it only
        // after this.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
}

int offscreenWidth() {
    return target.width;
}
int offscreenHeight() {
    return target.height;
}

void* offscreenProcAddress(const char* name) {
    return lookUpGlFunction(name);
}

std::vector<uint8_t> readOffscreenRgba() {
    std::vector<uint8_t> pixels;
    readOffscreenRgbaInto(pixels);
    return pixels;
}

void readOffscreenRgbaInto(std::vector<uint8_t>& pixels) {
    // Without this context current, glReadPixels would read from another context or none. Clearing
    // the buffer keeps a caller from taking the previous frame for a new one.
    if (context == EGL_NO_CONTEXT || target.width == 0 || eglGetCurrentContext() != context) {
        pixels.clear();
        return;
    }
    // Four bytes a pixel: 800 x 600 takes 1,920,000 bytes.
    pixels.resize(static_cast<size_t>(target.width) * target.height * 4);
    // Rows then follow each other without padding, as the byte count above assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, target.width, target.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
}
