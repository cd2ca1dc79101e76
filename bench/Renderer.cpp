// SPDX-License-Identifier: GPL-3.0-or-later
// Frames per second of a textured, lit 17,684-triangle head scan (credit in
// tests/data/SOURCES.md) at 453 x 331 (the 3D view), 1920 x 1080 (the screen
// saver) and 1600 x 1200 (the 3D view of an 800 x 600 window at twice the
// pixels): our two devices, and beside them Mesa's llvmpipe drawing the same
// screen-space triangles with the same texture through OpenGL ES 2 on a
// surfaceless EGL context, with LP_NUM_THREADS=1 and with its default thread
// count.
//
// The head turns a little every frame (twelve poses, one degree apart, in
// turn), as in playback. Our frame: the pose's projected vertices put in
// (DrawObject maps them in place), BeginFrame, DrawObject, EndFrame over a
// background picture. The "still" rows draw the same pose every frame, as a
// repaint where nothing moved does.
// llvmpipe's frame: colour and depth clear ("clear"), or depth clear and a
// full-frame textured rectangle of the background picture ("background");
// then one indexed draw of the pose and glFinish (no read-back, which
// favours it). EGL and GL are loaded at run time; without them the llvmpipe
// rows report an error instead of figures.
//
// Playback: the 3D window itself at 800 x 600 logical pixels on a screen of
// twice the pixels (QT_SCALE_FACTOR=2, so 1600 x 1200 rendered), playing the
// sample project's keyframes tick by tick through Qt's paint events; it
// reports the processor time a tick takes as a share of one core at 20
// ticks a second.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QTimer>

#include <sys/resource.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "image/CKXDib.h"
#include "image/qt/CDibPainter.h"
#include "model/C3DObject.h"
#include "math/C3DCamera.h"
#include "math/C3DLights.h"
#include "render/CD3DRenderer.h"
#include "render/CDisplayDevice.h"
#include "render/COffscreenWindow.h"
#include "render/CRasterTexture.h"
#include "tools/glb/GlbMesh.h"
#include "render/C3DPipeline.h"
#include "render/qt/C3DWindow.h"
#include "project/CFaceProject.h"

#if __has_include(<EGL/egl.h>) && __has_include(<GLES2/gl2.h>)
// Defined only when both headers exist; without it Llvmpipe below is a stub that reports an error
// for every row.
#define VT_HAVE_EGL 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#endif

namespace {

// Width and height, chosen by the first benchmark argument, 0 to 2.
const int kSizes[3][2] = { { 453, 331 }, { 1920, 1080 }, { 1600, 1200 } };
// Poses i = 0 to 11 turn the camera 20 + i degrees about y.
constexpr int kPoses = 12;

// The head, lit and projected in each pose, and its texture.
struct Scene {
    // Its screen vertices are overwritten with a stored pose before every frame drawn by Ours.
    C3DObject head;
    CKXDib texture;
    // One copy of the projected vertices per pose, in the order the pipeline produced them.
    std::vector<std::vector<Screen_Vertex>> poses;
    // Set only when the constructor gets to its end; error names the first step that failed.
    bool ok = false;
    std::string error;

    Scene()
    {
        GlbMesh::Mesh mesh;
        // Read returns an empty string on success and a description otherwise.
        error = GlbMesh::Read(VT_TEST_DATA_DIR "/head/LeePerrySmith.glb", mesh);
        if (!error.empty())
            return;
        GlbMesh::Fill(mesh, head);
        QImage jpeg(VT_TEST_DATA_DIR "/head/Map-COL.jpg");
        if (jpeg.isNull()) {
            error = "texture not readable";
            return;
        }
        CDibPainter::FromQImage(jpeg, texture);
        // The 3D window's texture rule: wider than 256 becomes 256 x 256.
        texture.Resize(256, 256);
        // One light setup for all poses; only the camera changes between them.
        C3DLights lights;
        lights.SetLightPreset(3, 60);
        for (int i = 0; i < kPoses; ++i) {
            C3DCamera camera;
            camera.SetRotationY(float(20 + i));
            // Run writes the head's screen vertices, which are copied out before the next pose
            // overwrites them; the head is left holding pose 11.
            C3DPipeline::Run(head, camera, lights);
            poses.emplace_back(head.ScreenVertices().begin(), head.ScreenVertices().end());
        }
        ok = true;
    }
};

// A background picture of the frame's size: a smooth gradient with a few
// bands, like a room's skin.
CKXDib Background(int w, int h)
{
    CKXDib picture(w, h, 32);
    for (int y = 0; y < h; ++y) {
        // Rows are fetched from the end, so the row a y value colours is GetRow(h - 1 - y);
        // Llvmpipe reads them back the same way.
        uint32_t* row = reinterpret_cast<uint32_t*>(picture.GetRow(h - 1 - y));
        for (int x = 0; x < w; ++x)
            row[x] = 0xFF000000u | uint32_t(x * 255 / w) << 16 | uint32_t(y * 255 / h) << 8 | uint32_t(((x + y) / 16) % 2 ? 0x60 : 0x90);
    }
    return picture;
}

Scene& TheScene()
{
    // Built on the first call and shared by all benchmarks, so loading and projecting stay out of
    // every timed loop.
    static Scene scene;
    return scene;
}

// range(0) picks the size and range(1) whether every frame draws pose 0; accelerated picks the
// device through hwAcceleration.
void Ours(benchmark::State& state, bool accelerated)
{
    Scene& scene = TheScene();
    if (!scene.ok) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    const int w = kSizes[state.range(0)][0], h = kSizes[state.range(0)][1];
    CDisplayDevice display;
    display.Settings().hwAcceleration = accelerated ? 1 : 0;
    COffscreenWindow window(w, h);
    CD3DRenderer renderer;
    if (!renderer.CreateWithDisplay(&window, 1, &display)) {
        state.SkipWithError("renderer did not start");
        return;
    }
    // The renderer gets its own copy; scene.texture is also read by the llvmpipe rows.
    CKXDib texture;
    texture.CopyFrom(scene.texture);
    const int textureIndex = renderer.AddTexture(texture);
    renderer.SetBackgroundPicture(Background(w, h));
    const bool still = state.range(1) != 0;
    // DrawObject maps these in place, so without the copy below each frame would map the previous
    // frame's already-mapped coordinates.
    Screen_Vertex* screen = scene.head.ScreenVertices().GetData();
    size_t frame = 0;
    for (auto _ : state) {
        // Turning rows cycle the poses: frame 13 draws pose 13 % 12 = 1; still rows always draw
        // pose 0.
        const std::vector<Screen_Vertex>& pose = scene.poses[still ? 0 : frame++ % kPoses];
        // Every pose came from this same head, so its size matches the screen array exactly.
        std::memcpy(screen, pose.data(), pose.size() * sizeof(Screen_Vertex));
        renderer.BeginFrame();
        renderer.DrawObject(scene.head, textureIndex);
        renderer.EndFrame();
    }
    // kIsRate divides the iteration count by the elapsed time, which Sizes makes wall-clock time,
    // giving frames per second.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h) + (accelerated ? " accelerated, threads="
        + std::to_string(display.Find(true)->threads) : " software, 1 thread") + (still ? ", still" : ", turning"));
}

#ifdef VT_HAVE_EGL
// A function-pointer type such as void (*)(GLenum) cannot precede a member name directly; Id<type>
// name turns it into an ordinary declaration for GLFN.
template <class T>
using Id = T;

// OpenGL ES 2 through EGL, loaded with dlopen; one context at a time.
struct Gl {
    // The library handle is kept, so a later Start on the same object does not open it again.
    void* egl = nullptr;
    PFNEGLGETPROCADDRESSPROC getProc = nullptr;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    std::string error;
    std::string renderer;
// GL_FUNCTIONS names each entry point once; expanded with GLFN it declares a null pointer member
// for each, and expanded with LOAD in Start it fetches each one.
#define GLFN(type, name) Id<type> name = nullptr;
#define GL_FUNCTIONS(X) \
    X(PFNEGLGETPLATFORMDISPLAYEXTPROC, eglGetPlatformDisplayEXT) \
    X(EGLBoolean (*)(EGLDisplay, EGLint*, EGLint*), eglInitialize) \
    X(EGLBoolean (*)(EGLenum), eglBindAPI) \
    X(EGLBoolean (*)(EGLDisplay, const EGLint*, EGLConfig*, EGLint, EGLint*), eglChooseConfig) \
    X(EGLContext (*)(EGLDisplay, EGLConfig, EGLContext, const EGLint*), eglCreateContext) \
    X(EGLBoolean (*)(EGLDisplay, EGLSurface, EGLSurface, EGLContext), eglMakeCurrent) \
    X(EGLBoolean (*)(EGLDisplay, EGLContext), eglDestroyContext) \
    X(EGLBoolean (*)(EGLDisplay), eglTerminate) \
    X(const GLubyte* (*)(GLenum), glGetString) \
    X(void (*)(GLsizei, GLuint*), glGenFramebuffers) \
    X(void (*)(GLenum, GLuint), glBindFramebuffer) \
    X(void (*)(GLsizei, GLuint*), glGenRenderbuffers) \
    X(void (*)(GLenum, GLuint), glBindRenderbuffer) \
    X(void (*)(GLenum, GLenum, GLsizei, GLsizei), glRenderbufferStorage) \
    X(void (*)(GLenum, GLenum, GLenum, GLuint), glFramebufferRenderbuffer) \
    X(GLenum (*)(GLenum), glCheckFramebufferStatus) \
    X(GLuint (*)(GLenum), glCreateShader) \
    X(void (*)(GLuint, GLsizei, const GLchar* const*, const GLint*), glShaderSource) \
    X(void (*)(GLuint), glCompileShader) \
    X(GLuint (*)(), glCreateProgram) \
    X(void (*)(GLuint, GLuint), glAttachShader) \
    X(void (*)(GLuint, GLuint, const GLchar*), glBindAttribLocation) \
    X(void (*)(GLuint), glLinkProgram) \
    X(void (*)(GLuint, GLenum, GLint*), glGetProgramiv) \
    X(void (*)(GLuint), glUseProgram) \
    X(GLint (*)(GLuint, const GLchar*), glGetUniformLocation) \
    X(void (*)(GLint, GLint), glUniform1i) \
    X(void (*)(GLsizei, GLuint*), glGenBuffers) \
    X(void (*)(GLenum, GLuint), glBindBuffer) \
    X(void (*)(GLenum, GLsizeiptr, const void*, GLenum), glBufferData) \
    X(void (*)(GLuint, GLint, GLenum, GLboolean, GLsizei, const void*), glVertexAttribPointer) \
    X(void (*)(GLuint), glEnableVertexAttribArray) \
    X(void (*)(GLsizei, GLuint*), glGenTextures) \
    X(void (*)(GLenum, GLuint), glBindTexture) \
    X(void (*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*), glTexImage2D) \
    X(void (*)(GLenum, GLenum, GLint), glTexParameteri) \
    X(void (*)(GLint, GLint, GLsizei, GLsizei), glViewport) \
    X(void (*)(GLenum), glEnable) \
    X(void (*)(GLenum), glDisable) \
    X(void (*)(GLenum), glDepthFunc) \
    X(void (*)(GLenum), glCullFace) \
    X(void (*)(GLenum), glFrontFace) \
    X(void (*)(GLfloat, GLfloat, GLfloat, GLfloat), glClearColor) \
    X(void (*)(GLbitfield), glClear) \
    X(void (*)(GLenum, GLsizei, GLenum, const void*), glDrawElements) \
    X(void (*)(), glFinish) \
    X(void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*), glReadPixels)
    GL_FUNCTIONS(GLFN)
#undef GLFN

    // Starts llvmpipe with the given LP_NUM_THREADS (empty: its default).
    bool Start(const char* threads)
    {
        // The environment is set before the display is initialised below, so the driver started in
        // this call sees the chosen thread count.
        if (threads)
            setenv("LP_NUM_THREADS", threads, 1);
        else
            unsetenv("LP_NUM_THREADS");
        // Surfaceless EGL and the llvmpipe Gallium driver keep rendering on the software
        // rasteriser with no window system.
        setenv("EGL_PLATFORM", "surfaceless", 1);
        setenv("GALLIUM_DRIVER", "llvmpipe", 1);
        if (!egl)
            egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!egl) {
            error = "libEGL.so.1 not found";
            return false;
        }
        // Only eglGetProcAddress comes from dlsym; every other EGL and GL function, including the
        // GL ones, is fetched through it.
        getProc = reinterpret_cast<PFNEGLGETPROCADDRESSPROC>(dlsym(egl, "eglGetProcAddress"));
        if (!getProc) {
            error = "eglGetProcAddress missing";
            return false;
        }
#define LOAD(type, name) \
    name = reinterpret_cast<type>(getProc(#name)); \
    if (!name) { error = "missing " #name; return false; }
        // Stops at the first entry point that cannot be found and names it in error.
        GL_FUNCTIONS(LOAD)
#undef LOAD
        display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major, minor;
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
            error = "no surfaceless EGL display";
            return false;
        }
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint attrs[] = { EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE };
        EGLConfig config;
        EGLint count = 0;
        // Asks first for an ES2 config usable with pbuffers, then settles for the first config of
        // any kind.
        if (!eglChooseConfig(display, attrs, &config, 1, &count) || count < 1) {
            const EGLint none[] = { EGL_NONE };
            if (!eglChooseConfig(display, none, &config, 1, &count) || count < 1) {
                error = "no EGL config";
                return false;
            }
        }
        const EGLint ctxAttrs[] = { EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE };
        context = eglCreateContext(display, config, EGL_NO_CONTEXT, ctxAttrs);
        // Current with no surface: all drawing goes to the framebuffer object Llvmpipe builds.
        if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
            error = "no GLES2 context";
            return false;
        }
        // The renderer string goes into the row's label.
        renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        return true;
    }

    // Touches EGL only if a display was obtained, and resets both handles, so it can follow a
    // Start that failed part way and a second call does nothing.
    void Stop()
    {
        if (display != EGL_NO_DISPLAY) {
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (context != EGL_NO_CONTEXT)
                eglDestroyContext(display, context);
            eglTerminate(display);
        }
        display = EGL_NO_DISPLAY;
        context = EGL_NO_CONTEXT;
    }
};

// Takes pixel coordinates: x = 0 becomes -1 and x = w becomes 1, y is flipped, depth 0..1 maps to
// -1..1, and the whole is multiplied by w = 1 / rhw so GL interpolates with perspective.
const char* kVertexShader = R"(
attribute vec4 position;  // pixel x, y, depth 0..1, reciprocal w
attribute vec4 color;
attribute vec2 uv;
uniform vec2 size;
varying vec4 vColor;
varying vec2 vUv;
void main() {
    float w = 1.0 / position.w;
    vec3 ndc = vec3(position.x / size.x * 2.0 - 1.0, 1.0 - position.y / size.y * 2.0, position.z * 2.0 - 1.0);
    gl_Position = vec4(ndc * w, w);
    vColor = color;
    vUv = uv;
})";
// The lit vertex colour scales the texture's colour.
const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D tex;
varying vec4 vColor;
varying vec2 vUv;
void main() { gl_FragColor = texture2D(tex, vUv) * vColor; })";

// range(0) picks the size, range(1) whether the background rectangle is drawn; a null threads
// leaves LP_NUM_THREADS unset.
void Llvmpipe(benchmark::State& state, const char* threads)
{
    Scene& scene = TheScene();
    if (!scene.ok) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    const int w = kSizes[state.range(0)][0], h = kSizes[state.range(0)][1];
    Gl gl;
    if (!gl.Start(threads)) {
        state.SkipWithError(gl.error.c_str());
        // Every early return calls Stop, so the display is released whichever step failed.
        gl.Stop();
        return;
    }
    // A colour and a 16-bit depth renderbuffer on one framebuffer object stand in for the surface
    // the context lacks.
    GLuint fbo, rb[2];
    gl.glGenFramebuffers(1, &fbo);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl.glGenRenderbuffers(2, rb);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, 0x8058 /* GL_RGBA8 */, w, h);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, w, h);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
    if (gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        state.SkipWithError("framebuffer incomplete");
        gl.Stop();
        return;
    }
    GLuint vs = gl.glCreateShader(GL_VERTEX_SHADER), fs = gl.glCreateShader(GL_FRAGMENT_SHADER);
    gl.glShaderSource(vs, 1, &kVertexShader, nullptr);
    gl.glCompileShader(vs);
    gl.glShaderSource(fs, 1, &kFragmentShader, nullptr);
    gl.glCompileShader(fs);
    GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, vs);
    gl.glAttachShader(program, fs);
    // Bound before linking so the locations match the indices 0, 1 and 2 given in useBuffer.
    gl.glBindAttribLocation(program, 0, "position");
    gl.glBindAttribLocation(program, 1, "color");
    gl.glBindAttribLocation(program, 2, "uv");
    gl.glLinkProgram(program);
    GLint linked = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        state.SkipWithError("shaders did not link");
        gl.Stop();
        return;
    }
    gl.glUseProgram(program);
    using UniformVec2 = void (*)(GLint, GLfloat, GLfloat);
    // glUniform2f is not in GL_FUNCTIONS, so it is fetched here.
    auto uniform2f = reinterpret_cast<UniformVec2>(gl.getProc("glUniform2f"));
    uniform2f(gl.glGetUniformLocation(program, "size"), float(w), float(h));
    gl.glUniform1i(gl.glGetUniformLocation(program, "tex"), 0);

    // The same vertices our renderer draws, mapped to pixels as DrawObject
    // does, one buffer per pose; then the background rectangle's corners.
    const float fw = float(w), fh = float(h), aspect = fw / fh;
    // Buffers 0 to 11 hold the poses, the extra last one the background's corners.
    std::vector<GLuint> poseBuffers(kPoses + 1);
    gl.glGenBuffers(GLsizei(poseBuffers.size()), poseBuffers.data());
    for (int i = 0; i < kPoses; ++i) {
        std::vector<Screen_Vertex> v = scene.poses[size_t(i)];
        for (Screen_Vertex& s : v) {
            // Both axes use one scale of w pixels (fh times aspect equals fw), centred: at 453 x
            // 331, s.x = 0.1 gives 226.5 + 45.3 = 271.8.
            s.x = fw * 0.5f + fw * s.x;
            s.y = fh * 0.5f + (fh * aspect) * s.y;
            s.z = -s.z;
            std::swap(s.color[0], s.color[2]);  // blue-green-red to red-green-blue
            // Alpha 255 keeps the textured colour opaque after the colour multiply.
            s.color[3] = 255;
        }
        gl.glBindBuffer(GL_ARRAY_BUFFER, poseBuffers[size_t(i)]);
        gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(Screen_Vertex)), v.data(), GL_STATIC_DRAW);
    }
    Screen_Vertex corners[4] = {};
    // Bit 0 of i selects the right edge and bit 1 the bottom, so corner 3 is (w, h) with uv (1,
    // 1); white colour and rhw 1 leave the picture unchanged.
    for (int i = 0; i < 4; ++i) {
        Screen_Vertex& c = corners[i];
        c.x = (i & 1) ? fw : 0;
        c.y = (i & 2) ? fh : 0;
        c.z = 0.5f;
        c.rhw = 1;
        c.u = (i & 1) ? 1.0f : 0.0f;
        c.v = (i & 2) ? 1.0f : 0.0f;
        std::memset(c.color, 255, 4);
    }
    gl.glBindBuffer(GL_ARRAY_BUFFER, poseBuffers[kPoses]);
    gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof corners), corners, GL_STATIC_DRAW);
    GLuint indexBuffer;
    gl.glGenBuffers(1, &indexBuffer);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    const auto& idx = scene.head.TriangleIndices();
    // The draw below counts three unsigned shorts per Triangle_Index, so the buffer holds all
    // triangles' indices back to back.
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.GetSize() * sizeof(Triangle_Index)), idx.GetData(), GL_STATIC_DRAW);
    // Two triangles, 0-1-2 and 1-3-2, cover the rectangle; culling is off when it is drawn, so
    // their winding does not matter.
    const uint16_t quadIndices[6] = { 0, 1, 2, 1, 3, 2 };
    GLuint quadIndexBuffer;
    gl.glGenBuffers(1, &quadIndexBuffer);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(sizeof quadIndices), quadIndices, GL_STATIC_DRAW);
    // Attribute pointers capture the array buffer bound at the call, so they are set again
    // whenever the buffers change; the offsets 0, 16 and 24 read position, normalised colour bytes
    // and uv out of Screen_Vertex.
    auto useBuffer = [&](GLuint vertices, GLuint indices) {
        gl.glBindBuffer(GL_ARRAY_BUFFER, vertices);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
        gl.glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Screen_Vertex), reinterpret_cast<void*>(0));
        gl.glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Screen_Vertex), reinterpret_cast<void*>(16));
        gl.glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Screen_Vertex), reinterpret_cast<void*>(24));
    };
    // Enabled once; all draws use the same three attributes.
    for (GLuint a = 0; a < 3; ++a)
        gl.glEnableVertexAttribArray(a);

    // The texels come from the same raster texture our renderer loads, so both sides sample the
    // same pixels.
    CRasterTexture tex;
    tex.Load(scene.texture);
    std::vector<uint32_t> rgba(tex.Texels(), tex.Texels() + size_t(tex.Width()) * size_t(tex.Height()));
    for (uint32_t& p : rgba)
        p = (p & 0xFF00FF00u) | (p >> 16 & 0xFF) | (p & 0xFF) << 16;
    GLuint textures[2];
    gl.glGenTextures(2, textures);
    gl.glBindTexture(GL_TEXTURE_2D, textures[0]);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, tex.Width(), tex.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The background, texel for pixel.
    const bool withBackground = state.range(1) != 0;
    {
        const CKXDib picture = Background(w, h);
        std::vector<uint32_t> pixels(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y) {
            // Reading GetRow(h - 1 - y) into row y undoes Background's own order, so texture row y
            // holds the colours Background computed for y, and the corner at pixel y 0 samples it
            // with v 0.
            const uint32_t* row = reinterpret_cast<const uint32_t*>(picture.GetRow(h - 1 - y));
            for (int x = 0; x < w; ++x)
                pixels[size_t(y) * size_t(w) + size_t(x)] = (row[x] & 0xFF00FF00u) | (row[x] >> 16 & 0xFF) | (row[x] & 0xFF) << 16;
        }
        gl.glBindTexture(GL_TEXTURE_2D, textures[1]);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // The texture has the frame's size, so nearest sampling copies texel to pixel; ES2 needs
        // clamp-to-edge on a texture whose sides may not be powers of two.
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    // Fixed state is set once; each frame only switches depth testing, culling and the bound
    // texture.
    gl.glViewport(0, 0, w, h);
    gl.glDepthFunc(GL_LESS);
    // Our front faces run clockwise on the screen; the shader's flip of y
    // keeps the picture upright, so they stay clockwise for GL.
    gl.glFrontFace(GL_CW);
    // With GL_CW as front, the back faces culled are those running anticlockwise on the screen.
    gl.glCullFace(GL_BACK);
    gl.glClearColor(0, 0, 0, 1);
    size_t frame = 0;
    for (auto _ : state) {
        // The rectangle covers every pixel, so only depth is cleared; with the depth test off it
        // writes no depth either, leaving the head in front of it.
        if (withBackground) {
            gl.glClear(GL_DEPTH_BUFFER_BIT);
            gl.glDisable(GL_DEPTH_TEST);
            gl.glDisable(GL_CULL_FACE);
            gl.glBindTexture(GL_TEXTURE_2D, textures[1]);
            useBuffer(poseBuffers[kPoses], quadIndexBuffer);
            gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        } else {
            gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        gl.glEnable(GL_DEPTH_TEST);
        gl.glEnable(GL_CULL_FACE);
        gl.glBindTexture(GL_TEXTURE_2D, textures[0]);
        // Always cycles the twelve poses, like the turning rows of Ours.
        useBuffer(poseBuffers[frame++ % kPoses], indexBuffer);
        // Three indices per triangle.
        gl.glDrawElements(GL_TRIANGLES, GLsizei(idx.GetSize() * 3), GL_UNSIGNED_SHORT, nullptr);
        // glFinish waits for the rasteriser's threads, so each iteration's time covers the whole
        // frame.
        gl.glFinish();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h) + " " + gl.renderer + " LP_NUM_THREADS="
                   + (threads ? threads : "default") + (withBackground ? ", background" : ", clear"));
    // Keep one frame to compare with ours when VT_BENCH_DUMP is set.
    if (const char* dump = std::getenv("VT_BENCH_DUMP")) {
        QImage shot(w, h, QImage::Format_RGBA8888);
        // glReadPixels returns the bottom row first, so the image is mirrored vertically before
        // saving; the name carries the width and mode.
        gl.glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, shot.bits());
        shot.mirrored(false, true).save(QString(dump) + "/llvmpipe_" + QString::number(w) + (withBackground ? "_background" : "") + ".png");
    }
    gl.Stop();
}
#else
// Keeps every llvmpipe row registered and reporting why it has no figures.
void Llvmpipe(benchmark::State& state, const char*) { state.SkipWithError("built without EGL/GLES2 headers"); }
#endif

} // namespace

// User plus system time of the whole process, so the renderer's other threads are included.
static double CpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The sample's keyframes played for three seconds in the 3D window at
// 800 x 600 on a screen of twice the pixels, over a skin at the logical size.
static void BM_Playback(benchmark::State& state)
{
    // The platform defaults to offscreen unless one is chosen; the scale factor must be set before
    // the QApplication below is built, and that is built only once per process.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "2");
    // Static because QApplication keeps argc and argv for its lifetime.
    static int argc = 1;
    static char name[] = "bench_Renderer";
    static char* argv[] = { name, nullptr };
    static QApplication app(argc, argv);
    CFaceProject project;
    project.New(0);
    if (!project.Load(VT_BINARY_DIR "/samples/sample.vtp")) {
        state.SkipWithError("the sample project does not load");
        return;
    }
    CDisplayDevice display;
    display.Settings().hwAcceleration = 0;
    // Skin at the logical size; the renderer draws at twice that.
    const CKXDib skin = Background(800, 600);
    C3DWindow view;
    view.resize(800, 600);
    view.SetSkinBitmap(&skin);
    if (!view.CreateRenderer(&display)) {
        state.SkipWithError("renderer did not start");
        return;
    }
    CKXDib texture;
    texture.CopyFrom(*project.GetTexture());
    view.SetObject(project.GetObject());
    view.SetTexture(texture);
    view.SetEffectArray(&project.GetEffectArray());
    view.show();
    // Lets the window show and lay out before anything is timed.
    QApplication::processEvents();
    double share = 0;
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        const double cpu = CpuSeconds();
        view.Play(25);
        QEventLoop loop;
        // The event loop runs for three seconds, delivering the playback ticks and paint events;
        // singleShot ends it.
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        view.Stop();
        // Processor seconds over wall seconds: 0.6 s of processor time in 3.0 s gives 0.2 of one
        // core; only the last iteration's value is kept.
        share = (CpuSeconds() - cpu) / (double(wall.elapsed()) / 1000.0);
    }
    state.counters["cpu_share_of_one_core"] = share;
    // Reports the size the renderer actually draws at, which shows whether the scale factor took
    // effect.
    state.SetLabel(std::to_string(view.Renderer()->RenderWidth()) + "x" + std::to_string(view.Renderer()->RenderHeight())
                   + " software, 20 ticks a second");
}

// Arguments: the size (0: 453 x 331, 1: 1920 x 1080, 2: 1600 x 1200) and
// for ours whether the head stands still, for llvmpipe whether it draws the
// background.
static void Sizes(benchmark::internal::Benchmark* b)
{
    // Three sizes times two modes gives six argument pairs for each benchmark family.
    for (int size = 0; size < 3; ++size)
        for (int mode = 0; mode < 2; ++mode)
            b->Args({ size, mode });
    // Real time, because the accelerated device and llvmpipe work on several threads whose time
    // the calling thread's processor time would miss.
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

// Four families of six rows each, then one playback row.
BENCHMARK_CAPTURE(Ours, software, false)->Apply(Sizes);
BENCHMARK_CAPTURE(Ours, accelerated, true)->Apply(Sizes);
BENCHMARK_CAPTURE(Llvmpipe, threads_1, "1")->Apply(Sizes);
BENCHMARK_CAPTURE(Llvmpipe, threads_default, nullptr)->Apply(Sizes);
BENCHMARK(BM_Playback)->Unit(benchmark::kMillisecond)->Iterations(1);
