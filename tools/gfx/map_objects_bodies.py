#!/usr/bin/env python3
"""The galaxy map's bodies: stars, planets, moons and rings.

Writes, under GFX_FOLDER:
- "models/sphere.x": the unit sphere (24 slices, 16 stacks) with normals and
  texture coordinates that planets, moons and stars are drawn with;
- "planets/": "Class_%d.png" for every planet class the rules and the
  planet descriptions use, the fallback pictures the galaxy view takes when
  a class has none, "C0%d.png" for the uninhabitable planets' variants, the
  custom planets' own textures, "Clouds1.png" to "Clouds10.png",
  "Light_Noise.png" (the night side's city lights), "PlanetHalo.png",
  "M00.png" to "M16.png" (moons) and "R00.png" to "R05.png" (rings);
- "Stars/": each star type's surface texture, its "_" variant for the
  fixed-function path and its halo, named by StarTypes.xml;
- "fx/": "planet.fx", "satellite.fx", "ring.fx" and "star.fx".

Everything is made from integer noise, so two runs write the same bytes.

usage: map_objects_bodies.py GFX_FOLDER
"""

import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gfxlib import output, png, shapes, xfile  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DATA = os.path.join(ROOT, "gamedata", "Data")

# Classes the galaxy's generator rolls (0 to 26), the planet descriptions'
# ranges (up to 36) and the class the galaxy view falls back on (27).
PLANET_CLASSES = range(0, 37)
FALLBACKS = ["jupiter", "mars", "mercury", "moon", "pluto", "saturn", "saturnMap", "uranus", "venus", "earth"]
VARIANTS = 10      # "C0%d.png": the uninhabitable planets' graphic variants
MOONS = 17         # "M%02d.png": a moon's number is 0 to 16
RINGS = 6          # "R%02d.png": a ring's number is 0 to 5

# Palettes (stops 0..255) of the planet looks.
PALETTES = {
    "rock": [(0, (60, 50, 45)), (110, (120, 100, 80)), (190, (170, 150, 120)), (255, (220, 210, 190))],
    "desert": [(0, (120, 70, 30)), (120, (190, 130, 70)), (200, (225, 180, 120)), (255, (250, 230, 190))],
    "terran": [(0, (10, 30, 90)), (120, (30, 80, 160)), (128, (200, 190, 130)), (150, (60, 130, 50)),
               (210, (40, 90, 40)), (240, (140, 130, 110)), (255, (250, 250, 250))],
    "ocean": [(0, (5, 20, 70)), (150, (20, 70, 150)), (200, (60, 140, 190)), (230, (190, 200, 150)),
              (255, (80, 150, 70))],
    "ice": [(0, (120, 150, 190)), (140, (190, 215, 235)), (255, (250, 252, 255))],
    "lava": [(0, (20, 10, 10)), (150, (70, 30, 20)), (210, (200, 60, 10)), (255, (255, 200, 60))],
    "toxic": [(0, (60, 70, 20)), (120, (120, 140, 40)), (200, (180, 190, 90)), (255, (230, 230, 160))],
    "gas": [(0, (130, 90, 60)), (90, (200, 160, 110)), (170, (230, 210, 170)), (255, (170, 110, 70))],
    "bluegas": [(0, (40, 80, 140)), (120, (90, 150, 200)), (200, (160, 210, 230)), (255, (220, 240, 250))],
}
LOOKS = ["rock", "desert", "terran", "ocean", "ice", "lava", "toxic", "gas", "bluegas"]
FALLBACK_LOOKS = {"jupiter": "gas", "mars": "desert", "mercury": "rock", "moon": "rock", "pluto": "ice",
                  "saturn": "gas", "saturnMap": "gas", "uranus": "bluegas", "venus": "toxic",
                  "earth": "terran"}

PLANET_W, PLANET_H = 128, 64


_LATTICES = {}


def _lattice(seed, cells, rows):
    """The hashed corner values of one noise layer, made once."""
    key = (seed, cells, rows)
    if key not in _LATTICES:
        _LATTICES[key] = [[shapes.hash32(seed, cx, cy) & 255 for cx in range(cells)] for cy in range(rows)]
    return _LATTICES[key]


def wrapped_noise(seed, x, y, cell, width):
    """Value noise 0..255 that repeats every `width` pixels across."""
    cells = max(1, width // cell)
    cx, fx = divmod(x, cell)
    cy, fy = divmod(y, cell)
    wx = (fx * 256) // cell
    wy = (fy * 256) // cell
    wx = (wx * wx * (768 - 2 * wx)) >> 16
    wy = (wy * wy * (768 - 2 * wy)) >> 16
    grid = _lattice(seed, cells, 256 // cell + 2)
    top_row, bottom_row = grid[cy], grid[cy + 1]
    a, b = top_row[cx % cells], top_row[(cx + 1) % cells]
    c, d = bottom_row[cx % cells], bottom_row[(cx + 1) % cells]
    top = a * (256 - wx) + b * wx
    bottom = c * (256 - wx) + d * wx
    return (top * (256 - wy) + bottom * wy) >> 16


def fractal(seed, x, y, cell, octaves, width):
    total, weight, spent = 0, 128, 0
    for octave in range(octaves):
        total += wrapped_noise(seed + octave * 101, x, y, max(1, cell >> octave), width) * weight
        spent += weight
        weight >>= 1
    return total // spent


def planet_map(seed, look, width=PLANET_W, height=PLANET_H):
    palette = PALETTES[look]
    banded = look in ("gas", "bluegas")
    rgba = bytearray()
    for y in range(height):
        for x in range(width):
            if banded:
                wobble = fractal(seed, x, y, 16, 2, width) // 16
                t = (shapes.hash32(seed, 0, (y + wobble) // 4) & 127) + 64
                t = (t * 3 + fractal(seed + 7, x, y, 8, 2, width)) // 4
            else:
                t = fractal(seed, x, y, 32, 4, width)
            r, g, b = shapes.ramp(palette, t)
            rgba += bytes((r, g, b, 255))
    return rgba


def write_planet(path, seed, look, width=PLANET_W, height=PLANET_H):
    png.write(path, width, height, planet_map(seed, look, width, height))


def clouds(seed, width=PLANET_W, height=PLANET_H, cover=120):
    rgba = bytearray()
    for y in range(height):
        for x in range(width):
            n = fractal(seed, x, y, 16, 3, width)
            a = max(0, min(255, (n - cover) * 3))
            rgba += bytes((255, 255, 255, a))
    return rgba


def light_noise(width=PLANET_W, height=PLANET_H):
    """City lights: small bright clusters on black."""
    rgba = bytearray()
    for y in range(height):
        for x in range(width):
            n = fractal(4242, x, y, 8, 2, width)
            spark = shapes.hash32(77, x, y) & 255
            v = max(0, min(255, (n - 130) * 4)) * (1 if spark > 90 else 0)
            rgba += bytes((v, v, v, 255))
    return rgba


def radial(side, inner, outer, colour, centre_alpha=0):
    """A glow: centre_alpha inside `inner` (fractions of 256 of the half
    side), 255 at `inner`, fading to 0 at `outer`."""
    half = side * 128
    rgba = bytearray()
    for y in range(side):
        for x in range(side):
            d = shapes.distance(x, y, side, side)
            r = (d * 256) // half
            if r < inner:
                a = centre_alpha + ((255 - centre_alpha) * r) // max(1, inner)
            elif r < outer:
                rest = ((outer - r) * 256) // (outer - inner)
                a = (rest * rest) >> 8
            else:
                a = 0
            rgba += bytes(colour + (min(255, a),))
    return rgba


def ring_texture(seed, width=64, height=4):
    """Bands across u (inner edge 0 to outer edge 1), translucent."""
    rgba = bytearray()
    tint = (shapes.hash32(seed, 1, 1) & 63, shapes.hash32(seed, 2, 2) & 63, shapes.hash32(seed, 3, 3) & 63)
    for _y in range(height):
        for x in range(width):
            band = shapes.hash32(seed, x // 3, 0) & 255
            edge = min(x, width - 1 - x) * 32
            a = min(band, 40 + edge, 230)
            rgba += bytes((170 + tint[0], 160 + tint[1], 140 + tint[2], a))
    return rgba


def star_surface(seed, colour, side=64, flat=False):
    rgba = bytearray()
    for y in range(side):
        for x in range(side):
            n = fractal(seed, x, y, 16, 3, side)
            if flat:
                n = 200 + n // 5
            r, g, b = (min(255, (c * (128 + n)) // 255) for c in colour)
            rgba += bytes((r, g, b, 255))
    return rgba


def sphere(slices=24, stacks=16):
    positions, normals, uvs, faces = [], [], [], []
    for i in range(stacks + 1):
        theta = math.pi * i / stacks
        for j in range(slices + 1):
            phi = 2.0 * math.pi * j / slices
            p = (round(math.sin(theta) * math.cos(phi), 6), round(math.cos(theta), 6),
                 round(math.sin(theta) * math.sin(phi), 6))
            positions.append(p)
            normals.append(p)
            uvs.append((j / slices, i / stacks))
    row = slices + 1
    for i in range(stacks):
        for j in range(slices):
            a, b = i * row + j, i * row + j + 1
            c, d = a + row, b + row
            # Clockwise seen from outside: the front faces of the device.
            faces.append([a, b, c])
            faces.append([b, d, c])
    material = ((1.0, 1.0, 1.0, 1.0), 0.0, (0.0, 0.0, 0.0), (0.0, 0.0, 0.0), None)
    return xfile.Mesh("SphereMesh", positions, faces, normals=normals, uvs=uvs, materials=[material])


def star_types():
    """(texture, halo, colour 0..255) of each StarType of StarTypes.xml."""
    with open(os.path.join(DATA, "StarTypes.xml"), encoding="iso-8859-1") as f:
        text = f.read()
    stars = []
    for block in re.findall(r"<StarType>(.*?)</StarType>", text, re.S):
        texture = re.search(r"<Texture>\s*([^<]+?)\s*</Texture>", block)
        halo = re.search(r"<Halo>\s*([^<]+?)\s*</Halo>", block)
        colour = re.search(r"<F_StarColor>\s*([^<]+?)\s*</F_StarColor>", block)
        if not texture or not halo:
            continue
        rgb = (255, 255, 255)
        if colour:
            parts = [p.strip() for p in colour.group(1).split(",")]
            rgb = tuple(max(0, min(255, int(round(float(p) * 255)))) for p in parts[:3])
        stars.append((texture.group(1), halo.group(1), rgb))
    return stars


def custom_planet_textures():
    """The textures CustomPlanets.xml names for its planets."""
    path = os.path.join(DATA, "CustomPlanets.xml")
    if not os.path.exists(path):
        return []
    with open(path, encoding="iso-8859-1") as f:
        text = f.read()
    names = sorted(set(re.findall(r"<Texture>\s*([^<]+?)\s*</Texture>", text)))
    return [os.path.splitext(n)[0] + ".png" for n in names]


def look_of(name):
    lower = name.lower()
    for look in LOOKS:
        if look in lower:
            return look
    for key, look in (("terran", "terran"), ("barren", "rock"), ("toxic", "toxic"), ("lava", "lava")):
        if key in lower:
            return look
    return LOOKS[shapes.hash32(len(name), ord(name[0]), ord(name[-1])) % len(LOOKS)]


PLANET_FX = """// The planet: the surface lit by its star, the night side's city lights
// (pass 1, added) and two cloud layers drifting over it (pass 2, blended).
param float4x4 WorldViewProjection : WorldViewProjection;
param float4x4 World : World;
param float4x4 WorldInverseTranspose : WorldInverseTranspose;
param float4x4 ViewInverse : ViewInverse;
param float Time : Time;
param float4 Ambient : Ambient = {0.25, 0.25, 0.25, 1};
param texture diffuseTexture;
param texture CloudTexture;
param texture CloudTexture2;
param texture CityLightNoiseTexture;
param float size = 100;
param float4 lightDir = {1, -1, 0, 0};
param float4 lightColor = {1, 1, 1, 1};
param float population = 0;
param float fCloudTime = 0;

program Surface {
  vertex {
    layout(location = 0) in vec3 a_position;
    layout(location = 1) in vec3 a_normal;
    layout(location = 5) in vec2 a_uv;
    uniform mat4 WorldViewProjection;
    uniform mat4 World;
    uniform float size;
    out vec3 v_normal;
    out vec2 v_uv;
    void main() {
      gl_Position = WorldViewProjection * vec4(a_position * size, 1.0);
      v_normal = mat3(World) * a_normal;
      v_uv = a_uv;
    }
  }
  fragment {
    uniform sampler2D diffuseTexture;
    uniform vec4 lightDir;
    uniform vec4 lightColor;
    uniform vec4 Ambient;
    in vec3 v_normal;
    in vec2 v_uv;
    out vec4 o_colour;
    void main() {
      float lit = max(dot(normalize(v_normal), -normalize(lightDir.xyz)), 0.0);
      vec3 surface = texture(diffuseTexture, v_uv).rgb;
      o_colour = vec4(surface * (Ambient.rgb + lightColor.rgb * lit), 1.0);
    }
  }
}

program CityLights {
  vertex {
    layout(location = 0) in vec3 a_position;
    layout(location = 1) in vec3 a_normal;
    layout(location = 5) in vec2 a_uv;
    uniform mat4 WorldViewProjection;
    uniform mat4 World;
    uniform float size;
    out vec3 v_normal;
    out vec2 v_uv;
    void main() {
      gl_Position = WorldViewProjection * vec4(a_position * size, 1.0);
      v_normal = mat3(World) * a_normal;
      v_uv = a_uv;
    }
  }
  fragment {
    uniform sampler2D CityLightNoiseTexture;
    uniform vec4 lightDir;
    uniform float population;
    in vec3 v_normal;
    in vec2 v_uv;
    out vec4 o_colour;
    void main() {
      float lit = dot(normalize(v_normal), -normalize(lightDir.xyz));
      float night = 1.0 - smoothstep(-0.15, 0.15, lit);
      float lights = texture(CityLightNoiseTexture, v_uv * 2.0).r * population * night;
      o_colour = vec4(vec3(1.0, 0.8, 0.45) * lights, 1.0);
    }
  }
}

program Clouds {
  vertex {
    layout(location = 0) in vec3 a_position;
    layout(location = 1) in vec3 a_normal;
    layout(location = 5) in vec2 a_uv;
    uniform mat4 WorldViewProjection;
    uniform mat4 World;
    uniform float size;
    out vec3 v_normal;
    out vec2 v_uv;
    void main() {
      gl_Position = WorldViewProjection * vec4(a_position * size * 1.015, 1.0);
      v_normal = mat3(World) * a_normal;
      v_uv = a_uv;
    }
  }
  fragment {
    uniform sampler2D CloudTexture;
    uniform sampler2D CloudTexture2;
    uniform vec4 lightDir;
    uniform vec4 lightColor;
    uniform vec4 Ambient;
    uniform float fCloudTime;
    in vec3 v_normal;
    in vec2 v_uv;
    out vec4 o_colour;
    void main() {
      float lit = max(dot(normalize(v_normal), -normalize(lightDir.xyz)), 0.0);
      float a = texture(CloudTexture, v_uv + vec2(fCloudTime, 0.0)).a;
      float b = texture(CloudTexture2, v_uv - vec2(fCloudTime * 0.7, 0.0)).a;
      float cover = clamp(max(a, b * 0.8), 0.0, 1.0);
      o_colour = vec4((Ambient.rgb + lightColor.rgb * lit), cover * 0.85);
    }
  }
}

technique Planet {
  pass Surface {
    program = Surface;
    Texture[0] = diffuseTexture;
    AddressU[0] = Wrap;
    AddressV[0] = Clamp;
    MinFilter[0] = Linear;
    MagFilter[0] = Linear;
    AlphaBlendEnable = false;
  }
  pass CityLights {
    program = CityLights;
    Texture[0] = CityLightNoiseTexture;
    AddressU[0] = Wrap;
    AddressV[0] = Wrap;
    AlphaBlendEnable = true;
    SrcBlend = One;
    DestBlend = One;
    ZWriteEnable = false;
    ZFunc = LessEqual;
  }
  pass Clouds {
    program = Clouds;
    Texture[0] = CloudTexture;
    Texture[1] = CloudTexture2;
    AddressU[0] = Wrap;
    AddressU[1] = Wrap;
    MinFilter[0] = Linear;
    MagFilter[0] = Linear;
    MinFilter[1] = Linear;
    MagFilter[1] = Linear;
    AlphaBlendEnable = true;
    SrcBlend = SrcAlpha;
    DestBlend = InvSrcAlpha;
    ZWriteEnable = false;
  }
}
"""

SATELLITE_FX = """// A moon on its orbit: a lit textured sphere of the moon's size.
param float4x4 WorldViewProjection : WorldViewProjection;
param float4x4 World : World;
param float4x4 WorldInverseTranspose : WorldInverseTranspose;
param float Time : Time;
param float4 Ambient : Ambient = {0.25, 0.25, 0.25, 1};
param texture diffuseTexture;
param float size = 10;
param float4 lightDir = {1, -1, 0, 0};
param float4 lightColor = {1, 1, 1, 1};
param float4 vOrbitCenter = {0, 0, 0, 1};
param float fOrbit = 0;
param float fPlanetSize = 0;

program Moon {
  vertex {
    layout(location = 0) in vec3 a_position;
    layout(location = 1) in vec3 a_normal;
    layout(location = 5) in vec2 a_uv;
    uniform mat4 WorldViewProjection;
    uniform mat4 World;
    uniform float size;
    out vec3 v_normal;
    out vec2 v_uv;
    void main() {
      gl_Position = WorldViewProjection * vec4(a_position * size, 1.0);
      v_normal = mat3(World) * a_normal;
      v_uv = a_uv;
    }
  }
  fragment {
    uniform sampler2D diffuseTexture;
    uniform vec4 lightDir;
    uniform vec4 lightColor;
    uniform vec4 Ambient;
    in vec3 v_normal;
    in vec2 v_uv;
    out vec4 o_colour;
    void main() {
      float lit = max(dot(normalize(v_normal), -normalize(lightDir.xyz)), 0.0);
      vec3 surface = texture(diffuseTexture, v_uv).rgb;
      o_colour = vec4(surface * (Ambient.rgb + lightColor.rgb * lit), 1.0);
    }
  }
}

technique Moon {
  pass P0 {
    program = Moon;
    Texture[0] = diffuseTexture;
    AddressU[0] = Wrap;
    MinFilter[0] = Linear;
    MagFilter[0] = Linear;
    AlphaBlendEnable = false;
  }
}
"""

RING_FX = """// A planet's ring: the texture across the ring, lit on both faces, dark
// where the planet's shadow falls on it.
param float4x4 WorldViewProjection : WorldViewProjection;
param float4x4 World : World;
param float4x4 WorldInverseTranspose : WorldInverseTranspose;
param float Time : Time;
param float4 Ambient : Ambient = {0.25, 0.25, 0.25, 1};
param texture diffuseTexture;
param float4 lightDir = {1, -1, 0, 0};
param float4 lightColor = {1, 1, 1, 1};
param float4 vOrbitCenter = {0, 0, 0, 1};
param float fOrbit = 0;
param float fPlanetSize = 0;

program Ring {
  vertex {
    layout(location = 0) in vec3 a_position;
    layout(location = 1) in vec3 a_normal;
    layout(location = 5) in vec2 a_uv;
    uniform mat4 WorldViewProjection;
    uniform mat4 World;
    out vec3 v_world;
    out vec3 v_normal;
    out vec2 v_uv;
    void main() {
      gl_Position = WorldViewProjection * vec4(a_position, 1.0);
      v_world = (World * vec4(a_position, 1.0)).xyz;
      v_normal = mat3(World) * a_normal;
      v_uv = a_uv;
    }
  }
  fragment {
    uniform sampler2D diffuseTexture;
    uniform vec4 lightDir;
    uniform vec4 lightColor;
    uniform vec4 Ambient;
    uniform vec4 vOrbitCenter;
    uniform float fPlanetSize;
    in vec3 v_world;
    in vec3 v_normal;
    in vec2 v_uv;
    out vec4 o_colour;
    void main() {
      vec3 toLight = -normalize(lightDir.xyz);
      float lit = abs(dot(normalize(v_normal), toLight)) * 0.6 + 0.4;
      // The planet's shadow: the line to the light passes within its radius.
      vec3 rel = vOrbitCenter.xyz - v_world;
      float along = dot(rel, toLight);
      float miss = length(rel - toLight * along);
      if (along > 0.0 && miss < fPlanetSize) lit *= 0.15;
      vec4 texel = texture(diffuseTexture, v_uv);
      o_colour = vec4(texel.rgb * (Ambient.rgb + lightColor.rgb * lit), texel.a);
    }
  }
}

technique Ring {
  pass P0 {
    program = Ring;
    Texture[0] = diffuseTexture;
    AddressU[0] = Clamp;
    AddressV[0] = Clamp;
    MinFilter[0] = Linear;
    MagFilter[0] = Linear;
    AlphaBlendEnable = true;
    SrcBlend = SrcAlpha;
    DestBlend = InvSrcAlpha;
    ZWriteEnable = false;
    CullMode = None;
  }
}
"""

# The flames of one star, shared by the programs that draw a star alone and
# those that draw a frame's stars together. Each defines FlameSample first:
# where the star's surface picture is read.
STAR_FLAME = """
    // The surface stirred by noise that drifts as the star turns.
    vec4 Flame(vec2 surface, float turn, float seedU, float seedV, float strength, float stir) {
      vec2 drift = vec2(seedU + turn * 0.05, seedV - turn * 0.03);
      vec2 n = texture(Noise_Tex, surface * 2.0 + drift).rg - 0.5;
      vec2 uv = surface + n * (0.05 + stir);
      vec3 flame = FlameSample(uv);
      float glow = 1.1 + 0.3 * strength * texture(Noise_Tex, uv * 3.0 - drift).r;
      return vec4(flame * glow, 1.0);
    }
"""

# The surface picture read from one texture.
FLAME_FROM_TEXTURE = """
    vec3 FlameSample(vec2 uv) { return texture(Flame_Tex, uv).rgb; }
"""

# The stars drawn together: each star placed in world space, its values
# (and its surface's slice of the layered texture) on its vertices.
STARS_TOGETHER_VERTEX = """  vertex {
    layout(location = 0) in vec3 a_position;
    layout(location = 5) in vec2 a_uv;
    layout(location = 6) in vec2 a_seeds;
    layout(location = 7) in vec2 a_turn;
    layout(location = 8) in vec2 a_turbulence;
    uniform mat4 ViewProjection;
    out vec2 v_uv;
    flat out vec2 v_seeds;
    flat out vec2 v_turn;
    flat out float v_turbulence;
    flat out float v_layer;
    void main() {
      gl_Position = ViewProjection * vec4(a_position, 1.0);
      v_uv = a_uv;
      v_seeds = a_seeds;
      v_turn = a_turn;
      v_turbulence = a_turbulence.x;
      v_layer = a_turbulence.y;
    }
  }"""

STARS_TOGETHER_INPUTS = """    uniform sampler2D Noise_Tex;
    in vec2 v_uv;
    flat in vec2 v_seeds;
    flat in vec2 v_turn;
    flat in float v_turbulence;
    flat in float v_layer;
    out vec4 o_colour;
"""

STAR_PASS_STATES = """    Texture[1] = Noise_Tex;
    AddressU[0] = Wrap;
    AddressV[0] = Clamp;
    AddressU[1] = Wrap;
    AddressV[1] = Wrap;
    MinFilter[0] = Linear;
    MagFilter[0] = Linear;
    MinFilter[1] = Linear;
    MagFilter[1] = Linear;
    AlphaBlendEnable = false;
"""

STAR_FX = """// A star: its surface texture stirred by moving noise into flames, bright
// at the rim of the disc. The noise is computed when the effect loads.
// "Flames" draws one star with its own values; "FlamesTogether" draws many
// stars of one surface at once, each placed in world space with its values
// on its vertices; "FlamesLayered" draws stars of many surfaces at once,
// each surface a slice of one layered texture ("Flame_Layers") chosen by the
// star's vertices.
param float4x4 WorldViewProjection : WorldViewProjection;
param float4x4 World : World;
param float4x4 View : View;
param float4x4 Projection : Projection;
param float4x4 ViewProjection;
param float t = 0;
param texture Flame_Tex;
param texture Flame_Layers;
param texture Noise_Tex < string function = "MakeNoise"; int width = 64; int height = 64; >;
param float sunSize = 80;
param float noiseSeed0 = 0.5;
param float noiseSeed1 = 0.5;
param float quality = 0.5;
param float turbulence = 0.05;

texfunc MakeNoise {
  float Hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }
  float Smooth(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    float a = Hash(mod(i, 8.0));
    float b = Hash(mod(i + vec2(1.0, 0.0), 8.0));
    float c = Hash(mod(i + vec2(0.0, 1.0), 8.0));
    float d = Hash(mod(i + vec2(1.0, 1.0), 8.0));
    return mix(mix(a, b, f.x), mix(c, d, f.x), f.y);
  }
  vec4 MakeNoise(vec3 p, vec3 texel) {
    float n = Smooth(p.xy * 8.0) * 0.6 + Smooth(p.xy * 16.0 + 3.0) * 0.4;
    float m = Smooth(p.yx * 8.0 + 5.0) * 0.6 + Smooth(p.yx * 16.0 + 7.0) * 0.4;
    return vec4(n, m, 0.5, 1.0);
  }
}

program Flames {
  vertex {
    layout(location = 0) in vec3 a_position;
    layout(location = 1) in vec3 a_normal;
    layout(location = 5) in vec2 a_uv;
    uniform mat4 WorldViewProjection;
    uniform float sunSize;
    out vec2 v_uv;
    out vec3 v_normal;
    void main() {
      gl_Position = WorldViewProjection * vec4(a_position * sunSize, 1.0);
      v_uv = a_uv;
      v_normal = a_normal;
    }
  }
  fragment {
    uniform sampler2D Flame_Tex;
    uniform sampler2D Noise_Tex;
    uniform float t;
    uniform float noiseSeed0;
    uniform float noiseSeed1;
    uniform float quality;
    uniform float turbulence;
    in vec2 v_uv;
    in vec3 v_normal;
    out vec4 o_colour;
""" + FLAME_FROM_TEXTURE + STAR_FLAME + """
    void main() { o_colour = Flame(v_uv, t, noiseSeed0, noiseSeed1, quality, turbulence); }
  }
}

program FlamesTogether {
""" + STARS_TOGETHER_VERTEX + """
  fragment {
    uniform sampler2D Flame_Tex;
""" + STARS_TOGETHER_INPUTS + FLAME_FROM_TEXTURE + STAR_FLAME + """
    void main() { o_colour = Flame(v_uv, v_turn.x, v_seeds.x, v_seeds.y, v_turn.y, v_turbulence); }
  }
}

program FlamesLayered {
""" + STARS_TOGETHER_VERTEX + """
  fragment {
    uniform sampler2DArray Flame_Layers;
""" + STARS_TOGETHER_INPUTS + """
    vec3 FlameSample(vec2 uv) { return texture(Flame_Layers, vec3(uv, v_layer)).rgb; }
""" + STAR_FLAME + """
    void main() { o_colour = Flame(v_uv, v_turn.x, v_seeds.x, v_seeds.y, v_turn.y, v_turbulence); }
  }
}

technique Flames {
  pass P0 {
    program = Flames;
    Texture[0] = Flame_Tex;
""" + STAR_PASS_STATES + """  }
}

technique FlamesTogether {
  pass P0 {
    program = FlamesTogether;
    Texture[0] = Flame_Tex;
""" + STAR_PASS_STATES + """  }
}

technique FlamesLayered {
  pass P0 {
    program = FlamesLayered;
    Texture[0] = Flame_Layers;
""" + STAR_PASS_STATES + """  }
}
"""


def main(root):
    models = os.path.join(root, "models")
    planets = os.path.join(root, "planets")
    stars = os.path.join(root, "Stars")
    fx = os.path.join(root, "fx")

    xfile.write(os.path.join(models, "sphere.x"), [xfile.Frame("Sphere", meshes=[sphere()])])

    for c in PLANET_CLASSES:
        write_planet(os.path.join(planets, "Class_%d.png" % c), 1000 + c, LOOKS[c % len(LOOKS)])
    for name in FALLBACKS:
        write_planet(os.path.join(planets, name + ".png"), shapes.hash32(len(name), ord(name[0]), 5),
                     FALLBACK_LOOKS[name])
    for v in range(VARIANTS):
        write_planet(os.path.join(planets, "C0%d.png" % v), 2000 + v, ("rock", "lava", "ice")[v % 3])
    for i, name in enumerate(custom_planet_textures()):
        write_planet(os.path.join(planets, name), 3000 + i, look_of(name))
    for n in range(1, 11):
        png.write(os.path.join(planets, "Clouds%d.png" % n), PLANET_W, PLANET_H,
                  clouds(4000 + n, cover=100 + 6 * n))
    png.write(os.path.join(planets, "Light_Noise.png"), PLANET_W, PLANET_H, light_noise())
    # The planet fills 1 / 1.15 of the halo's half side (222 of 256).
    png.write(os.path.join(planets, "PlanetHalo.png"), 64, 64, radial(64, 222, 256, (150, 190, 255)))
    for m in range(MOONS):
        write_planet(os.path.join(planets, "M%02d.png" % m), 5000 + m, ("rock", "ice", "desert")[m % 3], 64, 32)
    for r in range(RINGS):
        png.write(os.path.join(planets, "R%02d.png" % r), 64, 4, ring_texture(6000 + r))

    for i, (texture, halo, colour) in enumerate(star_types()):
        png.write(os.path.join(stars, texture), 64, 64, star_surface(7000 + i, colour))
        png.write(os.path.join(stars, "_" + texture), 64, 64, star_surface(7000 + i, colour, flat=True))
        # The star fills 1 / 1.25 of its glow's half side (205 of 256).
        png.write(os.path.join(stars, halo), 64, 64, radial(64, 200, 256, colour, centre_alpha=255))

    output.write_text(os.path.join(fx, "planet.fx"), PLANET_FX)
    output.write_text(os.path.join(fx, "satellite.fx"), SATELLITE_FX)
    output.write_text(os.path.join(fx, "ring.fx"), RING_FX)
    output.write_text(os.path.join(fx, "star.fx"), STAR_FX)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
