// Implements the OpenGL 1.1 functions of <GL/gl.h> and gluPerspective that the show calls, over
// WebGL (platform/web/fixed_function.h). Vertices are gathered between glBegin and glEnd on the
// CPU, with sphere-map coordinates computed there exactly as OpenGL defines them, and drawn as
// triangle lists through a single shader: colour, modulated by texture unit 0 when 2-D texturing
// is on and the bound texture has an image.
//
// A frame of the show is hundreds of small primitives (a star is one quad under its own matrix),
// and each WebGL call costs far more than the few vertices it carries. So nothing is drawn at
// glEnd: the primitive's vertices go through its matrices here, into clip space, and join the
// frame's one vertex list; a primitive drawn under the same WebGL state as the one before extends
// that one's draw. The list is uploaded once and its draws issued, each after the state it needs
// (WebGL is told only what changed), when something depends on what was drawn: a clear, a read,
// a texture change, a viewport, and the moment the program yields to the browser, which shows
// the canvas then. The products are the vertex shader's own, in its order, so the pictures are
// the ones it drew. A primitive that provably changes no pixel (fully transparent, blended, no
// depth test) is not drawn at all: on a CPU rasteriser a full-screen one costs as much as any.
//
// Lighting, fog, colour material, polygon mode, hints and the shade model are accepted and not
// implemented: the show sets them but never draws with lighting or fog on (checked by an assertion
// where a primitive is drawn), and fills every polygon smoothly.
#include "platform/web/fixed_function.h"

#include <GL/glu.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5_webgl.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/web/webgl_calls.h"

// Asks for the queued draws to be issued once the program has returned to the browser, before
// the browser shows the canvas: a microtask runs exactly then, whether the program yields for a
// frame or a timer or a page's script called into it.
EM_JS(void, flushWhenTheProgramYields, (),
      { queueMicrotask(function() { Module['_davirizeDrawQueued'](); }); });

// The frame just drawn, scaled down by the GPU's linear blit into a framebuffer of width x height
// that reading then takes from (WebGL 2). 0 without WebGL 2 or a context.
// clang-format off
EM_JS(int, blitFrameForReading, (int width, int height), {
    const context = typeof GL !== 'undefined' && GL.currentContext;
    if (!context || context.version < 2 || context.GLctx.isContextLost()) return 0;
    const gl = context.GLctx;
    let copy = Module['davirizeFrameCopy'];
    if (!copy || copy.gl !== gl || !gl.isFramebuffer(copy.framebuffer) || copy.width !== width ||
        copy.height !== height) {
        const renderbuffer = gl.createRenderbuffer();
        gl.bindRenderbuffer(gl.RENDERBUFFER, renderbuffer);
        gl.renderbufferStorage(gl.RENDERBUFFER, gl.RGBA8, width, height);
        const framebuffer = gl.createFramebuffer();
        gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffer);
        gl.framebufferRenderbuffer(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.RENDERBUFFER,
                                   renderbuffer);
        gl.bindFramebuffer(gl.FRAMEBUFFER, null);
        copy = Module['davirizeFrameCopy'] =
            {gl: gl, framebuffer: framebuffer, width: width, height: height};
    }
    gl.bindFramebuffer(gl.DRAW_FRAMEBUFFER, copy.framebuffer);
    gl.blitFramebuffer(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight, 0, 0, width, height,
                       gl.COLOR_BUFFER_BIT, gl.LINEAR);
    gl.bindFramebuffer(gl.DRAW_FRAMEBUFFER, null);
    gl.bindFramebuffer(gl.READ_FRAMEBUFFER, copy.framebuffer);
    return 1;
});

EM_JS(void, readFromCanvasAgain, (), {
    const context = typeof GL !== 'undefined' && GL.currentContext;
    if (context && context.version >= 2) {
        context.GLctx.bindFramebuffer(context.GLctx.READ_FRAMEBUFFER, null);
    }
});
// clang-format on

// WebGL's error for a call made on a lost context.
constexpr GLenum contextLostError = 0x9242;

namespace {

// Column-major, as OpenGL keeps them.
struct Matrix {
    float m[16];
};

const Matrix identity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix r;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a.m[k * 4 + row] * b.m[column * 4 + k];
            }
            r.m[column * 4 + row] = sum;
        }
    }
    return r;
}

// The three matrix stacks; OpenGL 1.1 promises 32 model-view and 2 of the others, the show uses
// fewer.
constexpr int stackDepth = 32;
struct MatrixStack {
    Matrix entries[stackDepth] = {identity};
    int top = 0;
};
enum StackIndex { modelViewStack, projectionStack, textureStack, stackCount };
MatrixStack stacks[stackCount];
StackIndex currentStack = modelViewStack;

Matrix& currentMatrix() {
    return stacks[currentStack].entries[stacks[currentStack].top];
}

void multiplyCurrent(const Matrix& by) {
    currentMatrix() = multiply(currentMatrix(), by);
}

// One vertex as glVertex gives it, with the current colour and texture coordinate.
struct GatheredVertex {
    float position[3];
    float colour[4];
    float texCoord[3];
};

// One vertex as the shader takes it: the position in clip space and the texture coordinate
// through the texture matrix (s, t and q: r is never sampled).
struct Vertex {
    float clip[4];
    float colour[4];
    float texCoord[3];
};

float currentColour[4] = {1, 1, 1, 1};
float currentTexCoord[3] = {0, 0, 0};  // unit 0; unit 1 is never enabled by the show
float currentNormal[3] = {0, 0, 1};

GLenum primitive = 0;
bool insideBegin = false;
std::vector<GatheredVertex> gathered;
std::vector<Vertex> transformed;  // the gathered vertices through the matrices at glEnd

// Sphere-map generation on unit 0: the mode per coordinate and the switches.
bool sphereMapS = false;
bool sphereMapT = false;
bool generateS = false;
bool generateT = false;
bool generating = false;    // fixed at glBegin: both S and T generated from the sphere map
Matrix eyeFromObject;       // the model-view matrix at glBegin
float normalFromObject[9];  // its inverse transpose, upper 3 x 3, row-major

int activeUnit = 0;
bool texturing[2] = {false, false};
GLuint boundName[2] = {0, 0};

// What the show gave a texture number, kept so that a context lost and restored gets it again:
// the parameters in the order set, and the last image as uploaded (the show uploads level 0 once).
struct TextureObject {
    GLuint webglName = 0;
    bool hasImage = false;
    std::vector<std::pair<GLenum, GLint>> parameters;
    GLint level = 0;
    GLsizei width = 0;
    GLsizei height = 0;
    std::vector<GLubyte> pixels;  // RGBA, alpha made opaque where the texture is RGB
};
std::unordered_map<GLuint, TextureObject> textureObjects;

bool discarding = false;

// While the browser has taken the context away, nothing reaches WebGL: its calls would only
// fail. What the show sets meanwhile is kept, and given to the restored context.
bool contextLost = false;
GLint viewport[4] = {0, 0, 0, 0};
bool readingCopy = false;  // reads come from the frame's scaled copy
bool viewportSet = false;
GLfloat wantedClearColour[4] = {0, 0, 0, 0};
GLclampf wantedClearDepth = 1.0f;

WebGLWork work = {};

// The WebGL switches the show uses, one bit each in DrawState::switches.
const GLenum webglSwitches[] = {GL_BLEND,        GL_DEPTH_TEST, GL_CULL_FACE,
                                GL_SCISSOR_TEST, GL_DITHER,     GL_POLYGON_OFFSET_FILL};
constexpr int switchCount = sizeof webglSwitches / sizeof webglSwitches[0];
constexpr int blendBit = 0;
constexpr int depthTestBit = 1;
constexpr int ditherBit = 4;
static_assert(switchCount <= 8, "the switches fit DrawState::switches");

int switchBit(GLenum capability) {
    for (int bit = 0; bit < switchCount; ++bit) {
        if (webglSwitches[bit] == capability) {
            return bit;
        }
    }
    return -1;
}

// The WebGL state a draw depends on.
struct DrawState {
    GLuint texture = 0;  // the WebGL texture sampled; 0: colour alone
    GLenum blendSource = GL_ONE;
    GLenum blendDestination = GL_ZERO;
    GLenum depthFunction = GL_LESS;
    GLenum cullFace = GL_BACK;
    GLenum frontFace = GL_CCW;
    uint8_t switches = 1 << ditherBit;  // dithering alone is on in a new context

    bool operator==(const DrawState& other) const {
        return texture == other.texture && blendSource == other.blendSource &&
               blendDestination == other.blendDestination && depthFunction == other.depthFunction &&
               cullFace == other.cullFace && frontFace == other.frontFace &&
               switches == other.switches;
    }
    bool operator!=(const DrawState& other) const { return !(*this == other); }
};

DrawState wanted;   // what the show has set (its texture is chosen when a primitive ends)
DrawState applied;  // what WebGL has
bool appliedUseTexture = false;
GLuint appliedBinding = 0;  // the WebGL texture bound to unit 0
GLfloat appliedClearColour[4] = {0, 0, 0, 0};
GLclampf appliedClearDepth = 1.0f;

// The frame's vertices and the draws over them, not yet given to WebGL.
struct Draw {
    DrawState state;
    GLint first;
    GLsizei count;
};
std::vector<Vertex> pendingVertices;
std::vector<Draw> pendingDraws;
bool flushAtYieldAsked = false;

// Lighting and fog are not implemented; a build with assertions records the two switches only
// to check that no primitive is drawn with either on.
#ifndef NDEBUG
bool lightingOn = false;
bool fogOn = false;
#endif

void setUnimplementedSwitch([[maybe_unused]] GLenum capability, [[maybe_unused]] bool on) {
#ifndef NDEBUG
    (capability == GL_LIGHTING ? lightingOn : fogOn) = on;
#endif
}

GLuint program = 0;
GLuint vertexBuffer = 0;
GLint useTextureUniform = -1;
GLint samplerUniform = -1;
enum Attribute { positionAttribute, colourAttribute, texCoordAttribute };

// Position and texture coordinate come transformed (see the file comment).
const char* vertexShaderSource = R"(
attribute vec4 position;
attribute vec4 colour;
attribute vec3 texCoord;
varying vec4 fragmentColour;
varying vec3 fragmentTexCoord;
void main() {
    gl_Position = position;
    fragmentColour = colour;
    fragmentTexCoord = texCoord;
}
)";

// GL_MODULATE: the colour times the texel; RGB textures carry an alpha of 1.
const char* fragmentShaderSource = R"(
precision highp float;
uniform sampler2D image;
uniform bool useTexture;
varying vec4 fragmentColour;
varying vec3 fragmentTexCoord;
void main() {
    vec4 colour = fragmentColour;
    if (useTexture) {
        colour *= texture2D(image, fragmentTexCoord.xy / fragmentTexCoord.z);
    }
    gl_FragColor = colour;
}
)";

GLuint compileShader(GLenum type, const char* source) {
    const GLuint shader = emscripten_glCreateShader(type);
    emscripten_glShaderSource(shader, 1, &source, nullptr);
    emscripten_glCompileShader(shader);
    GLint compiled = 0;
    emscripten_glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        char log[512] = {};
        emscripten_glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "davirize: the fixed-function shader does not build: %s\n", log);
        return 0;
    }
    return shader;
}

// The inverse transpose of the upper 3 x 3 of m, row-major: what turns an object-space normal
// into eye space. OpenGL does not normalise the result unless GL_NORMALIZE is on (never, here).
void normalMatrixOf(const Matrix& matrix, float out[9]) {
    const float* m = matrix.m;
    const float a = m[0], b = m[4], c = m[8];
    const float d = m[1], e = m[5], f = m[9];
    const float g = m[2], h = m[6], i = m[10];
    const float cofactors[9] = {e * i - f * h, f * g - d * i, d * h - e * g,
                                c * h - b * i, a * i - c * g, b * g - a * h,
                                b * f - c * e, c * d - a * f, a * e - b * d};
    const float determinant = a * cofactors[0] + b * cofactors[1] + c * cofactors[2];
    const float scale = determinant != 0.0f ? 1.0f / determinant : 0.0f;
    // (M^-1)^T is the cofactor matrix divided by the determinant.
    for (int k = 0; k < 9; ++k) {
        out[k] = cofactors[k] * scale;
    }
}

// GL_SPHERE_MAP: u the unit vector from the eye to the vertex, n' the eye-space normal,
// r = u - 2 n' (n' . u), m = 2 sqrt(rx^2 + ry^2 + (rz + 1)^2), s = rx / m + 1/2, t = ry / m + 1/2.
void sphereMapCoordinates(const float position[3], float* s, float* t) {
    const float* m = eyeFromObject.m;
    float eye[3];
    for (int row = 0; row < 3; ++row) {
        eye[row] = m[row] * position[0] + m[4 + row] * position[1] + m[8 + row] * position[2] +
                   m[12 + row];
    }
    const float length = std::sqrt(eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2]);
    float u[3] = {0, 0, 0};
    if (length > 0.0f) {
        for (int k = 0; k < 3; ++k) {
            u[k] = eye[k] / length;
        }
    }
    float n[3];
    for (int row = 0; row < 3; ++row) {
        n[row] = normalFromObject[row * 3] * currentNormal[0] +
                 normalFromObject[row * 3 + 1] * currentNormal[1] +
                 normalFromObject[row * 3 + 2] * currentNormal[2];
    }
    const float nDotU = n[0] * u[0] + n[1] * u[1] + n[2] * u[2];
    const float r[3] = {u[0] - 2.0f * n[0] * nDotU, u[1] - 2.0f * n[1] * nDotU,
                        u[2] - 2.0f * n[2] * nDotU};
    const float mm = 2.0f * std::sqrt(r[0] * r[0] + r[1] * r[1] + (r[2] + 1.0f) * (r[2] + 1.0f));
    const float inverse = mm != 0.0f ? 1.0f / mm : 0.0f;
    *s = r[0] * inverse + 0.5f;
    *t = r[1] * inverse + 0.5f;
}

// Row `row` of a matrix times (x, y, z, 1) as the vertex shader multiplies a matrix by a vector:
// column by column, left to right; the last column's product by 1 is exact.
float rowTimes(const Matrix& matrix, int row, float x, float y, float z) {
    const float* m = matrix.m;
    return m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
}

// The gathered vertices through the matrices the primitive is drawn under.
void transformGathered() {
    const Matrix transform = multiply(stacks[projectionStack].entries[stacks[projectionStack].top],
                                      stacks[modelViewStack].entries[stacks[modelViewStack].top]);
    const Matrix& textureMatrix = stacks[textureStack].entries[stacks[textureStack].top];
    transformed.resize(gathered.size());
    for (size_t k = 0; k < gathered.size(); ++k) {
        const GatheredVertex& in = gathered[k];
        Vertex& out = transformed[k];
        for (int row = 0; row < 4; ++row) {
            out.clip[row] =
                rowTimes(transform, row, in.position[0], in.position[1], in.position[2]);
        }
        std::memcpy(out.colour, in.colour, sizeof out.colour);
        out.texCoord[0] =
            rowTimes(textureMatrix, 0, in.texCoord[0], in.texCoord[1], in.texCoord[2]);
        out.texCoord[1] =
            rowTimes(textureMatrix, 1, in.texCoord[0], in.texCoord[1], in.texCoord[2]);
        out.texCoord[2] =
            rowTimes(textureMatrix, 3, in.texCoord[0], in.texCoord[1], in.texCoord[2]);
    }
}

void addTriangle(size_t a, size_t b, size_t c) {
    pendingVertices.push_back(transformed[a]);
    pendingVertices.push_back(transformed[b]);
    pendingVertices.push_back(transformed[c]);
}

// Every primitive the show could begin becomes independent triangles with the winding OpenGL
// gives it, so culling keeps the faces it would keep.
void triangulate() {
    const size_t count = transformed.size();
    switch (primitive) {
        case GL_TRIANGLES:
            for (size_t k = 0; k + 2 < count; k += 3) {
                addTriangle(k, k + 1, k + 2);
            }
            break;
        case GL_QUADS:
            for (size_t k = 0; k + 3 < count; k += 4) {
                addTriangle(k, k + 1, k + 2);
                addTriangle(k, k + 2, k + 3);
            }
            break;
        case GL_TRIANGLE_STRIP:
            for (size_t k = 0; k + 2 < count; ++k) {
                if (k % 2 == 0) {
                    addTriangle(k, k + 1, k + 2);
                } else {
                    addTriangle(k + 1, k, k + 2);
                }
            }
            break;
        case GL_QUAD_STRIP:
            // Quad k is vertices 2k, 2k+1, 2k+3, 2k+2 in that order; a trailing odd vertex is
            // dropped.
            for (size_t k = 0; k + 3 < count; k += 2) {
                addTriangle(k, k + 1, k + 3);
                addTriangle(k, k + 3, k + 2);
            }
            break;
        case GL_TRIANGLE_FAN:
        case GL_POLYGON:
            for (size_t k = 1; k + 1 < count; ++k) {
                addTriangle(0, k, k + 1);
            }
            break;
        default:
            // Points and lines: the show draws none.
            break;
    }
}

void bindUnitZero(GLuint webglName) {
    if (appliedBinding != webglName) {
        ++work.stateChanges;
        emscripten_glBindTexture(GL_TEXTURE_2D, webglName);
        appliedBinding = webglName;
    }
}

void applySwitches(uint8_t switches) {
    for (int bit = 0; bit < switchCount; ++bit) {
        const bool on = (switches >> bit & 1) != 0;
        if (on != ((applied.switches >> bit & 1) != 0)) {
            ++work.stateChanges;
            if (on) {
                emscripten_glEnable(webglSwitches[bit]);
            } else {
                emscripten_glDisable(webglSwitches[bit]);
            }
        }
    }
    applied.switches = switches;
}

// Tells WebGL what differs between the state it has and the one a draw needs.
void applyState(const DrawState& state) {
    const bool useTexture = state.texture != 0;
    if (useTexture) {
        bindUnitZero(state.texture);
    }
    if (useTexture != appliedUseTexture) {
        ++work.stateChanges;
        emscripten_glUniform1i(useTextureUniform, useTexture ? 1 : 0);
        appliedUseTexture = useTexture;
    }
    if (state.blendSource != applied.blendSource ||
        state.blendDestination != applied.blendDestination) {
        ++work.stateChanges;
        emscripten_glBlendFunc(state.blendSource, state.blendDestination);
        applied.blendSource = state.blendSource;
        applied.blendDestination = state.blendDestination;
    }
    if (state.depthFunction != applied.depthFunction) {
        ++work.stateChanges;
        emscripten_glDepthFunc(state.depthFunction);
        applied.depthFunction = state.depthFunction;
    }
    if (state.cullFace != applied.cullFace) {
        ++work.stateChanges;
        emscripten_glCullFace(state.cullFace);
        applied.cullFace = state.cullFace;
    }
    if (state.frontFace != applied.frontFace) {
        ++work.stateChanges;
        emscripten_glFrontFace(state.frontFace);
        applied.frontFace = state.frontFace;
    }
    applySwitches(state.switches);
}

// Gives WebGL the frame's pending vertices in one upload and issues their draws.
void flushDrawing() {
    if (!pendingDraws.empty() && !contextLost) {
        const size_t bytes = pendingVertices.size() * sizeof(Vertex);
        ++work.bufferUploads;
        work.bytesUploaded += static_cast<uint32_t>(bytes);
        // A new store each time: WebGL need not wait for draws still reading the last one.
        emscripten_glBufferData(GL_ARRAY_BUFFER, static_cast<long>(bytes), pendingVertices.data(),
                                GL_STREAM_DRAW);
        for (const Draw& draw : pendingDraws) {
            applyState(draw.state);
            ++work.drawCalls;
            emscripten_glDrawArrays(GL_TRIANGLES, draw.first, draw.count);
        }
    }
    pendingVertices.clear();
    pendingDraws.clear();
}

// Whether the primitive just gathered leaves every pixel as it was under that state: the source
// blended by its alpha onto the destination kept whole, an alpha of 0 at every vertex (so at every
// fragment, textured or not), and depth testing off, so nothing is written to depth either. The
// fade and the level quads are such whenever there is no flash or no sound.
bool changesNoPixel(const DrawState& state) {
    const bool keepsDestination =
        state.blendDestination == GL_ONE || state.blendDestination == GL_ONE_MINUS_SRC_ALPHA;
    if ((state.switches >> blendBit & 1) == 0 || (state.switches >> depthTestBit & 1) != 0 ||
        state.blendSource != GL_SRC_ALPHA || !keepsDestination) {
        return false;
    }
    for (const GatheredVertex& vertex : gathered) {
        if (vertex.colour[3] != 0.0f) {
            return false;
        }
    }
    return true;
}

// Queues the primitive that glEnd closes: its triangles join the frame's vertex list, and its
// draw extends the one before when it needs the same WebGL state.
void queuePrimitive() {
    assert(!lightingOn && !fogOn && "this layer draws neither lighting nor fog");
    if (program == 0 || discarding || contextLost) {
        return;
    }
    DrawState state = wanted;
    state.texture = 0;
    if (texturing[0] && boundName[0] != 0) {
        auto found = textureObjects.find(boundName[0]);
        if (found != textureObjects.end() && found->second.hasImage) {
            state.texture = found->second.webglName;
        }
    }
    if (changesNoPixel(state)) {
        return;
    }
    transformGathered();
    const size_t first = pendingVertices.size();
    triangulate();
    const size_t count = pendingVertices.size() - first;
    if (count == 0) {
        return;
    }
    if (!pendingDraws.empty() && pendingDraws.back().state == state) {
        pendingDraws.back().count += static_cast<GLsizei>(count);
    } else {
        pendingDraws.push_back({state, static_cast<GLint>(first), static_cast<GLsizei>(count)});
    }
    if (!flushAtYieldAsked) {
        flushAtYieldAsked = true;
        flushWhenTheProgramYields();
    }
}

TextureObject& textureObject(GLuint name) {
    TextureObject& object = textureObjects[name];
    if (object.webglName == 0 && !contextLost) {
        emscripten_glGenTextures(1, &object.webglName);
    }
    return object;
}

// The object's image as the show gave it, to its WebGL texture.
void uploadImage(const TextureObject& object) {
    flushDrawing();
    bindUnitZero(object.webglName);
    emscripten_glTexImage2D(GL_TEXTURE_2D, object.level, GL_RGBA, object.width, object.height, 0,
                            GL_RGBA, GL_UNSIGNED_BYTE,
                            object.pixels.empty() ? nullptr : object.pixels.data());
}

// The texture the show has bound, bound in WebGL for a change to it; what was drawn before the
// change is drawn first.
void bindForChange() {
    flushDrawing();
    bindUnitZero(textureObject(boundName[0]).webglName);
}

void setWantedSwitch(GLenum capability, bool on) {
    const int bit = switchBit(capability);
    assert(bit >= 0 && "a switch WebGL has");
    if (on) {
        wanted.switches = static_cast<uint8_t>(wanted.switches | 1 << bit);
    } else {
        wanted.switches = static_cast<uint8_t>(wanted.switches & ~(1 << bit));
    }
}

// glActiveTextureARB and the multitexture coordinates, handed out by wglGetProcAddress.
void APIENTRY activeTextureARB(GLenum unit) {
    activeUnit = unit == GL_TEXTURE1_ARB ? 1 : 0;
}

void APIENTRY multiTexCoord3fARB(GLenum unit, GLfloat s, GLfloat t, GLfloat r) {
    if (unit == GL_TEXTURE0_ARB) {
        currentTexCoord[0] = s;
        currentTexCoord[1] = t;
        currentTexCoord[2] = r;
    }
}

void APIENTRY multiTexCoord3fvARB(GLenum unit, const GLfloat* v) {
    multiTexCoord3fARB(unit, v[0], v[1], v[2]);
}

void APIENTRY multiTexCoord2fARB(GLenum unit, GLfloat s, GLfloat t) {
    multiTexCoord3fARB(unit, s, t, 0.0f);
}

void APIENTRY multiTexCoord2fvARB(GLenum unit, const GLfloat* v) {
    multiTexCoord3fARB(unit, v[0], v[1], 0.0f);
}

template <typename Function>
PROC asProc(Function function) {
    return reinterpret_cast<PROC>(reinterpret_cast<void (*)()>(function));
}

}  // namespace

bool startFixedFunction() {
    const GLuint vertexShader = compileShader(GL_VERTEX_SHADER, vertexShaderSource);
    const GLuint fragmentShader = compileShader(GL_FRAGMENT_SHADER, fragmentShaderSource);
    if (vertexShader == 0 || fragmentShader == 0) {
        return false;
    }
    program = emscripten_glCreateProgram();
    emscripten_glAttachShader(program, vertexShader);
    emscripten_glAttachShader(program, fragmentShader);
    emscripten_glBindAttribLocation(program, positionAttribute, "position");
    emscripten_glBindAttribLocation(program, colourAttribute, "colour");
    emscripten_glBindAttribLocation(program, texCoordAttribute, "texCoord");
    emscripten_glLinkProgram(program);
    emscripten_glUseProgram(program);
    useTextureUniform = emscripten_glGetUniformLocation(program, "useTexture");
    samplerUniform = emscripten_glGetUniformLocation(program, "image");
    emscripten_glUniform1i(samplerUniform, 0);

    emscripten_glGenBuffers(1, &vertexBuffer);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    emscripten_glEnableVertexAttribArray(positionAttribute);
    emscripten_glEnableVertexAttribArray(colourAttribute);
    emscripten_glEnableVertexAttribArray(texCoordAttribute);
    emscripten_glVertexAttribPointer(positionAttribute, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                     reinterpret_cast<void*>(offsetof(Vertex, clip)));
    emscripten_glVertexAttribPointer(colourAttribute, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                     reinterpret_cast<void*>(offsetof(Vertex, colour)));
    emscripten_glVertexAttribPointer(texCoordAttribute, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                     reinterpret_cast<void*>(offsetof(Vertex, texCoord)));
    emscripten_glActiveTexture(GL_TEXTURE0_ARB);
    // OpenGL 1.1 unpacks rows 4-byte aligned until told otherwise; WebGL does too.

    // A new context has WebGL's initial state and nothing queued for it.
    applied = DrawState();
    appliedUseTexture = false;
    appliedBinding = 0;
    const GLfloat initialClearColour[4] = {0, 0, 0, 0};
    std::memcpy(appliedClearColour, initialClearColour, sizeof appliedClearColour);
    appliedClearDepth = 1.0f;
    pendingVertices.clear();
    pendingDraws.clear();
    return true;
}

void loseFixedFunctionContext() {
    contextLost = true;
    pendingVertices.clear();
    pendingDraws.clear();
}

// A restored context is a new one: the program, the buffer and every texture are made again,
// the textures from what the show last gave them, and the state the show set since is told to
// WebGL. The show's own GL state (matrices, switches, the bound numbers) never left this layer.
bool restoreFixedFunctionContext() {
    contextLost = false;
    if (!startFixedFunction()) {
        return false;
    }
    for (auto& numbered : textureObjects) {
        TextureObject& object = numbered.second;
        object.webglName = 0;
        emscripten_glGenTextures(1, &object.webglName);
        if (object.webglName == 0) {
            return false;
        }
        bindUnitZero(object.webglName);
        for (const auto& parameter : object.parameters) {
            emscripten_glTexParameteri(GL_TEXTURE_2D, parameter.first, parameter.second);
        }
        if (object.hasImage) {
            uploadImage(object);
        }
    }
    if (viewportSet) {
        emscripten_glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }
    emscripten_glClearColor(wantedClearColour[0], wantedClearColour[1], wantedClearColour[2],
                            wantedClearColour[3]);
    std::memcpy(appliedClearColour, wantedClearColour, sizeof appliedClearColour);
    emscripten_glClearDepthf(wantedClearDepth);
    appliedClearDepth = wantedClearDepth;
    // A context lost again during all this has failed as surely.
    return emscripten_glGetError() != contextLostError;
}

bool bindFrameForReadingAt(int width, int height, int bufferWidth, int bufferHeight) {
    flushDrawing();
    if (contextLost) {
        return false;
    }
    if (width == bufferWidth && height == bufferHeight) {
        return true;
    }
    readingCopy = blitFrameForReading(width, height) != 0;
    return readingCopy;
}

void endFrameReading() {
    if (readingCopy) {
        readFromCanvasAgain();
        readingCopy = false;
    }
}

const WebGLWork& webglWork() {
    return work;
}

void discardDrawing(bool discard) {
    flushDrawing();
    discarding = discard;
}

PROC fixedFunctionEntryPoint(const char* name) {
    if (std::strcmp(name, "glActiveTextureARB") == 0) {
        return asProc(&activeTextureARB);
    }
    if (std::strcmp(name, "glMultiTexCoord3fvARB") == 0) {
        return asProc(&multiTexCoord3fvARB);
    }
    if (std::strcmp(name, "glMultiTexCoord3fARB") == 0) {
        return asProc(&multiTexCoord3fARB);
    }
    if (std::strcmp(name, "glMultiTexCoord2fARB") == 0) {
        return asProc(&multiTexCoord2fARB);
    }
    if (std::strcmp(name, "glMultiTexCoord2fvARB") == 0) {
        return asProc(&multiTexCoord2fvARB);
    }
    return nullptr;
}

extern "C" {

// Matrices.

void glMatrixMode(GLenum mode) {
    if (mode == GL_MODELVIEW) {
        currentStack = modelViewStack;
    } else if (mode == GL_PROJECTION) {
        currentStack = projectionStack;
    } else if (mode == GL_TEXTURE) {
        currentStack = textureStack;
    }
}

void glLoadIdentity() {
    currentMatrix() = identity;
}

void glPushMatrix() {
    MatrixStack& stack = stacks[currentStack];
    if (stack.top + 1 < stackDepth) {
        stack.entries[stack.top + 1] = stack.entries[stack.top];
        ++stack.top;
    }
}

void glPopMatrix() {
    MatrixStack& stack = stacks[currentStack];
    if (stack.top > 0) {
        --stack.top;
    }
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    Matrix by = identity;
    by.m[12] = x;
    by.m[13] = y;
    by.m[14] = z;
    multiplyCurrent(by);
}

void glScalef(GLfloat x, GLfloat y, GLfloat z) {
    Matrix by = identity;
    by.m[0] = x;
    by.m[5] = y;
    by.m[10] = z;
    multiplyCurrent(by);
}

// The rotation OpenGL defines for an angle in degrees about the axis (x, y, z), normalised.
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    const float length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0f) {
        return;
    }
    x /= length;
    y /= length;
    z /= length;
    const double radians = static_cast<double>(angle) * 3.14159265358979323846 / 180.0;
    const float c = static_cast<float>(std::cos(radians));
    const float s = static_cast<float>(std::sin(radians));
    const float k = 1.0f - c;
    Matrix by = identity;
    by.m[0] = x * x * k + c;
    by.m[1] = y * x * k + z * s;
    by.m[2] = x * z * k - y * s;
    by.m[4] = x * y * k - z * s;
    by.m[5] = y * y * k + c;
    by.m[6] = y * z * k + x * s;
    by.m[8] = x * z * k + y * s;
    by.m[9] = y * z * k - x * s;
    by.m[10] = z * z * k + c;
    multiplyCurrent(by);
}

void glFrustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
               GLdouble zFar) {
    Matrix by = {};
    by.m[0] = static_cast<float>(2.0 * zNear / (right - left));
    by.m[5] = static_cast<float>(2.0 * zNear / (top - bottom));
    by.m[8] = static_cast<float>((right + left) / (right - left));
    by.m[9] = static_cast<float>((top + bottom) / (top - bottom));
    by.m[10] = static_cast<float>(-(zFar + zNear) / (zFar - zNear));
    by.m[11] = -1.0f;
    by.m[14] = static_cast<float>(-2.0 * zFar * zNear / (zFar - zNear));
    multiplyCurrent(by);
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    const double top = zNear * std::tan(fovy * 3.14159265358979323846 / 360.0);
    glFrustum(-top * aspect, top * aspect, -top, top, zNear, zFar);
}

// Immediate mode.

void glBegin(GLenum mode) {
    primitive = mode;
    insideBegin = true;
    gathered.clear();
    generating = texturing[0] && generateS && generateT && sphereMapS && sphereMapT;
    if (generating) {
        eyeFromObject = stacks[modelViewStack].entries[stacks[modelViewStack].top];
        normalMatrixOf(eyeFromObject, normalFromObject);
    }
}

void glEnd() {
    if (!insideBegin) {
        return;
    }
    insideBegin = false;
    queuePrimitive();
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    GatheredVertex vertex;
    vertex.position[0] = x;
    vertex.position[1] = y;
    vertex.position[2] = z;
    std::memcpy(vertex.colour, currentColour, sizeof currentColour);
    std::memcpy(vertex.texCoord, currentTexCoord, sizeof currentTexCoord);
    if (generating) {
        sphereMapCoordinates(vertex.position, &vertex.texCoord[0], &vertex.texCoord[1]);
    }
    gathered.push_back(vertex);
}

void glVertex3fv(const GLfloat* v) {
    glVertex3f(v[0], v[1], v[2]);
}

void glNormal3f(GLfloat x, GLfloat y, GLfloat z) {
    currentNormal[0] = x;
    currentNormal[1] = y;
    currentNormal[2] = z;
}

void glNormal3fv(const GLfloat* v) {
    glNormal3f(v[0], v[1], v[2]);
}

void glTexCoord2f(GLfloat s, GLfloat t) {
    currentTexCoord[0] = s;
    currentTexCoord[1] = t;
    currentTexCoord[2] = 0.0f;
}

void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    currentColour[0] = red;
    currentColour[1] = green;
    currentColour[2] = blue;
    currentColour[3] = alpha;
}

void glColor4ub(GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha) {
    glColor4f(red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f);
}

// Switches: the ones WebGL has go to it, the fixed-function ones are kept here.

void glEnable(GLenum capability) {
    switch (capability) {
        case GL_TEXTURE_2D:
            texturing[activeUnit] = true;
            break;
        case GL_TEXTURE_GEN_S:
            generateS = generateS || activeUnit == 0;
            break;
        case GL_TEXTURE_GEN_T:
            generateT = generateT || activeUnit == 0;
            break;
        case GL_LIGHTING:
        case GL_FOG:
            setUnimplementedSwitch(capability, true);
            break;
        case GL_BLEND:
        case GL_DEPTH_TEST:
        case GL_CULL_FACE:
        case GL_SCISSOR_TEST:
        case GL_DITHER:
        case GL_POLYGON_OFFSET_FILL:
            setWantedSwitch(capability, true);
            break;
        default:
            break;
    }
}

void glDisable(GLenum capability) {
    switch (capability) {
        case GL_TEXTURE_2D:
            texturing[activeUnit] = false;
            break;
        case GL_TEXTURE_GEN_S:
            generateS = generateS && activeUnit != 0;
            break;
        case GL_TEXTURE_GEN_T:
            generateT = generateT && activeUnit != 0;
            break;
        case GL_LIGHTING:
        case GL_FOG:
            setUnimplementedSwitch(capability, false);
            break;
        case GL_BLEND:
        case GL_DEPTH_TEST:
        case GL_CULL_FACE:
        case GL_SCISSOR_TEST:
        case GL_DITHER:
        case GL_POLYGON_OFFSET_FILL:
            setWantedSwitch(capability, false);
            break;
        default:
            break;
    }
}

// The attribute stack, for the viewer's text on the picture (program/viewer/overlay.cpp): every
// group it names (enable, colour buffer, current, depth buffer, texture, transform) is kept here
// together, one level deep, whatever the mask.
struct KeptAttributes {
    DrawState wanted;
    bool texturing[2];
    bool generateS;
    bool generateT;
    float colour[4];
    float texCoord[3];
    StackIndex stack;
#ifndef NDEBUG
    bool lightingOn;
    bool fogOn;
#endif
};
KeptAttributes keptAttributes;

void glPushAttrib(GLbitfield) {
    keptAttributes.wanted = wanted;
    std::memcpy(keptAttributes.texturing, texturing, sizeof texturing);
    keptAttributes.generateS = generateS;
    keptAttributes.generateT = generateT;
    std::memcpy(keptAttributes.colour, currentColour, sizeof currentColour);
    std::memcpy(keptAttributes.texCoord, currentTexCoord, sizeof currentTexCoord);
    keptAttributes.stack = currentStack;
#ifndef NDEBUG
    keptAttributes.lightingOn = lightingOn;
    keptAttributes.fogOn = fogOn;
#endif
}

void glPopAttrib() {
    wanted = keptAttributes.wanted;
    std::memcpy(texturing, keptAttributes.texturing, sizeof texturing);
    generateS = keptAttributes.generateS;
    generateT = keptAttributes.generateT;
    std::memcpy(currentColour, keptAttributes.colour, sizeof currentColour);
    std::memcpy(currentTexCoord, keptAttributes.texCoord, sizeof currentTexCoord);
    currentStack = keptAttributes.stack;
#ifndef NDEBUG
    lightingOn = keptAttributes.lightingOn;
    fogOn = keptAttributes.fogOn;
#endif
}

void glTexGeni(GLenum coord, GLenum name, GLint param) {
    if (name != GL_TEXTURE_GEN_MODE || activeUnit != 0) {
        return;
    }
    const bool sphere = param == GL_SPHERE_MAP;
    if (coord == GL_S) {
        sphereMapS = sphere;
    } else if (coord == GL_T) {
        sphereMapT = sphere;
    }
}

// Textures under the program's own numbers: each number gets a WebGL texture on first use.

void glBindTexture(GLenum target, GLuint name) {
    if (target != GL_TEXTURE_2D) {
        return;
    }
    boundName[activeUnit] = name;
    if (activeUnit == 0 && name != 0) {
        textureObject(name);
    }
}

void glTexParameteri(GLenum target, GLenum name, GLint value) {
    if (activeUnit == 0 && boundName[0] != 0) {
        std::vector<std::pair<GLenum, GLint>>& parameters = textureObject(boundName[0]).parameters;
        auto same =
            std::find_if(parameters.begin(), parameters.end(),
                         [name](const std::pair<GLenum, GLint>& p) { return p.first == name; });
        if (same != parameters.end()) {
            same->second = value;
        } else {
            parameters.emplace_back(name, value);
        }
        if (contextLost) {
            return;
        }
        bindForChange();
        ++work.stateChanges;
        emscripten_glTexParameteri(target, name, value);
    }
}

// Only GL_MODULATE is drawn, the mode the show sets.
void glTexEnvf(GLenum target, GLenum name, GLfloat value) {}

void glPixelStorei(GLenum name, GLint value) {
    if (!contextLost) {
        emscripten_glPixelStorei(name, value);
    }
}

// The show's images come as RGBA bytes. An RGB texture (internal format 3 or GL_RGB) shows no
// alpha, so its alpha is made opaque before the upload: WebGL takes the format the data has.
void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const GLvoid* pixels) {
    if (target != GL_TEXTURE_2D || activeUnit != 0 || boundName[0] == 0 || border != 0 ||
        format != GL_RGBA || type != GL_UNSIGNED_BYTE || width <= 0 || height <= 0) {
        return;
    }
    // The rows of RGBA bytes are whole words, so every unpack alignment reads them alike.
    TextureObject& object = textureObject(boundName[0]);
    const bool opaque = internalFormat == 3 || internalFormat == GL_RGB;
    object.level = level;
    object.width = width;
    object.height = height;
    object.pixels.clear();
    if (pixels != nullptr) {
        const GLubyte* bytes = static_cast<const GLubyte*>(pixels);
        object.pixels.assign(bytes, bytes + static_cast<size_t>(width) * height * 4);
        if (opaque) {
            for (size_t alpha = 3; alpha < object.pixels.size(); alpha += 4) {
                object.pixels[alpha] = 255;
            }
        }
    }
    object.hasImage = true;
    if (!contextLost) {
        uploadImage(object);
    }
}

// Frame and per-fragment state that WebGL has as it is.

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    flushDrawing();
    viewport[0] = x;
    viewport[1] = y;
    viewport[2] = width;
    viewport[3] = height;
    viewportSet = true;
    if (!contextLost) {
        ++work.stateChanges;
        emscripten_glViewport(x, y, width, height);
    }
}

void glClear(GLbitfield mask) {
    if (!discarding && !contextLost) {
        flushDrawing();
        applySwitches(wanted.switches);
        emscripten_glClear(mask);
    }
}

// The clear values touch no draw: they go to WebGL at once, when they change.
void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
    const GLfloat colour[4] = {red, green, blue, alpha};
    std::memcpy(wantedClearColour, colour, sizeof colour);
    if (!contextLost && std::memcmp(colour, appliedClearColour, sizeof colour) != 0) {
        ++work.stateChanges;
        emscripten_glClearColor(red, green, blue, alpha);
        std::memcpy(appliedClearColour, colour, sizeof colour);
    }
}

// OpenGL clamps the clear depth to 0..1; so does this.
void glClearDepth(GLclampd depth) {
    const GLclampf clamped = static_cast<GLclampf>(depth < 0.0 ? 0.0 : depth > 1.0 ? 1.0 : depth);
    wantedClearDepth = clamped;
    if (!contextLost && clamped != appliedClearDepth) {
        ++work.stateChanges;
        emscripten_glClearDepthf(clamped);
        appliedClearDepth = clamped;
    }
}

void glDepthFunc(GLenum function) {
    wanted.depthFunction = function;
}

void glBlendFunc(GLenum source, GLenum destination) {
    wanted.blendSource = source;
    wanted.blendDestination = destination;
}

void glCullFace(GLenum mode) {
    wanted.cullFace = mode;
}

void glFrontFace(GLenum mode) {
    wanted.frontFace = mode;
}

void glFlush() {
    flushDrawing();
    if (!contextLost) {
        emscripten_glFlush();
    }
}

void glFinish() {
    flushDrawing();
    if (!contextLost) {
        emscripten_glFinish();
    }
}

// A lost context is the page's to report; the show sees no error from it.
GLenum glGetError() {
    return contextLost ? GL_NO_ERROR : emscripten_glGetError();
}

void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                  GLvoid* pixels) {
    flushDrawing();
    if (!contextLost) {
        emscripten_glReadPixels(x, y, width, height, format, type, pixels);
    }
}

// State the show sets but never draws with (see the file comment).

void glShadeModel(GLenum mode) {}
void glHint(GLenum target, GLenum mode) {}
void glPolygonMode(GLenum face, GLenum mode) {}
void glColorMaterial(GLenum face, GLenum mode) {}
void glMateriali(GLenum face, GLenum name, GLint value) {}
void glMaterialfv(GLenum face, GLenum name, const GLfloat* values) {}
void glLightfv(GLenum light, GLenum name, const GLfloat* values) {}
void glFogi(GLenum name, GLint value) {}
void glFogf(GLenum name, GLfloat value) {}
void glFogfv(GLenum name, const GLfloat* values) {}

// The queued draws, once the program has returned to the browser (flushWhenTheProgramYields). A
// context lost or destroyed meanwhile takes them with it.
EMSCRIPTEN_KEEPALIVE void davirizeDrawQueued() {
    flushAtYieldAsked = false;
    if (emscripten_webgl_get_current_context() == 0) {
        pendingVertices.clear();
        pendingDraws.clear();
        return;
    }
    flushDrawing();
}

}  // extern "C"
