/*
 * Turns fixed-function draw state into GLSL source in two steps. MakeProgramKey reduces the device
 * state and vertex layout to a small byte key, and the two source functions write a vertex and a
 * fragment shader from that key alone. Whatever changes the shader text must therefore be in the
 * key, while matrices, colours and the alpha reference are uniforms and need no new program. Both
 * shaders must come from the same key, because they meet through the v_ variables and share
 * decisions such as where sprite coordinates come from.
 */
#include "render9/ffp_shader.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "render9/resources.h"
#include "platform/safeguards.h"

namespace r9 {

namespace {

std::atomic<bool> g_loggedStageOp{false}, g_loggedLightType{false}, g_loggedStage2{false};

void WarnOnce(std::atomic<bool>& flag, const char* text) {
  // exchange returns the old value, so a single caller sees false and prints, even when several
  // threads arrive together.
  if (!flag.exchange(true)) std::fprintf(stderr, "render9: %s\n", text);
}

// A vertex colour is chosen only if the layout has it: D3DMCS_COLOR2 without a specular colour
// falls back to 0, the material.
std::uint8_t MaterialSource(DWORD source, bool colorVertex, bool diffuse, bool specular) {
  if (!colorVertex) return 0;
  if (source == D3DMCS_COLOR1 && diffuse) return 1;
  if (source == D3DMCS_COLOR2 && specular) return 2;
  return 0;
}

// Folding the other operations into MODULATE means D3DTOP_ADD and D3DTOP_MODULATE give the same
// key and program. Combine relies on getting no values beyond these four.
std::uint8_t Op(DWORD op) {
  switch (op) {
    case D3DTOP_DISABLE:
    case D3DTOP_SELECTARG1:
    case D3DTOP_SELECTARG2:
    case D3DTOP_MODULATE: return static_cast<std::uint8_t>(op);
    default:
      WarnOnce(g_loggedStageOp, "a texture-stage operation other than DISABLE, SELECTARG1/2 or MODULATE "
                               "is drawn as MODULATE");
      return D3DTOP_MODULATE;
  }
}

}  // namespace

ProgramKey MakeProgramKey(const DeviceState& state, const VertexLayout& layout, D3DPRIMITIVETYPE listType) {
  ProgramKey key;
  // 19 single bytes plus two stages of 9 make 37. Padding bytes could differ between equal keys
  // and defeat the lookup. A new byte field changes the 19 here and in ProgramKey::Bytes.
  static_assert(sizeof(ProgramKey) == 19 + 2 * sizeof(StageKey), "the key is compared as bytes: no padding");
  const DWORD* rs = state.render;
  key.transformed = layout.transformed;
  key.normal = layout.normal >= 0;
  key.diffuse = layout.diffuse >= 0;
  key.specular = layout.specular >= 0;
  key.pointSize = layout.pointSize >= 0;
  key.texCoordCount = static_cast<std::uint8_t>(layout.texCoordCount);
  key.lighting = !layout.transformed && rs[D3DRS_LIGHTING] != FALSE;
  // Without lighting these fields keep their 0, so unlit draws that differ only in light or
  // material state share one program.
  if (key.lighting) {
    const auto on = state.lightEnabled.find(0);
    key.light0 = on != state.lightEnabled.end() && on->second;
    if (key.light0 && state.lights.at(0).Type != D3DLIGHT_DIRECTIONAL)
      WarnOnce(g_loggedLightType, "point and spot lights are drawn as directional lights");
    key.localViewer = rs[D3DRS_LOCALVIEWER] != FALSE;
    key.normalize = rs[D3DRS_NORMALIZENORMALS] != FALSE;
    const bool colorVertex = rs[D3DRS_COLORVERTEX] != FALSE;
    key.diffuseSource = MaterialSource(rs[D3DRS_DIFFUSEMATERIALSOURCE], colorVertex, key.diffuse, key.specular);
    key.ambientSource = MaterialSource(rs[D3DRS_AMBIENTMATERIALSOURCE], colorVertex, key.diffuse, key.specular);
    key.specularSource = MaterialSource(rs[D3DRS_SPECULARMATERIALSOURCE], colorVertex, key.diffuse, key.specular);
    key.emissiveSource = MaterialSource(rs[D3DRS_EMISSIVEMATERIALSOURCE], colorVertex, key.diffuse, key.specular);
  }
  key.specularEnable = rs[D3DRS_SPECULARENABLE] != FALSE;
  key.points = listType == D3DPT_POINTLIST;
  key.pointSprite = key.points && rs[D3DRS_POINTSPRITEENABLE] != FALSE;
  // Scaling by distance needs a view-space position, which pre-transformed vertices do not have.
  key.pointScale = key.points && rs[D3DRS_POINTSCALEENABLE] != FALSE && !layout.transformed;
  key.alphaFunc = rs[D3DRS_ALPHATESTENABLE] != FALSE ? static_cast<std::uint8_t>(rs[D3DRS_ALPHAFUNC]) : 0;
  // ALWAYS passes every pixel, so it shares the key of a disabled test and no discard is written.
  if (key.alphaFunc == D3DCMP_ALWAYS) key.alphaFunc = 0;
  // Fields of a stage that is off keep their defaults, so leftover arguments or textures there do
  // not lead to another program.
  for (unsigned s = 0; s < 2; ++s) {
    const DWORD* t = state.stage[s];
    StageKey& k = key.stages[s];
    k.colorOp = Op(t[D3DTSS_COLOROP]);
    if (k.colorOp == D3DTOP_DISABLE) break;  // this stage and those after it are off
    k.colorArg1 = static_cast<std::uint8_t>(t[D3DTSS_COLORARG1]);
    k.colorArg2 = static_cast<std::uint8_t>(t[D3DTSS_COLORARG2]);
    k.alphaOp = Op(t[D3DTSS_ALPHAOP]);
    k.alphaArg1 = static_cast<std::uint8_t>(t[D3DTSS_ALPHAARG1]);
    k.alphaArg2 = static_cast<std::uint8_t>(t[D3DTSS_ALPHAARG2]);
    if (state.textures[s] != nullptr) {
      const D3DRESOURCETYPE type = AsTextureBase(state.textures[s])->type;
      k.texture = type == D3DRTYPE_CUBETEXTURE ? 2 : type == D3DRTYPE_VOLUMETEXTURE ? 3 : 1;
    }
    const DWORD index = t[D3DTSS_TEXCOORDINDEX] & 0xFFFF;
    // A set the vertex lacks becomes -1: with one set, index 1 is out of range. The -1 passes
    // through the unsigned DWORD type and the cast brings it back.
    k.texCoord = static_cast<std::int8_t>(index < static_cast<DWORD>(layout.texCoordCount) ? index : -1);
    // FragmentShaderSource turns -2 into gl_PointCoord, while TexCoordIn gives a constant for it.
    // Stage 1 keeps the vertex's coordinates.
    if (key.pointSprite && s == 0) k.texCoord = -2;  // the sprite's own coordinates
    k.transform = t[D3DTSS_TEXTURETRANSFORMFLAGS] != D3DTTFF_DISABLE && !layout.transformed;
  }
  // With stage 1 off, the stages after it are off as well, so there is nothing to warn about.
  if (state.stage[2][D3DTSS_COLOROP] != D3DTOP_DISABLE && key.stages[1].colorOp != D3DTOP_DISABLE)
    WarnOnce(g_loggedStage2, "texture stages above 1 are not drawn");
  return key;
}

namespace {

// The same for each key; only main varies. The locations must match the attribute setup, and the
// four a_tex inputs set the limit of 3 in TexCoordIn.
const char* kVertexHeader = R"(#version 330 core
layout(location = 0) in vec4 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_diffuse;
layout(location = 3) in vec4 a_specular;
layout(location = 4) in float a_pointSize;
layout(location = 5) in vec4 a_tex0;
layout(location = 6) in vec4 a_tex1;
layout(location = 7) in vec4 a_tex2;
layout(location = 8) in vec4 a_tex3;
uniform mat4 u_world;
uniform mat4 u_view;
uniform mat4 u_projection;
uniform mat4 u_texture0;
uniform mat4 u_texture1;
uniform vec4 u_viewport;  // x, y, width, height in pixels
uniform vec4 u_materialDiffuse, u_materialAmbient, u_materialSpecular, u_materialEmissive;
uniform float u_materialPower;
uniform vec4 u_ambient;
uniform vec4 u_lightDiffuse, u_lightSpecular, u_lightAmbient;
uniform vec3 u_lightDirection;
uniform vec4 u_point;  // size, scale A, B, C
uniform vec2 u_pointRange;  // min, max
out vec4 v_diffuse;
out vec4 v_specular;
out vec4 v_tex0;
out vec4 v_tex1;
)";

std::string SourceColour(int source) {
  return source == 1 ? "a_diffuse" : source == 2 ? "a_specular" : "";
}

std::string TexCoordIn(int set) {
  if (set < 0 || set > 3) return "vec4(0.0, 0.0, 0.0, 1.0)";
  return "vec4(a_tex" + std::to_string(set) + ".xy, 1.0, 1.0)";
}

}  // namespace

std::string VertexShaderSource(const ProgramKey& key) {
  std::string s = kVertexHeader;
  s += "void main() {\n";
  // a_position.w holds 1/w here. Multiplying by the recovered w cancels the later perspective
  // division but keeps interpolation perspective-correct. In a 640 wide viewport at 0, x = 319.5
  // gives 320 / 640 * 2 - 1 = 0.
  if (key.transformed) {
    // Screen positions: Direct3D samples at pixel centres on integers, GL
    // at half-integers, hence the half pixel.
    s += "  float w = a_position.w != 0.0 ? 1.0 / a_position.w : 1.0;\n"
         "  vec2 ndc = vec2((a_position.x + 0.5 - u_viewport.x) / u_viewport.z * 2.0 - 1.0,\n"
         "                  1.0 - (a_position.y + 0.5 - u_viewport.y) / u_viewport.w * 2.0);\n"
         "  gl_Position = vec4(ndc * w, a_position.z * w, w);\n"
         "  vec3 viewPos = vec3(0.0);\n";
  } else {
    s += "  vec4 worldPos = u_world * vec4(a_position.xyz, 1.0);\n"
         "  vec4 viewPos4 = u_view * worldPos;\n"
         "  vec3 viewPos = viewPos4.xyz;\n"
         "  gl_Position = u_projection * viewPos4;\n";
  }
  const std::string diffuseIn = key.diffuse ? "a_diffuse" : "vec4(1.0)";
  const std::string specularIn = key.specular ? "a_specular" : "vec4(0.0)";
  if (key.lighting) {
    auto material = [&](int source, const char* uniform) {
      const std::string c = SourceColour(source);
      return c.empty() ? std::string(uniform) : c;
    };
    s += "  vec4 md = " + material(key.diffuseSource, "u_materialDiffuse") + ";\n";
    s += "  vec4 ma = " + material(key.ambientSource, "u_materialAmbient") + ";\n";
    s += "  vec4 ms = " + material(key.specularSource, "u_materialSpecular") + ";\n";
    s += "  vec4 me = " + material(key.emissiveSource, "u_materialEmissive") + ";\n";
    // Emissive and global ambient count even when light 0 is off.
    s += "  vec3 colour = me.rgb + u_ambient.rgb * ma.rgb;\n"
         "  vec3 highlight = vec3(0.0);\n";
    if (key.light0) {
      // The matrices are applied as they are, so a world scale of 2 doubles the normal and with it
      // the diffuse term, unless normalize is set. Without a normal, n is zero and only the
      // ambient terms remain.
      s += key.normal ? "  vec3 n = mat3(u_view) * (mat3(u_world) * a_normal);\n" : "  vec3 n = vec3(0.0);\n";
      // Skipped for a missing normal, since normalizing a zero vector has no defined result.
      if (key.normalize && key.normal) s += "  n = normalize(n);\n";
      s += "  vec3 l = -normalize(mat3(u_view) * u_lightDirection);\n"
           "  float nl = max(dot(n, l), 0.0);\n"
           "  colour += u_lightAmbient.rgb * ma.rgb + u_lightDiffuse.rgb * md.rgb * nl;\n";
      if (key.specularEnable) {
        // View space has the eye at the origin looking along +z, so a distant viewer is the
        // constant direction (0, 0, -1).
        s += key.localViewer ? "  vec3 toEye = -normalize(viewPos);\n" : "  vec3 toEye = vec3(0.0, 0.0, -1.0);\n";
        // The power test keeps pow away from a zero base with a zero exponent, which GLSL leaves
        // undefined.
        s += "  vec3 h = normalize(l + toEye);\n"
             "  if (nl > 0.0 && u_materialPower > 0.0)\n"
             "    highlight = u_lightSpecular.rgb * ms.rgb * pow(max(dot(n, h), 0.0), u_materialPower);\n";
      }
    }
    s += "  v_diffuse = clamp(vec4(colour, md.a), 0.0, 1.0);\n"
         "  v_specular = vec4(clamp(highlight, 0.0, 1.0), 0.0);\n";
  } else {
    s += "  v_diffuse = " + diffuseIn + ";\n  v_specular = " + specularIn + ";\n";
  }
  // Both outputs are written even for a stage that is off, where texCoord is -1 and the value is a
  // constant.
  for (int i = 0; i < 2; ++i) {
    const StageKey& k = key.stages[i];
    std::string coord = TexCoordIn(k.texCoord);
    if (k.transform) coord = "(u_texture" + std::to_string(i) + " * " + coord + ")";
    s += "  v_tex" + std::to_string(i) + " = " + coord + ";\n";
  }
  // With scaling on, height 480, size 1, factors A = 0, B = 0, C = 1 and distance 10 give 480 *
  // sqrt(1 / 100) = 48 pixels, which the range then clamps.
  if (key.points) {
    s += std::string("  float size = ") + (key.pointSize ? "a_pointSize" : "u_point.x") + ";\n";
    if (key.pointScale)
      s += "  float d = length(viewPos);\n"
           "  size = u_viewport.w * size * sqrt(1.0 / (u_point.y + u_point.z * d + u_point.w * d * d));\n";
    s += "  gl_PointSize = clamp(size, u_pointRange.x, u_pointRange.y);\n";
  }
  s += "}\n";
  return s;
}

namespace {

std::string Arg(DWORD arg, int stage, bool alpha) {
  std::string v;
  switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: v = "v_diffuse"; break;
    case D3DTA_CURRENT: v = stage == 0 ? "v_diffuse" : "current"; break;
    case D3DTA_TEXTURE: v = "tex" + std::to_string(stage); break;
    case D3DTA_TFACTOR: v = "u_textureFactor"; break;
    case D3DTA_SPECULAR: v = "v_specular"; break;
    default: v = "current"; break;
  }
  // Replication comes before the complement, so both together on stage 1's texture give one minus
  // its alpha: (vec4(1.0) - vec4(tex1.a)).
  if ((arg & D3DTA_ALPHAREPLICATE) != 0) v = "vec4(" + v + ".a)";
  if ((arg & D3DTA_COMPLEMENT) != 0) v = "(vec4(1.0) - " + v + ")";
  return v + (alpha ? ".a" : ".rgb");
}

std::string Combine(std::uint8_t op, DWORD arg1, DWORD arg2, int stage, bool alpha) {
  switch (op) {
    case D3DTOP_SELECTARG1: return Arg(arg1, stage, alpha);
    case D3DTOP_SELECTARG2: return Arg(arg2, stage, alpha);
    default: return Arg(arg1, stage, alpha) + " * " + Arg(arg2, stage, alpha);
  }
}

// The text is the condition for keeping a pixel. It uses the names a and r, which
// FragmentShaderSource declares around it.
const char* Compare(std::uint8_t func) {
  switch (func) {
    case D3DCMP_NEVER: return "false";
    case D3DCMP_LESS: return "a < r";
    case D3DCMP_EQUAL: return "a == r";
    case D3DCMP_LESSEQUAL: return "a <= r";
    case D3DCMP_GREATER: return "a > r";
    case D3DCMP_NOTEQUAL: return "a != r";
    case D3DCMP_GREATEREQUAL: return "a >= r";
    default: return "true";
  }
}

}  // namespace

std::string FragmentShaderSource(const ProgramKey& key) {
  std::string s = R"(#version 330 core
in vec4 v_diffuse;
in vec4 v_specular;
in vec4 v_tex0;
in vec4 v_tex1;
uniform vec4 u_textureFactor;
uniform float u_alphaRef;
out vec4 o_colour;
)";
  for (int i = 0; i < 2; ++i) {
    const std::uint8_t t = key.stages[i].texture;
    if (t == 0) continue;
    s += std::string("uniform ") + (t == 2 ? "samplerCube" : t == 3 ? "sampler3D" : "sampler2D") + " u_sampler" +
         std::to_string(i) + ";\n";
  }
  s += "void main() {\n  vec4 current = v_diffuse;\n";
  for (int i = 0; i < 2; ++i) {
    const StageKey& k = key.stages[i];
    if (k.colorOp == D3DTOP_DISABLE) break;
    const std::string n = std::to_string(i);
    std::string coord = k.texCoord == -2 ? "vec4(gl_PointCoord, 0.0, 1.0)" : "v_tex" + n;
    // An unbound stage reads white, so untextured draws keep their colour.
    if (k.texture == 0)
      s += "  vec4 tex" + n + " = vec4(1.0);\n";
    else if (k.texture == 1)
      s += "  vec4 tex" + n + " = texture(u_sampler" + n + ", " + coord + ".xy);\n";
    else
      s += "  vec4 tex" + n + " = texture(u_sampler" + n + ", " + coord + ".xyz);\n";
    // Colour and alpha are both worked out before current is replaced, so each sees the previous
    // stage's result. The braces let the next stage reuse the names rgb and alpha.
    s += "  {\n    vec3 rgb = " + Combine(k.colorOp, k.colorArg1, k.colorArg2, i, false) + ";\n";
    if (k.alphaOp == D3DTOP_DISABLE)
      s += "    float alpha = current.a;\n";
    else
      s += "    float alpha = " + Combine(k.alphaOp, k.alphaArg1, k.alphaArg2, i, true) + ";\n";
    s += "    current = vec4(rgb, alpha);\n  }\n";
  }
  // Specular is added after the last stage and leaves alpha alone, so the alpha test below is not
  // affected by it.
  if (key.specularEnable) s += "  current.rgb = clamp(current.rgb + v_specular.rgb, 0.0, 1.0);\n";
  // Alpha is rounded to a whole number from 0 to 255, so 0.5 becomes floor(128.0) = 128 and EQUAL
  // can match. u_alphaRef must be on that same scale.
  if (key.alphaFunc != 0)
    s += std::string("  {\n    float a = floor(current.a * 255.0 + 0.5);\n    float r = u_alphaRef;\n    if (!(") +
         Compare(key.alphaFunc) + ")) discard;\n  }\n";
  s += "  o_colour = current;\n}\n";
  return s;
}

}  // namespace r9
