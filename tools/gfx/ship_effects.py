#!/usr/bin/env python3
"""Writes the ship graphics' two effects into GFX_FOLDER/fx:

- "ship.fx": the shader look. Every ship mesh has three subsets drawn in
  the node's hull, trim and engine colours; pass 0 draws hull and trim
  (base texture tinted by "colMaterial", a bump map bending the normal, a
  light map glowing where the hull has windows and lamps, a specular
  highlight scaled by "specularIntensity", the civilization logo over the
  frames that carry it), pass 1 the engine subset as an additive glow.
  "fTransparency" fades the ship out (0 opaque, 1 gone).
- "shipTnL.fx": the simple look for weak machines or when the player asks
  for it: per-vertex light, base texture and light map; its techniques are
  the textured one (first), "techTexturedLogo" (the logo texture "tex2"
  laid over) and "noTex". The same pass roles: hull and trim before the
  last pass, the engine in the last. Colours arrive in "colMat" and
  "colAmbient", whose alpha carries the fade.

The texts are fixed, so two runs write the same bytes.

usage: ship_effects.py GFX_FOLDER
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gfxlib import output  # noqa: E402

SHIP_FX = """// The ship's shader look: hull and trim in pass 0, the engine glow in
// pass 1. Matrices are the frame's world, the camera's view and
// projection and their inverses.
param float4x4 World : World;
param float4x4 WorldInverse : WorldInverse;
param float4x4 View : View;
param float4x4 ViewInverse : ViewInverse;
param float4x4 Projection : Projection;
param float4 colMaterial = {1, 1, 1, 1};
param float4 colEngine = {1, 1, 1, 1};
param float4 lightDir = {0.577, -0.577, -0.577, 0};
param float4 lightAmbient = {0.25, 0.25, 0.25, 1};
param float specularIntensity = 1;
param float fTransparency = 0;
param bool bApplyCivLogo = false;
param texture texBase;
param texture texBump;
param texture texLight;
param texture texCivLogo;

program Hull {
  vertex {
    layout(location = 0) in vec3 a_position;
    layout(location = 1) in vec3 a_normal;
    layout(location = 5) in vec2 a_uv;
    uniform mat4 World;
    uniform mat4 View;
    uniform mat4 Projection;
    out vec3 v_normal;
    out vec3 v_world;
    out vec2 v_uv;
    void main() {
      vec4 world = World * vec4(a_position, 1.0);
      gl_Position = Projection * (View * world);
      v_world = world.xyz;
      v_normal = mat3(World) * a_normal;
      v_uv = a_uv;
    }
  }
  fragment {
    uniform sampler2D texBase;
    uniform sampler2D texBump;
    uniform sampler2D texLight;
    uniform sampler2D texCivLogo;
    uniform mat4 ViewInverse;
    uniform vec4 colMaterial;
    uniform vec4 lightDir;
    uniform vec4 lightAmbient;
    uniform float specularIntensity;
    uniform float fTransparency;
    uniform bool bApplyCivLogo;
    in vec3 v_normal;
    in vec3 v_world;
    in vec2 v_uv;
    out vec4 o_colour;
    void main() {
      vec3 bump = texture(texBump, v_uv).xyz * 2.0 - 1.0;
      vec3 n = normalize(normalize(v_normal) + 0.35 * bump);
      vec3 l = -normalize(lightDir.xyz);
      float lit = max(dot(n, l), 0.0);
      vec3 eye = normalize(ViewInverse[3].xyz - v_world);
      float shine = pow(max(dot(reflect(-l, n), eye), 0.0), 24.0) * specularIntensity * 0.6;
      vec3 base = texture(texBase, v_uv).rgb * colMaterial.rgb;
      vec3 colour = base * (lightAmbient.rgb + vec3(lit)) + vec3(shine);
      if (bApplyCivLogo) {
        vec4 logo = texture(texCivLogo, v_uv);
        colour = mix(colour, logo.rgb * (lightAmbient.rgb + vec3(lit)), logo.a);
      }
      colour += texture(texLight, v_uv).rgb * 0.8;
      o_colour = vec4(colour, colMaterial.a * (1.0 - fTransparency));
    }
  }
}

program Engine {
  vertex {
    layout(location = 0) in vec3 a_position;
    layout(location = 5) in vec2 a_uv;
    uniform mat4 World;
    uniform mat4 View;
    uniform mat4 Projection;
    out vec2 v_uv;
    void main() {
      gl_Position = Projection * (View * (World * vec4(a_position, 1.0)));
      v_uv = a_uv;
    }
  }
  fragment {
    uniform sampler2D texBase;
    uniform vec4 colMaterial;
    uniform vec4 colEngine;
    uniform float fTransparency;
    in vec2 v_uv;
    out vec4 o_colour;
    void main() {
      vec3 glow = texture(texBase, v_uv).rgb * colMaterial.rgb + colEngine.rgb * 0.35;
      o_colour = vec4(glow, colMaterial.a * (1.0 - fTransparency));
    }
  }
}

technique Ship {
  pass HullAndTrim {
    program = Hull;
    Texture[0] = texBase;
    Texture[1] = texBump;
    Texture[2] = texLight;
    Texture[3] = texCivLogo;
    MinFilter[0] = Linear;
    MagFilter[0] = Linear;
    AlphaBlendEnable = true;
    SrcBlend = SrcAlpha;
    DestBlend = InvSrcAlpha;
  }
  pass Engine {
    program = Engine;
    Texture[0] = texBase;
    MinFilter[0] = Linear;
    MagFilter[0] = Linear;
    AlphaBlendEnable = true;
    SrcBlend = SrcAlpha;
    DestBlend = One;
  }
}
"""

SHIP_TNL_FX_TEMPLATE = """// The ship's simple look: light per vertex, the base texture and the light
// map; hull and trim in the first pass, the engine in the last.
param float4x4 WorldViewProjection : WorldViewProjection;
param float4x4 World : World;
param float4 lightDir = {0.577, -0.577, -0.577, 0};
param float4 colAmbient = {0.25, 0.25, 0.25, 1};
param float4 colMat = {1, 1, 1, 1};
param texture tex0;
param texture tex1;
param texture tex2;

program Lit {
%(lit_vertex)s  fragment {
    uniform sampler2D tex0;
    uniform sampler2D tex1;
    in vec4 v_colour;
    in vec2 v_uv;
    out vec4 o_colour;
    void main() {
      vec3 colour = texture(tex0, v_uv).rgb * v_colour.rgb + texture(tex1, v_uv).rgb * 0.8;
      o_colour = vec4(colour, v_colour.a);
    }
  }
}

program LitLogo {
%(logo_vertex)s  fragment {
    uniform sampler2D tex0;
    uniform sampler2D tex1;
    uniform sampler2D tex2;
    uniform vec4 colMat;
    in vec4 v_colour;
    in vec2 v_uv;
    out vec4 o_colour;
    void main() {
      vec4 logo = texture(tex2, v_uv);
      vec3 surface = mix(texture(tex0, v_uv).rgb * colMat.rgb, logo.rgb, logo.a);
      o_colour = vec4(surface * v_colour.rgb + texture(tex1, v_uv).rgb * 0.8, v_colour.a);
    }
  }
}

program Plain {
%(plain_vertex)s  fragment {
    in vec4 v_colour;
    out vec4 o_colour;
    void main() { o_colour = v_colour; }
  }
}

"""


def lit_vertex(colour, with_uv):
    """The simple look's vertex stage: per-vertex light from "lightDir",
    the colour expression given, the texture coordinate when asked."""
    uv_in = "    layout(location = 5) in vec2 a_uv;\n" if with_uv else ""
    uv_out = "    out vec2 v_uv;\n" if with_uv else ""
    uv_set = "      v_uv = a_uv;\n" if with_uv else ""
    return ("  vertex {\n    layout(location = 0) in vec3 a_position;\n    layout(location = 1) in vec3 a_normal;\n"
            + uv_in +
            "    uniform mat4 WorldViewProjection;\n    uniform mat4 World;\n    uniform vec4 lightDir;\n"
            "    uniform vec4 colAmbient;\n    uniform vec4 colMat;\n    out vec4 v_colour;\n" + uv_out +
            "    void main() {\n      gl_Position = WorldViewProjection * vec4(a_position, 1.0);\n"
            "      float lit = max(dot(normalize(mat3(World) * a_normal), -normalize(lightDir.xyz)), 0.0);\n"
            "      v_colour = " + colour + ";\n" + uv_set + "    }\n  }\n")


SHIP_TNL_FX = SHIP_TNL_FX_TEMPLATE % {
    "lit_vertex": lit_vertex("vec4(colMat.rgb * (colAmbient.rgb + vec3(lit)), colMat.a * colAmbient.a)", True),
    "logo_vertex": lit_vertex("vec4(colAmbient.rgb + vec3(lit), colMat.a * colAmbient.a)", True),
    "plain_vertex": lit_vertex("vec4(colMat.rgb * (colAmbient.rgb + vec3(lit)), colMat.a * colAmbient.a)", False),
}


def technique(name, program, textures):
    """Two passes of one program: hull and trim blended over the scene, then
    the engine added."""
    stages = "".join("    Texture[%d] = %s;\n" % (i, t) for i, t in enumerate(textures))
    text = "technique %s {\n" % name
    for pass_name, blend in (("HullAndTrim", "InvSrcAlpha"), ("Engine", "One")):
        text += ("  pass %s {\n    program = %s;\n%s    AlphaBlendEnable = true;\n    SrcBlend = SrcAlpha;\n"
                 "    DestBlend = %s;\n  }\n") % (pass_name, program, stages, blend)
    return text + "}\n"


# The textured technique first: the node takes the first one that works.
SHIP_TNL_FX += (technique("Textured", "Lit", ["tex0", "tex1"]) + "\n" +
                technique("techTexturedLogo", "LitLogo", ["tex0", "tex1", "tex2"]) + "\n" +
                technique("noTex", "Plain", []))


def main(root):
    fx = os.path.join(root, "fx")
    output.write_text(os.path.join(fx, "ship.fx"), SHIP_FX)
    output.write_text(os.path.join(fx, "shipTnL.fx"), SHIP_TNL_FX)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
