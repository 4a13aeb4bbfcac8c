"""A small picture of one of the map's station models (tools/gfx/ships.py's
geometry): seen from above at a slant on dark space, each face flat-shaded
in its material's colour (hull, trim, lights; lights glow), filled far to
near at four times the size and scaled down.

The model is turned by rotations with rational sines (3-4-5 triangles); the
same bytes come out on every run."""

from PIL import Image, ImageDraw

from gfxlib import png, shapes

SCALE = 4
# Towards the light, in view space (a unit vector): from the upper left,
# in front.
LIGHT = (-0.36, 0.48, 0.8)


def view(point):
    """Model space to view space: a turn of the station about its upright
    axis (cos 4/5, sin 3/5), then a tilt of its top towards the viewer
    (cos 3/5, sin 4/5). View space: x right, y up, z towards the viewer."""
    x, y, z = point
    x, z = x * 0.8 - z * 0.6, x * 0.6 + z * 0.8
    y, z = y * 0.6 - z * 0.8, y * 0.8 + z * 0.6
    return x, y, z


def shade(rgb, normal, glow):
    lit = normal[0] * LIGHT[0] + normal[1] * LIGHT[1] + normal[2] * LIGHT[2]
    level = glow if glow else 0.35 + 0.65 * max(0.0, lit)
    return tuple(min(255, int(c * level + 0.5)) for c in rgb[:3]) + (255,)


def draw(g, size, colours):
    """The geometry g (positions, normals, faces, face materials) as a
    size x size picture; colours holds the RGBA of materials 0 (hull),
    1 (trim) and 2 (lights)."""
    faces = []
    for face, material in zip(g.faces, g.face_materials):
        corners = [view(g.positions[i]) for i in face]
        normal = view(g.normals[face[0]])
        if normal[2] <= 0.0:
            continue  # turned away
        depth = sum(c[2] for c in corners) / len(corners)
        faces.append((depth, corners, shade(colours[material], normal, 1.0 if material == 2 else 0.0)))
    faces.sort(key=lambda f: f[0])
    xs = [c[0] for f in faces for c in f[1]]
    ys = [c[1] for f in faces for c in f[1]]
    span = max(max(xs) - min(xs), max(ys) - min(ys))
    big = size * SCALE
    fit = big * 0.88 / span
    cx, cy = (max(xs) + min(xs)) / 2.0, (max(ys) + min(ys)) / 2.0
    image = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    canvas = ImageDraw.Draw(image)
    for _, corners, fill in faces:
        canvas.polygon([(round(big / 2 + (x - cx) * fit), round(big / 2 - (y - cy) * fit)) for x, y, _ in corners],
                       fill=fill)
    model = image.resize((size, size), Image.BOX)
    background = Image.frombytes("RGBA", (size, size), bytes(png.square(size, space)))
    background.alpha_composite(model)
    return background


def space(x, y):
    """A dark blue field with a few faint stars."""
    n = shapes.fractal_noise(17, x, y, 24, 3)
    if shapes.hash32(23, x, y) % 89 == 0:
        return (150, 160, 200, 255)
    return (6 + n // 24, 8 + n // 20, 22 + n // 10, 255)
