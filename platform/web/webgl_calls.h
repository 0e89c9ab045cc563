// The WebGL calls the fixed-function layer makes, under the names emscripten's WebGL library also
// gives them ("emscripten_gl..."), because the OpenGL 1.1 names of the same functions are the
// layer's own (platform/web/fixed_function.cpp).
#pragma once

#include <GL/gl.h>

extern "C" {
// C++ lets a typedef be repeated when it names the same type, so a GL header that also makes
// GLchar a char does not clash with this one.
typedef char GLchar;
void emscripten_glActiveTexture(GLenum texture);
void emscripten_glAttachShader(GLuint program, GLuint shader);
// Takes effect at the next link, so it has to come before emscripten_glLinkProgram for that
// program.
void emscripten_glBindAttribLocation(GLuint program, GLuint index, const GLchar* name);
void emscripten_glBindBuffer(GLenum target, GLuint buffer);
void emscripten_glBindTexture(GLenum target, GLuint texture);
void emscripten_glBlendFunc(GLenum source, GLenum destination);
// The size is a long, which is as wide as a pointer on wasm32. The linker joins these C names
// without checking C++ types, so each prototype has to agree with the library's own signature.
void emscripten_glBufferData(GLenum target, long size, const void* data, GLenum usage);
void emscripten_glClear(GLbitfield mask);
void emscripten_glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
void emscripten_glClearDepthf(GLclampf depth);
void emscripten_glCompileShader(GLuint shader);
GLuint emscripten_glCreateProgram();
GLuint emscripten_glCreateShader(GLenum type);
void emscripten_glCullFace(GLenum mode);
void emscripten_glDepthFunc(GLenum function);
void emscripten_glDisable(GLenum capability);
void emscripten_glDrawArrays(GLenum mode, GLint first, GLsizei count);
void emscripten_glEnable(GLenum capability);
void emscripten_glEnableVertexAttribArray(GLuint index);
void emscripten_glFinish();
void emscripten_glFlush();
void emscripten_glFrontFace(GLenum mode);
void emscripten_glGenBuffers(GLsizei count, GLuint* buffers);
void emscripten_glGenTextures(GLsizei count, GLuint* textures);
GLenum emscripten_glGetError();
void emscripten_glGetShaderiv(GLuint shader, GLenum name, GLint* value);
void emscripten_glGetShaderInfoLog(GLuint shader, GLsizei size, GLsizei* length, GLchar* log);
// Needs a linked program. It gives -1 for a name the program does not use, and the uniform calls
// silently ignore that location.
GLint emscripten_glGetUniformLocation(GLuint program, const GLchar* name);
void emscripten_glLinkProgram(GLuint program);
void emscripten_glPixelStorei(GLenum name, GLint value);
// Rows come bottom first, each padded to the pack alignment set through emscripten_glPixelStorei.
void emscripten_glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                             GLenum type, void* pixels);
// Null lengths mean that every source string ends in a zero.
void emscripten_glShaderSource(GLuint shader, GLsizei count, const GLchar* const* sources,
                               const GLint* lengths);
void emscripten_glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                             GLsizei height, GLint border, GLenum format, GLenum type,
                             const void* pixels);
void emscripten_glTexParameteri(GLenum target, GLenum name, GLint value);
void emscripten_glUniform1i(GLint location, GLint value);
// Sets the program in use, so emscripten_glUseProgram comes first. WebGL 1 accepts only GL_FALSE
// for transpose, so matrices have to arrive column by column.
void emscripten_glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose,
                                   const GLfloat* value);
void emscripten_glUseProgram(GLuint program);
// With a buffer bound to GL_ARRAY_BUFFER, pointer is a byte offset into it and not an address. The
// attribute keeps the buffer bound at this call, whatever is bound later.
void emscripten_glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
                                      GLsizei stride, const void* pointer);
void emscripten_glViewport(GLint x, GLint y, GLsizei width, GLsizei height);
}

// The GLES 2 / WebGL names the fixed-function header does not have.
#ifndef GL_ARRAY_BUFFER
#define GL_ARRAY_BUFFER 0x8892
#endif
#ifndef GL_STREAM_DRAW
// A usage hint for data that is refilled often; it changes speed, not results.
#define GL_STREAM_DRAW 0x88E0
#endif
#ifndef GL_FRAGMENT_SHADER
#define GL_FRAGMENT_SHADER 0x8B30
#endif
#ifndef GL_VERTEX_SHADER
#define GL_VERTEX_SHADER 0x8B31
#endif
#ifndef GL_COMPILE_STATUS
#define GL_COMPILE_STATUS 0x8B81
#endif
