// Implements the OpenGL 1.1 functions of <GL/gl.h> and gluPerspective that the show calls, over
// WebGL (platform/web/fixed_function.h). Vertices are gathered between glBegin and glEnd on the
// CPU, with sphere-map coordinates computed there exactly as OpenGL defines them, and drawn as one
// triangle list per glEnd through a single shader: colour, modulated by texture unit 0 when
// 2-D texturing is on and the bound texture has an image.
//
// Lighting, fog, colour material, polygon mode, hints and the shade model are accepted and not
// implemented: the show sets them but never draws with lighting or fog on (checked by an assertion
// where a primitive is drawn), and fills every polygon smoothly.
#include "platform/web/fixed_function.h"

#include <GL/glu.h>

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/web/webgl_calls.h"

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

// One vertex as the shader takes it.
struct Vertex {
    float position[3];
    float colour[4];
    float texCoord[3];
};

float currentColour[4] = {1, 1, 1, 1};
float currentTexCoord[3] = {0, 0, 0};  // unit 0; unit 1 is never enabled by the show
float currentNormal[3] = {0, 0, 1};

GLenum primitive = 0;
bool insideBegin = false;
std::vector<Vertex> gathered;
std::vector<Vertex> triangles;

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

struct TextureObject {
    GLuint webglName = 0;
    bool hasImage = false;
};
std::unordered_map<GLuint, TextureObject> textureObjects;

bool discarding = false;

WebGLWork work = {};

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
GLint transformUniform = -1;
GLint textureMatrixUniform = -1;
GLint useTextureUniform = -1;
GLint samplerUniform = -1;
enum Attribute { positionAttribute, colourAttribute, texCoordAttribute };

const char* vertexShaderSource = R"(
attribute vec3 position;
attribute vec4 colour;
attribute vec3 texCoord;
uniform mat4 transform;
uniform mat4 textureMatrix;
varying vec4 fragmentColour;
varying vec4 fragmentTexCoord;
void main() {
    gl_Position = transform * vec4(position, 1.0);
    fragmentColour = colour;
    fragmentTexCoord = textureMatrix * vec4(texCoord, 1.0);
}
)";

// GL_MODULATE: the colour times the texel; RGB textures carry an alpha of 1.
const char* fragmentShaderSource = R"(
precision highp float;
uniform sampler2D image;
uniform bool useTexture;
varying vec4 fragmentColour;
varying vec4 fragmentTexCoord;
void main() {
    vec4 colour = fragmentColour;
    if (useTexture) {
        colour *= texture2D(image, fragmentTexCoord.xy / fragmentTexCoord.w);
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

void addTriangle(const Vertex& a, const Vertex& b, const Vertex& c) {
    triangles.push_back(a);
    triangles.push_back(b);
    triangles.push_back(c);
}

// Every primitive the show could begin becomes independent triangles with the winding OpenGL
// gives it, so culling keeps the faces it would keep.
void triangulate() {
    triangles.clear();
    const std::vector<Vertex>& v = gathered;
    const size_t count = v.size();
    switch (primitive) {
        case GL_TRIANGLES:
            for (size_t k = 0; k + 2 < count; k += 3) {
                addTriangle(v[k], v[k + 1], v[k + 2]);
            }
            break;
        case GL_QUADS:
            for (size_t k = 0; k + 3 < count; k += 4) {
                addTriangle(v[k], v[k + 1], v[k + 2]);
                addTriangle(v[k], v[k + 2], v[k + 3]);
            }
            break;
        case GL_TRIANGLE_STRIP:
            for (size_t k = 0; k + 2 < count; ++k) {
                if (k % 2 == 0) {
                    addTriangle(v[k], v[k + 1], v[k + 2]);
                } else {
                    addTriangle(v[k + 1], v[k], v[k + 2]);
                }
            }
            break;
        case GL_QUAD_STRIP:
            // Quad k is vertices 2k, 2k+1, 2k+3, 2k+2 in that order; a trailing odd vertex is
            // dropped.
            for (size_t k = 0; k + 3 < count; k += 2) {
                addTriangle(v[k], v[k + 1], v[k + 3]);
                addTriangle(v[k], v[k + 3], v[k + 2]);
            }
            break;
        case GL_TRIANGLE_FAN:
        case GL_POLYGON:
            for (size_t k = 1; k + 1 < count; ++k) {
                addTriangle(v[0], v[k], v[k + 1]);
            }
            break;
        default:
            // Points and lines: the show draws none.
            break;
    }
}

void drawTriangles() {
    assert(!lightingOn && !fogOn && "this layer draws neither lighting nor fog");
    if (triangles.empty() || program == 0 || discarding) {
        return;
    }
    const Matrix transform = multiply(stacks[projectionStack].entries[stacks[projectionStack].top],
                                      stacks[modelViewStack].entries[stacks[modelViewStack].top]);
    ++work.stateChanges;
    emscripten_glUniformMatrix4fv(transformUniform, 1, GL_FALSE, transform.m);
    ++work.stateChanges;
    emscripten_glUniformMatrix4fv(textureMatrixUniform, 1, GL_FALSE,
                                  stacks[textureStack].entries[stacks[textureStack].top].m);
    bool useTexture = false;
    if (texturing[0] && boundName[0] != 0) {
        auto found = textureObjects.find(boundName[0]);
        useTexture = found != textureObjects.end() && found->second.hasImage;
    }
    ++work.stateChanges;
    emscripten_glUniform1i(useTextureUniform, useTexture ? 1 : 0);
    ++work.bufferUploads;
    work.bytesUploaded += static_cast<uint32_t>(triangles.size() * sizeof(Vertex));
    emscripten_glBufferData(GL_ARRAY_BUFFER, static_cast<long>(triangles.size() * sizeof(Vertex)),
                            triangles.data(), GL_STREAM_DRAW);
    ++work.drawCalls;
    emscripten_glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(triangles.size()));
}

TextureObject& textureObject(GLuint name) {
    TextureObject& object = textureObjects[name];
    if (object.webglName == 0) {
        emscripten_glGenTextures(1, &object.webglName);
    }
    return object;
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
    transformUniform = emscripten_glGetUniformLocation(program, "transform");
    textureMatrixUniform = emscripten_glGetUniformLocation(program, "textureMatrix");
    useTextureUniform = emscripten_glGetUniformLocation(program, "useTexture");
    samplerUniform = emscripten_glGetUniformLocation(program, "image");
    emscripten_glUniform1i(samplerUniform, 0);

    emscripten_glGenBuffers(1, &vertexBuffer);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    emscripten_glEnableVertexAttribArray(positionAttribute);
    emscripten_glEnableVertexAttribArray(colourAttribute);
    emscripten_glEnableVertexAttribArray(texCoordAttribute);
    emscripten_glVertexAttribPointer(positionAttribute, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                     reinterpret_cast<void*>(offsetof(Vertex, position)));
    emscripten_glVertexAttribPointer(colourAttribute, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                     reinterpret_cast<void*>(offsetof(Vertex, colour)));
    emscripten_glVertexAttribPointer(texCoordAttribute, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                     reinterpret_cast<void*>(offsetof(Vertex, texCoord)));
    emscripten_glActiveTexture(GL_TEXTURE0_ARB);
    // OpenGL 1.1 unpacks rows 4-byte aligned until told otherwise; WebGL does too.
    return true;
}

const WebGLWork& webglWork() {
    return work;
}

void discardDrawing(bool discard) {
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
    triangulate();
    drawTriangles();
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    Vertex vertex;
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
            ++work.stateChanges;
            emscripten_glEnable(capability);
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
            ++work.stateChanges;
            emscripten_glDisable(capability);
            break;
        default:
            break;
    }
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
    if (activeUnit != 0) {
        return;
    }
    ++work.stateChanges;
    emscripten_glBindTexture(GL_TEXTURE_2D, name == 0 ? 0 : textureObject(name).webglName);
}

void glTexParameteri(GLenum target, GLenum name, GLint value) {
    if (activeUnit == 0 && boundName[0] != 0) {
        ++work.stateChanges;
        emscripten_glTexParameteri(target, name, value);
    }
}

// Only GL_MODULATE is drawn, the mode the show sets.
void glTexEnvf(GLenum target, GLenum name, GLfloat value) {}

void glPixelStorei(GLenum name, GLint value) {
    emscripten_glPixelStorei(name, value);
}

// The show's images come as RGBA bytes. An RGB texture (internal format 3 or GL_RGB) shows no
// alpha, so its alpha is made opaque before the upload: WebGL takes the format the data has.
void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const GLvoid* pixels) {
    if (target != GL_TEXTURE_2D || activeUnit != 0 || boundName[0] == 0 || border != 0 ||
        format != GL_RGBA || type != GL_UNSIGNED_BYTE || width <= 0 || height <= 0) {
        return;
    }
    const bool opaque = internalFormat == 3 || internalFormat == GL_RGB;
    std::vector<GLubyte> opaqueCopy;
    const void* source = pixels;
    if (opaque && pixels != nullptr) {
        const GLubyte* bytes = static_cast<const GLubyte*>(pixels);
        opaqueCopy.assign(bytes, bytes + static_cast<size_t>(width) * height * 4);
        for (size_t alpha = 3; alpha < opaqueCopy.size(); alpha += 4) {
            opaqueCopy[alpha] = 255;
        }
        source = opaqueCopy.data();
    }
    emscripten_glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, width, height, 0, GL_RGBA,
                            GL_UNSIGNED_BYTE, source);
    textureObject(boundName[0]).hasImage = true;
}

// Frame and per-fragment state that WebGL has as it is.

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    ++work.stateChanges;
    emscripten_glViewport(x, y, width, height);
}

void glClear(GLbitfield mask) {
    if (!discarding) {
        emscripten_glClear(mask);
    }
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
    ++work.stateChanges;
    emscripten_glClearColor(red, green, blue, alpha);
}

// OpenGL clamps the clear depth to 0..1; so does this.
void glClearDepth(GLclampd depth) {
    ++work.stateChanges;
    emscripten_glClearDepthf(static_cast<GLclampf>(depth < 0.0 ? 0.0 : depth > 1.0 ? 1.0 : depth));
}

void glDepthFunc(GLenum function) {
    ++work.stateChanges;
    emscripten_glDepthFunc(function);
}

void glBlendFunc(GLenum source, GLenum destination) {
    ++work.stateChanges;
    emscripten_glBlendFunc(source, destination);
}

void glCullFace(GLenum mode) {
    ++work.stateChanges;
    emscripten_glCullFace(mode);
}

void glFrontFace(GLenum mode) {
    ++work.stateChanges;
    emscripten_glFrontFace(mode);
}

void glFlush() {
    emscripten_glFlush();
}

void glFinish() {
    emscripten_glFinish();
}

GLenum glGetError() {
    return emscripten_glGetError();
}

void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                  GLvoid* pixels) {
    emscripten_glReadPixels(x, y, width, height, format, type, pixels);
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

}  // extern "C"
