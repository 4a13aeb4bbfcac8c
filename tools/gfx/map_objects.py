#!/usr/bin/env python3
"""The galaxy map's object models and their effects.

models/:
  "AnomalyNN.X" for each model number of Data/Anomalies.xml (the leading
  number of its "Model"): a spiky crystal turning once every eight seconds
  (rotation keys on "Core"), textured "AnomalyNN.png";
  "Asteroid_0.x" to "Asteroid_4.x": noise-displaced icospheres with six
  leaf attachment frames on their upper side and one "L0" marker, textured
  "Asteroid_N.png" with the normal map "Asteroid_N_n.png"; "BumpMap.png",
  the flat normal map any rock falls back to; "AsteroidDustCloud_0.png" to
  "_3.png";
  "rallypticon.x" (a turning double pyramid over a ring, "rallypticon.png");
  the six "Resource_<kind>.X" gems with "Resource_<kind>.png" and
  "Starburst_Resource_<kind>.png".
fx/:
  "resource.fx" (techniques "LitAndTextured" and "textured") and
  "asteroid.fx" ("BaseAndBump").

Geometry uses square roots only (correctly rounded everywhere) and six
decimals; pixels come from integer noise, so two runs give the same bytes.

usage: map_objects.py GFX_FOLDER
"""

import os
import re
import sys
from math import sqrt

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gfxlib import output, png, shapes, xfile  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DATA = os.path.join(ROOT, "gamedata", "Data")

RESOURCES = [
    ("Invalid", (200, 200, 200)),
    ("Influence", (70, 110, 255)),
    ("Military", (255, 70, 60)),
    ("Economy", (70, 230, 90)),
    ("Morale", (255, 230, 70)),
    ("Technology", (230, 80, 255)),
]

# A turn about y in eighths: quaternion (w, x, y, z) of k × 90°, from the
# cosines and sines of k × 45° as exact decimals.
HALF_TURNS = [(1.0, 0.0), (0.707107, 0.707107), (0.0, 1.0), (-0.707107, 0.707107), (-1.0, 0.0)]


def anomaly_models():
    """Model numbers of Anomalies.xml, in order."""
    with open(os.path.join(DATA, "Anomalies.xml"), encoding="latin-1") as f:
        text = f.read()
    numbers = set()
    for model in re.findall(r"<Model>\s*([^<]*)</Model>", text):
        digits = re.match(r"\d+", model.strip())
        if digits and int(digits.group(0)) <= 99:
            numbers.add(int(digits.group(0)))
    return sorted(numbers)


# --- geometry ---------------------------------------------------------------

def normalised(v):
    length = sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])
    return (v[0] / length, v[1] / length, v[2] / length) if length > 0 else (0.0, 1.0, 0.0)


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def icosphere(levels):
    t = (1.0 + sqrt(5.0)) / 2.0
    points = [normalised(p) for p in [(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t),
                                      (0, -1, -t), (0, 1, -t), (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)]]
    faces = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4), (11, 10, 2),
             (10, 7, 6), (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8), (3, 8, 9), (4, 9, 5), (2, 4, 11),
             (6, 2, 10), (8, 6, 7), (9, 8, 1)]
    for _ in range(levels):
        middle = {}

        def mid(a, b):
            key = (min(a, b), max(a, b))
            if key not in middle:
                pa, pb = points[a], points[b]
                points.append(normalised(((pa[0] + pb[0]) / 2, (pa[1] + pb[1]) / 2, (pa[2] + pb[2]) / 2)))
                middle[key] = len(points) - 1
            return middle[key]

        finer = []
        for a, b, c in faces:
            ab, bc, ca = mid(a, b), mid(b, c), mid(c, a)
            finer += [(a, ab, ca), (b, bc, ab), (c, ca, bc), (ab, bc, ca)]
        faces = finer
    return points, faces


def outward(positions, faces):
    """Faces turned so that they are clockwise seen from outside (the front
    side of a left-handed view)."""
    out = []
    for a, b, c in faces:
        pa, pb, pc = positions[a], positions[b], positions[c]
        centre = ((pa[0] + pb[0] + pc[0]) / 3, (pa[1] + pb[1] + pc[1]) / 3, (pa[2] + pb[2] + pc[2]) / 3)
        if dot(cross(sub(pb, pa), sub(pc, pa)), centre) < 0:
            b, c = c, b
        out.append([a, b, c])
    return out


def vertex_normals(positions, faces):
    sums = [[0.0, 0.0, 0.0] for _ in positions]
    for a, b, c in faces:
        n = cross(sub(positions[b], positions[a]), sub(positions[c], positions[a]))
        for i in (a, b, c):
            for k in range(3):
                sums[i][k] += n[k]
    return [normalised(s) for s in sums]


def planar_uvs(positions, radius):
    return [(0.5 + p[0] / (2 * radius), 0.5 - p[1] / (2 * radius)) for p in positions]


def material(texture, diffuse=(1.0, 1.0, 1.0, 1.0)):
    return (diffuse, 16.0, (0.3, 0.3, 0.3), (0.0, 0.0, 0.0), texture)


def rock_mesh(seed, radius):
    unit, faces = icosphere(2)
    positions = []
    for i, p in enumerate(unit):
        # Lumps from hashed noise over the direction (0.75 to 1.15 of the
        # radius), the same for every point of one direction.
        lump = shapes.fractal_noise(seed, int((p[0] + 1) * 40), int((p[1] + 1) * 40 + (p[2] + 1) * 13), 16, 3)
        scale = radius * (0.75 + 0.4 * lump / 255.0)
        positions.append((p[0] * scale, p[1] * scale * 0.8, p[2] * scale))
    faces = outward(positions, faces)
    return unit, positions, faces


def asteroid(index, folder):
    seed = 700 + index * 37
    radius = 11.0 + index
    unit, positions, faces = rock_mesh(seed, radius)
    mesh = xfile.Mesh("RockMesh", positions, faces, normals=vertex_normals(positions, faces),
                      uvs=planar_uvs(positions, radius * 1.2), materials=[material("Asteroid_%d.png" % index)])
    # Attachment frames on the upper side: the icosahedron's six upper
    # corners, at the rock's surface.
    attach = []
    for k, i in enumerate([0, 1, 5, 7, 10, 11]):
        x, y, z = positions[i]
        attach.append(xfile.Frame("Attach%d" % k, matrix=[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1]))
    marker = xfile.Frame("L0", matrix=[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, radius, 0, 1])
    rock = xfile.Frame("Rock", meshes=[mesh], children=attach + [marker])
    xfile.write(os.path.join(folder, "Asteroid_%d.x" % index), [xfile.Frame("Asteroid", children=[rock])])


def spiky(points, faces, spikes, radius):
    """The icosahedron's corners pulled out into spikes."""
    positions = [(p[0] * radius * (spikes if i < 12 else 1.0), p[1] * radius * (spikes if i < 12 else 1.0),
                  p[2] * radius * (spikes if i < 12 else 1.0)) for i, p in enumerate(points)]
    return positions, outward(positions, faces)


def turning(frame_name, seconds):
    ticks = 4800
    keys = [(k * seconds * ticks // 4, (w, 0.0, s, 0.0)) for k, (w, s) in enumerate(HALF_TURNS)]
    return xfile.AnimationSet("Turn", [xfile.Animation(frame_name, rotations=keys)]), ticks


def anomaly(number, folder):
    points, faces = icosphere(1)
    positions, faces = spiky(points, faces, 1.6 + 0.2 * (number % 4), 18.0)
    mesh = xfile.Mesh("CoreMesh", positions, faces, normals=vertex_normals(positions, faces),
                      uvs=planar_uvs(positions, 36.0), materials=[material("Anomaly%02d.png" % number)])
    core = xfile.Frame("Core", meshes=[mesh])
    turn, ticks = turning("Core", 8)
    xfile.write(os.path.join(folder, "Anomaly%02d.X" % number), [xfile.Frame("Anomaly", children=[core])], [turn],
                ticks_per_second=ticks)


def double_pyramid(radius, height):
    """Eight corners round the middle, a tip above and below."""
    ring = [(1.0, 0.0), (0.707107, 0.707107), (0.0, 1.0), (-0.707107, 0.707107), (-1.0, 0.0),
            (-0.707107, -0.707107), (0.0, -1.0), (0.707107, -0.707107)]
    positions = [(c * radius, 0.0, s * radius) for c, s in ring] + [(0.0, height, 0.0), (0.0, -height, 0.0)]
    faces = []
    for k in range(8):
        faces += [(k, (k + 1) % 8, 8), (k, (k + 1) % 8, 9)]
    return positions, outward(positions, faces)


def flat_faces(positions, faces):
    """Every face its own corners, so the facets light flat."""
    out_p, out_n, out_f = [], [], []
    for f in faces:
        n = normalised(cross(sub(positions[f[1]], positions[f[0]]), sub(positions[f[2]], positions[f[0]])))
        out_f.append([len(out_p), len(out_p) + 1, len(out_p) + 2])
        for i in f:
            out_p.append(positions[i])
            out_n.append(n)
    return out_p, out_n, out_f


def rally_point(folder):
    positions, faces = double_pyramid(14.0, 30.0)
    p, n, f = flat_faces(positions, faces)
    mesh = xfile.Mesh("FlagMesh", p, f, normals=n, uvs=planar_uvs(p, 32.0), materials=[material("rallypticon.png")])
    flag = xfile.Frame("Flag", meshes=[mesh])
    turn, ticks = turning("Flag", 4)
    xfile.write(os.path.join(folder, "rallypticon.x"), [xfile.Frame("Rally", children=[flag])], [turn],
                ticks_per_second=ticks)


def resource(name, folder):
    positions, faces = double_pyramid(22.0, 34.0)
    p, n, f = flat_faces(positions, faces)
    mesh = xfile.Mesh("GemMesh", p, f, normals=n, uvs=planar_uvs(p, 40.0),
                      materials=[material("Resource_%s.png" % name)])
    xfile.write(os.path.join(folder, "Resource_%s.X" % name), [xfile.Frame("Resource", meshes=[mesh])])


# --- pictures ----------------------------------------------------------------

def noise_texture(seed, side, dark, light, cell):
    out = bytearray()
    for y in range(side):
        for x in range(side):
            v = shapes.fractal_noise(seed, x, y, cell, 4)
            out += bytes(tuple((a * (255 - v) + b * v) // 255 for a, b in zip(dark, light)) + (255,))
    return out


def height_field(seed, side):
    return [[shapes.fractal_noise(seed, x, y, 16, 4) for x in range(side)] for y in range(side)]


def normal_map(heights, strength):
    side = len(heights)
    out = bytearray()
    for y in range(side):
        for x in range(side):
            dx = heights[y][(x + 1) % side] - heights[y][(x - 1) % side]
            dy = heights[(y + 1) % side][x] - heights[(y - 1) % side][x]
            n = normalised((-dx * strength / 255.0, dy * strength / 255.0, 1.0))
            out += bytes((int(round((n[0] * 0.5 + 0.5) * 255)), int(round((n[1] * 0.5 + 0.5) * 255)),
                          int(round((n[2] * 0.5 + 0.5) * 255)), 255))
    return out


def dust_cloud(index, side):
    seed = 900 + index * 53
    full = side * 128
    out = bytearray()
    for y in range(side):
        for x in range(side):
            cloud = shapes.fractal_noise(seed, x, y, max(4, side // 4), 4)
            edge = shapes.falloff(shapes.distance(x, y, side, side), full, 2)
            density = shapes.scale(cloud, edge)
            out += bytes((150 + index * 10, 130 + index * 5, 110, shapes.scale(density, 150)))
    return out


def starburst(tint, side):
    full = side * 128
    out = bytearray()
    half = side / 2.0
    for y in range(side):
        for x in range(side):
            d = shapes.distance(x, y, side, side)
            core = shapes.falloff(d, full // 3, 2)
            dx, dy = abs(x + 0.5 - half), abs(y + 0.5 - half)
            # Rays along the axes and the diagonals, fading outwards.
            near = min(dx, dy, abs(dx - dy) / 1.414214)
            ray = max(0, 255 - int(near * 90)) if near < 3 else 0
            ray = shapes.scale(ray, shapes.falloff(d, full, 1))
            a = min(255, core + ray)
            out += bytes((min(255, tint[0] + 80), min(255, tint[1] + 80), min(255, tint[2] + 80), a))
    return out


def gem_texture(tint, side):
    out = bytearray()
    for y in range(side):
        for x in range(side):
            v = shapes.fractal_noise(77, x, y, 8, 3)
            out += bytes(tuple(min(255, c * (160 + v // 3) // 255 + 40) for c in tint) + (255,))
    return out


# --- effects -----------------------------------------------------------------

RESOURCE_FX = """// The glowing map objects: anomalies lit by their star ("LitAndTextured")
// and resource gems with a pulsing emissive glow ("textured").
param float4x4 WorldViewProjection : WorldViewProjection;
param float4x4 World : World;
param float time = 1.0;
param float4 materialDiffuse = {1, 1, 1, 1};
param float4 materialEmissive = {0, 0, 0, 1};
param float4 lightDir = {0.57735, -0.57735, -0.57735, 0};
param float4 lightColor = {1, 1, 1, 1};
param texture diffuseTexture;

program Lit {
  vertex {
    layout(location = 0) in vec3 a_position;
    layout(location = 1) in vec3 a_normal;
    layout(location = 5) in vec2 a_uv;
    uniform mat4 WorldViewProjection;
    uniform mat4 World;
    out vec3 v_normal;
    out vec2 v_uv;
    void main() {
      v_normal = mat3(World) * a_normal;
      v_uv = a_uv;
      gl_Position = WorldViewProjection * vec4(a_position, 1.0);
    }
  }
  fragment {
    uniform sampler2D diffuseTexture;
    uniform vec4 materialDiffuse;
    uniform vec4 materialEmissive;
    uniform vec4 lightDir;
    uniform vec4 lightColor;
    uniform float time;
    in vec3 v_normal;
    in vec2 v_uv;
    out vec4 o_colour;
    void main() {
      vec3 n = normalize(v_normal);
      float lit = max(dot(n, -normalize(lightDir.xyz)), 0.0);
      vec4 texel = texture(diffuseTexture, v_uv);
      vec3 colour = texel.rgb * materialDiffuse.rgb * (0.25 + 0.75 * lit) * lightColor.rgb;
      o_colour = vec4(colour + materialEmissive.rgb * time * 0.25 * texel.rgb, texel.a * materialDiffuse.a);
    }
  }
}

technique LitAndTextured {
  pass P0 {
    program = Lit;
    Texture[0] = diffuseTexture;
    MinFilter[0] = Linear;
    MagFilter[0] = Linear;
    ZEnable = true;
    ZWriteEnable = true;
    CullMode = None;
  }
}

technique textured {
  pass P0 {
    program = Lit;
    Texture[0] = diffuseTexture;
    MinFilter[0] = Linear;
    MagFilter[0] = Linear;
    ZEnable = true;
    ZWriteEnable = true;
    CullMode = None;
  }
}
"""

ASTEROID_FX = """// Asteroid rocks: the base texture lit through the rock's normal map, with
// a specular highlight of strength Ks. The tangent frame comes from the
// screen-space change of position and texture coordinates.
param float4x4 World : World;
param float4x4 WorldInverse : WorldInverse;
param float4x4 View : View;
param float4x4 ViewInverse : ViewInverse;
param float4x4 Projection : Projection;
param float4 lightDir = {0.57735, -0.57735, -0.57735, 0};
param float4 lightAmbient = {0.2, 0.2, 0.2, 1};
param float4 colMaterial = {0, 0, 1, 1};
param float Ks = 1.0;
param texture texBase;
param texture texBump;

program Rock {
  vertex {
    layout(location = 0) in vec3 a_position;
    layout(location = 1) in vec3 a_normal;
    layout(location = 5) in vec2 a_uv;
    uniform mat4 World;
    uniform mat4 View;
    uniform mat4 Projection;
    out vec3 v_world;
    out vec3 v_normal;
    out vec2 v_uv;
    void main() {
      vec4 world = World * vec4(a_position, 1.0);
      v_world = world.xyz;
      v_normal = mat3(World) * a_normal;
      v_uv = a_uv;
      gl_Position = Projection * (View * world);
    }
  }
  fragment {
    uniform sampler2D texBase;
    uniform sampler2D texBump;
    uniform vec4 lightDir;
    uniform vec4 lightAmbient;
    uniform vec4 colMaterial;
    uniform float Ks;
    uniform mat4 ViewInverse;
    in vec3 v_world;
    in vec3 v_normal;
    in vec2 v_uv;
    out vec4 o_colour;
    void main() {
      vec3 n = normalize(v_normal);
      vec3 dp1 = dFdx(v_world);
      vec3 dp2 = dFdy(v_world);
      vec2 du1 = dFdx(v_uv);
      vec2 du2 = dFdy(v_uv);
      vec3 t = dp1 * du2.y - dp2 * du1.y;
      if (dot(t, t) < 1e-12) t = abs(n.x) < 0.9 ? cross(n, vec3(1.0, 0.0, 0.0)) : cross(n, vec3(0.0, 1.0, 0.0));
      t = t - n * dot(n, t);
      t = dot(t, t) < 1e-12 ? vec3(1.0, 0.0, 0.0) : normalize(t);
      vec3 b = cross(n, t);
      vec3 raw = texture(texBump, v_uv).xyz;
      vec3 bump = dot(raw, raw) < 0.01 ? vec3(0.0, 0.0, 1.0) : raw * 2.0 - 1.0;
      vec3 surface = normalize(t * bump.x + b * bump.y + n * bump.z);
      vec3 toLight = -normalize(lightDir.xyz);
      float diffuse = max(dot(surface, toLight), 0.0);
      vec3 eye = normalize(ViewInverse[3].xyz - v_world);
      float highlight = pow(max(dot(reflect(-toLight, surface), eye), 0.0), 16.0);
      vec4 base = texture(texBase, v_uv);
      vec3 colour = base.rgb * (lightAmbient.rgb + colMaterial.z * diffuse) + Ks * 0.3 * highlight;
      o_colour = vec4(colour, base.a * colMaterial.a);
    }
  }
}

technique BaseAndBump {
  pass P0 {
    program = Rock;
    Texture[0] = texBase;
    Texture[1] = texBump;
    MinFilter[0] = Linear;
    MagFilter[0] = Linear;
    MinFilter[1] = Linear;
    MagFilter[1] = Linear;
    ZEnable = true;
    ZWriteEnable = true;
    CullMode = None;
  }
}
"""


def main(root):
    models = os.path.join(root, "models")
    for number in anomaly_models():
        anomaly(number, models)
        palette = [(40, 10, 70), (120, 220, 255)] if number % 2 == 0 else [(70, 20, 10), (255, 200, 90)]
        png.write(os.path.join(models, "Anomaly%02d.png" % number), 64, 64,
                  noise_texture(300 + number, 64, palette[0], palette[1], 8))
    for index in range(5):
        asteroid(index, models)
        png.write(os.path.join(models, "Asteroid_%d.png" % index), 64, 64,
                  noise_texture(500 + index, 64, (60, 48, 40), (150, 132, 112), 8))
        png.write(os.path.join(models, "Asteroid_%d_n.png" % index), 64, 64,
                  normal_map(height_field(600 + index, 64), 4.0))
    png.write(os.path.join(models, "BumpMap.png"), 8, 8, bytes((128, 128, 255, 255)) * 64)
    for index in range(4):
        png.write(os.path.join(models, "AsteroidDustCloud_%d.png" % index), 64, 64, dust_cloud(index, 64))
    rally_point(models)
    png.write(os.path.join(models, "rallypticon.png"), 32, 32, gem_texture((230, 230, 230), 32))
    for name, tint in RESOURCES:
        resource(name, models)
        png.write(os.path.join(models, "Resource_%s.png" % name), 32, 32, gem_texture(tint, 32))
        png.write(os.path.join(models, "Starburst_Resource_%s.png" % name), 64, 64, starburst(tint, 64))
    fx = os.path.join(root, "fx")
    output.write_text(os.path.join(fx, "resource.fx"), RESOURCE_FX)
    output.write_text(os.path.join(fx, "asteroid.fx"), ASTEROID_FX)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
