#!/usr/bin/env python3
"""The battle scenes' weapon models and textures, in "weapons/":

- the shots: "Miniballs.x" (the default: three small balls), "Slug.x"
  (mass drivers), "Beam.x" (beams) and "Missile.x" (missiles). Each is one
  frame "Shot" holding the frame "Projectile" with the mesh, animated at 30
  ticks a second over ticks 0 to 30: the projectile waits at the muzzle
  until tick 1 (the launch frame) and reaches x = 100 at tick 30 (the impact
  frame). The shot node stretches x by the shot's length ÷ 100. The beam's
  mesh runs from x = 0 to x = 100 itself and is scaled as a whole, so its
  projectile keeps still;
- the defence shell "Defense_Sphere.x" (radius 50) with "shield_texture.png",
  "point_texture.png" and "armor_texture.png";
- the invasion's ground weapons: "wfx_miniballs01.X" (turrets: three
  balls), "WFX_Sparrow01.X" (carriers: a missile), "wfx_spacecannon01.X"
  (tanks: one large ball), and the beams "WFX_Invasion_Laser.X" (soldiers),
  "WFX_SubspaceBlast01.X" (the menace's soldiers, a wide beam) and
  "wfx_laser01.X" (the base edition's soldiers);
- the electrical bolts "elec_dmg_0.x" and "elec_dmg_1.x": a jagged ribbon
  from x = 0 to x = 100 that flickers over ticks 0 to 30 (time 0 to 1 s),
  with "elec_dmg.png".

Numbers come from integer tables and six-decimal text, so every run writes
the same bytes.

usage: weapons.py GFX_FOLDER
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gfxlib import png, shapes, xfile  # noqa: E402

TICKS = 30
WHITE = (1.0, 1.0, 1.0, 1.0)
BLACK3 = (0.0, 0.0, 0.0)
WHITE3 = (1.0, 1.0, 1.0)


def material(texture):
    return (WHITE, 0.0, BLACK3, WHITE3, texture)


def octahedron(cx, cy, cz, r, base=0):
    """Six corners and eight faces of a small ball at (cx, cy, cz)."""
    corners = [(cx + r, cy, cz), (cx - r, cy, cz), (cx, cy + r, cz), (cx, cy - r, cz), (cx, cy, cz + r),
               (cx, cy, cz - r)]
    normals = [(1, 0, 0), (-1, 0, 0), (0, 1, 0), (0, -1, 0), (0, 0, 1), (0, 0, -1)]
    uvs = [(1.0, 0.5), (0.0, 0.5), (0.5, 0.0), (0.5, 1.0), (0.5, 0.5), (0.5, 0.5)]
    faces = []
    for a in (0, 1):
        for b in (2, 3):
            for c in (4, 5):
                faces.append([base + a, base + b, base + c])
    return corners, normals, uvs, faces


def balls(name, centres, radius, texture):
    positions, normals, uvs, faces = [], [], [], []
    for cx, cy, cz in centres:
        p, n, u, f = octahedron(cx, cy, cz, radius, len(positions))
        positions += p
        normals += n
        uvs += u
        faces += f
    return xfile.Mesh(name, positions, faces, normals=normals, uvs=uvs, materials=[material(texture)])


def box(name, x0, x1, half, texture):
    """A long box from x0 to x1, half as thick as it is wide on y and z."""
    positions, uvs = [], []
    for x, u in ((x0, 0.0), (x1, 1.0)):
        for y, z, v in ((-half, -half, 0.0), (half, -half, 0.5), (half, half, 1.0), (-half, half, 0.5)):
            positions.append((x, y, z))
            uvs.append((u, v))
    faces = []
    for k in range(4):
        a, b = k, (k + 1) % 4
        faces.append([a, b, b + 4])
        faces.append([a, b + 4, a + 4])
    faces.append([0, 3, 2])
    faces.append([0, 2, 1])
    faces.append([4, 5, 6])
    faces.append([4, 6, 7])
    normals = [(0.0, y / half, z / half) for (_, y, z) in positions]
    return xfile.Mesh(name, positions, faces, normals=normals, uvs=uvs, materials=[material(texture)])


def missile(name, texture):
    """A slim double cone along x, nose forward."""
    ring = [(0.0, 1.2), (1.2, 0.0), (0.0, -1.2), (-1.2, 0.0)]
    positions = [(4.0, 0.0, 0.0)] + [(0.0, y, z) for y, z in ring] + [(-3.0, 0.0, 0.0)]
    uvs = [(1.0, 0.5)] + [(0.5, v) for v in (0.0, 0.25, 0.5, 0.75)] + [(0.0, 0.5)]
    normals = [(1.0, 0.0, 0.0)] + [(0.0, y / 1.2, z / 1.2) for y, z in ring] + [(-1.0, 0.0, 0.0)]
    faces = []
    for k in range(4):
        a, b = 1 + k, 1 + (k + 1) % 4
        faces.append([0, b, a])
        faces.append([5, a, b])
    return xfile.Mesh(name, positions, faces, normals=normals, uvs=uvs, materials=[material(texture)])


def travel(still):
    """Translation keys of the projectile: at the muzzle until the launch
    tick, at x = 100 on the impact tick; a still one stays put."""
    if still:
        return [(0, (0.0, 0.0, 0.0)), (TICKS, (0.0, 0.0, 0.0))]
    return [(0, (0.0, 0.0, 0.0)), (1, (0.0, 0.0, 0.0)), (TICKS, (100.0, 0.0, 0.0))]


def write_shot(root, file, mesh, still=False):
    projectile = xfile.Frame("Projectile", meshes=[mesh])
    top = xfile.Frame("Shot", children=[projectile])
    fly = xfile.AnimationSet("Fire", [xfile.Animation("Projectile", positions=travel(still))])
    xfile.write(os.path.join(root, "weapons", file), [top], [fly], ticks_per_second=TICKS)


def sphere(name, radius, slices, stacks, texture):
    positions, normals, uvs, faces = [], [], [], []
    for i in range(stacks + 1):
        theta = math.pi * i / stacks
        for j in range(slices + 1):
            phi = 2.0 * math.pi * j / slices
            n = (round(math.sin(theta) * math.cos(phi), 6), round(math.cos(theta), 6),
                 round(math.sin(theta) * math.sin(phi), 6))
            normals.append(n)
            positions.append(tuple(c * radius for c in n))
            uvs.append((j / slices, i / stacks))
    row = slices + 1
    for i in range(stacks):
        for j in range(slices):
            a = i * row + j
            b = a + row
            # Outward-facing, clockwise seen from outside.
            faces.append([a, a + 1, b])
            faces.append([a + 1, b + 1, b])
    return xfile.Mesh(name, positions, faces, normals=normals, uvs=uvs, materials=[material(texture)])


# Sideways offsets of the bolt's corners (1/10 unit), one table per variant.
BOLT_JAGS = [
    [0, 30, -25, 40, -10, 35, -40, 15, -20, 0],
    [0, -35, 20, -15, 45, -30, 10, 40, -25, 0],
]


def bolt(name, jags, texture):
    positions, normals, uvs, faces = [], [], [], []
    count = len(jags)
    for k, jag in enumerate(jags):
        x = 100.0 * k / (count - 1)
        y = jag / 10.0
        z = jags[(k + 3) % count] / 20.0
        for side, v in ((-0.6, 0.0), (0.6, 1.0)):
            positions.append((x, y + side, z))
            normals.append((0.0, 0.0, 1.0))
            uvs.append((k / (count - 1), v))
    for k in range(count - 1):
        a = 2 * k
        faces.append([a, a + 1, a + 3])
        faces.append([a, a + 3, a + 2])
    return xfile.Mesh(name, positions, faces, normals=normals, uvs=uvs, materials=[material(texture)])


def write_bolt(root, file, jags):
    arc = xfile.Frame("Arc", meshes=[bolt("BoltMesh", jags, "elec_dmg.png")])
    top = xfile.Frame("Bolt", children=[arc])
    flicker = [(0, (1.0, 1.0, 1.0)), (6, (1.0, 1.6, 1.0)), (12, (1.0, 0.6, 1.0)), (18, (1.0, 1.3, 1.0)),
               (24, (1.0, 0.8, 1.0)), (TICKS, (1.0, 1.0, 1.0))]
    still = [(0, (0.0, 0.0, 0.0)), (TICKS, (0.0, 0.0, 0.0))]
    strike = xfile.AnimationSet("Strike", [xfile.Animation("Arc", scales=flicker, positions=still)])
    xfile.write(os.path.join(root, "weapons", file), [top], [strike], ticks_per_second=TICKS)


def glow_texture(size, centre_rgb, edge_rgb):
    """Bright along the middle row, the edge colour toward top and bottom."""
    out = bytearray()
    half = (size - 1) / 2.0
    for y in range(size):
        t = abs(y - half) / half
        w = int(255 * (1.0 - t))
        rgb = [(c * w + e * (255 - w)) // 255 for c, e in zip(centre_rgb, edge_rgb)]
        for _ in range(size):
            out += bytes(rgb + [max(64, w)])
    return out


def pattern_texture(size, seed, rgb, cell):
    """A plated pattern: cells with a bright rim and speckled noise."""
    out = bytearray()
    for y in range(size):
        for x in range(size):
            rim = x % cell == 0 or y % cell == 0
            n = shapes.value_noise(seed, x, y, 4)
            level = 255 if rim else 96 + n // 3
            out += bytes([c * level // 255 for c in rgb] + [200 if rim else 120])
    return out


def main(root):
    folder = os.path.join(root, "weapons")
    write_shot(root, "Miniballs.x", balls("Balls", [(0.0, 0.0, 0.0), (-3.0, 1.0, 0.5), (-6.0, -0.8, -0.4)], 1.0,
                                          "shot_slug.png"))
    write_shot(root, "Slug.x", balls("Slug", [(0.0, 0.0, 0.0)], 1.5, "shot_slug.png"))
    write_shot(root, "Beam.x", box("BeamMesh", 0.0, 100.0, 0.8, "shot_beam.png"), still=True)
    write_shot(root, "Missile.x", missile("MissileMesh", "shot_missile.png"))
    write_shot(root, "wfx_miniballs01.X", balls("Balls", [(0.0, 0.0, 0.0), (-2.0, 0.8, 0.4), (-4.0, -0.6, -0.3)],
                                                0.7, "shot_slug.png"))
    write_shot(root, "WFX_Sparrow01.X", missile("MissileMesh", "shot_missile.png"))
    write_shot(root, "wfx_spacecannon01.X", balls("Slug", [(0.0, 0.0, 0.0)], 2.2, "shot_slug.png"))
    write_shot(root, "WFX_Invasion_Laser.X", box("BeamMesh", 0.0, 100.0, 0.4, "shot_beam.png"), still=True)
    write_shot(root, "WFX_SubspaceBlast01.X", box("BeamMesh", 0.0, 100.0, 1.4, "elec_dmg.png"), still=True)
    write_shot(root, "wfx_laser01.X", box("BeamMesh", 0.0, 100.0, 0.5, "shot_beam.png"), still=True)
    xfile.write(os.path.join(folder, "Defense_Sphere.x"), [xfile.Frame(
        "Defense", meshes=[sphere("DefenseMesh", 50.0, 16, 10, "shield_texture.png")])])
    for n, jags in enumerate(BOLT_JAGS):
        write_bolt(root, "elec_dmg_%d.x" % n, jags)

    png.write(os.path.join(folder, "shot_slug.png"), 16, 16, glow_texture(16, (255, 240, 200), (255, 120, 20)))
    png.write(os.path.join(folder, "shot_beam.png"), 16, 16, glow_texture(16, (230, 255, 255), (40, 160, 255)))
    png.write(os.path.join(folder, "shot_missile.png"), 16, 16, glow_texture(16, (220, 220, 220), (200, 40, 30)))
    png.write(os.path.join(folder, "elec_dmg.png"), 16, 16, glow_texture(16, (240, 250, 255), (90, 140, 255)))
    png.write(os.path.join(folder, "shield_texture.png"), 64, 64, pattern_texture(64, 71, (60, 230, 255), 16))
    png.write(os.path.join(folder, "point_texture.png"), 64, 64, pattern_texture(64, 72, (255, 235, 60), 8))
    png.write(os.path.join(folder, "armor_texture.png"), 64, 64, pattern_texture(64, 73, (230, 70, 50), 32))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
