#include "render9/gl_device.h"

#include <SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

#include "platform/picture_fit.h"
#include "render9/ffp_shader.h"
#include "render9/resources.h"
#include "render9/texture_layers.h"
#include "render9/test_hooks.h"
#include "render9/window.h"
#include "platform/safeguards.h"

namespace r9 {

namespace {

std::atomic<test::BeforeSwapHook> g_beforeSwap{nullptr};

// A GL texture made from a resource's CPU levels, and the version uploaded.
struct GlTexture final : BackendObject {
  GLuint name = 0;
  GLenum target = GL_TEXTURE_2D;
  std::uint64_t version = 0;
  ~GlTexture() override { glDeleteTextures(1, &name); }
};

// A vertex or index buffer's bytes on the GL side, sent again when the
// buffer's version moves on (it was written since).
struct GlBuffer final : BackendObject {
  GLuint name = 0;
  std::uint64_t version = 0;
  ~GlBuffer() override { glDeleteBuffers(1, &name); }
};

// A depth surface's renderbuffer.
struct GlRenderbuffer final : BackendObject {
  GLuint name = 0;
  ~GlRenderbuffer() override { glDeleteRenderbuffers(1, &name); }
};

// What the first GL context of the process says of the renderer.
struct GlFacts {
  bool ok = false;
  std::string renderer;
  UINT maxExtent = 0, maxSamples = 0;
};

void ReadFacts(GlFacts* facts) {
  facts->renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  GLint texture = 0, renderbuffer = 0, samples = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
  glGetIntegerv(GL_MAX_SAMPLES, &samples);
  facts->maxExtent = static_cast<UINT>(std::min({texture, renderbuffer, 16384}));
  UINT pow2 = 0;
  for (UINT n = 2; n <= 16 && n <= static_cast<UINT>(samples); n *= 2) pow2 = n;
  facts->maxSamples = pow2;
  facts->ok = true;
}

GLenum BlendFactor(DWORD b) {
  switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
  }
}

GLenum BlendOp(DWORD op) {
  switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
  }
}

GLenum CompareFunc(DWORD f) {
  switch (f) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

GLint Address(DWORD a) {
  switch (a) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
  }
}

void SetColour(GLint location, const D3DCOLORVALUE& c) {
  if (location >= 0) glUniform4f(location, c.r, c.g, c.b, c.a);
}

void SetPacked(GLint location, D3DCOLOR c) {
  if (location >= 0)
    glUniform4f(location, static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
                static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>(c >> 24) / 255.0f);
}

float AsFloat(DWORD d) {
  float f;
  std::memcpy(&f, &d, 4);
  return f;
}

struct Program {
  GLuint name = 0;
  GLint world = -1, view = -1, projection = -1, texture[2] = {-1, -1}, viewport = -1;
  GLint materialDiffuse = -1, materialAmbient = -1, materialSpecular = -1, materialEmissive = -1, materialPower = -1;
  GLint ambient = -1, lightDiffuse = -1, lightSpecular = -1, lightAmbient = -1, lightDirection = -1;
  GLint point = -1, pointRange = -1, textureFactor = -1, alphaRef = -1, sampler[2] = {-1, -1};
};

// A shader of outside text: 0 and the log when it does not compile.
GLuint CompileChecked(GLenum type, const std::string& source, std::string* log) {
  const GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != 0) return shader;
  char message[2048] = {};
  glGetShaderInfoLog(shader, sizeof message, nullptr, message);
  if (log != nullptr) *log = std::string(type == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + message;
  glDeleteShader(shader);
  return 0;
}

// A shader the device generates itself: it always compiles, so a failure is
// a fault of the generator, reported with its text.
GLuint Compile(GLenum type, const std::string& source) {
  std::string log;
  const GLuint shader = CompileChecked(type, source, &log);
  if (shader == 0) std::fprintf(stderr, "render9: a generated shader did not compile: %s\n%s\n", log.c_str(), source.c_str());
  return shader;
}

class GlDevice final : public DeviceBase {
 public:
  GlDevice(UINT width, UINT height) : DeviceBase(width, height, D3DDEVTYPE_HAL) { drawsFromBuffers_ = true; }

  // A context on the SDL window when one is given, else an EGL surfaceless
  // one; either way current on this thread, and the rest is shared.
  HRESULT Initialise(void* window) {
    HRESULT hr = window != nullptr ? MakeWindowContext(static_cast<SDL_Window*>(window)) : MakeSurfacelessContext();
    if (FAILED(hr)) return hr;
    if (epoxy_gl_version() < 33 ||
        (epoxy_gl_version() < 45 && !epoxy_has_gl_extension("GL_ARB_clip_control")))
      return D3DERR_NOTAVAILABLE;
    return SetUpContext();
  }

  HRESULT MakeSurfacelessContext() {
    display_ = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display_ == EGL_NO_DISPLAY || eglInitialize(display_, nullptr, nullptr) == EGL_FALSE)
      return D3DERR_NOTAVAILABLE;
    if (eglBindAPI(EGL_OPENGL_API) == EGL_FALSE) return D3DERR_NOTAVAILABLE;
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    context_ = eglCreateContext(display_, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context_ == EGL_NO_CONTEXT) return D3DERR_NOTAVAILABLE;
    if (eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_FALSE) return D3DERR_NOTAVAILABLE;
    return S_OK;
  }

  HRESULT MakeWindowContext(SDL_Window* window) {
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) == 0) return D3DERR_NOTAVAILABLE;
    // The version asked is SDL's global setting: the caller's is put back.
    const SDL_GLattr attributes[] = {SDL_GL_CONTEXT_MAJOR_VERSION, SDL_GL_CONTEXT_MINOR_VERSION,
                                     SDL_GL_CONTEXT_PROFILE_MASK};
    const int wanted[] = {3, 3, SDL_GL_CONTEXT_PROFILE_CORE};
    int previous[3] = {};
    for (int i = 0; i < 3; ++i) {
      SDL_GL_GetAttribute(attributes[i], &previous[i]);
      SDL_GL_SetAttribute(attributes[i], wanted[i]);
    }
    windowContext_ = SDL_GL_CreateContext(window);
    for (int i = 0; i < 3; ++i) SDL_GL_SetAttribute(attributes[i], previous[i]);
    if (windowContext_ == nullptr) return D3DERR_NOTAVAILABLE;
    window_ = window;
    return SDL_GL_MakeCurrent(window_, windowContext_) == 0 ? S_OK : D3DERR_NOTAVAILABLE;
  }

  HRESULT SetUpContext() {
    // Direct3D's window: y down from the top, depth 0 to 1.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    ReadFacts(&facts_);
    maxTargetExtent_ = facts_.maxExtent;
    maxSamples_ = facts_.maxSamples;
    glGenFramebuffers(1, &framebuffer_);
    glGenFramebuffers(1, &readFbo_);
    glGenFramebuffers(1, &writeFbo_);
    glGenFramebuffers(1, &resolveFbo_);
    glGenFramebuffers(1, &frontFbo_);
    glGenRenderbuffers(3, renderbuffers_);
    glGenTextures(1, &uploadTexture_);
    glGenTextures(1, &frontTexture_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glGenBuffers(1, &vertexRing_);
    glGenBuffers(1, &indexRing_);
    glGenSamplers(2, samplers_);
    glEnable(GL_PROGRAM_POINT_SIZE);
    // With the upper-left clip origin, a lower-left sprite origin puts the
    // sprite texture's v = 0 at the top, as on Direct3D.
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glViewport(0, 0, static_cast<GLsizei>(Width()), static_cast<GLsizei>(Height()));
    return S_OK;
  }

  ~GlDevice() override {
    // SDL puts its default cursor back when the current one is freed.
    for (const WindowCursor& c : cursors_)
      if (c.cursor != nullptr) SDL_FreeCursor(c.cursor);
    if (windowContext_ != nullptr) {
      if (window_ != nullptr && SDL_GL_MakeCurrent(window_, windowContext_) == 0) ReleaseGl();
      SDL_GL_DeleteContext(windowContext_);
    } else if (context_ != EGL_NO_CONTEXT) {
      eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
      ReleaseGl();
      eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      eglDestroyContext(display_, context_);
    }
    // The display stays initialised: it is one per process, shared by every
    // device, and terminating it would pull the driver from under another
    // device still alive.
  }

  // The context's objects; the context is current.
  void ReleaseGl() {
    DetachResources();
    for (auto& entry : programs_) glDeleteProgram(entry.second.name);
    glDeleteSamplers(2, samplers_);
    glDeleteBuffers(1, &vertexRing_);
    glDeleteBuffers(1, &indexRing_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteRenderbuffers(3, renderbuffers_);
    glDeleteTextures(1, &uploadTexture_);
    glDeleteTextures(1, &frontTexture_);
    glDeleteTextures(1, &rampTexture_);
    glDeleteVertexArrays(1, &rampVertexArray_);
    if (rampProgram_ != 0) glDeleteProgram(rampProgram_);
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteFramebuffers(1, &readFbo_);
    glDeleteFramebuffers(1, &writeFbo_);
    glDeleteFramebuffers(1, &resolveFbo_);
    glDeleteFramebuffers(1, &frontFbo_);
  }

  void SetRingStreaming(bool on) { ring_ = on; }
  const GlFacts& Facts() const { return facts_; }

  HRESULT BuildEffectProgram(const std::string& vertex, const std::string& fragment, unsigned* program,
                             std::string* log) override {
    *program = 0;
    const GLuint vs = CompileChecked(GL_VERTEX_SHADER, vertex, log);
    const GLuint fs = vs != 0 ? CompileChecked(GL_FRAGMENT_SHADER, fragment, log) : 0;
    if (vs == 0 || fs == 0) {
      glDeleteShader(vs);
      return E_FAIL;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok == 0) {
      char text[2048] = {};
      glGetProgramInfoLog(p, sizeof text, nullptr, text);
      if (log != nullptr) *log = std::string("link: ") + text;
      glDeleteProgram(p);
      return E_FAIL;
    }
    *program = p;
    return S_OK;
  }

  void DeleteEffectProgram(unsigned program) override { glDeleteProgram(program); }

  HRESULT FillTexture(TextureBase* t, const std::string& name, const std::string& source) override {
    if (t == nullptr || (t->format != D3DFMT_A8R8G8B8 && t->format != D3DFMT_X8R8G8B8)) return D3DERR_INVALIDCALL;
    FlushBatch();
    static const char* const kVertex =
        "#version 330 core\n"
        "void main() {\n"
        "  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);\n"
        "  gl_Position = vec4(p, 0.0, 1.0);\n"
        "}\n";
    // Row r of the read-back is window row r, so a texel's centre is its
    // fragment coordinate over the size, whatever way the window runs.
    const std::string fragment =
        "#version 330 core\n"
        "uniform vec3 u_size;\n"
        "uniform float u_slice;\n"
        "uniform int u_face;\n"
        "out vec4 o_colour;\n" +
        source +
        "\nvec3 qv_position() {\n"
        "  vec2 uv = gl_FragCoord.xy / u_size.xy;\n"
        "  if (u_face < 0) return vec3(uv, u_slice);\n"
        "  float s = 2.0 * uv.x - 1.0, t = 2.0 * uv.y - 1.0;\n"
        "  if (u_face == 0) return normalize(vec3(1.0, -t, -s));\n"
        "  if (u_face == 1) return normalize(vec3(-1.0, -t, s));\n"
        "  if (u_face == 2) return normalize(vec3(s, 1.0, t));\n"
        "  if (u_face == 3) return normalize(vec3(s, -1.0, -t));\n"
        "  if (u_face == 4) return normalize(vec3(s, -t, 1.0));\n"
        "  return normalize(vec3(-s, -t, -1.0));\n"
        "}\n"
        "void main() { o_colour = clamp(" +
        name + "(qv_position(), 1.0 / u_size), 0.0, 1.0); }\n";
    unsigned program = 0;
    std::string log;
    if (FAILED(BuildEffectProgram(kVertex, fragment, &program, &log))) {
      std::fprintf(stderr, "render9: texture function %s did not build: %s\n", name.c_str(), log.c_str());
      return D3DXERR_INVALIDDATA;
    }
    GLuint framebuffer = 0, target = 0, vertexArray = 0;
    glGenFramebuffers(1, &framebuffer);
    glGenTextures(1, &target);
    glGenVertexArrays(1, &vertexArray);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glBindVertexArray(vertexArray);
    glUseProgram(program);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, target);
    std::vector<DWORD> texels;
    // Draws one image of w x h into bytes at the given pitch.
    auto drawInto = [&](UINT w, UINT h, UINT d, float slice, int face, BYTE* bytes, UINT pitch) {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0, GL_BGRA,
                   GL_UNSIGNED_BYTE, nullptr);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
      glViewport(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
      glUniform3f(glGetUniformLocation(program, "u_size"), static_cast<float>(w), static_cast<float>(h),
                  static_cast<float>(d));
      glUniform1f(glGetUniformLocation(program, "u_slice"), slice);
      glUniform1i(glGetUniformLocation(program, "u_face"), face);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      texels.resize(static_cast<std::size_t>(w) * h);
      glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
      for (UINT y = 0; y < h; ++y) std::memcpy(bytes + static_cast<std::size_t>(y) * pitch, &texels[y * w], 4u * w);
    };
    if (t->type == D3DRTYPE_VOLUMETEXTURE) {
      for (auto& volume : t->volumes) {
        for (UINT z = 0; z < volume->depth; ++z) {
          drawInto(volume->width, volume->height, volume->depth, (static_cast<float>(z) + 0.5f) / static_cast<float>(volume->depth),
                   -1, volume->bytes.data() + static_cast<std::size_t>(z) * volume->slicePitch, volume->rowPitch);
        }
        volume->Touch();
      }
    } else {
      for (UINT face = 0; face < t->faces; ++face) {
        for (UINT level = 0; level < t->levels; ++level) {
          Surface* surface = t->SurfaceAt(face, level);
          drawInto(surface->width, surface->height, 1, 0.5f, t->type == D3DRTYPE_CUBETEXTURE ? static_cast<int>(face) : -1,
                   surface->bytes.data(), surface->pitch);
          surface->Touch();
        }
      }
    }
    t->Core()->Touch();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glBindVertexArray(vertexArray_);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteTextures(1, &target);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteProgram(program);
    // The next draw sets its program, viewport and fixed state again.
    return S_OK;
  }

 protected:
  HRESULT DoClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD) override {
    GLbitfield mask = 0;
    if ((flags & D3DCLEAR_TARGET) != 0) {
      mask |= GL_COLOR_BUFFER_BIT;
      glClearColor(static_cast<float>((color >> 16) & 0xFF) / 255.0f, static_cast<float>((color >> 8) & 0xFF) / 255.0f,
                   static_cast<float>(color & 0xFF) / 255.0f, static_cast<float>(color >> 24) / 255.0f);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    if ((flags & D3DCLEAR_ZBUFFER) != 0) {
      mask |= GL_DEPTH_BUFFER_BIT;
      glClearDepth(z);
      glDepthMask(GL_TRUE);
    }
    if (mask == 0) return S_OK;  // the stencil is kept but not drawn
    // A clear covers the viewport, or the given rects inside it.
    const D3DVIEWPORT9& vp = State().viewport;
    glEnable(GL_SCISSOR_TEST);
    auto clearRect = [&](LONG x1, LONG y1, LONG x2, LONG y2) {
      x1 = std::max<LONG>(x1, static_cast<LONG>(vp.X));
      y1 = std::max<LONG>(y1, static_cast<LONG>(vp.Y));
      x2 = std::min<LONG>(x2, static_cast<LONG>(vp.X + vp.Width));
      y2 = std::min<LONG>(y2, static_cast<LONG>(vp.Y + vp.Height));
      if (x2 <= x1 || y2 <= y1) return;
      glScissor(x1, y1, x2 - x1, y2 - y1);  // window y runs down from the top here
      glClear(mask);
    };
    if (count == 0)
      clearRect(0, 0, static_cast<LONG>(TargetNow()->width), static_cast<LONG>(TargetNow()->height));
    else
      for (DWORD i = 0; i < count; ++i) clearRect(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
    glDisable(GL_SCISSOR_TEST);
    return S_OK;
  }

  HRESULT DoReadBack(std::vector<DWORD>* argb) override { return DoReadSurface(BackBufferSurface(), argb); }

  // Targets live on the GPU: the back buffer's renderbuffers, a texture per
  // render target or render texture, a renderbuffer per depth surface.
  bool Resident(const Surface* s) const override { return TargetSurface(s); }

  HRESULT DoResize(UINT width, UINT height, D3DMULTISAMPLE_TYPE samples) override {
    // Only this allocation's own errors decide: an error flag left by any
    // earlier call would otherwise fail a Reset after a lost device for
    // good, and the program with it.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    samples_ = static_cast<GLsizei>(samples);
    const auto w = static_cast<GLsizei>(width), h = static_cast<GLsizei>(height);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[0]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[1]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, w, h);
    // A multisampled back buffer is resolved into this one to be read.
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[2]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, samples_ > 0 ? w : 1, samples_ > 0 ? h : 1);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers_[2]);
    // A window's front buffer: the image last shown, single-sampled, so it
    // can be read back and blitted upside down to the window, or drawn to it
    // through the gamma ramp (a texture, for that).
    GLint boundTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    glBindTexture(GL_TEXTURE_2D, frontTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, window_ != nullptr ? w : 1, window_ != nullptr ? h : 1, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    glBindFramebuffer(GL_FRAMEBUFFER, frontFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frontTexture_, 0);
    shown_ = false;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return glGetError() == GL_NO_ERROR ? S_OK : D3DERR_NOTAVAILABLE;
  }

  void DoTargetsChanged() override {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    AttachColour(GL_FRAMEBUFFER, TargetNow());
    Surface* depth = DepthNow();
    GLuint name = 0;
    if (depth != nullptr) name = depth == AutoDepth() ? renderbuffers_[1] : DepthRenderbuffer(depth);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, name);
  }

  HRESULT DoReadSurface(Surface* s, std::vector<DWORD>* argb) override {
    argb->resize(static_cast<std::size_t>(s->width) * s->height);
    const auto w = static_cast<GLsizei>(s->width), h = static_cast<GLsizei>(s->height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
    AttachColour(GL_READ_FRAMEBUFFER, s);
    if (s == BackBufferSurface() && samples_ > 0) {
      // The multisampled buffer is resolved first.
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
      glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    }
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, argb->data());
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // GL keeps an alpha channel under an X8R8G8B8 target and blending writes
    // into it; the format has no alpha, so it reads opaque, as a locked
    // surface of that format does. Pictures saved from the back buffer
    // would otherwise show the blends' alpha as holes.
    if (s->format == D3DFMT_X8R8G8B8)
      for (DWORD& pixel : *argb) pixel |= 0xFF000000u;
    return S_OK;
  }

  HRESULT DoPresent() override {
    if (window_ == nullptr) return S_FALSE;
    Surface* back = BackBufferSurface();
    const auto w = static_cast<GLsizei>(back->width), h = static_cast<GLsizei>(back->height);
    // Into the front buffer first: this also resolves a multisampled back
    // buffer, which cannot be blitted flipped or scaled.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
    AttachColour(GL_READ_FRAMEBUFFER, back);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frontFbo_);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    shown_ = true;
    // Our row 0 is the top row; the window's is the bottom one. A window
    // made another size from outside shows the back buffer whole and
    // undistorted, centred, with black bars; the window layer maps the
    // pointer back through the same rectangle.
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    const RECT fit = plat::FitPicture(w, h, dw, dh);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frontFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    if (fit.left > 0 || fit.top > 0 || fit.right < dw || fit.bottom < dh) {
      // The window's buffer holds what an earlier, larger picture left
      // there (or nothing defined after a swap): the bars are cleared on
      // every present. The colour mask and clear colour are the game's
      // state; put back. (glClearBuffer cleared nothing of the window's
      // buffer on Mesa's llvmpipe, so it is glClear.)
      GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
      GLfloat colour[4] = {};
      glGetBooleanv(GL_COLOR_WRITEMASK, mask);
      glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
      glClearColor(colour[0], colour[1], colour[2], colour[3]);
      glColorMask(mask[0], mask[1], mask[2], mask[3]);
    }
    const bool same = fit.right - fit.left == w && fit.bottom - fit.top == h;
    if (rampIsIdentity_)
      glBlitFramebuffer(0, 0, w, h, fit.left, dh - fit.top, fit.right, dh - fit.bottom, GL_COLOR_BUFFER_BIT,
                        same ? GL_NEAREST : GL_LINEAR);
    else
      DrawThroughRamp(fit, dh, same);
    if (test::BeforeSwapHook hook = g_beforeSwap) hook();
    SDL_GL_SwapWindow(window_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return S_OK;
  }

  HRESULT DoReadFront(std::vector<DWORD>* argb) override {
    if (window_ == nullptr || !shown_) return S_OK;
    Surface* back = BackBufferSurface();
    argb->resize(static_cast<std::size_t>(back->width) * back->height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frontFbo_);
    glReadPixels(0, 0, static_cast<GLsizei>(back->width), static_cast<GLsizei>(back->height), GL_BGRA,
                 GL_UNSIGNED_BYTE, argb->data());
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return S_OK;
  }

  // The gamma ramp is the device's own: it maps the picture's colours as
  // the present draws it to the window, in a window as at full screen. The
  // window system's ramp is never asked: on X11 it is the whole screen's,
  // which the desktop and every other program would share, and it would
  // stay as the game left it after a crash.
  bool DoSetGamma(const D3DGAMMARAMP& ramp) override {
    rampIsIdentity_ = true;
    for (int i = 0; i < 256 && rampIsIdentity_; ++i) {
      const WORD identity = static_cast<WORD>(i * 257);
      rampIsIdentity_ = ramp.red[i] == identity && ramp.green[i] == identity && ramp.blue[i] == identity;
    }
    if (rampIsIdentity_ || window_ == nullptr) return false;
    // One texel per entry; 8 bits of the 16 reach a window of 8 bits a
    // channel anyway.
    std::vector<unsigned char> texels(256 * 4);
    for (int i = 0; i < 256; ++i) {
      texels[i * 4 + 0] = static_cast<unsigned char>(ramp.red[i] >> 8);
      texels[i * 4 + 1] = static_cast<unsigned char>(ramp.green[i] >> 8);
      texels[i * 4 + 2] = static_cast<unsigned char>(ramp.blue[i] >> 8);
      texels[i * 4 + 3] = 255;
    }
    GLint boundTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    if (rampTexture_ == 0) glGenTextures(1, &rampTexture_);
    glBindTexture(GL_TEXTURE_2D, rampTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    return false;
  }

  // The front buffer drawn into the picture's rectangle of the window, each
  // channel looked up in the ramp. Every GL state it touches is the game's
  // and is put back: the device draws on from the state it knows.
  void DrawThroughRamp(const RECT& fit, int windowHeight, bool same) {
    if (rampProgram_ == 0 && !BuildRampProgram()) return;
    GLint program = 0, vertexArray = 0, activeTexture = 0, viewport[4] = {}, textures[2] = {}, samplers[2] = {};
    GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    GLint polygonMode[2] = {GL_FILL, GL_FILL};
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    for (GLuint unit = 0; unit < 2; ++unit) {
      glActiveTexture(GL_TEXTURE0 + unit);
      glGetIntegerv(GL_TEXTURE_BINDING_2D, &textures[unit]);
      glGetIntegerv(GL_SAMPLER_BINDING, &samplers[unit]);
    }
    const GLenum switches[] = {GL_BLEND, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_CULL_FACE, GL_SCISSOR_TEST};
    GLboolean enabled[5] = {};
    for (int i = 0; i < 5; ++i) {
      enabled[i] = glIsEnabled(switches[i]);
      glDisable(switches[i]);
    }

    glUseProgram(rampProgram_);
    glBindVertexArray(rampVertexArray_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, frontTexture_);
    glBindSampler(0, 0);
    const GLint filter = same ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, rampTexture_);
    glBindSampler(1, 0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glViewport(fit.left, windowHeight - fit.bottom, fit.right - fit.left, fit.bottom - fit.top);
    glDrawArrays(GL_TRIANGLES, 0, 3);

    for (int i = 0; i < 5; ++i)
      if (enabled[i] != GL_FALSE) glEnable(switches[i]);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(polygonMode[0]));
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
    for (GLuint unit = 0; unit < 2; ++unit) {
      glActiveTexture(GL_TEXTURE0 + unit);
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(textures[unit]));
      glBindSampler(unit, static_cast<GLuint>(samplers[unit]));
    }
    glActiveTexture(static_cast<GLenum>(activeTexture));
    glBindVertexArray(static_cast<GLuint>(vertexArray));
    glUseProgram(static_cast<GLuint>(program));
  }

  bool BuildRampProgram() {
    // One triangle over the viewport, from the vertex number alone. The
    // context's clip origin is the upper left (Direct3D's), so clip y = 1
    // is the picture's bottom row, which is the texture's last row.
    static const char* const kVertex =
        "#version 330 core\n"
        "out vec2 uv;\n"
        "void main() {\n"
        "  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);\n"
        "  uv = vec2((p.x + 1.0) * 0.5, (p.y + 1.0) * 0.5);\n"
        "  gl_Position = vec4(p, 0.0, 1.0);\n"
        "}\n";
    static const char* const kFragment =
        "#version 330 core\n"
        "in vec2 uv;\n"
        "uniform sampler2D picture;\n"
        "uniform sampler2D ramp;\n"
        "out vec4 colour;\n"
        "void main() {\n"
        "  vec3 c = texture(picture, uv).rgb * (255.0 / 256.0) + 0.5 / 256.0;\n"
        "  colour = vec4(texture(ramp, vec2(c.r, 0.5)).r, texture(ramp, vec2(c.g, 0.5)).g,\n"
        "                texture(ramp, vec2(c.b, 0.5)).b, 1.0);\n"
        "}\n";
    unsigned made = 0;
    std::string log;
    if (FAILED(BuildEffectProgram(kVertex, kFragment, &made, &log))) {
      std::fprintf(stderr, "render9: the gamma ramp's program did not build: %s\n", log.c_str());
      return false;
    }
    rampProgram_ = made;
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glUseProgram(rampProgram_);
    glUniform1i(glGetUniformLocation(rampProgram_, "picture"), 0);
    glUniform1i(glGetUniformLocation(rampProgram_, "ramp"), 1);
    glUseProgram(static_cast<GLuint>(program));
    if (rampVertexArray_ == 0) glGenVertexArrays(1, &rampVertexArray_);
    return true;
  }

  // One SDL cursor per image and hot spot, made the first time the image is
  // set. A driver without colour cursors refuses; that refusal is kept too,
  // so the image is not offered again, and the system cursor stays.
  void DoSetCursor(const CursorRecord& c) override {
    if (window_ == nullptr) return;
    auto same = [&c](const WindowCursor& w) {
      return w.hotSpotX == c.hotSpotX && w.hotSpotY == c.hotSpotY && w.width == c.width && w.argb == c.argb;
    };
    auto found = std::find_if(cursors_.begin(), cursors_.end(), same);
    if (found == cursors_.end()) {
      WindowCursor made{c.hotSpotX, c.hotSpotY, c.width, c.argb, nullptr};
      if (SDL_Surface* image = SDL_CreateRGBSurfaceFrom(made.argb.data(), static_cast<int>(c.width),
                                                        static_cast<int>(c.height), 32, static_cast<int>(c.width * 4),
                                                        0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u)) {
        made.cursor = SDL_CreateColorCursor(image, static_cast<int>(c.hotSpotX), static_cast<int>(c.hotSpotY));
        SDL_FreeSurface(image);
      }
      cursors_.push_back(std::move(made));
      found = cursors_.end() - 1;
    }
    if (found->cursor != nullptr) SDL_SetCursor(found->cursor);
  }

  // Positions are in the window's client area.
  void DoMoveCursor(int x, int y) override {
    if (window_ != nullptr) SDL_WarpMouseInWindow(window_, x, y);
  }

  void DoShowCursor(bool show) override {
    if (window_ != nullptr) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  }

  UINT WindowCursorImages() const override { return static_cast<UINT>(cursors_.size()); }

  HRESULT DoWriteSurface(Surface* s, const RECT& r, const std::vector<DWORD>& argb) override {
    // A blit cannot write a multisampled buffer.
    if (s == BackBufferSurface() && samples_ > 0) return D3DERR_INVALIDCALL;
    const GLsizei w = r.right - r.left, h = r.bottom - r.top;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, uploadTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, argb.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, uploadTexture_, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, writeFbo_);
    AttachColour(GL_DRAW_FRAMEBUFFER, s);
    glBlitFramebuffer(0, 0, w, h, r.left, r.top, r.right, r.bottom, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return S_OK;
  }

  HRESULT DoFillSurface(Surface* s, const RECT& r, D3DCOLOR color) override {
    glBindFramebuffer(GL_FRAMEBUFFER, writeFbo_);
    AttachColour(GL_FRAMEBUFFER, s);
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(static_cast<float>((color >> 16) & 0xFF) / 255.0f, static_cast<float>((color >> 8) & 0xFF) / 255.0f,
                 static_cast<float>(color & 0xFF) / 255.0f, static_cast<float>(color >> 24) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return S_OK;
  }

  HRESULT DoSubmit(const Batch& batch) override {
    const DeviceState& state = State();
    const VertexLayout& layout = Layout();
    if (effectProgram_ != nullptr && effectProgram_->program != 0) {
      glUseProgram(effectProgram_->program);
      ApplyFixedState(state);
      UploadEffectValues(*effectProgram_);
      for (int s = 0; s < 2; ++s)
        if (state.textures[s] != nullptr) BindTexture(s, state);
    } else {
      const ProgramKey key = MakeProgramKey(state, layout, batch.listType);
      const Program& program = ProgramFor(key);
      glUseProgram(program.name);
      ApplyFixedState(state);
      SetUniforms(program, state, key);
      for (int s = 0; s < 2; ++s)
        if (key.stages[s].texture != 0) BindTexture(s, state);
    }
    const GLenum mode = batch.listType == D3DPT_POINTLIST ? GL_POINTS
                        : batch.listType == D3DPT_LINELIST ? GL_LINES
                                                           : GL_TRIANGLES;
    const BufferParts& from = batch.buffers;
    GLintptr vertexOffset = 0;
    if (from.vertexBuffer != nullptr) {
      BindBufferBytes(GL_ARRAY_BUFFER, from.vertexBuffer, from.vertexBuffer->bytes);
      vertexOffset = static_cast<GLintptr>(from.vertexOffset);
    } else {
      vertexOffset = StreamBytes(GL_ARRAY_BUFFER, vertexRing_, vertexRingSize_, vertexHead_, batch.vertices.data(),
                                 batch.vertices.size(), batch.stride);
    }
    PointAttributes(layout, batch.stride, vertexOffset);
    if (from.sequential) {
      glDrawArrays(mode, 0, static_cast<GLsizei>(batch.indexCount));
      return S_OK;
    }
    GLenum indexType = GL_UNSIGNED_INT;
    std::uintptr_t indexOffset = 0;
    if (from.indexBuffer != nullptr) {
      BindBufferBytes(GL_ELEMENT_ARRAY_BUFFER, from.indexBuffer, from.indexBuffer->bytes);
      const UINT size = from.indexBuffer->IndexSize();
      indexType = size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
      indexOffset = static_cast<std::uintptr_t>(from.startIndex) * size;
    } else {
      indexOffset = static_cast<std::uintptr_t>(StreamBytes(GL_ELEMENT_ARRAY_BUFFER, indexRing_, indexRingSize_,
                                                            indexHead_, batch.indices.data(),
                                                            batch.indices.size() * 4, 4));
    }
    const auto count = static_cast<GLsizei>(batch.indexCount);
    const void* at = reinterpret_cast<const void*>(indexOffset);
    if (from.baseVertex != 0)
      glDrawElementsBaseVertex(mode, count, indexType, at, from.baseVertex);
    else
      glDrawElements(mode, count, indexType, at);
    return S_OK;
  }

 private:
  const Program& ProgramFor(const ProgramKey& key) {
    const ProgramKey::Bytes bytes = key.AsBytes();
    auto it = programs_.find(bytes);
    if (it != programs_.end()) return it->second;
    Program p;
    p.name = glCreateProgram();
    const GLuint vs = Compile(GL_VERTEX_SHADER, VertexShaderSource(key));
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, FragmentShaderSource(key));
    glAttachShader(p.name, vs);
    glAttachShader(p.name, fs);
    glLinkProgram(p.name);
    glDeleteShader(vs);
    glDeleteShader(fs);
    auto at = [&](const char* name) { return glGetUniformLocation(p.name, name); };
    p.world = at("u_world");
    p.view = at("u_view");
    p.projection = at("u_projection");
    p.texture[0] = at("u_texture0");
    p.texture[1] = at("u_texture1");
    p.viewport = at("u_viewport");
    p.materialDiffuse = at("u_materialDiffuse");
    p.materialAmbient = at("u_materialAmbient");
    p.materialSpecular = at("u_materialSpecular");
    p.materialEmissive = at("u_materialEmissive");
    p.materialPower = at("u_materialPower");
    p.ambient = at("u_ambient");
    p.lightDiffuse = at("u_lightDiffuse");
    p.lightSpecular = at("u_lightSpecular");
    p.lightAmbient = at("u_lightAmbient");
    p.lightDirection = at("u_lightDirection");
    p.point = at("u_point");
    p.pointRange = at("u_pointRange");
    p.textureFactor = at("u_textureFactor");
    p.alphaRef = at("u_alphaRef");
    p.sampler[0] = at("u_sampler0");
    p.sampler[1] = at("u_sampler1");
    return programs_.emplace(bytes, p).first->second;
  }

  void ApplyFixedState(const DeviceState& state) {
    const DWORD* rs = state.render;
    const D3DVIEWPORT9& vp = state.viewport;
    glViewport(static_cast<GLint>(vp.X), static_cast<GLint>(vp.Y), static_cast<GLsizei>(vp.Width),
               static_cast<GLsizei>(vp.Height));
    glDepthRange(vp.MinZ, vp.MaxZ);
    if (rs[D3DRS_ZENABLE] != D3DZB_FALSE) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(CompareFunc(rs[D3DRS_ZFUNC]));
    } else {
      glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(rs[D3DRS_ZWRITEENABLE] != FALSE ? GL_TRUE : GL_FALSE);
    // Front faces are clockwise on the screen. The upper-left clip origin
    // keeps GL's facing as seen on the screen, so clockwise it is.
    glFrontFace(GL_CW);
    if (rs[D3DRS_CULLMODE] == D3DCULL_NONE) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      // CULLMODE names the winding that is removed.
      glCullFace(rs[D3DRS_CULLMODE] == D3DCULL_CCW ? GL_BACK : GL_FRONT);
    }
    glPolygonMode(GL_FRONT_AND_BACK, rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                     : rs[D3DRS_FILLMODE] == D3DFILL_POINT   ? GL_POINT
                                                                             : GL_FILL);
    if (rs[D3DRS_ALPHABLENDENABLE] != FALSE) {
      glEnable(GL_BLEND);
      if (rs[D3DRS_SEPARATEALPHABLENDENABLE] != FALSE) {
        glBlendFuncSeparate(BlendFactor(rs[D3DRS_SRCBLEND]), BlendFactor(rs[D3DRS_DESTBLEND]),
                            BlendFactor(rs[D3DRS_SRCBLENDALPHA]), BlendFactor(rs[D3DRS_DESTBLENDALPHA]));
        glBlendEquationSeparate(BlendOp(rs[D3DRS_BLENDOP]), BlendOp(rs[D3DRS_BLENDOPALPHA]));
      } else {
        glBlendFunc(BlendFactor(rs[D3DRS_SRCBLEND]), BlendFactor(rs[D3DRS_DESTBLEND]));
        glBlendEquation(BlendOp(rs[D3DRS_BLENDOP]));
      }
      const D3DCOLOR f = rs[D3DRS_BLENDFACTOR];
      glBlendColor(static_cast<float>((f >> 16) & 0xFF) / 255.0f, static_cast<float>((f >> 8) & 0xFF) / 255.0f,
                   static_cast<float>(f & 0xFF) / 255.0f, static_cast<float>(f >> 24) / 255.0f);
    } else {
      glDisable(GL_BLEND);
    }
    const DWORD write = rs[D3DRS_COLORWRITEENABLE];
    glColorMask((write & 1) != 0, (write & 2) != 0, (write & 4) != 0, (write & 8) != 0);
  }

  void SetUniforms(const Program& p, const DeviceState& state, const ProgramKey& key) {
    glUniformMatrix4fv(p.world, 1, GL_FALSE, &state.Transform(D3DTS_WORLD).m[0][0]);
    glUniformMatrix4fv(p.view, 1, GL_FALSE, &state.Transform(D3DTS_VIEW).m[0][0]);
    glUniformMatrix4fv(p.projection, 1, GL_FALSE, &state.Transform(D3DTS_PROJECTION).m[0][0]);
    for (int s = 0; s < 2; ++s)
      if (p.texture[s] >= 0) glUniformMatrix4fv(p.texture[s], 1, GL_FALSE, &state.Transform(D3DTS_TEXTURE0 + s).m[0][0]);
    const D3DVIEWPORT9& vp = state.viewport;
    if (p.viewport >= 0)
      glUniform4f(p.viewport, static_cast<float>(vp.X), static_cast<float>(vp.Y), static_cast<float>(vp.Width),
                  static_cast<float>(vp.Height));
    const D3DMATERIAL9& m = state.material;
    SetColour(p.materialDiffuse, m.Diffuse);
    SetColour(p.materialAmbient, m.Ambient);
    SetColour(p.materialSpecular, m.Specular);
    SetColour(p.materialEmissive, m.Emissive);
    if (p.materialPower >= 0) glUniform1f(p.materialPower, m.Power);
    SetPacked(p.ambient, state.render[D3DRS_AMBIENT]);
    if (key.light0) {
      const D3DLIGHT9& light = state.lights.at(0);
      SetColour(p.lightDiffuse, light.Diffuse);
      SetColour(p.lightSpecular, light.Specular);
      SetColour(p.lightAmbient, light.Ambient);
      D3DVECTOR direction = light.Direction;
      if (light.Type != D3DLIGHT_DIRECTIONAL) direction = {-light.Position.x, -light.Position.y, -light.Position.z};
      if (p.lightDirection >= 0) glUniform3f(p.lightDirection, direction.x, direction.y, direction.z);
    }
    const DWORD* rs = state.render;
    if (p.point >= 0)
      glUniform4f(p.point, AsFloat(rs[D3DRS_POINTSIZE]), AsFloat(rs[D3DRS_POINTSCALE_A]),
                  AsFloat(rs[D3DRS_POINTSCALE_B]), AsFloat(rs[D3DRS_POINTSCALE_C]));
    if (p.pointRange >= 0) glUniform2f(p.pointRange, AsFloat(rs[D3DRS_POINTSIZE_MIN]), AsFloat(rs[D3DRS_POINTSIZE_MAX]));
    SetPacked(p.textureFactor, rs[D3DRS_TEXTUREFACTOR]);
    if (p.alphaRef >= 0) glUniform1f(p.alphaRef, static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFF));
    for (int s = 0; s < 2; ++s)
      if (p.sampler[s] >= 0) glUniform1i(p.sampler[s], s);
  }

  void UploadEffectValues(const EffectProgramBinding& binding) {
    for (const EffectUniform& u : binding.uniforms) {
      const GLint at = glGetUniformLocation(binding.program, u.name.c_str());
      if (at < 0) continue;
      switch (u.kind) {
        case EffectUniform::kInt:
          glUniform1i(at, u.integer);
          break;
        case EffectUniform::kMatrix:
          // Row vectors, as the fixed-function path hands its matrices.
          glUniformMatrix4fv(at, 1, GL_FALSE, u.floats);
          break;
        case EffectUniform::kFloat:
          if (u.count == 1) glUniform1fv(at, 1, u.floats);
          if (u.count == 2) glUniform2fv(at, 1, u.floats);
          if (u.count == 3) glUniform3fv(at, 1, u.floats);
          if (u.count == 4) glUniform4fv(at, 1, u.floats);
          break;
      }
    }
  }

  void AttachColour(GLenum target, Surface* s) {
    if (s == BackBufferSurface())
      glFramebufferRenderbuffer(target, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers_[0]);
    else
      glFramebufferTexture2D(target, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, TargetTexture(s), 0);
  }

  // The GL texture a render target or render texture draws into, made at
  // first use; the texture's other levels stay in its bytes.
  GLuint TargetTexture(Surface* s) {
    ResourceCore* core = s->container != nullptr ? s->container->Core() : s;
    auto* gl = static_cast<GlTexture*>(core->backend.get());
    if (gl != nullptr) return gl->name;
    auto made = std::make_unique<GlTexture>();
    glGenTextures(1, &made->name);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, made->name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(s->width), static_cast<GLsizei>(s->height), 0,
                 GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    made->version = core->Version();
    const GLuint name = made->name;
    core->backend = std::move(made);
    return name;
  }

  GLuint DepthRenderbuffer(Surface* s) {
    auto* gl = static_cast<GlRenderbuffer*>(s->backend.get());
    if (gl != nullptr) return gl->name;
    auto made = std::make_unique<GlRenderbuffer>();
    glGenRenderbuffers(1, &made->name);
    glBindRenderbuffer(GL_RENDERBUFFER, made->name);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(s->width),
                          static_cast<GLsizei>(s->height));
    const GLuint name = made->name;
    s->backend = std::move(made);
    return name;
  }

  void BindTexture(int stage, const DeviceState& state) {
    TextureBase* t = AsTextureBase(state.textures[stage]);
    ResourceCore* core = t->Core();
    const bool target = (t->usage & D3DUSAGE_RENDERTARGET) != 0;
    if (target) TargetTexture(t->SurfaceAt(0, 0));
    auto* gl = static_cast<GlTexture*>(core->backend.get());
    if (gl == nullptr) {
      auto made = std::make_unique<GlTexture>();
      glGenTextures(1, &made->name);
      made->target = t->type == D3DRTYPE_CUBETEXTURE ? GL_TEXTURE_CUBE_MAP
                     : t->type == D3DRTYPE_VOLUMETEXTURE
                         ? ((t->usage & R9USAGE_TEXTURELAYERS) != 0 ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_3D)
                         : GL_TEXTURE_2D;
      gl = made.get();
      core->backend = std::move(made);
    }
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(stage));
    glBindTexture(gl->target, gl->name);
    // A render texture's picture is on the GPU only.
    if (gl->version != core->Version() && !target) Upload(t, gl);
    const DWORD* sampler = state.sampler[stage];
    const GLuint name = samplers_[stage];
    glBindSampler(static_cast<GLuint>(stage), name);
    glSamplerParameteri(name, GL_TEXTURE_WRAP_S, Address(sampler[D3DSAMP_ADDRESSU]));
    glSamplerParameteri(name, GL_TEXTURE_WRAP_T, Address(sampler[D3DSAMP_ADDRESSV]));
    glSamplerParameteri(name, GL_TEXTURE_WRAP_R, Address(sampler[D3DSAMP_ADDRESSW]));
    const D3DCOLOR b = sampler[D3DSAMP_BORDERCOLOR];
    const float border[4] = {static_cast<float>((b >> 16) & 0xFF) / 255.0f, static_cast<float>((b >> 8) & 0xFF) / 255.0f,
                             static_cast<float>(b & 0xFF) / 255.0f, static_cast<float>(b >> 24) / 255.0f};
    glSamplerParameterfv(name, GL_TEXTURE_BORDER_COLOR, border);
    const bool linearMag = sampler[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
    const bool linearMin = sampler[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
    const DWORD mip = t->levels > 1 ? sampler[D3DSAMP_MIPFILTER] : D3DTEXF_NONE;
    GLint minFilter = linearMin ? GL_LINEAR : GL_NEAREST;
    if (mip == D3DTEXF_POINT) minFilter = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    if (mip >= D3DTEXF_LINEAR) minFilter = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, linearMag ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, minFilter);
  }

  void Upload(TextureBase* t, GlTexture* gl) {
    std::vector<DWORD>& argb = uploadScratch_;
    glTexParameteri(gl->target, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(gl->target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(t->levels) - 1);
    for (UINT face = 0; face < t->faces; ++face)
      for (UINT level = 0; level < t->levels; ++level) {
        LevelAsArgb(t, face, level, &argb);
        const auto w = static_cast<GLsizei>(LevelExtent(t->width, level));
        const auto h = static_cast<GLsizei>(LevelExtent(t->height, level));
        if (gl->target == GL_TEXTURE_3D || gl->target == GL_TEXTURE_2D_ARRAY)
          // A layered texture's levels keep every slice.
          glTexImage3D(gl->target, static_cast<GLint>(level), GL_RGBA8, w, h,
                       static_cast<GLsizei>(gl->target == GL_TEXTURE_3D ? LevelExtent(t->depth, level) : t->depth), 0,
                       GL_BGRA, GL_UNSIGNED_BYTE, argb.data());
        else
          glTexImage2D(gl->target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D,
                       static_cast<GLint>(level), GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, argb.data());
      }
    gl->version = t->Core()->Version();
  }

  // Puts bytes in a ring buffer (or, for the benchmark's reference, in a
  // buffer made for this one draw), bound to target; where they start.
  GLintptr StreamBytes(GLenum target, GLuint ring, std::size_t& size, std::size_t& head, const void* data,
                       std::size_t bytes, std::size_t align) {
    glBindBuffer(target, ring);
    if (!ring_) {
      glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
      size = 0;  // the ring starts over when it comes back
      return 0;
    }
    const std::size_t offset = Reserve(target, size, head, bytes, align);
    Write(target, static_cast<GLintptr>(offset), bytes, data);
    return static_cast<GLintptr>(offset);
  }

  // Binds a buffer's GL copy, made at first use and sent again after each
  // write. A whole new store each time: the driver keeps the old one for
  // draws still in flight.
  static void BindBufferBytes(GLenum target, ResourceCore* core, const std::vector<BYTE>& bytes) {
    auto* gl = static_cast<GlBuffer*>(core->backend.get());
    if (gl == nullptr) {
      auto made = std::make_unique<GlBuffer>();
      glGenBuffers(1, &made->name);
      gl = made.get();
      core->backend = std::move(made);
    }
    glBindBuffer(target, gl->name);
    if (gl->version != core->Version()) {
      glBufferData(target, static_cast<GLsizeiptr>(bytes.size()), bytes.data(), GL_STATIC_DRAW);
      gl->version = core->Version();
    }
  }

  void PointAttributes(const VertexLayout& layout, UINT stride, GLintptr vertexOffset) {
    const auto step = static_cast<GLsizei>(stride);
    auto attribute = [&](GLuint location, int offset, GLint size, GLenum type, GLboolean normalised) {
      if (offset < 0) {
        glDisableVertexAttribArray(location);
        return;
      }
      glEnableVertexAttribArray(location);
      glVertexAttribPointer(location, size, type, normalised, step,
                            reinterpret_cast<const void*>(static_cast<std::uintptr_t>(vertexOffset + offset)));
    };
    attribute(0, layout.position, layout.transformed ? 4 : 3, GL_FLOAT, GL_FALSE);
    attribute(1, layout.normal, 3, GL_FLOAT, GL_FALSE);
    // D3DCOLOR is B, G, R, A in memory.
    attribute(2, layout.diffuse, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE);
    attribute(3, layout.specular, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE);
    attribute(4, layout.pointSize, 1, GL_FLOAT, GL_FALSE);
    for (int i = 0; i < 4; ++i) attribute(5 + static_cast<GLuint>(i), layout.texCoord[i], 2, GL_FLOAT, GL_FALSE);
  }

  // Space for `bytes` in a ring, aligned to `align`; a full ring is orphaned
  // (the driver keeps the old storage for draws in flight) and starts over.
  std::size_t Reserve(GLenum target, std::size_t& size, std::size_t& head, std::size_t bytes, std::size_t align) {
    std::size_t start = (head + align - 1) / align * align;
    if (size == 0 || start + bytes > size) {
      size = std::max<std::size_t>(size == 0 ? 4u << 20 : size, bytes * 2);
      glBufferData(target, static_cast<GLsizeiptr>(size), nullptr, GL_STREAM_DRAW);
      start = 0;
    }
    head = start + bytes;
    return start;
  }

  // Writes into the ring behind draws already issued: the range was never
  // used since the last orphaning, so the driver need not wait for them.
  // No invalidate flag: nothing there needs discarding, and Mesa answers
  // that flag with a fresh staging copy per map (new pages, cleared, then
  // copied again at unmap), which cost more than the draws themselves.
  static void Write(GLenum target, GLintptr offset, std::size_t bytes, const void* data) {
    if (bytes == 0) return;
    void* p = glMapBufferRange(target, offset, static_cast<GLsizeiptr>(bytes),
                               GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (p == nullptr) {
      glBufferSubData(target, offset, static_cast<GLsizeiptr>(bytes), data);
      return;
    }
    std::memcpy(p, data, bytes);
    glUnmapBuffer(target);
  }

  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLContext context_ = EGL_NO_CONTEXT;
  SDL_Window* window_ = nullptr;  // the window's context instead of EGL's
  SDL_GLContext windowContext_ = nullptr;
  bool shown_ = false;  // the front buffer holds a presented image
  // The gamma ramp as the present applies it (Direct3D's default is the
  // identity, which the present leaves out).
  bool rampIsIdentity_ = true;
  GLuint rampTexture_ = 0, rampProgram_ = 0, rampVertexArray_ = 0;
  struct WindowCursor {
    UINT hotSpotX, hotSpotY, width;  // the height follows from argb's size
    std::vector<DWORD> argb;
    SDL_Cursor* cursor;  // null: SDL refused the image
  };
  std::vector<WindowCursor> cursors_;
  GLuint frontFbo_ = 0, frontTexture_ = 0;
  // Back buffer colour and depth, and its resolve target.
  GLuint framebuffer_ = 0, renderbuffers_[3] = {}, vertexArray_ = 0, vertexRing_ = 0, indexRing_ = 0;
  GLuint readFbo_ = 0, writeFbo_ = 0, resolveFbo_ = 0, uploadTexture_ = 0;
  GLsizei samples_ = 0;
  GlFacts facts_;
  GLuint samplers_[2] = {};
  std::size_t vertexRingSize_ = 0, vertexHead_ = 0, indexRingSize_ = 0, indexHead_ = 0;
  bool ring_ = true;
  std::unordered_map<ProgramKey::Bytes, Program, ProgramKeyHash> programs_;
  std::vector<DWORD> uploadScratch_;
};

}  // namespace

HRESULT CreateGlDevice(IDirect3D9* direct3d, HWND focus, DWORD behaviour, D3DPRESENT_PARAMETERS* params,
                       IDirect3DDevice9** device) {
  *device = nullptr;
  auto* made = new (std::nothrow) GlDevice(std::max(params->BackBufferWidth, 1u), std::max(params->BackBufferHeight, 1u));
  if (made == nullptr) return E_OUTOFMEMORY;
  WindowInfo window;
  if (!ResolveWindow(params->hDeviceWindow != nullptr ? params->hDeviceWindow : focus, &window))
    window.sdlWindow = nullptr;
  HRESULT hr = made->Initialise(window.sdlWindow);
  if (SUCCEEDED(hr)) hr = made->SetUpPresentation(direct3d, focus, behaviour, *params);
  if (FAILED(hr)) {
    made->Release();
    return hr;
  }
  *params = made->Presentation();
  *device = made;
  return S_OK;
}

HRESULT CreateHeadlessDevice(UINT width, UINT height, IDirect3DDevice9** device) {
  if (device == nullptr || width == 0 || height == 0 || width > 16384 || height > 16384) return D3DERR_INVALIDCALL;
  D3DPRESENT_PARAMETERS params = DefaultPresentation(width, height);
  return CreateGlDevice(nullptr, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, device);
}

bool ProbeGl(std::string* renderer, UINT* maxExtent, UINT* maxSamples) {
  // One throw-away context, once per process; the caller's context, if
  // any, is current again afterwards.
  static GlFacts facts;
  static std::once_flag once;
  std::call_once(once, [] {
    const EGLDisplay previousDisplay = eglGetCurrentDisplay();
    const EGLContext previous = eglGetCurrentContext();
    const EGLSurface draw = eglGetCurrentSurface(EGL_DRAW), read = eglGetCurrentSurface(EGL_READ);
    auto* probe = new (std::nothrow) GlDevice(1, 1);
    if (probe != nullptr) {
      if (SUCCEEDED(probe->Initialise(nullptr))) facts = probe->Facts();
      probe->Release();
    }
    if (previous != EGL_NO_CONTEXT) eglMakeCurrent(previousDisplay, draw, read, previous);
  });
  if (!facts.ok) return false;
  *renderer = facts.renderer;
  *maxExtent = facts.maxExtent;
  *maxSamples = facts.maxSamples;
  return true;
}

namespace test {
void SetBeforeSwapHook(BeforeSwapHook hook) { g_beforeSwap = hook; }

HRESULT SetRingStreaming(IDirect3DDevice9* device, bool on) {
  auto* gl = dynamic_cast<GlDevice*>(device);
  if (gl == nullptr || !gl->OnOwnerThread()) return D3DERR_INVALIDCALL;
  gl->FlushBatch();
  gl->SetRingStreaming(on);
  return S_OK;
}
}  // namespace test

}  // namespace r9
