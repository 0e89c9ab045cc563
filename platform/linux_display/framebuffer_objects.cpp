/*
 * Looks up OpenGL's framebuffer functions into a table, then makes, resizes and deletes an
 * offscreen colour and depth target through it. The table must have loaded in full before the
 * other two functions use it. The target's record carries the state between calls: framebuffer
 * name 0 means nothing exists yet, and the stored size decides whether storage is allocated again.
 */
#include "platform/linux_display/framebuffer_objects.h"

namespace {

template <typename T>
bool loadFunction(T& function, GlFunctionLookup lookup, const char* name) {
    function = reinterpret_cast<T>(lookup(name));
    return function != nullptr;
}

}  // namespace

bool loadFramebufferFunctions(FramebufferFunctions* f, GlFunctionLookup lookup) {
    // The chain stops at the first missing function and leaves later entries as they were, so
    // after false the table may be only partly filled.
    return loadFunction(f->genFramebuffers, lookup, "glGenFramebuffers") &&
           loadFunction(f->deleteFramebuffers, lookup, "glDeleteFramebuffers") &&
           loadFunction(f->bindFramebuffer, lookup, "glBindFramebuffer") &&
           loadFunction(f->framebufferRenderbuffer, lookup, "glFramebufferRenderbuffer") &&
           loadFunction(f->checkFramebufferStatus, lookup, "glCheckFramebufferStatus") &&
           loadFunction(f->genRenderbuffers, lookup, "glGenRenderbuffers") &&
           loadFunction(f->deleteRenderbuffers, lookup, "glDeleteRenderbuffers") &&
           loadFunction(f->bindRenderbuffer, lookup, "glBindRenderbuffer") &&
           loadFunction(f->renderbufferStorage, lookup, "glRenderbufferStorage") &&
           loadFunction(f->blitFramebuffer, lookup, "glBlitFramebuffer") &&
           loadFunction(f->clearBufferfv, lookup, "glClearBufferfv");
}

bool bindSizedFramebuffer(const FramebufferFunctions& f, SizedFramebuffer* target, int width,
                          int height) {
    if (target->framebuffer == 0) {
        f.genFramebuffers(1, &target->framebuffer);
        f.genRenderbuffers(1, &target->colour);
        f.genRenderbuffers(1, &target->depth);
    }
    f.bindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
    // The framebuffer is already bound by now, so an unchanged size skips only the reallocation,
    // not the binding.
    if (target->width == width && target->height == height) {
        return true;
    }
    f.bindRenderbuffer(GL_RENDERBUFFER, target->colour);
    f.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    f.bindRenderbuffer(GL_RENDERBUFFER, target->depth);
    f.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    f.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              target->colour);
    f.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target->depth);
    if (f.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // The three objects stay allocated; the zeroed size makes the next call with a real size
        // set up storage again.
        target->width = target->height = 0;
        return false;
    }
    target->width = width;
    target->height = height;
    return true;
}

void releaseSizedFramebuffer(const FramebufferFunctions& f, SizedFramebuffer* target) {
    // A target never made, or already released, leaves the current binding untouched.
    if (target->framebuffer == 0) {
        return;
    }
    f.bindFramebuffer(GL_FRAMEBUFFER, 0);
    f.deleteFramebuffers(1, &target->framebuffer);
    f.deleteRenderbuffers(1, &target->colour);
    f.deleteRenderbuffers(1, &target->depth);
    *target = SizedFramebuffer();
}
