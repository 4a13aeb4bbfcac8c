"""The ship parts' models, one look per kind, so a part reads as what it is
on the hull and in the parts lists' pictures (which the game draws from
these models):

  weapons   by class: mass drivers a breech with long barrels ringed by
            coils, beams a domed turret with a glowing lens, missiles a
            launcher box with its tube mouths (a lone missile on a rail for
            the smallest), point defence a turret with a cluster of short
            barrels; more barrels, tubes or prongs for each better weapon;
  armour    sloped plates stacked in layers; shields an emitter mast
            under a glowing ring; drives a nacelle with a flared, lit
            nozzle pointing aft; sensors a dish, a radome or an array;
            life support a rack of tanks;
  modules   by what they hold: habitat domes, barracks, cargo containers,
            survey masts, cranes, drills, spore pods, cloaking vanes,
            drones, beacons, bays, scoops, a station core;
  extras    (the designer's structures) braces, rings, arms, spires,
            spokes, gantries, citadels, beacon masts and docks.

A part stands on its mount at y = 0 and faces +z; a drive's nozzle reaches
back to z = -1.6. Materials: 0 body, 1 trim, 2 glow.
"""

import math

from .mesh import Geometry


def barrel(g, x, y, z0, length, radius, rings):
    """A gun barrel along +z from z0, with coil rings and a muzzle."""
    g.frustum("z", (x, y, 0.0), radius, radius * 0.9, length, 6, 0, start=z0)
    for k in range(rings):
        z = z0 + length * (k + 1) / (rings + 1.5)
        g.frustum("z", (x, y, 0.0), radius * 1.7, radius * 1.7, length * 0.06, 6, 1, start=z)
    g.frustum("z", (x, y, 0.0), radius * 1.35, radius * 1.35, length * 0.08, 6, 1, start=z0 + length * 0.92)


def turret_base(g, radius=0.62, height=0.28):
    g.frustum("y", (0.0, 0.0, 0.0), radius, radius * 0.85, height, 8, 1)


def mass_driver(g, tier):
    turret_base(g)
    g.bevel_box(-0.42, 0.42, 0.25, 0.75, -0.55, 0.45, 0.1, 0)
    counts = (1, 2, 3, 1, 2)
    lengths = (1.7, 1.6, 2.1, 2.7, 1.9)
    n = counts[tier % 5]
    length = lengths[tier % 5]
    for k in range(n):
        x = (k - (n - 1) / 2.0) * 0.26
        barrel(g, x, 0.5, 0.4, length, 0.09 if tier != 2 else 0.12, 2 + tier % 3)
    if tier % 5 == 4:
        # The singularity driver's containment sphere on the breech.
        g.ball((0.0, 0.95, -0.15), 0.3, 8, 2)


def beam(g, tier):
    turret_base(g)
    g.ball((0.0, 0.3, -0.05), 0.55, 10, 0, squash=(1.0, 0.7, 1.0))
    # The emitter: a tapering snout with the lens at its tip.
    g.frustum("z", (0.0, 0.55, 0.0), 0.22, 0.14, 1.1, 8, 1, start=0.2)
    g.disc("z", (0.0, 0.55, 1.31), 0.13, 8, 2, 1)
    g.ball((0.0, 0.55, 1.33), 0.09, 6, 2)
    for k in range(min(tier, 4)):
        angle = 2.0 * math.pi * k / max(1, min(tier, 4)) + math.pi / 4.0
        x, y = 0.3 * math.cos(angle), 0.55 + 0.3 * math.sin(angle)
        g.frustum("z", (x, y, 0.0), 0.05, 0.0, 0.9 + 0.1 * tier, 4, 1, start=0.5)


def launcher(g, tier, name):
    if name == "Sparrow":
        # A lone missile on its rail.
        g.bevel_box(-0.12, 0.12, 0.0, 0.22, -0.7, 0.7, 0.04, 1)
        g.frustum("z", (0.0, 0.36, 0.0), 0.14, 0.14, 1.1, 6, 0, start=-0.6)
        g.frustum("z", (0.0, 0.36, 0.0), 0.14, 0.0, 0.35, 6, 2, start=0.5)
        for k in range(4):
            angle = math.pi / 4.0 + k * math.pi / 2.0
            g.bevel_box(0.2 * math.cos(angle) - 0.03, 0.2 * math.cos(angle) + 0.03,
                        0.36 + 0.2 * math.sin(angle) - 0.03, 0.36 + 0.2 * math.sin(angle) + 0.03, -0.6, -0.35,
                        0.005, 1)
        return
    grids = ((2, 2), (3, 2), (3, 3), (1, 1), (2, 1))
    cols, rows = grids[tier % 5]
    big = cols * rows == 1 or tier % 5 == 4
    w = 0.3 * cols + 0.2
    h = 0.3 * rows + 0.2
    turret_base(g, 0.55, 0.2)
    g.bevel_box(-w / 2.0, w / 2.0, 0.18, 0.18 + h, -0.7, 0.6, 0.07, 0)
    radius = 0.32 if big else 0.1
    for c in range(cols):
        for r in range(rows):
            x = (c - (cols - 1) / 2.0) * (w / cols)
            y = 0.18 + h * (r + 0.5) / rows
            g.frustum("z", (x, y, 0.0), radius * 1.25, radius * 1.25, 0.08, 6, 1, start=0.6)
            g.disc("z", (x, y, 0.69), radius, 6, 2, 1)
    # The warheads' noses standing in their cells on the top, so the pack
    # reads from any side.
    for c in range(cols):
        for r in range(2 if big else 3):
            x = (c - (cols - 1) / 2.0) * (w / cols)
            z = -0.45 + 0.45 * r * (1 if big else 0.5) + (0.2 if big else 0.0)
            g.frustum("y", (x, 0.0, z), radius * 0.9, 0.0, radius * 1.8, 6, 1, start=0.18 + h)


def point_defence(g, tier):
    turret_base(g, 0.5, 0.22)
    g.ball((0.0, 0.35, 0.0), 0.35, 8, 0)
    n = 4 + (tier % 3)
    for k in range(n):
        angle = 2.0 * math.pi * k / n
        x, y = 0.12 * math.cos(angle), 0.42 + 0.12 * math.sin(angle)
        g.frustum("z", (x, y, 0.0), 0.04, 0.04, 0.9, 4, 0, start=0.2)
    g.frustum("z", (0.0, 0.42, 0.0), 0.2, 0.2, 0.08, 8, 1, start=0.75)
    # A tracking eye beside the guns.
    g.ball((0.33, 0.45, 0.1), 0.1, 6, 2)


def armour(g, tier):
    """Layers of plate, each a low ridge sloping to both sides, the top
    one in trim; the better armours stack more."""
    layers = 2 + tier % 3
    for k in range(layers):
        inset = 0.15 * k
        y0 = 0.13 * k
        half, length = 1.0 - inset, 1.15 - inset * 0.6
        ridge = y0 + 0.26
        rings = []
        for z in (-length, length):
            rings.append([(half, y0, z), (half, y0 + 0.1, z), (0.0, ridge, z), (-half, y0 + 0.1, z), (-half, y0, z)])
        g.loft(rings, 1 if k == layers - 1 else 0)
    # Bolts along the top ridge.
    for z in (-0.6, 0.0, 0.6):
        g.ball((0.0, 0.13 * (layers - 1) + 0.27, z), 0.07, 4, 0)


def shield(g, tier):
    g.frustum("y", (0.0, 0.0, 0.0), 0.5, 0.35, 0.3, 8, 0)
    g.frustum("y", (0.0, 0.0, 0.0), 0.12, 0.1, 0.6, 6, 1, start=0.3)
    g.torus("y", (0.0, 0.95, 0.0), 0.55 + 0.05 * tier, 0.07, 12, 4, 2)
    g.ball((0.0, 0.95, 0.0), 0.22, 8, 2, squash=(1.0, 0.6, 1.0))
    for k in range(3):
        angle = 2.0 * math.pi * k / 3.0
        g.bevel_box(0.45 * math.cos(angle) - 0.05, 0.45 * math.cos(angle) + 0.05, 0.3, 0.95,
                    0.45 * math.sin(angle) - 0.05, 0.45 * math.sin(angle) + 0.05, 0.01, 1)


def drive(g, tier):
    """A nacelle from the mount back, its bell flaring aft and lit inside."""
    exotic = tier >= 4
    g.frustum("-z", (0.0, 0.0, 0.0), 0.5, 0.55, 0.9, 8, 0, start=-0.2)
    if exotic:
        # Fold and lattice drives: coils round the core instead of a bell.
        for k in range(3):
            g.torus("z", (0.0, 0.0, -0.3 - 0.35 * k), 0.62, 0.08, 10, 4, 2 if k == 1 else 1)
        g.frustum("-z", (0.0, 0.0, 0.0), 0.3, 0.2, 0.5, 8, 1, start=1.1)
        g.disc("z", (0.0, 0.0, -1.6), 0.2, 8, 2, -1)
        return
    g.frustum("-z", (0.0, 0.0, 0.0), 0.42, 0.62 + 0.04 * tier, 0.5, 10, 1, cap0=False, cap1=False, start=1.1)
    g.disc("z", (0.0, 0.0, -1.15), 0.42, 10, 2, -1)
    for k in range(tier):
        z = -0.4 - 0.2 * k
        g.frustum("-z", (0.0, 0.0, 0.0), 0.58, 0.58, 0.06, 8, 1, start=-z)
    # The intake ahead of the mount.
    g.frustum("z", (0.0, 0.0, 0.0), 0.5, 0.3, 0.3, 8, 1, start=0.2)


def sensor(g, tier):
    g.frustum("y", (0.0, 0.0, 0.0), 0.35, 0.28, 0.2, 8, 0)
    g.frustum("y", (0.0, 0.0, 0.0), 0.08, 0.06, 0.8, 6, 0, start=0.2)
    kind = tier % 3
    if kind == 0:
        # A dish facing ahead and up, with its feed horn.
        g.frustum("z", (0.0, 1.15, 0.0), 0.1, 0.75, 0.3, 10, 1, cap0=True, cap1=False, start=-0.1)
        g.disc("z", (0.0, 1.15, 0.19), 0.72, 10, 1, -1)
        g.frustum("z", (0.0, 1.15, 0.0), 0.04, 0.0, 0.6, 4, 2, start=0.2)
    elif kind == 1:
        g.ball((0.0, 1.2, 0.0), 0.42, 10, 1)
        g.torus("y", (0.0, 1.2, 0.0), 0.5, 0.04, 12, 3, 2)
    else:
        for k in range(3):
            y = 0.75 + 0.28 * k
            g.bevel_box(-0.7 + 0.1 * k, 0.7 - 0.1 * k, y, y + 0.05, -0.12, 0.12, 0.02, 1)
        g.ball((0.0, 1.55, 0.0), 0.08, 6, 2)


def tanks(g, count, material, glow):
    for k in range(count):
        x = (k - (count - 1) / 2.0) * 0.5
        g.frustum("z", (x, 0.3, 0.0), 0.22, 0.22, 1.4, 8, material, start=-0.7)
        for z in (-0.5, 0.0, 0.5):
            g.frustum("z", (x, 0.3, 0.0), 0.25, 0.25, 0.08, 8, 1, start=z - 0.04)
    if glow:
        g.bevel_box(-0.55, 0.55, 0.6, 0.7, -0.5, 0.5, 0.02, 2)
    g.bevel_box(-0.6, 0.6, 0.0, 0.1, -0.75, 0.75, 0.03, 1)


def dome(g, glow_band):
    g.frustum("y", (0.0, 0.0, 0.0), 0.85, 0.8, 0.4, 10, 0)
    if glow_band:
        g.frustum("y", (0.0, 0.0, 0.0), 0.81, 0.81, 0.08, 10, 2, cap0=False, cap1=False, start=0.28)
    g.ball((0.0, 0.4, 0.0), 0.72, 12, 1, squash=(1.0, 0.75, 1.0))


def module(g, name):
    n = name.lower()
    if any(w in n for w in ("colony", "domes", "habitat", "gravity", "toxic")):
        dome(g, True)
    elif "troops" in n or "bunkers" in n:
        g.bevel_box(-0.8, 0.8, 0.0, 0.75, -0.9, 0.9, 0.1, 0)
        for k in range(3):
            z = -0.55 + 0.55 * k
            g.bevel_box(0.78, 0.84, 0.15, 0.55, z - 0.18, z + 0.18, 0.02, 1)
            g.bevel_box(-0.84, -0.78, 0.15, 0.55, z - 0.18, z + 0.18, 0.02, 1)
        g.bevel_box(-0.5, 0.5, 0.75, 0.85, -0.6, 0.6, 0.03, 2 if "adv" in n else 1)
    elif "trade" in n or "merchant" in n:
        stacks = 3 if "merchant" in n else 2
        for k in range(stacks):
            x = (k - (stacks - 1) / 2.0) * 0.62
            g.bevel_box(x - 0.28, x + 0.28, 0.0, 0.6 + 0.2 * (k % 2), -0.85, 0.85, 0.05, 0)
            g.bevel_box(x - 0.29, x + 0.29, 0.2, 0.3, -0.86, 0.86, 0.01, 1)
    elif "survey" in n or "anomaly" in n:
        g.bevel_box(-0.6, 0.6, 0.0, 0.45, -0.7, 0.7, 0.08, 0)
        g.frustum("y", (0.2, 0.0, 0.0), 0.05, 0.04, 1.1, 6, 1, start=0.45)
        g.ball((0.2, 1.55, 0.0), 0.16, 8, 2)
        g.frustum("z", (-0.3, 0.85, 0.0), 0.05, 0.45, 0.2, 8, 1, cap1=False, start=0.0)
        g.frustum("y", (-0.3, 0.0, 0.0), 0.05, 0.05, 0.4, 6, 1, start=0.45)
    elif "constructor" in n or "foundry" in n:
        g.bevel_box(-0.6, 0.6, 0.0, 0.5, -0.8, 0.4, 0.08, 0)
        g.bevel_box(-0.12, 0.12, 0.5, 1.4, -0.5, -0.26, 0.03, 1)
        g.bevel_box(-0.1, 0.1, 1.2, 1.38, -0.5, 1.0, 0.03, 1)
        g.frustum("-y", (0.0, 0.0, 0.9), 0.08, 0.02, 0.3, 4, 2, start=-1.2)
    elif "stationcore" in n:
        g.frustum("y", (0.0, 0.0, 0.0), 0.9, 0.75, 0.6, 8, 0)
        g.frustum("y", (0.0, 0.0, 0.0), 0.4, 0.0, 1.2, 8, 1, start=0.6)
        g.torus("y", (0.0, 0.55, 0.0), 0.85, 0.06, 12, 4, 2)
    elif "mining" in n or "truck" in n or "extractor" in n:
        g.bevel_box(-0.55, 0.55, 0.0, 0.6, -0.8, 0.2, 0.08, 0)
        g.frustum("z", (0.0, 0.3, 0.0), 0.35, 0.0, 1.0, 8, 1, start=0.2)
        for k in range(2):
            g.frustum("z", (0.0, 0.3, 0.0), 0.4 - 0.12 * k, 0.4 - 0.12 * k, 0.08, 8, 2 if "deep" in n else 1,
                      start=0.28 + 0.3 * k)
    elif "spore" in n:
        for k, (x, z, r) in enumerate(((0.0, 0.0, 0.5), (0.5, 0.4, 0.32), (-0.45, -0.35, 0.36), (0.35, -0.5, 0.25))):
            g.ball((x, r * 0.9, z), r, 8, 0 if k else 1, squash=(1.0, 0.9, 1.1))
        g.ball((0.0, 0.95, 0.0), 0.12, 6, 2)
    elif "stealth" in n or "cloak" in n or "shade" in n:
        for k in range(3):
            x = (k - 1) * 0.45
            g.polygon_from([(x, 0.0, -0.8), (x, 0.0, 0.8), (x, 0.9 - 0.2 * abs(k - 1), 0.1)], 0,
                           (x + 0.01 * (k - 1), 0.3, 0.0))
            g.polygon_from([(x, 0.0, 0.8), (x, 0.0, -0.8), (x, 0.9 - 0.2 * abs(k - 1), 0.1)], 0,
                           (x - 0.01 * (k - 1) - 0.001, 0.3, 0.0))
            g.bevel_box(x - 0.03, x + 0.03, 0.0, 0.08, -0.8, 0.8, 0.01, 2)
        g.bevel_box(-0.7, 0.7, 0.0, 0.1, -0.9, 0.9, 0.03, 1)
    elif "repair" in n:
        g.bevel_box(-0.5, 0.5, 0.0, 0.5, -0.6, 0.6, 0.08, 0)
        for k in range(4):
            angle = math.pi / 4.0 + k * math.pi / 2.0
            x, z = 0.75 * math.cos(angle), 0.75 * math.sin(angle)
            g.bevel_box(min(0.0, x), max(0.0, x), 0.3, 0.38, z * 0.5 - 0.04, z * 0.5 + 0.04, 0.01, 1)
            g.ball((x, 0.35, z * 0.5), 0.16, 6, 1)
            g.ball((x, 0.35, z * 0.5), 0.06, 4, 2)
    elif "wardlight" in n or "beacon" in n:
        g.frustum("y", (0.0, 0.0, 0.0), 0.45, 0.3, 0.3, 8, 0)
        g.frustum("y", (0.0, 0.0, 0.0), 0.07, 0.05, 1.0, 6, 1, start=0.3)
        g.ball((0.0, 1.45, 0.0), 0.22, 8, 2)
    elif "bombard" in n:
        g.bevel_box(-0.75, 0.75, 0.0, 0.6, -0.9, 0.9, 0.1, 0)
        for k in range(3):
            z = -0.5 + 0.5 * k
            g.frustum("z", (0.0, 0.3, 0.0), 0.16, 0.16, 0.1, 6, 1, start=0.9)
            g.bevel_box(-0.6, 0.6, 0.6, 0.68, z - 0.15, z + 0.15, 0.02, 1)
        g.disc("z", (0.0, 0.3, 1.01), 0.12, 6, 2, 1)
    elif "leech" in n:
        g.ball((0.0, 0.35, 0.0), 0.45, 8, 0)
        for k in range(3):
            angle = 2.0 * math.pi * k / 3.0
            x, y = 0.28 * math.cos(angle), 0.45 + 0.28 * math.sin(angle)
            g.frustum("z", (x, y, 0.0), 0.07, 0.0, 1.2, 4, 1, start=0.1)
        g.ball((0.0, 0.45, 0.55), 0.12, 6, 2)
    elif "tanks" in n:
        tanks(g, 3, 0, False)
    elif "scoop" in n:
        g.frustum("z", (0.0, 0.45, 0.0), 0.3, 0.7, 0.9, 10, 0, cap1=False, start=-0.4)
        g.disc("z", (0.0, 0.45, 0.45), 0.55, 10, 1, -1)
        g.bevel_box(-0.2, 0.2, 0.0, 0.3, -0.6, 0.3, 0.04, 1)
    else:
        g.bevel_box(-0.7, 0.7, 0.0, 0.8, -0.9, 0.9, 0.1, 0)
        g.bevel_box(-0.45, 0.45, 0.8, 0.9, -0.5, 0.5, 0.03, 1)
        g.bevel_box(0.68, 0.74, 0.3, 0.45, -0.5, 0.5, 0.01, 2)


def life_support(g, name):
    n = name.lower()
    if "hydroponic" in n:
        dome(g, False)
        g.frustum("y", (0.0, 0.0, 0.0), 0.78, 0.78, 0.06, 10, 2, cap0=False, cap1=False, start=0.36)
    elif "stasis" in n:
        for k in range(3):
            x = (k - 1) * 0.45
            g.bevel_box(x - 0.18, x + 0.18, 0.0, 0.45, -0.8, 0.8, 0.08, 0)
            g.bevel_box(x - 0.08, x + 0.08, 0.45, 0.5, -0.6, 0.6, 0.02, 2)
    else:
        tanks(g, 2 if "basic" in n else 3, 0, "fuel" in n)


def extra(g, name, scale_x, scale_y):
    """A structure part of the designer's extras, in a style's proportions."""
    n = name.lower()
    sx, sy = scale_x, scale_y
    if "bracing" in n:
        g.bevel_box(-0.9 * sx, 0.9 * sx, 0.0, 0.2 * sy, -0.12, 0.12, 0.04, 0)
        g.bevel_box(-0.9 * sx, 0.9 * sx, 0.0, 0.2 * sy, -1.0, -0.76, 0.04, 0)
        g.bevel_box(-0.9 * sx, 0.9 * sx, 0.0, 0.2 * sy, 0.76, 1.0, 0.04, 0)
        for z0, z1 in ((-0.88, 0.0), (0.0, 0.88)):
            g.bevel_box(-0.1 * sx, 0.1 * sx, 0.05, 0.16 * sy, z0, z1, 0.02, 1)
    elif "starbasecore" in n:
        g.frustum("y", (0.0, 0.0, 0.0), 0.9 * sx, 0.7 * sx, 0.7 * sy, 8, 0)
        g.frustum("y", (0.0, 0.0, 0.0), 0.3 * sx, 0.0, 0.8 * sy, 8, 1, start=0.7 * sy)
        g.torus("y", (0.0, 0.4 * sy, 0.0), 0.88 * sx, 0.06, 12, 4, 2)
    elif "dockingring" in n:
        g.torus("z", (0.0, 0.8 * sy, 0.0), 0.7 * sx, 0.12, 14, 5, 0)
        g.bevel_box(-0.15 * sx, 0.15 * sx, 0.0, 0.2 * sy, -0.3, 0.3, 0.04, 1)
        for k in range(4):
            angle = k * math.pi / 2.0
            g.ball((0.7 * sx * math.cos(angle), 0.8 * sy + 0.7 * sy * math.sin(angle), 0.0), 0.08, 4, 2)
    elif "shipyardarm" in n:
        g.bevel_box(-0.15 * sx, 0.15 * sx, 0.0, 1.2 * sy, -0.15, 0.15, 0.04, 0)
        g.bevel_box(-0.12 * sx, 0.12 * sx, 1.05 * sy, 1.25 * sy, -0.15, 1.3, 0.04, 0)
        g.frustum("-y", (0.0, 0.0, 1.2), 0.06, 0.02, 0.25, 4, 2, start=-1.05 * sy)
    elif "spire" in n:
        g.frustum("y", (0.0, 0.0, 0.0), 0.35 * sx, 0.1 * sx, 1.8 * sy, 6, 0)
        g.torus("y", (0.0, 0.9 * sy, 0.0), 0.3 * sx, 0.04, 10, 3, 1)
        g.ball((0.0, 1.85 * sy, 0.0), 0.1, 6, 2)
    elif "habitatspoke" in n:
        g.frustum("x", (0.0, 0.35 * sy, 0.0), 0.2 * sy, 0.2 * sy, 1.8 * sx, 8, 0, start=-0.9 * sx)
        for k in range(3):
            g.frustum("x", (0.0, 0.35 * sy, 0.0), 0.3 * sy, 0.3 * sy, 0.2, 8, 1, start=-0.7 * sx + 0.6 * sx * k)
        g.frustum("x", (0.0, 0.35 * sy, 0.0), 0.21 * sy, 0.21 * sy, 1.6 * sx, 8, 2, cap0=False, cap1=False,
                  start=-0.8 * sx, phase=0.0)
    elif "gantry" in n:
        for x in (-0.8 * sx, 0.8 * sx):
            g.bevel_box(x - 0.1, x + 0.1, 0.0, 1.1 * sy, -0.15, 0.15, 0.03, 0)
        g.bevel_box(-0.9 * sx, 0.9 * sx, 1.0 * sy, 1.2 * sy, -0.2, 0.2, 0.04, 0)
        g.bevel_box(-0.15, 0.15, 0.7 * sy, 1.0 * sy, -0.15, 0.15, 0.03, 1)
        g.ball((0.0, 0.65 * sy, 0.0), 0.08, 4, 2)
    elif "citadel" in n:
        g.bevel_box(-0.9 * sx, 0.9 * sx, 0.0, 0.5 * sy, -0.9, 0.9, 0.1, 0)
        g.bevel_box(-0.6 * sx, 0.6 * sx, 0.5 * sy, 0.95 * sy, -0.6, 0.5, 0.08, 0)
        g.bevel_box(-0.35 * sx, 0.35 * sx, 0.95 * sy, 1.3 * sy, -0.35, 0.25, 0.05, 1)
        g.bevel_box(-0.3 * sx, 0.3 * sx, 1.1 * sy, 1.16 * sy, 0.24, 0.27, 0.01, 2)
    elif "mast" in n:
        g.frustum("y", (0.0, 0.0, 0.0), 0.3 * sx, 0.25 * sx, 0.2, 6, 0)
        g.frustum("y", (0.0, 0.0, 0.0), 0.06, 0.05, 2.0 * sy, 6, 0, start=0.2)
        for k in range(3):
            g.torus("y", (0.0, 0.8 * sy + 0.45 * sy * k, 0.0), 0.3 * sx - 0.06 * k, 0.03, 10, 3, 2 if k == 2 else 1)
    elif "forge" in n:
        for x in (-0.7 * sx, 0.7 * sx):
            g.bevel_box(x - 0.18, x + 0.18, 0.0, 0.8 * sy, -1.0, 1.0, 0.05, 0)
        g.bevel_box(-0.88 * sx, 0.88 * sx, 0.0, 0.2 * sy, -1.0, -0.7, 0.05, 0)
        g.bevel_box(-0.52 * sx, 0.52 * sx, 0.05, 0.12, -0.6, 0.9, 0.02, 2)
    else:
        g.bevel_box(-0.7 * sx, 0.7 * sx, 0.0, 0.9 * sy, -0.9, 0.9, 0.08, 0)
        g.bevel_box(-0.15 * sx, 0.15 * sx, 0.9 * sy, 1.2 * sy, -0.7, 0.7, 0.04, 1)


def part(kind, weapon_class, tier, name):
    """The model of one part (kind: the data's element name, weapon_class
    "G", "B", "M", "A", "S" or "PD" where it has one)."""
    g = Geometry()
    if kind == "Weapon":
        if weapon_class == "B":
            beam(g, tier)
        elif weapon_class == "M":
            launcher(g, tier, name)
        else:
            mass_driver(g, tier)
    elif kind == "Defense":
        if weapon_class == "S":
            shield(g, tier)
        elif weapon_class == "PD":
            point_defence(g, tier)
        else:
            armour(g, tier)
    elif kind == "Drive":
        drive(g, tier)
    elif kind == "Sensor":
        sensor(g, tier)
    elif kind == "LifeSupport":
        life_support(g, name)
    else:
        module(g, name)
    return g
