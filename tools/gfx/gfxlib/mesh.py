"""Flat-shaded mesh building for the generated models: polygons, lofted
bodies, bevelled boxes, cones and rings, each face with its own corners so
edges stay hard (a bevel reads as a bevel), every face turned away from a
point or direction given.

Texture coordinates come from the corner's position in model units
(box_uv), divided by the texture's tile size, so panels keep one size on
every hull however big, and faces meeting at a corner share it.

Numbers are rounded to six decimals when written (xfile.py), so the same
calls give the same text.
"""

import math

from . import xfile

# Model units one texture tile covers.
TILE = 8.0


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _cross(u, v):
    return (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])


def _dot(u, v):
    return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]


def _centre(points):
    n = float(len(points))
    return (sum(p[0] for p in points) / n, sum(p[1] for p in points) / n, sum(p[2] for p in points) / n)


def box_uv(point, tile=TILE):
    """Texture coordinates from the position alone, so faces meeting at a
    corner share it: along the length by z, across by x less y. The sides
    (x nearly fixed) read z and y, the decks (y nearly fixed) z and x, the
    end faces a slanted mix."""
    x, y, z = point
    return ((z + 0.35 * x) / tile, (x - y) / tile)


class Geometry:
    """One mesh's lists: positions, normals and texture coordinates per
    corner, faces (convex polygons, as corner lists) and one material index
    per face."""

    def __init__(self):
        self.positions, self.normals, self.uvs, self.faces, self.face_materials = [], [], [], [], []

    # ---- faces

    def polygon(self, corners, material, outward, uvs=None):
        """A flat convex polygon (three or more corners in order round it);
        outward: a direction the face must turn to. Degenerate corners (a
        face with no area) are dropped."""
        n = (0.0, 0.0, 0.0)
        # Newell's normal: sound for any convex polygon, also when its first
        # three corners lie on a line.
        for i, p in enumerate(corners):
            q = corners[(i + 1) % len(corners)]
            n = (n[0] + (p[1] - q[1]) * (p[2] + q[2]), n[1] + (p[2] - q[2]) * (p[0] + q[0]),
                 n[2] + (p[0] - q[0]) * (p[1] + q[1]))
        length = math.sqrt(_dot(n, n))
        if length < 1e-9:
            return
        if _dot(n, outward) < 0:
            corners = corners[::-1]
            if uvs is not None:
                uvs = uvs[::-1]
            n = (-n[0], -n[1], -n[2])
        normal = (n[0] / length, n[1] / length, n[2] / length)
        base = len(self.positions)
        for i, corner in enumerate(corners):
            self.positions.append(corner)
            self.normals.append(normal)
            self.uvs.append(uvs[i] if uvs is not None else box_uv(corner))
        # One face of all its corners: the reader makes a fan of it.
        self.faces.append(list(range(base, base + len(corners))))
        self.face_materials.append(material)

    def polygon_from(self, corners, material, inside):
        """A flat polygon turned away from the point inside."""
        centre = _centre(corners)
        self.polygon(corners, material, _sub(centre, inside))

    # ---- bodies

    def loft(self, rings, material, start_cap=True, end_cap=True, materials=None):
        """A body through rings of corners (every ring as many, in the same
        order round the body): a flat quad between each two neighbouring
        rings and corners, turned away from the rings' axis; caps close the
        ends. materials: one material per side of the ring (else all
        material)."""
        count = len(rings[0])
        centres = [_centre(ring) for ring in rings]
        for i in range(len(rings) - 1):
            r0, r1 = rings[i], rings[i + 1]
            axis_point = _centre([centres[i], centres[i + 1]])
            for j in range(count):
                k = (j + 1) % count
                quad = [r0[j], r0[k], r1[k], r1[j]]
                # Collapsed corners (a pointed nose) leave a triangle.
                corners = []
                for p in quad:
                    if not corners or max(abs(p[0] - corners[-1][0]), abs(p[1] - corners[-1][1]),
                                          abs(p[2] - corners[-1][2])) > 1e-7:
                        corners.append(p)
                if len(corners) > 3 and max(abs(corners[0][m] - corners[-1][m]) for m in range(3)) <= 1e-7:
                    corners.pop()
                if len(corners) < 3:
                    continue
                face_centre = _centre(corners)
                self.polygon(corners, materials[j] if materials else material, _sub(face_centre, axis_point))
        if start_cap:
            self._cap(rings[0], centres[0], _sub(centres[0], centres[1]), material)
        if end_cap:
            self._cap(rings[-1], centres[-1], _sub(centres[-1], centres[-2]), material)

    def _cap(self, ring, centre, outward, material):
        spread = max(max(abs(p[m] - centre[m]) for m in range(3)) for p in ring)
        if spread < 1e-7:
            return
        self.polygon(list(ring), material, outward)

    def bevel_box(self, x0, x1, y0, y1, z0, z1, bevel, material, ends=False):
        """A box with its four long edges (along z) chamfered by bevel, at
        most a third of its smallest side; ends: its end faces' edges too."""
        bevel = min(bevel, (x1 - x0) / 3.0, (y1 - y0) / 3.0, (z1 - z0) / 3.0)
        xs = (x0 + x1) / 2.0, (x1 - x0) / 2.0
        ys = (y0 + y1) / 2.0, (y1 - y0) / 2.0

        def ring(z, inset):
            hx, hy = xs[1] - inset, ys[1] - inset
            b = bevel
            pts = [(hx - b, hy), (-hx + b, hy), (-hx, hy - b), (-hx, -hy + b), (-hx + b, -hy), (hx - b, -hy),
                   (hx, -hy + b), (hx, hy - b)]
            return [(xs[0] + x, ys[0] + y, z) for x, y in pts]

        if ends:
            rings = [ring(z0, bevel), ring(z0 + bevel, 0.0), ring(z1 - bevel, 0.0), ring(z1, bevel)]
        else:
            rings = [ring(z0, 0.0), ring(z1, 0.0)]
        self.loft(rings, material)

    def frustum(self, axis, centre, r0, r1, length, sides, material, cap0=True, cap1=True, cap_material=None,
                phase=0.5, start=0.0):
        """A cone or column of `sides` flat sides along axis ("x", "y" or
        "z", negative as "-z"): from start to start + length along it through
        centre (the other two coordinates), radius r0 then r1 (0: a point)."""
        sign = -1.0 if axis.startswith("-") else 1.0
        axis = axis[-1]
        rings = []
        for t, r in ((start, r0), (start + length, r1)):
            ring = []
            for k in range(sides):
                angle = 2.0 * math.pi * (k + phase) / sides
                ring.append(_axis_point(axis, centre, sign * t, r * math.cos(angle), r * math.sin(angle)))
            rings.append(ring)
        self.loft(rings, material, start_cap=False, end_cap=False)
        centre0 = _axis_point(axis, centre, sign * start, 0.0, 0.0)
        centre1 = _axis_point(axis, centre, sign * (start + length), 0.0, 0.0)
        capm = material if cap_material is None else cap_material
        if cap0 and r0 > 0:
            self._cap(rings[0], centre0, _sub(centre0, centre1), capm)
        if cap1 and r1 > 0:
            self._cap(rings[1], centre1, _sub(centre1, centre0), capm)

    def disc(self, axis, centre, radius, sides, material, facing):
        """A flat polygon of `sides` corners across axis, turned to facing
        (+1 or -1 along the axis)."""
        ring, uvs = [], []
        for k in range(sides):
            angle = 2.0 * math.pi * (k + 0.5) / sides
            ring.append(_axis_point(axis, centre, 0.0, radius * math.cos(angle), radius * math.sin(angle)))
            # The whole texture across the disc: a glow's centre at its centre.
            uvs.append((0.5 + 0.5 * math.cos(angle), 0.5 - 0.5 * math.sin(angle)))
        direction = _axis_point(axis, (0.0, 0.0, 0.0), float(facing), 0.0, 0.0)
        self.polygon(ring, material, direction, uvs)

    def ball(self, centre, radius, sides, material, squash=(1.0, 1.0, 1.0)):
        """A faceted ball: `sides` segments round, half as many rings."""
        rings = []
        bands = max(2, sides // 2)
        for i in range(bands + 1):
            lat = math.pi * i / bands - math.pi / 2.0
            ring = []
            for k in range(sides):
                lon = 2.0 * math.pi * (k + 0.5 * (i % 2)) / sides
                ring.append((centre[0] + radius * squash[0] * math.cos(lat) * math.cos(lon),
                             centre[1] + radius * squash[1] * math.sin(lat),
                             centre[2] + radius * squash[2] * math.cos(lat) * math.sin(lon)))
            rings.append(ring)
        self.loft(rings, material, start_cap=False, end_cap=False)

    def torus(self, axis, centre, radius, tube, sides, tube_sides, material):
        """A faceted ring round axis through centre."""
        rings = []
        for k in range(sides + 1):
            angle = 2.0 * math.pi * k / sides
            ca, sa = math.cos(angle), math.sin(angle)
            ring = []
            for m in range(tube_sides):
                t = 2.0 * math.pi * (m + 0.5) / tube_sides
                r = radius + tube * math.cos(t)
                ring.append(_axis_point(axis, centre, tube * math.sin(t), r * ca, r * sa))
            rings.append(ring)
        # Each face turns away from the tube's own centre line.
        for k in range(sides):
            a0 = 2.0 * math.pi * (k + 0.5) / sides
            mid = _axis_point(axis, centre, 0.0, radius * math.cos(a0), radius * math.sin(a0))
            for m in range(tube_sides):
                n = (m + 1) % tube_sides
                quad = [rings[k][m], rings[k][n], rings[k + 1][n], rings[k + 1][m]]
                self.polygon(quad, material, _sub(_centre(quad), mid))

    # ---- output

    def extend(self, other):
        base = len(self.positions)
        self.positions += other.positions
        self.normals += other.normals
        self.uvs += other.uvs
        self.faces += [[base + i for i in face] for face in other.faces]
        self.face_materials += other.face_materials

    def mirrored_x(self):
        """The same faces mirrored across x = 0 (corners reordered so every
        face still turns outward)."""
        out = Geometry()
        out.positions = [(-x, y, z) for x, y, z in self.positions]
        out.normals = [(-x, y, z) for x, y, z in self.normals]
        out.uvs = list(self.uvs)
        out.faces = [face[::-1] for face in self.faces]
        out.face_materials = list(self.face_materials)
        return out

    def mesh(self, name, materials):
        """The mesh as written: each corner position (with its texture
        coordinates) and each normal once, the faces' corners indexing
        both, so a lofted body's shared corners cost one line each; the
        reader makes a vertex of each position and normal pair."""
        places, place_index, normals, normal_index = [], {}, [], {}
        uvs = []
        corner_place, corner_normal = [], []
        for p, n, uv in zip(self.positions, self.normals, self.uvs):
            # The written texts are the keys: corners that read alike are one.
            text = "%.4f;%.4f;%.4f" % p
            uv_text = "%.4f;%.4f" % uv
            key = text + ";" + uv_text
            found = place_index.get(key)
            if found is None:
                found = place_index[key] = len(places)
                places.append(text)
                uvs.append(uv_text)
            corner_place.append(found)
            n_text = "%.4f;%.4f;%.4f" % n
            found = normal_index.get(n_text)
            if found is None:
                found = normal_index[n_text] = len(normals)
                normals.append(n_text)
            corner_normal.append(found)
        faces = [[corner_place[i] for i in face] for face in self.faces]
        normal_faces = [[corner_normal[i] for i in face] for face in self.faces]
        return xfile.Mesh(name, places, faces, normals=normals, uvs=uvs, materials=materials,
                          face_materials=self.face_materials, compact=True, normal_faces=normal_faces)


def _axis_point(axis, centre, along, a, b):
    """A point `along` the axis from centre, offset a and b across it
    (x: a on y, b on z; y: a on x, b on z; z: a on x, b on y)."""
    cx, cy, cz = centre
    if axis == "x":
        return (cx + along, cy + a, cz + b)
    if axis == "y":
        return (cx + a, cy + along, cz + b)
    return (cx + a, cy + b, cz + along)


def section(kind, sides=8):
    """A unit cross-section (x, y) round the body, top first, turning one
    way: "box" (a chamfered rectangle), "round" (sides corners), "diamond",
    "hex" (a flat hexagon), "keel" (a flat top over a V-shaped keel) or
    "dome" (a rounded top over a flat belly)."""
    if kind == "box":
        c = 0.35
        return [(1 - c, 1), (-1 + c, 1), (-1, 1 - c), (-1, -1 + c), (-1 + c, -1), (1 - c, -1), (1, -1 + c), (1, 1 - c)]
    if kind == "diamond":
        return [(0, 1), (-0.55, 0.45), (-1, 0), (-0.55, -0.45), (0, -1), (0.55, -0.45), (1, 0), (0.55, 0.45)]
    if kind == "hex":
        return [(0.5, 1), (-0.5, 1), (-1, 0), (-0.5, -1), (0.5, -1), (1, 0)]
    if kind == "keel":
        return [(0.8, 1), (-0.8, 1), (-1, 0.4), (-0.55, -0.45), (0, -1), (0.55, -0.45), (1, 0.4)]
    if kind == "dome":
        return [(0.45, 1), (-0.45, 1), (-0.85, 0.6), (-1, 0), (-0.9, -0.7), (0.9, -0.7), (1, 0), (0.85, 0.6)]
    out = []
    for k in range(sides):
        angle = math.pi / 2.0 + 2.0 * math.pi * (k + 0.5) / sides
        out.append((math.cos(angle), math.sin(angle)))
    return out


def ring_at(shape, z, half_width, half_height, y=0.0, x=0.0):
    """A section's corners at z, scaled and moved."""
    return [(x + px * half_width, y + py * half_height, z) for px, py in shape]
