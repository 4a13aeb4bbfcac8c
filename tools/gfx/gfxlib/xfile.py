"""The text form of .x model files: frames with transforms, meshes with
normals, texture coordinates and material lists, and animation sets with
their tick rate.

Numbers are written with six decimals (or, for a mesh made compact, four
without trailing zeros), so the same model always gives the same text.
"""

import re

from . import output


def _f(value):
    return "%.6f" % value


# A compact mesh's numbers lose their trailing zeros ("1.2500;" becomes
# "1.25;", "3.0000;" "3;"), in one pass over its text.
_TRAILING_ZEROS = re.compile(r"\.(\d*?)0+(?=;)")
_BARE_POINT = re.compile(r"\.(?=;)")


def _trim_zeros(text):
    return _BARE_POINT.sub("", _TRAILING_ZEROS.sub(r".\1", text))


class Mesh:
    def __init__(self, name, positions, faces, normals=None, uvs=None, materials=None, face_materials=None,
                 compact=False, normal_faces=None):
        """positions, normals: lists of (x, y, z); uvs: (u, v) per position;
        faces: lists of position indices; materials: list of
        (diffuse rgba, power, specular rgb, emissive rgb, texture file or
        None); face_materials: one material index per face; compact:
        positions and normals come as texts "x;y;z" and texture coordinates
        as "u;v" with four decimals, written without trailing zeros (the
        big generated meshes: a ship's hull has thousands of corners);
        normal_faces: the faces' corners as indices into normals (default:
        as faces, one normal per position)."""
        self.name = name
        self.positions = positions
        self.faces = faces
        self.normals = normals
        self.uvs = uvs
        self.materials = materials or []
        self.face_materials = face_materials
        self.compact = compact
        self.normal_faces = normal_faces


class Frame:
    def __init__(self, name, matrix=None, meshes=None, children=None):
        self.name = name
        self.matrix = matrix or [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]
        self.meshes = meshes or []
        self.children = children or []


class Animation:
    def __init__(self, frame_name, rotations=None, scales=None, positions=None):
        """Keys as lists of (tick, values): rotation quaternions (w, x, y, z),
        scales and positions (x, y, z)."""
        self.frame_name = frame_name
        self.rotations = rotations or []
        self.scales = scales or []
        self.positions = positions or []


class AnimationSet:
    def __init__(self, name, animations):
        self.name = name
        self.animations = animations


def _list(items, indent, end=";;"):
    out = []
    for i, item in enumerate(items):
        out.append(indent + item + (end if i == len(items) - 1 else ";,"))
    return out


def _mesh(mesh, indent):
    i2 = indent + " "
    lines = [indent + "Mesh %s {" % mesh.name, i2 + "%d;" % len(mesh.positions)]
    if mesh.compact:
        def f3(p):
            return p

        def f2(p):
            return p
    else:
        def f3(p):
            return "%s;%s;%s" % tuple(_f(c) for c in p)

        def f2(p):
            return "%s;%s" % (_f(p[0]), _f(p[1]))
    lines += _list([f3(p) for p in mesh.positions], i2)
    lines.append(i2 + "%d;" % len(mesh.faces))
    lines += _list(["%d;%s" % (len(f), ",".join(str(i) for i in f)) for f in mesh.faces], i2)
    if mesh.normals:
        i3 = i2 + " "
        lines.append(i2 + "MeshNormals {")
        lines.append(i3 + "%d;" % len(mesh.normals))
        lines += _list([f3(n) for n in mesh.normals], i3)
        normal_faces = mesh.normal_faces if mesh.normal_faces is not None else mesh.faces
        lines.append(i3 + "%d;" % len(normal_faces))
        lines += _list(["%d;%s" % (len(f), ",".join(str(i) for i in f)) for f in normal_faces], i3)
        lines.append(i2 + "}")
    if mesh.uvs:
        i3 = i2 + " "
        lines.append(i2 + "MeshTextureCoords {")
        lines.append(i3 + "%d;" % len(mesh.uvs))
        lines += _list([f2(uv) for uv in mesh.uvs], i3)
        lines.append(i2 + "}")
    if mesh.materials:
        i3 = i2 + " "
        i4 = i3 + " "
        face_materials = mesh.face_materials or [0] * len(mesh.faces)
        lines.append(i2 + "MeshMaterialList {")
        lines.append(i3 + "%d;" % len(mesh.materials))
        lines.append(i3 + "%d;" % len(face_materials))
        lines += _list([str(m) for m in face_materials], i3, end=";")
        for diffuse, power, specular, emissive, texture in mesh.materials:
            lines.append(i3 + "Material {")
            lines.append(i4 + "%s;;" % ";".join(_f(c) for c in diffuse))
            lines.append(i4 + "%s;" % _f(power))
            lines.append(i4 + "%s;;" % ";".join(_f(c) for c in specular))
            lines.append(i4 + "%s;;" % ";".join(_f(c) for c in emissive))
            if texture:
                lines.append(i4 + 'TextureFilename { "%s"; }' % texture)
            lines.append(i3 + "}")
        lines.append(i2 + "}")
    lines.append(indent + "}")
    if mesh.compact:
        return _trim_zeros("\n".join(lines)).split("\n")
    return lines


def _frame(frame, indent):
    i2 = indent + " "
    lines = [indent + "Frame %s {" % frame.name, i2 + "FrameTransformMatrix {"]
    lines.append(i2 + " " + ",".join(_f(c) for c in frame.matrix) + ";;")
    lines.append(i2 + "}")
    for mesh in frame.meshes:
        lines += _mesh(mesh, i2)
    for child in frame.children:
        lines += _frame(child, i2)
    lines.append(indent + "}")
    return lines


def _keys(kind, keys, indent):
    i2 = indent + " "
    lines = [indent + "AnimationKey {", i2 + "%d;" % kind, i2 + "%d;" % len(keys)]
    items = ["%d;%d;%s;" % (tick, len(values), ",".join(_f(v) for v in values)) for tick, values in keys]
    lines += _list(items, i2, end=";;")
    lines.append(indent + "}")
    return lines


def encode(frames, animation_sets=(), ticks_per_second=None):
    lines = ["xof 0303txt 0032"]
    if ticks_per_second is not None:
        lines.append("AnimTicksPerSecond {")
        lines.append(" %d;" % ticks_per_second)
        lines.append("}")
    for frame in frames:
        lines += _frame(frame, "")
    for aset in animation_sets:
        lines.append("AnimationSet %s {" % aset.name)
        for animation in aset.animations:
            lines.append(" Animation {")
            lines.append("  {%s}" % animation.frame_name)
            if animation.rotations:
                lines += _keys(0, animation.rotations, "  ")
            if animation.scales:
                lines += _keys(1, animation.scales, "  ")
            if animation.positions:
                lines += _keys(2, animation.positions, "  ")
            lines.append(" }")
        lines.append("}")
    return "\n".join(lines) + "\n"


def write(path, frames, animation_sets=(), ticks_per_second=None):
    output.write_text(path, encode(frames, animation_sets, ticks_per_second))
