#!/usr/bin/env python3
"""Models: "shockwave01.x" (and "explosions/shockwave01.X"), the flat ring a ship's explosion throws out,
textured with "shockwave.png" and growing over one second.

The ring lies in the x-z plane: 16 segments between radius 0.6 and 1.0,
two triangles each, one material. Frames: "Shockwave" holding "Ring". The
animation set "Expand" scales "Ring" from 0.2 to 1.0 and on to 1.4 over
4800 ticks at 4800 ticks a second.

usage: 30_models.py GFX_FOLDER
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gfxlib import xfile  # noqa: E402

SEGMENTS = 16

# cos and sin of k × 22.5° as exact fractions of 10^6, so the text is the
# same whatever the platform's trigonometry.
COS = [1000000, 923880, 707107, 382683, 0, -382683, -707107, -923880,
       -1000000, -923880, -707107, -382683, 0, 382683, 707107, 923880]


def ring_mesh():
    positions, uvs, normals, faces = [], [], [], []
    for k in range(SEGMENTS + 1):
        c = COS[k % SEGMENTS] / 1e6
        s = COS[(k + 12) % SEGMENTS] / 1e6  # sin x = cos(x - 90°)
        for radius, v in ((0.6, 1.0), (1.0, 0.0)):
            positions.append((c * radius, 0.0, s * radius))
            uvs.append((k / SEGMENTS, v))
            normals.append((0.0, 1.0, 0.0))
    for k in range(SEGMENTS):
        a, b, c, d = 2 * k, 2 * k + 1, 2 * k + 2, 2 * k + 3
        faces.append([a, b, d])
        faces.append([a, d, c])
    material = ((1.0, 1.0, 1.0, 1.0), 0.0, (0.0, 0.0, 0.0), (1.0, 1.0, 1.0), "shockwave.png")
    return xfile.Mesh("RingMesh", positions, faces, normals=normals, uvs=uvs, materials=[material])


def main(root):
    ring = xfile.Frame("Ring", meshes=[ring_mesh()])
    top = xfile.Frame("Shockwave", children=[ring])
    scales = [(0, (0.2, 1.0, 0.2)), (2400, (1.0, 1.0, 1.0)), (4800, (1.4, 1.0, 1.4))]
    expand = xfile.AnimationSet("Expand", [xfile.Animation("Ring", scales=scales)])
    xfile.write(os.path.join(root, "models", "shockwave01.x"), [top], [expand], ticks_per_second=4800)
    # The battle's ship explosion loads its ring beside "shockwave.png".
    xfile.write(os.path.join(root, "explosions", "shockwave01.X"), [top], [expand], ticks_per_second=4800)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
