"""The ship hulls' bodies: one builder per size class, so a class reads by
its outline alone at the map's distance, shaped further by the ship
style's proportions, cross-section, nose, wings and fins.

Every hull points along +z (nose at +L, stern at -0.8 L), y up. Materials:
0 hull, 1 trim, 2 engine glow. Each builder returns its deck: stations
(z, x, y) along the body's shoulder (deck_at() reads it at any z), from
which mount_supports() builds what the side mounts stand on whatever the
outline; the drive ports sit where the drive hard points are, at the stern
face.

  Tiny      a dart: a slim fuselage, delta wings, one engine.
  Small     twin booms beside a central pod, joined by a wing and a tail.
  Medium    a long spear with a bridge tower and two engine nacelles.
  Large     a wedge, wide at the stern, with a stepped superstructure.
  Huge      a trimaran: a central hull and two outriggers on broad struts.
  Gigantic  a slab with a forked prow, a command tower and an engine bank.
  Cargo     a freighter: a truss spine with cargo pods, a cockpit ahead.

A class's second hull (a variant) adds to its outline: a longer probe, a
wider span, a keel, armour belts, a dome, more engines, tanks for boxes.
"""


from .mesh import Geometry, ring_at, section


class Style:
    """A ship style's look: proportions (per mille), cross-section, nose,
    wings, fins, texture pattern, the colours of its three textures and
    its own feature on every hull (flourish())."""

    def __init__(self, width, height, shape, nose, sweep, span, fins, pattern, hull, trim, engine, feature=None):
        self.width, self.height = width, height
        self.feature = feature
        self.shape = section(shape)
        self.shape_name = shape
        self.nose = nose  # fraction of the length the nose tapers over
        self.sweep, self.span, self.fins = sweep, span, fins
        self.pattern = pattern
        self.hull, self.trim, self.engine = hull, trim, engine


def fuselage(g, shape, stations, material, start_cap=True, end_cap=True, x=0.0):
    """A lofted body through stations (z, half width, half height, y)."""
    rings = [ring_at(shape, z, hw, hh, y, x) for z, hw, hh, y in stations]
    g.loft(rings, material, start_cap, end_cap)


def nose_stations(style, z0, length, hw, hh, y=0.0, tip=0.0):
    """Stations from z0 forward to z0 + length: the style's nose closing to
    a point (tip 0) or to a blunt face of tip times the width."""
    taper = style.nose
    out = []
    steps = 3
    for k in range(1, steps + 1):
        t = k / float(steps)
        # A blunter nose keeps its width longer (taper near 0 is blunt).
        f = 1.0 - t ** (1.0 + 2.0 * (1.0 - taper))
        f = tip + (1.0 - tip) * f
        out.append((z0 + length * t, hw * max(f, 0.0), hh * max(f * 0.85 + 0.15 * (1 - t), 0.0) if f > 0 else 0.0,
                    y - hh * 0.15 * t))
    if tip == 0.0:
        z, _, _, yy = out[-1]
        out[-1] = (z, 0.0, 0.0, yy)
    return out


def wing(g, root_x, root_front, root_back, tip_x, tip_front, tip_back, y, thickness, material, tip_y=None,
         mirror=True):
    """A flat swept wing from the root chord (at root_x) to the tip chord,
    bevelled at its edges: a diamond-edged slab, on both sides when
    mirror."""
    tip_y = y if tip_y is None else tip_y
    half = thickness / 2.0
    tip_half = half * 0.6
    for side in ((1.0, -1.0) if mirror else (1.0,)):
        root = [(side * root_x, y + half, root_front), (side * root_x, y, root_front + half * 1.5),
                (side * root_x, y - half, root_front), (side * root_x, y - half, root_back),
                (side * root_x, y, root_back - half), (side * root_x, y + half, root_back)]
        tip = [(side * tip_x, tip_y + tip_half, tip_front), (side * tip_x, tip_y, tip_front + tip_half * 1.5),
               (side * tip_x, tip_y - tip_half, tip_front), (side * tip_x, tip_y - tip_half, tip_back),
               (side * tip_x, tip_y, tip_back - tip_half), (side * tip_x, tip_y + tip_half, tip_back)]
        g.loft([root, tip], material)


def fin(g, x, y, front, back, height, top_front, top_back, thickness, material, lean=0.0):
    """An upright fin standing at (x, y) from front to back, its top
    chord swept to top_front..top_back; lean tilts it outward."""
    half = thickness / 2.0
    base = [(x + half, y, front), (x, y, front + half * 2), (x - half, y, front), (x - half, y, back),
            (x + half, y, back)]
    tx = x + lean * height
    top = [(tx + half * 0.5, y + height, top_front), (tx, y + height, top_front + half),
           (tx - half * 0.5, y + height, top_front), (tx - half * 0.5, y + height, top_back),
           (tx + half * 0.5, y + height, top_back)]
    g.loft([base, top], material)


def engine_ports(g, ports, z, radius, housing_material=1):
    """Exhaust bells at the stern face z: a collar, a recessed bell and
    the glowing face behind it (engine material)."""
    # Recessed, so nothing reaches past the stern: the hull's length is
    # its class's, and the designer frames the ship by it.
    for x, y in ports:
        g.frustum("-z", (x, y, 0.0), radius * 1.05, radius * 0.8, radius * 0.45, 8, housing_material,
                  cap0=False, cap1=False, start=-z - radius * 0.45)
        g.disc("z", (x, y, z), radius * 0.95, 8, 2, -1)


def greebles(g, x0, x1, y, z0, z1, count, size, material, seed):
    """Small blocks along a deck: vents, hatches and aerials, placed by a
    fixed sequence (no random draws)."""
    for k in range(count):
        h = (seed * 7919 + k * 104729) % 1000 / 1000.0
        h2 = (seed * 31337 + k * 7907) % 1000 / 1000.0
        x = x0 + (x1 - x0) * h
        z = z0 + (z1 - z0) * (k + 0.5) / count
        w = size * (0.5 + h2)
        g.bevel_box(x - w, x + w, y, y + size * (0.4 + h), z - w * 1.3, z + w * 1.3, size * 0.15, material)


def body_at(stations, z):
    """A body's (half width, half height, y) at z between its stations."""
    for (z0, w0, h0, y0), (z1, w1, h1, y1) in zip(stations, stations[1:]):
        if z0 <= z <= z1:
            t = (z - z0) / (z1 - z0) if z1 > z0 else 0.0
            return w0 + (w1 - w0) * t, h0 + (h1 - h0) * t, y0 + (y1 - y0) * t
    z0, w0, h0, y0 = stations[0] if z < stations[0][0] else stations[-1]
    return w0, h0, y0


def flourish(g, style, stations, L, W, H, x=0.0):
    """The style's own feature on a body (its stations), the same on every
    class, so a style reads as itself on any hull."""
    feature = style.feature
    zs = [st[0] for st in stations]
    front, back = max(zs), min(zs)
    span = front - back

    def at(t):
        z = back + span * t
        hw, hh, y = body_at(stations, z)
        return z, hw, hh, y

    if feature == "halo":
        # A ring round the body amidships on two pylons.
        z, hw, hh, y = at(0.35)
        r = max(hw, hh) * 1.35
        g.torus("z", (x, y, z), r, 0.035 * W + 0.05, 14, 4, 1)
        for side in (1.0, -1.0):
            g.bevel_box(min(x, x + side * r), max(x, x + side * r), y - 0.03 * H, y + 0.03 * H, z - 0.05 * L,
                        z + 0.05 * L, 0.01, 1)
    elif feature == "armour":
        # Slab armour hung on the flanks.
        for t0, t1 in ((0.2, 0.42), (0.46, 0.68)):
            z0, hw0, hh0, y0 = at(t0)
            z1, hw1, _, _ = at(t1)
            hw = min(hw0, hw1)
            for side in (1.0, -1.0):
                g.bevel_box(x + side * hw * 0.92 - 0.08 * W, x + side * hw * 0.92 + 0.08 * W, y0 - hh0 * 0.45,
                            y0 + hh0 * 0.45, z0, z1, 0.03 * W, 1)
    elif feature == "antenna":
        z, hw, hh, y = at(0.7)
        g.frustum("y", (x, 0.0, z), 0.03 * W + 0.03, 0.02 * W + 0.02, hh * 1.4, 4, 1, start=y + hh * 0.8)
        g.frustum("z", (x, y + hh * 2.1, 0.0), 0.02 * W + 0.02, 0.0, 0.12 * L, 4, 1, start=z - 0.1 * L)
        g.ball((x, y + hh * 2.2, z), 0.04 * W + 0.04, 6, 2)
    elif feature == "fins":
        for t in (0.3, 0.45, 0.6):
            z, hw, hh, y = at(t)
            fin(g, x, y + hh * 0.9, z + 0.04 * L, z - 0.06 * L, hh * 0.6, z - 0.02 * L, z - 0.08 * L, 0.03 * W + 0.03,
                1)
    elif feature == "spines":
        for t in (0.25, 0.45, 0.65):
            z, hw, hh, y = at(t)
            for side in (1.0, -1.0):
                g.polygon_from([(x + side * hw * 0.8, y - hh * 0.3, z + 0.05 * L),
                                (x + side * hw * 0.8, y - hh * 0.3, z - 0.05 * L),
                                (x + side * (hw + 0.35 * W), y - hh * 1.1, z - 0.12 * L)], 1,
                               (x + side * hw, y + hh * 2, z))
                g.polygon_from([(x + side * hw * 0.8, y - hh * 0.3, z - 0.05 * L),
                                (x + side * hw * 0.8, y - hh * 0.3, z + 0.05 * L),
                                (x + side * (hw + 0.35 * W), y - hh * 1.1, z - 0.12 * L)], 1,
                               (x + side * hw, y - hh * 3, z))
    elif feature == "domes":
        for t, f in ((0.3, 0.5), (0.55, 0.38)):
            z, hw, hh, y = at(t)
            g.ball((x, y + hh * 0.85, z), hw * f, 8, 1, squash=(1.0, 0.6, 1.0))
    elif feature == "rings":
        for t in (0.22, 0.4, 0.58):
            z, hw, hh, y = at(t)
            g.frustum("z", (x, y, 0.0), max(hw, hh) * 1.12, max(hw, hh) * 1.12, 0.03 * L, 8, 1, start=z,
                      phase=0.0)
    elif feature == "shards":
        z, hw, hh, y = at(0.5)
        for side in (1.0, -1.0):
            wing(g, x + side * hw * 0.7, z + 0.1 * L, z - 0.05 * L, x + side * (hw + 0.5 * W), z - 0.25 * L,
                 z - 0.3 * L, y + hh * 0.2, 0.03 * H + 0.03, 1, tip_y=y + hh * 0.9, mirror=False)
    elif feature == "radiators":
        z, hw, hh, y = at(0.15)
        for side in (1.0, -1.0):
            g.bevel_box(x + side * hw * 0.4 - 0.015 * W, x + side * hw * 0.4 + 0.015 * W, y + hh * 0.6,
                        y + hh * 0.6 + 0.5 * H, z - 0.1 * L, z + 0.1 * L, 0.005, 1)
    elif feature == "ribs":
        for k in range(5):
            z, hw, hh, y = at(0.15 + 0.14 * k)
            r = max(hw, hh) * 1.06
            g.torus("z", (x, y, z), r, 0.025 * W + 0.04, 10, 3, 1)
        z, hw, hh, y = at(0.4)
        for side in (1.0, -1.0):
            g.ball((x + side * hw * 0.85, y - hh * 0.2, z), hw * 0.4, 8, 0, squash=(0.8, 0.8, 1.6))
    elif feature == "spikes":
        z, hw, hh, y = at(0.85)
        for side in (1.0, -1.0):
            g.frustum("z", (x + side * hw * 0.8, y, 0.0), 0.05 * W + 0.04, 0.0, min(0.3 * L, front - z), 4, 1,
                      start=z)
    elif feature == "blisters":
        # Rows of gun blisters along the deck.
        for k in range(4):
            z, hw, hh, y = at(0.25 + 0.13 * k)
            for side in (1.0, -1.0):
                g.ball((x + side * hw * 0.45, y + hh * 0.8, z), 0.07 * W + 0.08, 6, 1, squash=(1.0, 0.7, 1.0))
    elif feature == "crystals":
        for k, t in enumerate((0.3, 0.5)):
            z, hw, hh, y = at(t)
            base = y + hh * 0.7
            g.frustum("y", (x, 0.0, z), 0.0, 0.12 * W + 0.1, 0.35 * H, 4, 2 if k else 1, start=base - 0.1 * H)
            g.frustum("y", (x, 0.0, z), 0.12 * W + 0.1, 0.0, 0.7 * H, 4, 2 if k else 1, start=base + 0.25 * H)


# ---- the classes -----------------------------------------------------------


def tiny(g, style, L, W, H, variant):
    s = style.shape
    body = [(-0.8 * L, 0.32 * W, 0.42 * H, 0.0), (-0.62 * L, 0.5 * W, 0.6 * H, 0.0),
            (-0.1 * L, 0.55 * W, 0.7 * H, 0.05 * H), (0.3 * L, 0.42 * W, 0.58 * H, 0.05 * H)]
    body += nose_stations(style, 0.3 * L, 0.7 * L, 0.42 * W, 0.58 * H, 0.05 * H)
    fuselage(g, s, body, 0)
    # The canopy: a glassy bubble on the back, ahead of the wings.
    fuselage(g, section("round", 8), [(0.02 * L, 0.0, 0.0, 0.55 * H), (0.12 * L, 0.26 * W, 0.3 * H, 0.6 * H),
                                       (0.32 * L, 0.2 * W, 0.25 * H, 0.58 * H), (0.45 * L, 0.0, 0.0, 0.45 * H)], 1)
    span = W * (1.3 + 0.5 * style.span) * (0.8 if variant else 1.0)
    sweep = L * 0.45 * style.sweep
    wing(g, 0.45 * W, 0.25 * L, -0.62 * L, span, 0.25 * L - sweep - 0.2 * L, -0.66 * L, -0.05 * H, 0.22 * H, 0)
    # Wing-tip fins or rails in trim.
    for side in (1.0, -1.0):
        fin(g, side * span, -0.05 * H, 0.05 * L - sweep, -0.66 * L, 0.45 * H, -0.3 * L, -0.66 * L, 0.08 * W, 1,
            lean=side * 0.15)
    if style.fins:
        fin(g, 0.0, 0.5 * H, -0.35 * L, -0.78 * L, 0.9 * H, -0.62 * L, -0.8 * L, 0.1 * W, 1)
    if variant:
        # The scout's sensor probe ahead of the nose.
        g.frustum("z", (0.0, 0.0, 0.0), 0.06 * W, 0.0, 0.15 * L, 6, 1, start=0.85 * L)
    engine_ports(g, [(0.0, 0.0)], -0.8 * L, 0.3 * W)
    flourish(g, style, body, L, W, H)
    return shoulder(s, body)


def small(g, style, L, W, H, variant):
    s = style.shape
    pod = [(-0.8 * L, 0.22 * W, 0.36 * H, 0.0), (-0.6 * L, 0.34 * W, 0.5 * H, 0.0),
           (0.0, 0.4 * W, 0.58 * H, 0.05 * H), (0.35 * L, 0.36 * W, 0.5 * H, 0.05 * H)]
    pod += nose_stations(style, 0.35 * L, 0.65 * L, 0.36 * W, 0.5 * H, 0.05 * H)
    fuselage(g, s, pod, 0)
    boom_x = W
    boom = section("round", 8) if style.shape_name in ("round", "dome") else s
    stations = [(-0.78 * L, 0.14 * W, 0.2 * H, 0.0), (-0.6 * L, 0.2 * W, 0.28 * H, 0.0),
                (0.3 * L, 0.2 * W, 0.28 * H, 0.0), (0.45 * L, 0.12 * W, 0.18 * H, 0.0), (0.56 * L, 0.0, 0.0, 0.0)]
    for side in (1.0, -1.0):
        fuselage(g, boom, stations, 0, x=side * boom_x)
        # Tail fins on the booms' ends.
        fin(g, side * boom_x, 0.2 * H, -0.45 * L, -0.78 * L, 0.75 * H, -0.62 * L, -0.8 * L, 0.07 * W, 1,
            lean=side * 0.1 * style.fins)
        g.disc("z", (side * boom_x, 0.0, -0.78 * L - 0.01), 0.12 * W, 8, 2, -1)
    span = W * (1.0 + 0.35 * style.span) * (1.35 if variant else 1.0)
    sweep = L * 0.18 * style.sweep
    wing(g, 0.3 * W, 0.12 * L, -0.22 * L, span, 0.12 * L - sweep, -0.1 * L - sweep, 0.0, 0.16 * H, 0)
    # The tailplane joining the booms.
    wing(g, 0.0, -0.6 * L, -0.75 * L, boom_x, -0.62 * L, -0.76 * L, 0.25 * H, 0.1 * H, 1)
    if variant:
        # The strike craft's cheek guns under the nose.
        for side in (1.0, -1.0):
            g.frustum("z", (side * 0.3 * W, -0.25 * H, 0.0), 0.07 * W, 0.05 * W, 0.45 * L, 6, 1, start=0.2 * L)
    engine_ports(g, [(0.0, 0.0)], -0.8 * L, 0.22 * W)
    flourish(g, style, pod, L, W, H)
    # The parts stand along the booms.
    return [(z, boom_x, y + hh * section_top(boom, 0.0)) for z, hw, hh, y in stations if hw > 0]


def medium(g, style, L, W, H, variant):
    s = style.shape
    body = [(-0.8 * L, 0.3 * W, 0.42 * H, 0.0), (-0.68 * L, 0.42 * W, 0.55 * H, 0.0),
            (-0.1 * L, 0.48 * W, 0.6 * H, 0.0), (0.45 * L, 0.36 * W, 0.46 * H, -0.05 * H)]
    body += nose_stations(style, 0.45 * L, 0.55 * L, 0.36 * W, 0.46 * H, -0.05 * H)
    fuselage(g, s, body, 0)
    # The bridge tower aft on the back.
    top = 0.6 * H
    g.bevel_box(-0.24 * W, 0.24 * W, top * 0.8, top + 0.35 * H, -0.42 * L, -0.12 * L, 0.1 * W, 0)
    g.bevel_box(-0.16 * W, 0.16 * W, top + 0.3 * H, top + 0.55 * H, -0.3 * L, -0.16 * L, 0.06 * W, 1)
    # The nacelles on swept pylons.
    nx = W * (0.95 + 0.1 * style.span)
    for side in (1.0, -1.0):
        stations = [(-0.8 * L, 0.16 * W, 0.22 * H, -0.1 * H), (-0.74 * L, 0.2 * W, 0.27 * H, -0.1 * H),
                    (-0.3 * L, 0.2 * W, 0.27 * H, -0.1 * H), (-0.18 * L, 0.1 * W, 0.14 * H, -0.1 * H),
                    (-0.12 * L, 0.0, 0.0, -0.1 * H)]
        nacelle = section("round", 8)
        fuselage(g, nacelle, stations, 1 if variant else 0, x=side * nx)
        g.disc("z", (side * nx, -0.1 * H, -0.8 * L), 0.14 * W, 8, 2, -1)
    sweep = L * 0.12 * style.sweep
    wing(g, 0.4 * W, -0.3 * L, -0.62 * L, nx, -0.36 * L - sweep, -0.6 * L - sweep * 0.3, -0.1 * H, 0.14 * H, 0)
    # Canards ahead.
    wing(g, 0.3 * W, 0.38 * L, 0.25 * L, 0.75 * W, 0.3 * L - sweep * 0.5, 0.22 * L - sweep * 0.5, 0.0, 0.08 * H, 1)
    if style.fins:
        fin(g, 0.0, top + 0.5 * H, -0.2 * L, -0.32 * L, 0.5 * H, -0.28 * L, -0.34 * L, 0.05 * W, 1)
    if variant:
        # The cruiser's keel fin and a second deck.
        fin(g, 0.0, -0.5 * H, -0.1 * L, -0.6 * L, -0.7 * H, -0.4 * L, -0.66 * L, 0.08 * W, 1)
        g.bevel_box(-0.3 * W, 0.3 * W, 0.5 * H, 0.75 * H, 0.0, 0.32 * L, 0.08 * W, 1)
    greebles(g, -0.3 * W, 0.3 * W, 0.55 * H, -0.7 * L, -0.46 * L, 3, 0.05 * W + 0.2, 1, 3)
    engine_ports(g, [(-0.15 * W, 0.0), (0.15 * W, 0.0)], -0.8 * L, 0.16 * W)
    flourish(g, style, body, L, W, H)
    return shoulder(s, body)


def large(g, style, L, W, H, variant):
    s = style.shape
    body = [(-0.8 * L, 1.05 * W, 0.5 * H, 0.0), (-0.6 * L, 1.15 * W, 0.55 * H, 0.0),
            (-0.1 * L, 0.85 * W, 0.5 * H, 0.0), (0.4 * L, 0.45 * W, 0.36 * H, 0.0), (0.8 * L, 0.14 * W, 0.18 * H, 0.0),
            (L, 0.0, 0.0, 0.0)]
    if style.nose < 0.4:
        body[-2] = (0.8 * L, 0.22 * W, 0.24 * H, 0.0)
        body[-1] = (L, 0.1 * W, 0.1 * H, 0.0)
    flat = [(x, y * 0.8) for x, y in s]
    fuselage(g, flat, body, 0)
    # The stepped superstructure on the back, the bridge on top.
    deck = 0.45 * H
    g.bevel_box(-0.55 * W, 0.55 * W, deck * 0.6, deck + 0.4 * H, -0.72 * L, -0.18 * L, 0.12 * W, 0)
    g.bevel_box(-0.32 * W, 0.32 * W, deck + 0.35 * H, deck + 0.75 * H, -0.62 * L, -0.36 * L, 0.08 * W, 0)
    g.bevel_box(-0.4 * W, 0.4 * W, deck + 0.72 * H, deck + 0.9 * H, -0.56 * L, -0.44 * L, 0.05 * W, 1)
    if style.fins:
        for side in (1.0, -1.0):
            fin(g, side * 0.2 * W, deck + 0.75 * H, -0.5 * L, -0.62 * L, 0.35 * H, -0.56 * L, -0.64 * L, 0.04 * W, 1,
                lean=side * 0.3)
    # Trim lines along the wedge's edges.
    for side in (1.0, -1.0):
        g.bevel_box(side * 1.0 * W - 0.06 * W, side * 1.0 * W + 0.06 * W, -0.1 * H, 0.1 * H, -0.78 * L, -0.2 * L,
                    0.02 * W, 1)
    if variant:
        # The battleship's armour belts and a forward turret deck.
        for side in (1.0, -1.0):
            g.bevel_box(side * 0.9 * W - 0.18 * W, side * 0.9 * W + 0.18 * W, -0.35 * H, 0.35 * H, -0.55 * L, 0.05 * L,
                        0.08 * W, 1)
        g.bevel_box(-0.25 * W, 0.25 * W, 0.3 * H, 0.55 * H, 0.05 * L, 0.4 * L, 0.08 * W, 1)
    greebles(g, -0.8 * W, 0.8 * W, 0.5 * H, -0.2 * L, 0.25 * L, 5, 0.05 * W + 0.2, 1, 5)
    # Two big engines beside the drive ports, the ports between them.
    for side in (1.0, -1.0):
        fuselage(g, section("round", 8), [(-0.8 * L, 0.26 * W, 0.36 * H, 0.0), (-0.74 * L, 0.3 * W, 0.42 * H, 0.0),
                                           (-0.62 * L, 0.3 * W, 0.42 * H, 0.0)], 1, x=side * 0.65 * W)
        g.disc("z", (side * 0.65 * W, 0.0, -0.8 * L), 0.24 * W, 8, 2, -1)
    engine_ports(g, [(-0.15 * W, 0.0), (0.15 * W, 0.0)], -0.8 * L, 0.13 * W)
    flourish(g, style, body, L, W, H)
    return shoulder(flat, body, 0.75)


def huge(g, style, L, W, H, variant):
    s = style.shape
    core = 0.5 if variant else 0.4
    body = [(-0.8 * L, 0.3 * W, 0.45 * H, 0.0), (-0.65 * L, core * W, 0.55 * H, 0.0),
            (0.1 * L, core * W, 0.55 * H, 0.0), (0.5 * L, 0.3 * W, 0.42 * H, 0.0)]
    body += nose_stations(style, 0.5 * L, 0.5 * L, 0.3 * W, 0.42 * H)
    fuselage(g, s, body, 0)
    ox = 1.1 * W
    hull = [(-0.74 * L, 0.16 * W, 0.26 * H, 0.0), (-0.6 * L, 0.22 * W, 0.34 * H, 0.0),
            (0.25 * L, 0.22 * W, 0.34 * H, 0.0)]
    hull += nose_stations(style, 0.25 * L, 0.35 * L, 0.22 * W, 0.34 * H)
    for side in (1.0, -1.0):
        fuselage(g, s, hull, 0, x=side * ox)
        g.disc("z", (side * ox, 0.0, -0.74 * L - 0.01), 0.12 * W, 8, 2, -1)
        # Two broad struts to each outrigger.
        for z0, z1 in ((0.22 * L, 0.06 * L), (-0.3 * L, -0.5 * L)):
            g.bevel_box(min(0.0, side * ox), max(0.0, side * ox), -0.18 * H, 0.18 * H, z1, z0, 0.06 * W, 1)
        fin(g, side * ox, 0.3 * H, -0.45 * L, -0.72 * L, 0.6 * H, -0.6 * L, -0.75 * L, 0.05 * W, 1,
            lean=side * 0.2 * style.fins)
    # The tower amidships, or the citadel's dome.
    if variant:
        g.ball((0.0, 0.55 * H, -0.25 * L), 0.36 * W, 12, 1, squash=(1.0, 0.7, 1.3))
    g.bevel_box(-0.2 * W, 0.2 * W, 0.45 * H, 1.05 * H, -0.5 * L, -0.32 * L, 0.06 * W, 0)
    g.bevel_box(-0.28 * W, 0.28 * W, 1.0 * H, 1.15 * H, -0.48 * L, -0.36 * L, 0.04 * W, 1)
    greebles(g, -0.3 * W, 0.3 * W, 0.55 * H, 0.0, 0.4 * L, 4, 0.05 * W + 0.2, 1, 7)
    engine_ports(g, [(-0.2 * W, 0.0), (0.0, 0.0), (0.2 * W, 0.0)], -0.8 * L, 0.1 * W)
    flourish(g, style, body, L, W, H)
    # The broadsides along the outriggers.
    return [(z, ox, y + hh * section_top(s, 0.0)) for z, hw, hh, y in hull if hw > 0]


def gigantic(g, style, L, W, H, variant):
    s = style.shape
    slab = [(x, y * 0.85) for x, y in s]
    body = [(-0.8 * L, 0.85 * W, 0.5 * H, 0.0), (-0.65 * L, 1.0 * W, 0.6 * H, 0.0), (0.05 * L, 1.0 * W, 0.6 * H, 0.0),
            (0.2 * L, 0.9 * W, 0.5 * H, 0.0)]
    fuselage(g, slab, body, 0)
    # The forked prow: two prongs with open space between them.
    px = 0.55 * W
    prong = [(0.19 * L, 0.35 * W, 0.48 * H, 0.0), (0.6 * L, 0.3 * W, 0.4 * H, 0.0),
             (0.85 * L, 0.18 * W, 0.26 * H, 0.0), (L, 0.0, 0.0, 0.0)]
    for side in (1.0, -1.0):
        fuselage(g, slab, prong, 0, x=side * px)
    # The spinal gun's glowing muzzle between the prongs.
    g.frustum("z", (0.0, 0.0, 0.0), 0.16 * W, 0.1 * W, 0.3 * L, 8, 1, start=0.15 * L)
    g.disc("z", (0.0, 0.0, 0.45 * L + 0.01), 0.08 * W, 8, 2, 1)
    # The command tower aft.
    top = 0.6 * H * 0.85
    g.bevel_box(-0.3 * W, 0.3 * W, top * 0.8, top + 0.55 * H, -0.62 * L, -0.3 * L, 0.08 * W, 0)
    g.bevel_box(-0.18 * W, 0.18 * W, top + 0.5 * H, top + 1.0 * H, -0.55 * L, -0.4 * L, 0.05 * W, 0)
    g.bevel_box(-0.34 * W, 0.34 * W, top + 0.95 * H, top + 1.1 * H, -0.52 * L, -0.43 * L, 0.03 * W, 1)
    if variant:
        g.bevel_box(-0.14 * W, 0.14 * W, top * 0.8, top + 0.7 * H, -0.1 * L, 0.05 * L, 0.05 * W, 1)
    # The hangar bays on the flanks: dark recesses lined in trim, lit.
    for side in (1.0, -1.0):
        x = side * 1.0 * W
        g.bevel_box(x - 0.05 * W, x + 0.05 * W, -0.3 * H, 0.2 * H, -0.45 * L, -0.05 * L, 0.02 * W, 1)
        for k in range(4):
            z = -0.42 * L + k * 0.11 * L
            g.disc("x", (x + side * 0.06 * W, 0.0, z), 0.05 * W, 4, 2, side)
    greebles(g, -0.8 * W, 0.8 * W, 0.51 * H, -0.2 * L, 0.15 * L, 6, 0.04 * W + 0.25, 1, 11)
    if style.fins:
        for side in (1.0, -1.0):
            fin(g, side * 0.8 * W, 0.5 * H, -0.5 * L, -0.78 * L, 0.45 * H, -0.66 * L, -0.8 * L, 0.04 * W, 1,
                lean=side * 0.2)
    # The engine bank: big housings right and left, the drive ports between.
    banks = (-0.6, 0.6, -0.38, 0.38) if variant else (-0.55, 0.55)
    for f in banks:
        fuselage(g, section("round", 8), [(-0.8 * L, 0.16 * W, 0.3 * H, 0.0), (-0.74 * L, 0.19 * W, 0.35 * H, 0.0),
                                           (-0.62 * L, 0.19 * W, 0.35 * H, 0.0)], 1, x=f * W)
        g.disc("z", (f * W, 0.0, -0.8 * L), 0.15 * W, 8, 2, -1)
    engine_ports(g, [(-0.2 * W, 0.0), (0.0, 0.0), (0.2 * W, 0.0)], -0.8 * L, 0.08 * W)
    flourish(g, style, body, L, W, H)
    # Along the slab's shoulders, then out along the prongs.
    return shoulder(slab, body, 0.75) + [(z, px + 0.4 * hw, y + hh * section_top(slab, 0.4))
                                         for z, hw, hh, y in prong[1:] if hw > 0]


def cargo(g, style, L, W, H, variant):
    s = style.shape
    # The spine: a square truss from the engines to the cockpit.
    g.bevel_box(-0.15 * W, 0.15 * W, -0.15 * H, 0.15 * H, -0.68 * L, 0.62 * L, 0.04 * W, 1)
    cockpit = [(0.55 * L, 0.3 * W, 0.3 * H, 0.05 * H), (0.7 * L, 0.36 * W, 0.34 * H, 0.05 * H)]
    cockpit += nose_stations(style, 0.7 * L, 0.3 * L, 0.36 * W, 0.34 * H, 0.05 * H, tip=0.25)
    fuselage(g, s, cockpit, 0)
    # The pods: boxes (or round tanks on the bulk hauler) in pairs.
    pods = 4
    length = 1.1 * L / pods
    for k in range(pods):
        z1 = 0.52 * L - k * length
        z0 = z1 - length * 0.88
        for side in (1.0, -1.0):
            x = side * 0.45 * W
            if variant:
                g.ball((x, 0.0, (z0 + z1) / 2.0), min(0.36 * W, length * 0.48), 10, 0,
                       squash=(1.0, 1.0, length * 0.44 / min(0.36 * W, length * 0.48)))
            else:
                g.bevel_box(x - 0.3 * W, x + 0.3 * W, -0.45 * H, 0.45 * H, z0, z1, 0.06 * W, 0)
                # A band of trim round each pod.
                zm = (z0 + z1) / 2.0
                g.bevel_box(x - 0.31 * W, x + 0.31 * W, -0.46 * H, 0.46 * H, zm - 0.03 * L, zm + 0.03 * L, 0.02 * W, 1)
        # Clamps from the spine to the pods.
        zm = (z0 + z1) / 2.0
        g.bevel_box(-0.2 * W, 0.2 * W, -0.08 * H, 0.08 * H, zm - 0.04 * L, zm + 0.04 * L, 0.02 * W, 1)
    # The engine block.
    g.bevel_box(-0.42 * W, 0.42 * W, -0.32 * H, 0.32 * H, -0.8 * L, -0.66 * L, 0.06 * W, 0)
    for side in (1.0, -1.0):
        fin(g, side * 0.42 * W, 0.0, -0.68 * L, -0.8 * L, 0.3 * W, -0.74 * L, -0.8 * L, 0.03 * W, 1,
            lean=side * 1.2)
    engine_ports(g, [(-0.15 * W, 0.0), (0.15 * W, 0.0)], -0.8 * L, 0.13 * W)
    flourish(g, style, cockpit, L, W, H)
    # On the pods' outer edges.
    top = 0.45 * H if not variant else min(0.36 * W, length * 0.48) * 0.7
    return [(0.52 * L - pods * length, 0.6 * W, top), (0.52 * L, 0.6 * W, top)]


CLASS_BUILDERS = {"Tiny": tiny, "Small": small, "Medium": medium, "Large": large, "Huge": huge,
                  "Gigantic": gigantic, "Cargo": cargo}


def mount_supports(g, deck, half_width, mount_y, row_z):
    """What the side mounts at (+-half_width, mount_y, z) of each row stand
    on: where the body's deck lies well inside them, a gallery along each
    side from the first row to the last, on struts from the deck, its top
    at the mounts; where a deck (a boom, an outrigger) lies under them, a
    collar from it up to each mount."""
    if not row_z:
        return
    front, back = max(row_z) + 0.9, min(row_z) - 0.9
    narrow = [z for z in row_z if deck_at(deck, z)[0] < half_width - 0.7]
    if narrow:
        z0, z1 = min(narrow) - 0.9, max(narrow) + 0.9
        for side in (1.0, -1.0):
            x = side * half_width
            g.bevel_box(x - 0.5, x + 0.5, mount_y - 0.35, mount_y, z0, z1, 0.12, 1)
            # Struts from the body every few units, and at both ends.
            count = max(2, int((z1 - z0) / 4.0) + 1)
            for k in range(count):
                z = z0 + 0.4 + (z1 - z0 - 0.8) * k / (count - 1)
                inner = deck_at(deck, z)[0] * 0.7
                g.bevel_box(min(x, side * inner), max(x, side * inner), mount_y - 0.3, mount_y - 0.08, z - 0.25,
                            z + 0.25, 0.06, 0)
    for z in row_z:
        if front < z or z < back:
            continue
        x, y = deck_at(deck, z)
        if x >= half_width - 0.7 and y < mount_y - 0.2:
            for side in (1.0, -1.0):
                g.frustum("y", (side * half_width, 0.0, z), 0.42, 0.36, mount_y - y + 0.1, 8, 1, cap0=False,
                          start=y - 0.1)


def build(category, style, L, W, H, variant):
    """The body of a hull of the class and its deck stations."""
    g = Geometry()
    deck = CLASS_BUILDERS.get(category, medium)(g, style, L, W, H, variant)
    return g, deck


def deck_at(deck, z):
    """The deck's (x, y) at z: linear between its stations, held at its
    ends."""
    if z <= deck[0][0]:
        return deck[0][1], deck[0][2]
    for (z0, x0, y0), (z1, x1, y1) in zip(deck, deck[1:]):
        if z <= z1:
            t = (z - z0) / (z1 - z0) if z1 > z0 else 0.0
            return x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
    return deck[-1][1], deck[-1][2]


def shoulder(shape, stations, inboard=0.7):
    """Deck stations along a lofted body's shoulders: inboard of its
    half width, on the section's top there."""
    return [(z, hw * inboard, y + hh * section_top(shape, inboard)) for z, hw, hh, y in stations if hw > 0]


def section_top(shape, fx):
    """The highest y of a unit section at x = fx (0..1)."""
    best = None
    n = len(shape)
    for i in range(n):
        (x0, y0), (x1, y1) = shape[i], shape[(i + 1) % n]
        if min(x0, x1) - 1e-9 <= fx <= max(x0, x1) + 1e-9:
            y = y0 if abs(x1 - x0) < 1e-9 else y0 + (y1 - y0) * (fx - x0) / (x1 - x0)
            best = y if best is None else max(best, y)
    return best if best is not None else 0.0
