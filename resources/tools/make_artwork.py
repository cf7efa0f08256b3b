#!/usr/bin/python3
"""Draws Glimmerfen's editor artwork into resources/.

Run from anywhere:  /usr/bin/python3 resources/tools/make_artwork.py
Needs Debian's python3-pil and fonts-inter. Control positions come from resources/layout.json, so the
labels and tick rings follow the default layout. The output is deterministic: run it again after any
change and commit the PNGs together with this script.

Theme: a fen at night. Ink and deep teal, a faint constellation joining the controls, will-o'-the-wisp
glimmers, a mist bank along the bottom (where the build string sits) and a pale read-out panel at the
top right (where the editor writes the hovered control's name and value in black).
"""

import json
import math
import os
import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.dirname(HERE)
FONT_DIR = "/usr/share/fonts/opentype/inter"

LANCZOS = Image.Resampling.LANCZOS

# Palette
INK = (7, 15, 18)
NIGHT_TOP = (16, 40, 45)
NIGHT_BOTTOM = (7, 19, 22)
MOONGLOW = (38, 86, 90)
MIST_TOP = (228, 238, 234)
MIST_BOTTOM = (204, 220, 214)
GLIMMER = (126, 240, 206)
GLIMMER_DEEP = (36, 150, 140)
WISP = (246, 216, 142)
LABEL = (166, 204, 196)
LOGO = (218, 240, 232)
DARK_TEXT = (20, 52, 56)

# Knob geometry, in pixels of the 72 x 72 frame. The pointer sweeps from about 7 to 5 o'clock.
FRAME = 72
FRAMES = 91
SWEEP = 135.0  # degrees either side of 12 o'clock
BEZEL_R = 33.0
FACE_R = 29.4
TRACK_R = 25.6
TRACK_W = 3.4
CAP_R = 18.6
SS = 4  # supersampling for the vector work


def font(weight, size):
    return ImageFont.truetype(os.path.join(FONT_DIR, "Inter-%s.otf" % weight), size)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def polar(cx, cy, r, deg):
    """Point at radius r and angle deg, measured clockwise from 12 o'clock."""
    a = math.radians(deg)
    return (cx + r * math.sin(a), cy - r * math.cos(a))


def vertical_gradient(w, h, top, bottom, mode="RGB"):
    col = Image.new(mode, (1, h))
    for y in range(h):
        col.putpixel((0, y), mix(top, bottom, y / max(1, h - 1)))
    return col.resize((w, h), Image.Resampling.NEAREST)


def disk_mask(size, cx, cy, r):
    m = Image.new("L", size, 0)
    ImageDraw.Draw(m).ellipse((cx - r, cy - r, cx + r, cy + r), fill=255)
    return m


def solid(size, colour, mask):
    layer = Image.new("RGBA", size, colour + (0,))
    layer.putalpha(mask)
    return layer


def scale_alpha(mask, factor):
    return mask.point(lambda v: int(round(v * factor)))


def downsample(img, size):
    """Shrinks an RGBA image with premultiplied alpha, so edges do not pick up dark fringes."""
    return img.convert("RGBa").resize(size, LANCZOS).convert("RGBA")


def text_width(text, fnt, tracking=0.0):
    return sum(fnt.getlength(ch) for ch in text) + tracking * (len(text) - 1)


def draw_tracked(draw, x, y, text, fnt, fill, tracking=0.0, align="left"):
    """Draws letter-spaced text with its baseline at y; returns the width."""
    w = text_width(text, fnt, tracking)
    if align == "centre":
        x -= w / 2.0
    elif align == "right":
        x -= w
    for ch in text:
        draw.text((x, y), ch, font=fnt, fill=fill, anchor="ls")
        x += fnt.getlength(ch) + tracking
    return w


def read_layout():
    with open(os.path.join(RES, "layout.json"), "rb") as f:
        doc = json.loads(f.read().decode("utf-8"))
    comps = doc["Components"]

    def rect(name):
        b = comps[name]["bounds"]
        return (b["x"], b["y"], b["w"], b["h"])

    return comps, rect


# ---------------------------------------------------------------------------------------------------
# Knob filmstrip


def metal_cap(size, cx, cy, r):
    """Gunmetal cap: fixed lighting (conic sheen, light from above) and fine machining rings."""
    rng = random.Random(7)
    rings = [rng.uniform(-1.0, 1.0) for _ in range(int(r) + 4)]
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    px = img.load()
    base = (196, 212, 212)
    bevel = 1.3 * SS
    x0, x1 = int(cx - r - 2), int(cx + r + 3)
    y0, y1 = int(cy - r - 2), int(cy + r + 3)
    for y in range(y0, y1):
        for x in range(x0, x1):
            dx, dy = x + 0.5 - cx, y + 0.5 - cy
            d = math.hypot(dx, dy)
            if d > r:
                continue
            phi = math.atan2(dx, -dy)
            sheen = 0.16 * math.cos(2.0 * (phi - 0.45)) + 0.07 * math.cos(4.0 * phi + 0.8)
            light = -dy / r  # +1 at the top
            v = 0.50 + sheen + 0.12 * light + 0.035 * rings[int(d / SS)]
            if d > r - bevel:
                v = 0.46 + 0.34 * light  # bevelled rim catches the light at the top
            v = max(0.0, min(1.0, v))
            px[x, y] = tuple(int(c * v) for c in base) + (255,)
    return img


def knob_layers():
    n = FRAME * SS
    c = n / 2.0
    size = (n, n)

    below = Image.new("RGBA", size, (0, 0, 0, 0))
    # drop shadow
    sh = disk_mask(size, c, c + 1.6 * SS, (BEZEL_R + 0.6) * SS).filter(ImageFilter.GaussianBlur(1.8 * SS))
    below.alpha_composite(solid(size, (0, 0, 0), scale_alpha(sh, 0.85)))
    # bezel ring: dark teal metal, lighter at the top
    bez = vertical_gradient(n, n, (58, 86, 90), (10, 20, 23)).convert("RGBA")
    bez.putalpha(disk_mask(size, c, c, BEZEL_R * SS))
    below.alpha_composite(bez)
    rim = ImageChops.subtract(disk_mask(size, c, c, BEZEL_R * SS), disk_mask(size, c, c, (BEZEL_R - 0.9) * SS))
    rim_fade = vertical_gradient(n, n, (150,), (0,), mode="L")
    below.alpha_composite(solid(size, (150, 196, 192), ImageChops.multiply(rim, rim_fade)))
    # recessed face
    face = vertical_gradient(n, n, (5, 12, 14), (14, 30, 33)).convert("RGBA")
    face.putalpha(disk_mask(size, c, c, FACE_R * SS))
    below.alpha_composite(face)
    # unlit track
    track = Image.new("RGBA", size, (0, 0, 0, 0))
    arc(ImageDraw.Draw(track), c, c, TRACK_R * SS, -SWEEP, SWEEP, TRACK_W * SS, (27, 54, 58, 255))
    below.alpha_composite(track)

    cap = Image.new("RGBA", size, (0, 0, 0, 0))
    csh = disk_mask(size, c, c + 2.2 * SS, (CAP_R + 0.8) * SS).filter(ImageFilter.GaussianBlur(1.6 * SS))
    cap.alpha_composite(solid(size, (0, 0, 0), scale_alpha(csh, 0.9)))
    cap.alpha_composite(metal_cap(size, c, c, CAP_R * SS))
    return below, cap


def arc(draw, cx, cy, r, start, end, width, fill, round_caps=True):
    """Arc from start to end degrees (clockwise from 12 o'clock) with rounded ends."""
    if end - start <= 0.0:
        return
    box = (cx - r - width / 2, cy - r - width / 2, cx + r + width / 2, cy + r + width / 2)
    draw.arc(box, start - 90.0, end - 90.0, fill=fill, width=int(round(width)))
    if round_caps:
        for a in (start, end):
            x, y = polar(cx, cy, r, a)
            draw.ellipse((x - width / 2, y - width / 2, x + width / 2, y + width / 2), fill=fill)


def lit_arc(size, c, end):
    """The glowing value arc from the start of the sweep to end degrees, brighter towards its tip."""
    layer = Image.new("RGBA", size, (0, 0, 0, 0))
    if end <= -SWEEP + 0.01:
        return layer
    d = ImageDraw.Draw(layer)
    span = end + SWEEP
    steps = max(1, int(span / 1.5))
    for i in range(steps):
        a0 = -SWEEP + span * i / steps
        a1 = -SWEEP + span * (i + 1) / steps + 0.6
        t = 0.45 + 0.55 * ((i + 1) / steps)
        col = mix(GLIMMER_DEEP, GLIMMER, t) + (255,)
        arc(d, c, c, TRACK_R * SS, a0, min(a1, end), TRACK_W * SS, col, round_caps=False)
    for a, col in ((-SWEEP, mix(GLIMMER_DEEP, GLIMMER, 0.45)), (end, GLIMMER)):
        x, y = polar(c, c, TRACK_R * SS, a)
        w = TRACK_W * SS / 2
        d.ellipse((x - w, y - w, x + w, y + w), fill=col + (255,))
    glow = layer.filter(ImageFilter.GaussianBlur(2.2 * SS))
    glow.putalpha(scale_alpha(glow.getchannel("A"), 0.75))
    out = Image.new("RGBA", size, (0, 0, 0, 0))
    out.alpha_composite(glow)
    out.alpha_composite(layer)
    return out


def knob_frame(below, cap, value):
    n = FRAME * SS
    c = n / 2.0
    angle = -SWEEP + 2.0 * SWEEP * value
    img = below.copy()
    img.alpha_composite(lit_arc((n, n), c, angle))
    img.alpha_composite(cap)
    d = ImageDraw.Draw(img)
    # pointer: a dark engraved line with a lit tip
    x0, y0 = polar(c, c, 5.5 * SS, angle)
    x1, y1 = polar(c, c, (CAP_R - 3.0) * SS, angle)
    d.line((x0, y0, x1, y1), fill=(10, 20, 22, 255), width=int(2.6 * SS))
    for x, y in ((x0, y0), (x1, y1)):
        r = 1.3 * SS
        d.ellipse((x - r, y - r, x + r, y + r), fill=(10, 20, 22, 255))
    tx, ty = polar(c, c, (CAP_R - 4.4) * SS, angle)
    r = 1.05 * SS
    d.ellipse((tx - r, ty - r, tx + r, ty + r), fill=GLIMMER + (255,))
    return downsample(img, (FRAME, FRAME))


def make_filmstrip():
    below, cap = knob_layers()
    strip = Image.new("RGBA", (FRAME, FRAME * FRAMES), (0, 0, 0, 0))
    for i in range(FRAMES):
        strip.paste(knob_frame(below, cap, i / (FRAMES - 1)), (0, i * FRAME))
    return strip


# ---------------------------------------------------------------------------------------------------
# Background


def knob_centres(rect):
    names = {
        "Wet Knob": ("WET", 11),
        "Dry Knob": ("DRY", 11),
        "Delay Count Knob": ("DELAY COUNT", 8),
        "Delay Time Knob": ("DELAY TIME", 11),
        "Time Spread Knob": ("TIME SPREAD", 11),
        "Feedback Knob": ("FEEDBACK", 11),
        "Shift Knob": ("SHIFT", 11),
        "Shift Style Knob": ("SHIFT STYLE", 7),
    }
    out = {}
    for name, (label, ticks) in names.items():
        x, y, w, h = rect(name)
        out[name] = (x + w / 2.0, y + h / 2.0, label, ticks)
    return out


def glow_dot(layer, x, y, r, colour, strength):
    d = ImageDraw.Draw(layer)
    halo = Image.new("RGBA", layer.size, (0, 0, 0, 0))
    hd = ImageDraw.Draw(halo)
    hr = r * 5
    hd.ellipse((x - hr, y - hr, x + hr, y + hr), fill=colour + (int(110 * strength),))
    halo = halo.filter(ImageFilter.GaussianBlur(hr * 0.6))
    layer.alpha_composite(halo)
    d.ellipse((x - r, y - r, x + r, y + r), fill=mix(colour, (255, 255, 255), 0.45) + (int(255 * strength),))


def sparkle(layer, x, y, r, colour):
    """A four-pointed glint."""
    d = ImageDraw.Draw(layer)
    halo = Image.new("RGBA", layer.size, (0, 0, 0, 0))
    ImageDraw.Draw(halo).ellipse((x - r, y - r, x + r, y + r), fill=colour + (120,))
    layer.alpha_composite(halo.filter(ImageFilter.GaussianBlur(r * 0.5)))
    k = r * 0.16
    pts = [(x, y - r), (x + k, y - k), (x + r, y), (x + k, y + k), (x, y + r), (x - k, y + k), (x - r, y), (x - k, y - k)]
    d.polygon(pts, fill=mix(colour, (255, 255, 255), 0.6) + (255,))


def make_background(rect):
    W, H = rect("Background")[2], rect("Background")[3]
    S = 2  # supersampling for shapes; text is drawn at full size afterwards
    size = (W * S, H * S)
    knobs = knob_centres(rect)
    sx, sy, sw, sh = rect("Shift In Feedback")
    toggle = (sx + sw / 2.0, sy + sh / 2.0)
    strip_y = rect("Boring Area")[1]
    rp_x, rp_y, rp_w, rp_h = rect("LastParam")
    rv_x, rv_y, rv_w, rv_h = rect("LastValue")
    panel = (rp_x - 10, -16, W + 16, rv_y + rv_h + 3)  # read-out panel, bleeding off the top right

    # Label boxes (text drawn later at full size), used to keep lines and glimmers clear.
    label_font = font("SemiBold", 11)
    labels = []
    for name, (cx, cy, text, _) in knobs.items():
        labels.append((text, cx, cy + 50))
    labels.append(("SHIFT IN FEEDBACK", toggle[0], sy + sh + 16))
    label_boxes = []
    for text, cx, base in labels:
        w = text_width(text, label_font, 1.6)
        label_boxes.append((cx - w / 2 - 6, base - 12, cx + w / 2 + 6, base + 5))

    # Sky and water: deep teal fading to ink, with moonlight in the upper middle.
    bg = vertical_gradient(W, H, NIGHT_TOP, NIGHT_BOTTOM).convert("RGBA").resize(size)
    glow = Image.radial_gradient("L").resize((int(1300 * S), int(900 * S)))
    glow = ImageChops.invert(glow).point(lambda v: int(max(0, v - 60) * 0.55))
    g = Image.new("L", size, 0)
    g.paste(glow, (int(420 * S - 650 * S), int(230 * S - 450 * S)))
    bg.alpha_composite(solid(size, MOONGLOW, g))

    # Water: faint horizontal reflections in the lower half.
    rng = random.Random(1701)
    water = Image.new("RGBA", size, (0, 0, 0, 0))
    wd = ImageDraw.Draw(water)
    for _ in range(150):
        y = rng.uniform(400, strip_y - 14)
        depth = (y - 400) / (strip_y - 400)
        x = rng.uniform(-40, W)
        length = rng.uniform(14, 110) * (0.6 + depth)
        a = int(rng.uniform(8, 26) * (1.2 - depth * 0.5))
        col = mix(MOONGLOW, GLIMMER, rng.uniform(0.0, 0.4))
        wd.line((x * S, y * S, (x + length) * S, y * S), fill=col + (a,), width=S)
    bg.alpha_composite(water.filter(ImageFilter.GaussianBlur(0.6 * S)))

    # Reeds at the bottom corners.
    reeds = Image.new("RGBA", size, (0, 0, 0, 0))
    rd = ImageDraw.Draw(reeds)

    def reed(x, height, lean, width, col):
        pts_l, pts_r = [], []
        steps = 16
        for i in range(steps + 1):
            t = i / steps
            px = x + lean * t * t
            py = strip_y - height * t
            half = width * (1 - t) * 0.5 + 0.15
            pts_l.append(((px - half) * S, py * S))
            pts_r.append(((px + half) * S, py * S))
        rd.polygon(pts_l + pts_r[::-1], fill=col)

    rng = random.Random(33)
    for x0, x1, hmax in ((-6, 118, 150), (650, 814, 175)):
        for _ in range(34):
            x = rng.uniform(x0, x1)
            edge = min(x - x0, x1 - x) / ((x1 - x0) / 2.0)
            h = rng.uniform(0.35, 1.0) * hmax * (1.05 - 0.55 * edge)
            shade = rng.uniform(0.0, 1.0)
            col = mix((4, 10, 12), (14, 32, 35), shade) + (255,)
            reed(x, h, rng.uniform(-22, 22), rng.uniform(2.0, 4.2), col)
        for _ in range(4):  # bulrush heads
            x = rng.uniform(x0 + 12, x1 - 12)
            h = rng.uniform(0.55, 0.95) * hmax
            top = strip_y - h
            rd.line((x * S, (top - 6) * S, x * S, strip_y * S), fill=(5, 12, 14, 255), width=int(1.5 * S))
            rd.rounded_rectangle(((x - 3) * S, top * S, (x + 3) * S, (top + 22) * S), radius=3 * S, fill=(5, 11, 13, 255))
    bg.alpha_composite(reeds)

    # Mist rising from the strip.
    mist = vertical_gradient(W * S, 60 * S, (0,), (70,), mode="L")
    m = Image.new("L", size, 0)
    m.paste(mist, (0, (strip_y - 60) * S))
    bg.alpha_composite(solid(size, MIST_BOTTOM, m))

    # Constellation joining the controls; broken around labels and knob rings.
    links = [
        ("Dry Knob", "Wet Knob"),
        ("Wet Knob", "Shift Knob"),
        ("Shift Knob", "Shift Style Knob"),
        ("Shift Knob", "toggle"),
        ("toggle", "Feedback Knob"),
        ("Feedback Knob", "Time Spread Knob"),
        ("Time Spread Knob", "Delay Time Knob"),
        ("Feedback Knob", "Delay Count Knob"),
    ]
    pos = {k: (v[0], v[1]) for k, v in knobs.items()}
    pos["toggle"] = toggle
    lines = Image.new("RGBA", size, (0, 0, 0, 0))
    ld = ImageDraw.Draw(lines)
    for a, b in links:
        (ax, ay), (bx, by) = pos[a], pos[b]
        ld.line((ax * S, ay * S, bx * S, by * S), fill=GLIMMER + (46,), width=S)
    cut = Image.new("L", size, 255)
    cd = ImageDraw.Draw(cut)
    for k, (cx, cy) in pos.items():
        r = 52 if k != "toggle" else 46
        cd.ellipse(((cx - r) * S, (cy - r) * S, (cx + r) * S, (cy + r) * S), fill=0)
    for x0, y0, x1, y1 in label_boxes:
        cd.rectangle((x0 * S, y0 * S, x1 * S, y1 * S), fill=0)
    lines.putalpha(ImageChops.multiply(lines.getchannel("A"), cut))
    bg.alpha_composite(lines)
    # stars at the ends of each link
    stars = Image.new("RGBA", size, (0, 0, 0, 0))
    for a, b in links:
        (ax, ay), (bx, by) = pos[a], pos[b]
        dist = math.hypot(bx - ax, by - ay)
        for (px, py), (qx, qy), k in (((ax, ay), (bx, by), a), ((bx, by), (ax, ay), b)):
            r = 52 if k != "toggle" else 46
            t = r / dist
            glow_dot(stars, (px + (qx - px) * t) * S, (py + (qy - py) * t) * S, 0.9 * S, GLIMMER, 0.55)
    bg.alpha_composite(stars)

    # Knob wells and tick rings.
    wells = Image.new("RGBA", size, (0, 0, 0, 0))
    for cx, cy, _, _ in knobs.values():
        w = Image.new("L", size, 0)
        ImageDraw.Draw(w).ellipse(((cx - 40) * S, (cy - 38) * S, (cx + 40) * S, (cy + 42) * S), fill=150)
        wells.alpha_composite(solid(size, INK, w.filter(ImageFilter.GaussianBlur(5 * S))))
    bg.alpha_composite(wells)
    ticks = Image.new("RGBA", size, (0, 0, 0, 0))
    td = ImageDraw.Draw(ticks)
    for cx, cy, _, count in knobs.values():
        for i in range(count):
            a = -SWEEP + 2 * SWEEP * i / (count - 1)
            end = i in (0, count - 1)
            r0, r1 = (38.5, 44.0) if end else (39.0, 42.5)
            x0, y0 = polar(cx * S, cy * S, r0 * S, a)
            x1, y1 = polar(cx * S, cy * S, r1 * S, a)
            col = LABEL + (200 if end else 120,)
            td.line((x0, y0, x1, y1), fill=col, width=int(1.4 * S))
    # the toggle's socket
    td.rounded_rectangle(((sx - 4) * S, (sy - 4) * S, (sx + sw + 4) * S, (sy + sh + 4) * S), radius=12 * S,
                         outline=LABEL + (70,), width=S)
    bg.alpha_composite(ticks)

    # Glimmers drifting over the fen, kept clear of controls, labels and panels.
    def clear(x, y):
        for cx, cy in pos.values():
            if math.hypot(x - cx, y - cy) < 60:
                return False
        for x0, y0, x1, y1 in label_boxes:
            if x0 - 10 < x < x1 + 10 and y0 - 10 < y < y1 + 10:
                return False
        if x < 330 and y < 150:  # logo
            return False
        if x > panel[0] - 20 and y < panel[3] + 20:
            return False
        return 10 < x < W - 10 and 10 < y < strip_y - 20

    flies = Image.new("RGBA", size, (0, 0, 0, 0))
    rng = random.Random(2024)
    placed = 0
    while placed < 34:
        x, y = rng.uniform(0, W), rng.uniform(0, strip_y)
        if not clear(x, y):
            continue
        warm = rng.random() < 0.22
        glow_dot(flies, x * S, y * S, rng.uniform(0.5, 1.25) * S, WISP if warm else GLIMMER, rng.uniform(0.35, 0.9))
        placed += 1
    bg.alpha_composite(flies)

    # Read-out panel: pale, so the black read-out text stands out.
    shadow = Image.new("L", size, 0)
    ImageDraw.Draw(shadow).rounded_rectangle([v * S for v in (panel[0], panel[1] + 3, panel[2], panel[3] + 3)],
                                             radius=12 * S, fill=170)
    bg.alpha_composite(solid(size, INK, shadow.filter(ImageFilter.GaussianBlur(5 * S))))
    pm = Image.new("L", size, 0)
    ImageDraw.Draw(pm).rounded_rectangle([v * S for v in panel], radius=12 * S, fill=255)
    pg = Image.new("RGBA", size, MIST_TOP + (255,))
    top_h = (panel[3]) * S
    pg.paste(vertical_gradient(W * S, top_h, (236, 244, 240), (214, 228, 223)), (0, 0))
    pg.putalpha(pm)
    bg.alpha_composite(pg)
    ImageDraw.Draw(bg).rounded_rectangle([v * S for v in panel], radius=12 * S, outline=(60, 110, 110, 255),
                                         width=S)

    # Bottom mist strip, pale so the dark build string reads clearly.
    strip = vertical_gradient(W * S, (H - strip_y) * S, MIST_TOP, MIST_BOTTOM).convert("RGBA")
    bg.paste(strip, (0, strip_y * S))
    sd = ImageDraw.Draw(bg)
    sd.line((0, strip_y * S, W * S, strip_y * S), fill=(30, 70, 72, 255), width=S)
    sd.line((0, (strip_y + 1) * S, W * S, (strip_y + 1) * S), fill=(244, 250, 247, 255), width=S)

    bg = bg.resize((W, H), LANCZOS)

    # Lettering, at full size for crisp hinting.
    d = ImageDraw.Draw(bg)
    for text, cx, base in labels:
        draw_tracked(d, cx, base, text, label_font, LABEL + (255,), tracking=1.6, align="centre")

    # Product name with a soft glimmer behind it, vendor underneath.
    logo_font = font("Bold", 34)
    logo = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    lw = draw_tracked(ImageDraw.Draw(logo), 34, 76, "GLIMMERFEN", logo_font, LOGO + (255,), tracking=4.0)
    halo = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    draw_tracked(ImageDraw.Draw(halo), 34, 76, "GLIMMERFEN", logo_font, GLIMMER + (150,), tracking=4.0)
    bg.alpha_composite(halo.filter(ImageFilter.GaussianBlur(7)))
    bg.alpha_composite(logo)
    spark = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    sparkle(spark, 34 + lw + 8, 46, 8, GLIMMER)
    sparkle(spark, 34 + lw + 19, 35, 3.5, WISP)
    bg.alpha_composite(spark)
    d = ImageDraw.Draw(bg)
    draw_tracked(d, 36, 104, "Oddmantle Industries", font("Medium", 14), LABEL + (255,), tracking=1.0)
    d.line((36, 116, 36 + lw, 116), fill=LABEL + (60,), width=1)
    draw_tracked(d, 36, 133, "MULTI-TAP FREQUENCY-SHIFTING DELAY", font("SemiBold", 9), LABEL + (170,), tracking=1.8)

    # Vendor mark in the strip, right side; the build string owns the left side.
    vf = font("SemiBold", 15)
    vx = W - 24
    vy = strip_y + 44
    vw = draw_tracked(d, vx, vy, "Oddmantle Industries", vf, DARK_TEXT + (255,), tracking=0.6, align="right")
    mark = Image.new("RGBA", (W * 4, H * 4), (0, 0, 0, 0))
    md = ImageDraw.Draw(mark)
    mx, my, mr = (vx - vw - 18) * 4, (vy - 5.5) * 4, 9 * 4
    md.ellipse((mx - mr, my - mr, mx + mr, my + mr), fill=DARK_TEXT + (255,))
    md.ellipse((mx - mr + 10, my - mr - 6, mx + mr + 10, my + mr - 6), fill=(0, 0, 0, 0))
    mark = mark.resize((W, H), LANCZOS)
    bg.alpha_composite(mark)
    return bg.convert("RGB")


# ---------------------------------------------------------------------------------------------------
# Overlays and the toggle


def make_delaycount_overlay(background, strip, rect):
    """Covers the lower edge of the Delay Count knob with the scale's end numbers."""
    ox, oy, ow, oh = rect("Delay Count Overlay")
    kx, ky, kw, kh = rect("Delay Count Knob")
    base = background.crop((kx, ky, kx + kw, ky + kh)).convert("RGBA")
    base.alpha_composite(strip.crop((0, 0, FRAME, FRAME)))  # the knob's fixed parts
    img = background.crop((ox, oy, ox + ow, oy + oh)).convert("RGBA")
    # the value arc never reaches this low, so the covered rows of every frame look the same
    img.paste(base.crop((ox - kx, oy - ky, min(kw, ox - kx + ow), min(kh, oy - ky + oh))), (0, 0))
    S = 4
    big = Image.new("RGBA", (ow * S, oh * S), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    f = font("Bold", 9 * S)
    cx, cy = (kx + kw / 2.0 - ox), (ky + kh / 2.0 - oy)
    for i, text in ((0, "1"), (7, "8")):
        a = -SWEEP + 2 * SWEEP * i / 7
        x, y = polar(cx, cy, 26.5, a)
        d.text((x * S, (y + 6.5) * S), text, font=f, fill=GLIMMER + (255,), anchor="mm")
    for i in range(1, 7):  # dots for the counts in between, along the face's lower rim
        t = i / 7.0
        x = cx - 12 + 24 * t
        y = 12.5
        r = 0.75 * S
        d.ellipse((x * S - r, y * S - r, x * S + r, y * S + r), fill=LABEL + (150,))
    img.alpha_composite(big.resize((ow, oh), LANCZOS))
    return img.convert("RGB")


def loop_icon(d, cx, cy, r, width, col):
    """A feedback loop: an almost closed circle with an arrow head."""
    box = (cx - r - width / 2, cy - r - width / 2, cx + r + width / 2, cy + r + width / 2)
    d.arc(box, -40, 235, fill=col, width=int(width))
    t = math.radians(-40)
    ax, ay = cx + r * math.cos(t), cy + r * math.sin(t)
    tx, ty = math.sin(t), -math.cos(t)  # tangent, running on round the circle
    nx, ny = math.cos(t), math.sin(t)
    h = width * 1.9
    d.polygon([(ax + tx * h * 1.1, ay + ty * h * 1.1), (ax + nx * h - tx * h * 0.2, ay + ny * h - ty * h * 0.2),
               (ax - nx * h - tx * h * 0.2, ay - ny * h - ty * h * 0.2)], fill=col)


def make_toggle(background, rect, on):
    x, y, w, h = rect("Shift In Feedback")
    img = background.crop((x, y, x + w, y + h)).convert("RGBA")
    S = 4
    big = Image.new("RGBA", (w * S, h * S), (0, 0, 0, 0))
    key = (3 * S, 3 * S, (w - 3) * S, (h - 3) * S)
    sh = Image.new("L", big.size, 0)
    ImageDraw.Draw(sh).rounded_rectangle((key[0], key[1] + 2 * S, key[2], key[3] + 1 * S), radius=9 * S, fill=200)
    big.alpha_composite(solid(big.size, (0, 0, 0), sh.filter(ImageFilter.GaussianBlur(1.5 * S))))
    mask = Image.new("L", big.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle(key, radius=9 * S, fill=255)
    top, bottom = ((34, 78, 80), (14, 40, 43)) if on else ((40, 58, 62), (16, 28, 31))
    face = vertical_gradient(big.size[0], big.size[1], top, bottom).convert("RGBA")
    face.putalpha(mask)
    big.alpha_composite(face)
    d = ImageDraw.Draw(big)
    d.rounded_rectangle(key, radius=9 * S, outline=(GLIMMER + (220,)) if on else (70, 100, 102, 255), width=S)
    d.rounded_rectangle((key[0] + S, key[1] + S, key[2] - S, key[3] - S), radius=8 * S,
                        outline=(255, 255, 255, 40 if on else 22), width=S)
    cx, cy = w * S / 2.0, (h * S) / 2.0 + 4 * S
    icon_col = GLIMMER + (255,) if on else (92, 122, 124, 255)
    if on:
        glow = Image.new("RGBA", big.size, (0, 0, 0, 0))
        loop_icon(ImageDraw.Draw(glow), cx, cy, 9 * S, 3.2 * S, GLIMMER + (255,))
        glow = glow.filter(ImageFilter.GaussianBlur(3 * S))
        big.alpha_composite(glow)
    loop_icon(d, cx, cy, 9 * S, 2.4 * S, icon_col)
    # status lamp above the icon
    lx, ly, lw = w * S / 2.0, 9.5 * S, 7 * S
    if on:
        lamp = Image.new("RGBA", big.size, (0, 0, 0, 0))
        ImageDraw.Draw(lamp).rounded_rectangle((lx - lw - 2 * S, ly - 4 * S, lx + lw + 2 * S, ly + 4 * S), radius=4 * S,
                                               fill=GLIMMER + (200,))
        big.alpha_composite(lamp.filter(ImageFilter.GaussianBlur(2.5 * S)))
    d = ImageDraw.Draw(big)
    d.rounded_rectangle((lx - lw, ly - 1.5 * S, lx + lw, ly + 1.5 * S), radius=1.5 * S,
                        fill=mix(GLIMMER, (255, 255, 255), 0.35) + (255,) if on else (8, 18, 20, 255))
    img.alpha_composite(downsample(big, (w, h)))
    return img.convert("RGB")


def make_shift_disabled(size=(256, 159)):
    """A veil that a layout can lay over the shift controls to show them out of play."""
    w, h = size
    S = 4
    big = Image.new("RGBA", (w * S, h * S), (0, 0, 0, 0))
    mask = Image.new("L", big.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, w * S - 1, h * S - 1), radius=14 * S, fill=255)
    veil = Image.new("RGBA", big.size, INK + (0,))
    veil.putalpha(scale_alpha(mask, 0.72))
    big.alpha_composite(veil)
    hatch = Image.new("L", big.size, 0)
    hd = ImageDraw.Draw(hatch)
    for k in range(-h, w, 9):
        hd.line((k * S, h * S, (k + h) * S, 0), fill=26, width=S)
    big.alpha_composite(solid(big.size, LABEL, ImageChops.multiply(hatch, mask)))
    ImageDraw.Draw(big).rounded_rectangle((S // 2, S // 2, w * S - S, h * S - S), radius=14 * S,
                                          outline=LABEL + (90,), width=S)
    img = downsample(big, size)
    d = ImageDraw.Draw(img)
    f = font("SemiBold", 12)
    tw = text_width("SHIFT DISABLED", f, 2.2)
    pill = (w / 2 - tw / 2 - 14, h / 2 - 14, w / 2 + tw / 2 + 14, h / 2 + 12)
    d.rounded_rectangle(pill, radius=13, fill=INK + (225,), outline=LABEL + (120,))
    draw_tracked(d, w / 2, h / 2 + 4, "SHIFT DISABLED", f, LABEL + (255,), tracking=2.2, align="centre")
    return img


def save(img, name):
    path = os.path.join(RES, name)
    img.save(path, optimize=True)
    print("%-28s %4d x %-4d %-4s %7d bytes" % (name, img.size[0], img.size[1], img.mode, os.path.getsize(path)))


def main():
    _, rect = read_layout()
    strip = make_filmstrip()
    background = make_background(rect)
    save(background, "background.png")
    save(strip, "knob_filmstrip_72x72.png")
    save(make_delaycount_overlay(background, strip, rect), "delaycount_overlay.png")
    save(make_toggle(background, rect, on=True), "shiftstyle_on.png")
    save(make_toggle(background, rect, on=False), "shiftstyle_off.png")
    save(make_shift_disabled(), "shiftdisabled_overlay.png")


if __name__ == "__main__":
    main()
