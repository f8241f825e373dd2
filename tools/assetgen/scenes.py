"""Painted scenes: the ten level pictures, their extra-object layers, the menu
and level-selection backgrounds, the loading landscape and the thumbnails.

A scene is drawn flat with simple shapes, then cluttered with small props
(thickest round the places where the level's objects stand, so that they are
hidden among look-alikes) and finally run through the paint filter."""

import math

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

from draw import vertical_gradient, paint_filter, shade, mix, star_points, font, smooth_noise
from names import DESIGN_W as W, DESIGN_H as H, PLAY_LEFT, PLAY_TOP, SCENE_POSITIONS

INK = (40, 28, 24, 255)


def canvas(stops):
    # RGB, so that drawing with a translucent colour blends into it.
    return Image.fromarray(vertical_gradient(W, H, stops).astype(np.uint8), "RGB")


def jitter(rng, c, amount=18):
    return tuple(int(min(255, max(0, v + rng.integers(-amount, amount + 1)))) for v in c[:3]) + (255,)


def band(img, y0, y1, stops):
    a = vertical_gradient(W, y1 - y0, stops).astype(np.uint8)
    img.paste(Image.fromarray(a, "RGB"), (0, y0))


def hill(d, rng, y, amp, colour, waves=3):
    ph = rng.uniform(0, 6.28, waves)
    fr = rng.uniform(0.004, 0.012, waves)
    pts = [(0, H)]
    for x in range(0, W + 16, 16):
        yy = y + sum(amp / waves * math.sin(x * fr[i] + ph[i]) for i in range(waves))
        pts.append((x, yy))
    pts.append((W, H))
    d.polygon(pts, fill=colour)


def cloud(d, x, y, s, colour=(255, 255, 255, 220)):
    for dx, dy, r in ((0, 0, 1.0), (-0.9, 0.25, 0.7), (0.9, 0.25, 0.75), (0.4, -0.35, 0.7), (-0.4, -0.3, 0.6)):
        R = r * s
        d.ellipse([x + dx * s - R, y + dy * s - R, x + dx * s + R, y + dy * s + R], fill=colour)


def round_tree(d, rng, x, ground, h, foliage, trunk=(110, 70, 40, 255)):
    d.rectangle([x - h * 0.06, ground - h * 0.45, x + h * 0.06, ground], fill=trunk, outline=INK)
    for _ in range(6):
        r = h * rng.uniform(0.18, 0.28)
        cx = x + rng.uniform(-0.2, 0.2) * h
        cy = ground - h * rng.uniform(0.55, 0.85)
        d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=jitter(rng, foliage, 20))


def pine(d, rng, x, ground, h, colour, snow=False):
    d.rectangle([x - h * 0.05, ground - h * 0.15, x + h * 0.05, ground], fill=(90, 60, 36, 255))
    for i in range(3):
        y1 = ground - h * (0.12 + 0.26 * i)
        y0 = y1 - h * 0.45
        hw = h * (0.34 - 0.08 * i)
        c = jitter(rng, colour, 12)
        d.polygon([(x, y0), (x + hw, y1), (x - hw, y1)], fill=c, outline=shade(c, 0.6))
        if snow:
            d.polygon([(x, y0), (x + hw * 0.35, y0 + h * 0.16), (x - hw * 0.35, y0 + h * 0.16)], fill=(245, 248, 255, 255))


def house(d, rng, x, ground, w, h, wall, roof, lit=False, snow=False):
    d.rectangle([x, ground - h, x + w, ground], fill=wall, outline=INK, width=2)
    d.polygon([(x - w * 0.1, ground - h), (x + w / 2, ground - h - w * 0.55), (x + w * 1.1, ground - h)], fill=roof, outline=INK)
    if snow:
        d.polygon([(x - w * 0.1, ground - h), (x + w / 2, ground - h - w * 0.55), (x + w * 1.1, ground - h),
                   (x + w / 2, ground - h - w * 0.42)], fill=(245, 248, 255, 255))
    glass = (255, 220, 120, 255) if lit else (150, 200, 230, 255)
    for i in range(2):
        wx = x + w * (0.15 + 0.45 * i)
        d.rectangle([wx, ground - h * 0.75, wx + w * 0.25, ground - h * 0.45], fill=glass, outline=INK, width=2)
        d.line([(wx + w * 0.125, ground - h * 0.75), (wx + w * 0.125, ground - h * 0.45)], fill=INK, width=2)
    d.rectangle([x + w * 0.4, ground - h * 0.38, x + w * 0.6, ground], fill=shade(roof, 0.7), outline=INK, width=2)


def stars_sky(d, rng, n, y1, colour=(255, 250, 220, 255)):
    for _ in range(n):
        x, y = rng.uniform(0, W), rng.uniform(0, y1)
        r = rng.uniform(0.8, 2.2)
        d.ellipse([x - r, y - r, x + r, y + r], fill=colour)


def snowfall(d, rng, n, y0=0, y1=H, alpha=230):
    for _ in range(n):
        x, y = rng.uniform(0, W), rng.uniform(y0, y1)
        r = rng.uniform(1.5, 4)
        d.ellipse([x - r, y - r, x + r, y + r], fill=(255, 255, 255, alpha))


# ---------------------------------------------------------------- clutter

def _prop(d, rng, x, y, s, c):
    """One small look-alike prop: the kind of thing objects hide among."""
    kind = rng.integers(0, 8)
    o = shade(c, 0.5)
    if kind == 0:  # pebble / fruit
        d.ellipse([x - s, y - s * 0.7, x + s, y + s * 0.7], fill=c, outline=o, width=2)
    elif kind == 1:  # leaf
        d.polygon([(x - s, y), (x, y - s * 0.5), (x + s, y), (x, y + s * 0.5)], fill=c, outline=o)
        d.line([(x - s, y), (x + s, y)], fill=o, width=2)
    elif kind == 2:  # box
        d.rectangle([x - s * 0.8, y - s * 0.6, x + s * 0.8, y + s * 0.6], fill=c, outline=o, width=2)
        d.line([(x - s * 0.8, y - s * 0.1), (x + s * 0.8, y - s * 0.1)], fill=shade(c, 1.3), width=2)
    elif kind == 3:  # jar
        d.rounded_rectangle([x - s * 0.5, y - s * 0.8, x + s * 0.5, y + s * 0.8], radius=s * 0.2, fill=c, outline=o, width=2)
        d.rectangle([x - s * 0.35, y - s * 1.0, x + s * 0.35, y - s * 0.75], fill=o)
    elif kind == 4:  # little star / flower
        d.polygon(star_points(x, y, s, s * 0.45, 5, rng.uniform(0, 72)), fill=c, outline=o)
    elif kind == 5:  # ring of dots
        for i in range(5):
            a = i * 1.2566
            d.ellipse([x + s * 0.5 * math.cos(a) - s * 0.35, y + s * 0.5 * math.sin(a) - s * 0.35,
                       x + s * 0.5 * math.cos(a) + s * 0.35, y + s * 0.5 * math.sin(a) + s * 0.35], fill=c, outline=o)
    elif kind == 6:  # triangle shard
        a = rng.uniform(0, 6.28)
        d.polygon([(x + s * math.cos(a + i * 2.1), y + s * math.sin(a + i * 2.1)) for i in range(3)], fill=c, outline=o)
    else:  # stick
        a = rng.uniform(0, 3.14)
        d.line([(x - s * math.cos(a), y - s * math.sin(a)), (x + s * math.cos(a), y + s * math.sin(a))], fill=o, width=max(3, int(s * 0.35)))


def clutter(img, rng, palette, level, n_near=4, n_free=60, size=(12, 30)):
    d = ImageDraw.Draw(img, "RGBA")
    spots = []
    for _ in range(n_free):
        spots.append((rng.uniform(PLAY_LEFT, W), rng.uniform(H - PLAY_TOP, H)))
    for (x, y) in SCENE_POSITIONS.get(level, []):
        for _ in range(n_near):
            a = rng.uniform(0, 6.28)
            r = rng.uniform(25, 70)
            spots.append((x + r * math.cos(a), (H - y) + r * math.sin(a)))
    order = rng.permutation(len(spots))
    for i in order:
        x, y = spots[i]
        # Tinted by what lies beneath, so the props read as part of the scene.
        under = img.getpixel((int(min(max(x, 0), W - 1)), int(min(max(y, 0), H - 1))))
        c = mix(jitter(rng, palette[rng.integers(0, len(palette))], 22), (*under[:3], 255), 0.35)
        _prop(d, rng, x, y, rng.uniform(*size), c)


# ---------------------------------------------------------------- the ten levels

def living_room(rng):
    img = canvas([(0, (150, 60, 50)), (0.62, (120, 44, 40)), (0.62, (150, 96, 56)), (1, (100, 60, 34))])
    d = ImageDraw.Draw(img, "RGBA")
    for x in range(0, W, 48):  # wallpaper stripes
        d.rectangle([x, 0, x + 16, H * 0.62], fill=(255, 220, 180, 28))
    for y in range(int(H * 0.62), H, 34):  # floor boards
        d.line([(0, y), (W, y)], fill=(70, 40, 20, 255), width=2)
    # window with a snowy night
    d.rectangle([680, 120, 940, 360], fill=(30, 40, 90, 255), outline=(240, 230, 210, 255), width=12)
    snowfall(d, rng, 60, 130, 350)
    d.line([(810, 120), (810, 360)], fill=(240, 230, 210, 255), width=8)
    d.line([(680, 240), (940, 240)], fill=(240, 230, 210, 255), width=8)
    # fireplace
    d.rectangle([380, 250, 640, 480], fill=(170, 90, 70, 255), outline=INK, width=3)
    for y in range(260, 480, 22):
        for x in range(380 + (y // 22 % 2) * 20, 640, 40):
            d.rectangle([x, y, x + 36, y + 18], outline=(120, 60, 50, 255), width=2)
    d.rectangle([350, 230, 670, 262], fill=(90, 54, 30, 255), outline=INK, width=3)
    d.rectangle([430, 330, 590, 480], fill=(30, 16, 14, 255))
    for i, c in enumerate(((255, 120, 20), (255, 190, 40), (255, 240, 150))):
        s = 1 - i * 0.3
        d.polygon([(450 + 20 * i, 480), (510, 480 - 120 * s), (570 - 20 * i, 480)], fill=(*c, 255))
    for x in (410, 480, 550, 610):  # stockings
        d.line([(x, 262), (x, 290)], fill=(240, 240, 240, 255), width=3)
        d.polygon([(x - 12, 290), (x + 12, 290), (x + 12, 330), (x + 28, 345), (x - 4, 350), (x - 12, 330)], fill=(200, 30, 40, 255), outline=INK)
    # bookshelf
    d.rectangle([140, 140, 330, 470], fill=(110, 66, 36, 255), outline=INK, width=3)
    for y in (220, 300, 380, 460):
        d.rectangle([140, y, 330, y + 10], fill=(80, 46, 24, 255))
        x = 150
        while x < 320:
            bw = int(rng.integers(10, 22))
            bh = int(rng.integers(45, 72))
            d.rectangle([x, y - bh, x + bw, y], fill=jitter(rng, (120, 90, 160), 70), outline=INK)
            x += bw + 2
    # rug and armchair
    d.ellipse([300, 560, 760, 700], fill=(160, 40, 50, 255), outline=(230, 190, 90, 255), width=6)
    d.ellipse([360, 585, 700, 675], outline=(230, 190, 90, 255), width=3)
    d.rounded_rectangle([780, 420, 1000, 640], radius=40, fill=(60, 110, 90, 255), outline=INK, width=3)
    d.rounded_rectangle([800, 500, 980, 600], radius=20, fill=(80, 140, 110, 255), outline=INK, width=2)
    return img, [(200, 150, 90), (120, 160, 120), (230, 200, 120), (170, 80, 70), (140, 110, 170)]


def garden(rng):
    img = canvas([(0, (120, 180, 240)), (0.45, (200, 230, 250)), (0.46, (120, 190, 90)), (1, (60, 130, 50))])
    d = ImageDraw.Draw(img, "RGBA")
    d.ellipse([860, 40, 960, 140], fill=(255, 230, 120, 255))
    for x, y, s in ((200, 90, 34), (520, 60, 28), (760, 130, 24)):
        cloud(d, x, y, s)
    hill(d, rng, 330, 40, (100, 170, 80, 255))
    round_tree(d, rng, 200, 360, 220, (60, 140, 60, 255))
    round_tree(d, rng, 900, 350, 200, (70, 150, 50, 255))
    # shed
    house(d, rng, 560, 380, 150, 110, (170, 120, 80, 255), (140, 60, 50, 255))
    # fence
    for x in range(110, W, 36):
        d.polygon([(x, 440), (x + 12, 425), (x + 24, 440), (x + 24, 520), (x, 520)], fill=(245, 245, 235, 255), outline=INK)
    d.rectangle([108, 455, W, 465], fill=(235, 235, 225, 255), outline=INK)
    d.rectangle([108, 495, W, 505], fill=(235, 235, 225, 255), outline=INK)
    # path and flower beds
    d.polygon([(420, H), (480, 520), (560, 520), (660, H)], fill=(200, 170, 120, 255))
    for bx in (180, 760):
        d.ellipse([bx, 560, bx + 220, 680], fill=(110, 70, 40, 255))
        for _ in range(22):
            x = bx + rng.uniform(20, 200)
            y = rng.uniform(575, 665)
            c = jitter(rng, [(240, 80, 120), (250, 200, 60), (200, 120, 240)][rng.integers(0, 3)], 20)
            d.ellipse([x - 9, y - 9, x + 9, y + 9], fill=c, outline=INK)
    return img, [(90, 160, 70), (240, 120, 150), (250, 210, 90), (160, 120, 80), (200, 200, 200)]


def beach(rng):
    img = canvas([(0, (90, 170, 240)), (0.38, (190, 225, 250)), (0.38, (40, 140, 190)), (0.56, (70, 180, 200)),
                  (0.56, (240, 220, 160)), (1, (220, 190, 130))])
    d = ImageDraw.Draw(img, "RGBA")
    d.ellipse([160, 50, 260, 150], fill=(255, 240, 150, 255))
    cloud(d, 600, 80, 30)
    cloud(d, 880, 120, 22)
    for y in range(300, 430, 18):  # waves
        for x in range(int(rng.uniform(-40, 0)), W, 60):
            d.arc([x, y, x + 50, y + 14], 200, 340, fill=(230, 250, 255, 200), width=3)
    d.polygon([(0, 430), (W, 430), (W, 450), (0, 460)], fill=(250, 250, 255, 160))
    # palms
    for px, base in ((160, 640), (930, 600)):
        d.line([(px, base), (px + 30, base - 160), (px + 70, base - 300)], fill=(140, 100, 60, 255), width=18)
        top = (px + 70, base - 300)
        for a in range(0, 360, 45):
            r = math.radians(a)
            d.polygon([top, (top[0] + 110 * math.cos(r), top[1] + 50 * math.sin(r) + 30), (top[0] + 40 * math.cos(r + 0.3), top[1] + 20 * math.sin(r + 0.3))], fill=(50, 150, 60, 255), outline=INK)
    # umbrella, towel and rocks
    d.line([(600, 660), (640, 470)], fill=(90, 60, 40, 255), width=8)
    d.pieslice([520, 430, 760, 540], 180, 360, fill=(230, 60, 60, 255), outline=INK, width=3)
    d.pieslice([560, 430, 720, 540], 180, 360, fill=(250, 250, 250, 255))
    d.rectangle([360, 580, 520, 690], fill=(60, 120, 220, 255), outline=INK, width=2)
    for x in range(370, 520, 24):
        d.rectangle([x, 580, x + 10, 690], fill=(250, 250, 250, 180))
    for x, y, r in ((780, 650, 40), (830, 670, 28), (300, 520, 30)):
        d.ellipse([x - r, y - r * 0.7, x + r, y + r * 0.7], fill=(130, 120, 110, 255), outline=INK)
    return img, [(230, 200, 150), (200, 150, 110), (250, 240, 230), (120, 180, 200), (240, 140, 120)]


def forest(rng):
    img = canvas([(0, (60, 110, 80)), (0.5, (110, 160, 100)), (0.62, (80, 120, 60)), (1, (50, 80, 40))])
    d = ImageDraw.Draw(img, "RGBA")
    for i in range(5):  # light rays
        x = 200 + i * 170
        d.polygon([(x, 0), (x + 60, 0), (x + 200, H * 0.7), (x + 80, H * 0.7)], fill=(255, 250, 200, 30))
    for _ in range(14):  # far trunks
        x = rng.uniform(0, W)
        d.rectangle([x, 0, x + rng.uniform(20, 40), H * 0.62], fill=(70, 90, 60, 255))
    hill(d, rng, 470, 30, (70, 120, 50, 255))
    for x in (130, 330, 640, 880):  # near trunks with canopies
        w = rng.uniform(50, 80)
        d.rectangle([x, 0, x + w, 520], fill=(100, 70, 44, 255), outline=INK, width=3)
        for y in range(40, 500, 60):
            d.arc([x + 8, y, x + w - 8, y + 30], 0, 180, fill=(70, 46, 28, 255), width=3)
    for _ in range(10):
        cx, cy, r = rng.uniform(0, W), rng.uniform(-40, 80), rng.uniform(80, 140)
        d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=jitter(rng, (50, 120, 50), 20))
    d.polygon([(480, H), (520, 520), (580, 520), (700, H)], fill=(170, 140, 90, 255))
    for _ in range(16):  # ferns
        x, y = rng.uniform(108, W), rng.uniform(540, 740)
        for a in (-60, -30, 0, 30, 60):
            r = math.radians(a - 90)
            d.line([(x, y), (x + 50 * math.cos(r), y + 40 * math.sin(r))], fill=(60, 140, 50, 255), width=6)
    for x, y in ((260, 620), (800, 660), (420, 700)):  # mushrooms
        d.rectangle([x - 6, y - 20, x + 6, y], fill=(240, 235, 220, 255), outline=INK)
        d.pieslice([x - 24, y - 40, x + 24, y - 8], 180, 360, fill=(210, 50, 40, 255), outline=INK)
    return img, [(90, 140, 60), (140, 100, 60), (200, 180, 90), (190, 70, 60), (120, 170, 90)]


def lake(rng):
    img = canvas([(0, (250, 170, 120)), (0.35, (250, 220, 170)), (0.45, (120, 160, 190)), (0.7, (60, 110, 150)),
                  (0.7, (90, 140, 70)), (1, (60, 100, 50))])
    d = ImageDraw.Draw(img, "RGBA")
    for x0, hgt, c in ((0, 230, (120, 110, 150)), (300, 280, (100, 96, 140)), (620, 250, (120, 110, 150)), (820, 300, (90, 90, 130))):
        d.polygon([(x0 - 80, 350), (x0 + 150, 350 - hgt), (x0 + 380, 350)], fill=(*c, 255))
        d.polygon([(x0 + 110, 350 - hgt + 40), (x0 + 150, 350 - hgt), (x0 + 190, 350 - hgt + 40)], fill=(250, 250, 255, 255))
    d.rectangle([0, 345, W, 540], fill=(80, 140, 180, 255))
    for _ in range(40):  # sparkles on the water
        x, y = rng.uniform(0, W), rng.uniform(360, 530)
        d.line([(x, y), (x + rng.uniform(20, 60), y)], fill=(230, 240, 255, 160), width=2)
    for px in range(0, W, 90):  # far pines on the shore
        pine(d, rng, px + rng.uniform(0, 40), 350, rng.uniform(60, 110), (40, 90, 60, 255))
    # jetty and boat
    d.rectangle([620, 470, 900, 500], fill=(140, 100, 60, 255), outline=INK, width=2)
    for x in range(630, 900, 40):
        d.rectangle([x, 500, x + 8, 560], fill=(110, 76, 44, 255))
    d.polygon([(300, 460), (480, 460), (450, 500), (330, 500)], fill=(180, 70, 50, 255), outline=INK)
    # reeds and stones on the bank
    for _ in range(50):
        x = rng.uniform(108, W)
        d.line([(x, 560), (x + rng.uniform(-10, 10), 560 - rng.uniform(40, 90))], fill=(90, 120, 50, 255), width=4)
    for _ in range(10):
        x, y, r = rng.uniform(120, W), rng.uniform(600, 740), rng.uniform(20, 46)
        d.ellipse([x - r, y - r * 0.6, x + r, y + r * 0.6], fill=jitter(rng, (140, 130, 120), 15), outline=INK)
    return img, [(120, 150, 80), (150, 130, 110), (200, 170, 120), (90, 120, 160), (220, 150, 110)]


def night_town(rng):
    img = canvas([(0, (14, 20, 60)), (0.6, (50, 50, 110)), (0.72, (60, 56, 80)), (1, (40, 36, 50))])
    d = ImageDraw.Draw(img, "RGBA")
    stars_sky(d, rng, 120, 300)
    d.ellipse([820, 50, 920, 150], fill=(250, 245, 210, 255))
    d.ellipse([845, 40, 945, 140], fill=(20, 26, 66, 255))
    x = 110
    while x < W:
        w = rng.uniform(110, 170)
        h = rng.uniform(170, 300)
        house(d, rng, x, 560, w, h, jitter(rng, (120, 90, 110), 30), jitter(rng, (70, 40, 60), 20), lit=True)
        x += w + rng.uniform(20, 50)
    for y in range(560, H, 26):  # cobbles
        for xx in range(int((y // 26 % 2) * 24), W, 48):
            d.ellipse([xx, y, xx + 44, y + 22], fill=(80, 74, 90, 255), outline=(40, 36, 50, 255))
    for lx in (240, 560, 860):  # street lamps and their light
        d.ellipse([lx - 70, 360, lx + 70, 500], fill=(255, 220, 120, 50))
        d.rectangle([lx - 4, 420, lx + 4, 600], fill=(30, 30, 40, 255))
        d.rectangle([lx - 14, 396, lx + 14, 426], fill=(255, 230, 140, 255), outline=INK, width=2)
    return img, [(150, 120, 150), (200, 180, 120), (110, 100, 140), (240, 210, 140), (130, 90, 100)]


def snow_village(rng):
    img = canvas([(0, (170, 200, 230)), (0.5, (220, 235, 245)), (0.55, (235, 240, 250)), (1, (210, 220, 240))])
    d = ImageDraw.Draw(img, "RGBA")
    hill(d, rng, 300, 50, (230, 238, 250, 255))
    for px in range(0, W, 70):
        pine(d, rng, px + rng.uniform(0, 30), 330, rng.uniform(80, 130), (40, 100, 70, 255), snow=True)
    hill(d, rng, 420, 30, (240, 244, 252, 255))
    for hx, hw, c in ((150, 160, (170, 80, 60)), (430, 180, (90, 120, 160)), (760, 170, (150, 110, 70))):
        house(d, rng, hx, 520, hw, 130, (*c, 255), (120, 50, 50, 255), lit=True, snow=True)
        d.rectangle([hx + hw * 0.7, 520 - 130 - hw * 0.5, hx + hw * 0.8, 520 - 130 - hw * 0.25], fill=(90, 60, 50, 255))
    for sx, sy in ((350, 650), (900, 620)):  # snowmen
        d.ellipse([sx - 40, sy - 40, sx + 40, sy + 40], fill=(250, 250, 255, 255), outline=(150, 160, 190, 255), width=2)
        d.ellipse([sx - 26, sy - 90, sx + 26, sy - 38], fill=(250, 250, 255, 255), outline=(150, 160, 190, 255), width=2)
        d.polygon([(sx, sy - 66), (sx + 24, sy - 62), (sx, sy - 58)], fill=(240, 130, 40, 255))
    d.polygon([(520, H), (560, 540), (640, 540), (760, H)], fill=(200, 210, 230, 255))
    snowfall(d, rng, 160)
    return img, [(200, 210, 235), (170, 90, 70), (120, 150, 190), (240, 240, 250), (90, 130, 100)]


def winter_fair(rng):
    img = canvas([(0, (60, 50, 110)), (0.45, (180, 120, 160)), (0.5, (230, 230, 245)), (1, (200, 205, 230))])
    d = ImageDraw.Draw(img, "RGBA")
    stars_sky(d, rng, 50, 200)
    d.line([(108, 150), (400, 220), (700, 170), (W, 230)], fill=(40, 30, 40, 255), width=2)
    for t in np.linspace(0.05, 0.95, 18):  # string of lights
        x = 108 + t * (W - 108)
        y = 150 + 70 * math.sin(t * 6.2) ** 2
        c = [(255, 80, 80), (255, 220, 80), (80, 200, 255), (120, 255, 120)][int(t * 18) % 4]
        d.ellipse([x - 8, y, x + 8, y + 18], fill=(*c, 255), outline=INK)
    for i, sx in enumerate((140, 420, 700)):  # market stalls
        col = [(200, 40, 50), (40, 120, 200), (40, 150, 80)][i]
        d.rectangle([sx, 330, sx + 240, 520], fill=(150, 100, 60, 255), outline=INK, width=3)
        for k in range(6):
            c = col if k % 2 == 0 else (250, 250, 245)
            d.polygon([(sx - 10 + k * 43, 300), (sx + 33 + k * 43, 300), (sx + 33 + k * 43, 360), (sx - 10 + k * 43, 350)], fill=(*c, 255), outline=INK)
        d.rectangle([sx + 10, 420, sx + 230, 440], fill=(110, 70, 40, 255))
        for _ in range(6):
            x = sx + rng.uniform(20, 220)
            d.ellipse([x - 12, 398, x + 12, 422], fill=jitter(rng, (230, 160, 80), 60), outline=INK)
    pine(d, rng, 980, 560, 220, (30, 110, 60, 255), snow=True)
    d.ellipse([200, 600, 800, 740], fill=(190, 220, 240, 255), outline=(150, 180, 210, 255), width=4)  # ice rink
    for _ in range(20):
        x, y = rng.uniform(240, 760), rng.uniform(620, 720)
        d.arc([x - 40, y - 10, x + 40, y + 10], 0, 180, fill=(240, 250, 255, 200), width=2)
    snowfall(d, rng, 90)
    return img, [(200, 60, 70), (60, 130, 200), (240, 200, 120), (230, 230, 245), (60, 150, 90)]


def underwater(rng):
    img = canvas([(0, (40, 150, 200)), (0.6, (20, 80, 150)), (0.78, (30, 70, 120)), (0.78, (200, 180, 130)), (1, (170, 150, 100))])
    d = ImageDraw.Draw(img, "RGBA")
    for i in range(6):  # rays
        x = 150 + i * 160
        d.polygon([(x, 0), (x + 50, 0), (x + 160, 600), (x + 60, 600)], fill=(220, 250, 255, 28))
    for _ in range(8):  # rocks
        x, y, r = rng.uniform(108, W), rng.uniform(560, 640), rng.uniform(40, 90)
        d.ellipse([x - r, y - r * 0.6, x + r, y + r * 0.6], fill=jitter(rng, (90, 90, 110), 15), outline=INK)
    for _ in range(12):  # corals
        x, y = rng.uniform(120, W), rng.uniform(600, 720)
        c = jitter(rng, [(240, 100, 120), (250, 160, 60), (180, 90, 200)][rng.integers(0, 3)], 20)
        for a in (-50, -20, 10, 40):
            r = math.radians(a - 90)
            d.line([(x, y), (x + 60 * math.cos(r), y + 60 * math.sin(r))], fill=c, width=10)
            d.ellipse([x + 60 * math.cos(r) - 8, y + 60 * math.sin(r) - 8, x + 60 * math.cos(r) + 8, y + 60 * math.sin(r) + 8], fill=c)
    for _ in range(18):  # seaweed
        x = rng.uniform(108, W)
        pts = [(x + 12 * math.sin(t / 18), H - 100 - t) for t in range(0, int(rng.uniform(150, 320)), 10)]
        d.line(pts, fill=(40, 140, 70, 255), width=8, joint="curve")
    for _ in range(9):  # fish
        x, y, s = rng.uniform(150, W), rng.uniform(120, 480), rng.uniform(14, 28)
        c = jitter(rng, (250, 200, 60), 60)
        d.ellipse([x - s * 1.4, y - s * 0.7, x + s * 1.4, y + s * 0.7], fill=c, outline=INK)
        d.polygon([(x + s * 1.2, y), (x + s * 2.2, y - s * 0.8), (x + s * 2.2, y + s * 0.8)], fill=c, outline=INK)
    d.polygon([(600, 520), (880, 500), (900, 560), (620, 580)], fill=(110, 80, 50, 255), outline=INK)  # chest
    d.rectangle([690, 470, 820, 540], fill=(150, 100, 50, 255), outline=INK, width=3)
    d.rectangle([690, 470, 820, 490], fill=(220, 180, 60, 255), outline=INK, width=2)
    return img, [(240, 120, 130), (250, 180, 80), (80, 160, 120), (150, 140, 170), (210, 190, 140)]


def castle_hall(rng):
    img = canvas([(0, (90, 84, 100)), (0.7, (120, 110, 120)), (0.7, (110, 60, 50)), (1, (80, 40, 36))])
    d = ImageDraw.Draw(img, "RGBA")
    for y in range(0, int(H * 0.7), 36):  # stone blocks
        off = (y // 36 % 2) * 40
        for x in range(-off, W, 80):
            d.rectangle([x + 2, y + 2, x + 78, y + 34], fill=jitter(rng, (120, 114, 126), 14), outline=(60, 56, 66, 255), width=2)
    for ax in (250, 620):  # arches with a view out
        d.rectangle([ax, 180, ax + 170, 460], fill=(60, 80, 130, 255), outline=INK, width=4)
        d.pieslice([ax, 110, ax + 170, 250], 180, 360, fill=(60, 80, 130, 255), outline=INK, width=4)
        stars_sky(d, rng, 0, 1)
        d.line([(ax + 85, 120), (ax + 85, 460)], fill=(40, 40, 50, 255), width=6)
    for bx, c in ((150, (170, 30, 40)), (500, (40, 60, 160)), (880, (170, 30, 40))):  # banners
        d.rectangle([bx - 5, 80, bx + 75, 90], fill=(200, 170, 60, 255))
        d.polygon([(bx, 90), (bx + 70, 90), (bx + 70, 300), (bx + 35, 270), (bx, 300)], fill=(*c, 255), outline=INK)
        d.polygon(star_points(bx + 35, 170, 22, 9), fill=(240, 200, 70, 255))
    for tx in (470, 860):  # torches
        d.ellipse([tx - 60, 220, tx + 60, 340], fill=(255, 190, 90, 50))
        d.rectangle([tx - 6, 280, tx + 6, 340], fill=(90, 60, 40, 255))
        d.polygon([(tx - 14, 282), (tx, 240), (tx + 14, 282)], fill=(255, 170, 40, 255))
    d.polygon([(380, H), (470, 540), (560, 540), (660, H)], fill=(160, 30, 40, 255), outline=(220, 180, 70, 255))  # carpet
    d.rounded_rectangle([140, 480, 300, 620], radius=10, fill=(110, 70, 40, 255), outline=INK, width=3)  # table
    d.rectangle([760, 470, 960, 640], fill=(100, 64, 36, 255), outline=INK, width=3)  # chest of drawers
    for y in (500, 550, 600):
        d.rectangle([780, y, 940, y + 36], outline=INK, width=2)
        d.ellipse([853, y + 12, 867, y + 26], fill=(220, 180, 70, 255))
    return img, [(150, 140, 160), (180, 60, 60), (220, 180, 90), (120, 90, 60), (90, 100, 150)]


THEMES = {1: living_room, 2: garden, 3: beach, 4: forest, 5: lake,
          6: night_town, 7: snow_village, 8: winter_fair, 9: underwater, 10: castle_hall}


def level_background(level):
    rng = np.random.default_rng(1000 + level)
    img, palette = THEMES[level](rng)
    clutter(img, rng, palette, level)
    return paint_filter(img, rng)


# ---------------------------------------------------------------- extra-object layers

def _vignette(strength=120):
    yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
    r = np.sqrt(((xx - W / 2) / (W / 2)) ** 2 + ((yy - H / 2) / (H / 2)) ** 2)
    a = np.clip((r - 0.75) / 0.7, 0, 1) * strength
    out = np.zeros((H, W, 4), np.uint8)
    out[..., 3] = a.astype(np.uint8)
    return Image.fromarray(out, "RGBA")


def extra_layer(name):
    """Props drawn over a level picture, beneath its hidden objects."""
    seed = sum(map(ord, name))
    rng = np.random.default_rng(seed)
    img = _vignette(110)
    d = ImageDraw.Draw(img, "RGBA")
    top = H - PLAY_TOP  # first image row of the play area
    if name.startswith("Level1_"):  # garland along the top, a potted plant
        pts = [(x, top + 18 + 22 * math.sin((x - 108) / 140 * math.pi) ** 2) for x in range(100, W + 20, 20)]
        d.line(pts, fill=(30, 110, 50, 255), width=22, joint="curve")
        for i, (x, y) in enumerate(pts[::3]):
            c = [(230, 50, 50), (250, 210, 60), (80, 160, 240)][i % 3]
            d.ellipse([x - 9, y + 6, x + 9, y + 24], fill=(*c, 255), outline=INK)
        d.polygon([(960, 700), (1010, 700), (1000, 760), (970, 760)], fill=(180, 90, 50, 255), outline=INK)
        for a in range(-70, 80, 20):
            r = math.radians(a - 90)
            d.line([(985, 700), (985 + 70 * math.cos(r), 700 + 70 * math.sin(r))], fill=(50, 140, 60, 255), width=8)
    elif name.startswith("Level2_"):  # flowers and a butterfly in the foreground
        for _ in range(26):
            x, y = rng.uniform(110, W), rng.uniform(700, H)
            d.line([(x, y), (x, y + 60)], fill=(50, 130, 50, 255), width=4)
            c = jitter(rng, [(250, 100, 150), (255, 220, 80), (180, 120, 250)][rng.integers(0, 3)], 20)
            for k in range(5):
                a = k * 1.2566
                d.ellipse([x + 9 * math.cos(a) - 7, y + 9 * math.sin(a) - 7, x + 9 * math.cos(a) + 7, y + 9 * math.sin(a) + 7], fill=c)
            d.ellipse([x - 5, y - 5, x + 5, y + 5], fill=(250, 200, 40, 255))
    elif name.startswith("Level_3_"):  # leaves hanging into the corners
        for cx, cy in ((108, top), (W, top), (W, H)):
            for _ in range(14):
                a = rng.uniform(0, 6.28)
                r = rng.uniform(20, 150)
                x, y = cx + r * math.cos(a), cy + r * math.sin(a)
                s = rng.uniform(16, 30)
                c = jitter(rng, (60, 130, 50), 25)
                d.polygon([(x - s, y), (x, y - s * 0.45), (x + s, y), (x, y + s * 0.45)], fill=c, outline=shade(c, 0.5))
    elif name.startswith("Level6_"):  # fireflies and a low mist
        for _ in range(40):
            x, y = rng.uniform(110, W), rng.uniform(top, H)
            d.ellipse([x - 8, y - 8, x + 8, y + 8], fill=(255, 240, 140, 60))
            d.ellipse([x - 2.5, y - 2.5, x + 2.5, y + 2.5], fill=(255, 250, 200, 230))
        for y in range(640, H, 8):
            d.rectangle([0, y, W, y + 8], fill=(200, 200, 230, int(40 * (y - 640) / (H - 640))))
    elif name.startswith("Level7_"):  # icicles and snow drifts
        x = 110
        while x < W:
            l = rng.uniform(18, 60)
            d.polygon([(x, top - 2), (x + 14, top - 2), (x + 7, top + l)], fill=(220, 240, 255, 230), outline=(150, 180, 210, 255))
            x += rng.uniform(16, 40)
        for cx in (200, 520, 880):
            d.ellipse([cx - 160, H - 40, cx + 160, H + 60], fill=(250, 252, 255, 235))
        snowfall(d, rng, 70, top, H, alpha=200)
    elif name.startswith("Level9_"):  # bubbles and seaweed at the sides
        for _ in range(50):
            x, y, r = rng.uniform(110, W), rng.uniform(top, H), rng.uniform(3, 12)
            d.ellipse([x - r, y - r, x + r, y + r], outline=(230, 250, 255, 200), width=2)
            d.ellipse([x - r * 0.5, y - r * 0.6, x - r * 0.1, y - r * 0.2], fill=(255, 255, 255, 200))
        for x0 in (115, 1000):
            pts = [(x0 + 14 * math.sin(t / 22), H - t) for t in range(0, 380, 10)]
            d.line(pts, fill=(30, 120, 60, 255), width=14, joint="curve")
    elif name.startswith("Level10_"):  # cobwebs in the corners, torch glow
        for cx, cy, sx, sy in ((108, top, 1, 1), (W, top, -1, 1)):
            for a in range(0, 91, 18):
                r = math.radians(a)
                d.line([(cx, cy), (cx + sx * 150 * math.cos(r), cy + sy * 150 * math.sin(r))], fill=(230, 230, 240, 160), width=2)
            for rr in (40, 80, 120):
                pts = [(cx + sx * rr * math.cos(math.radians(a)), cy + sy * rr * math.sin(math.radians(a))) for a in range(0, 91, 18)]
                d.line(pts, fill=(230, 230, 240, 140), width=2)
        d.ellipse([380, 560, 680, 800], fill=(255, 180, 80, 30))
    return img


# ---------------------------------------------------------------- menu, loading, level selection

def main_background():
    rng = np.random.default_rng(11)
    img = canvas([(0, (16, 20, 70)), (0.55, (70, 50, 130)), (0.72, (150, 110, 170)), (0.72, (220, 230, 250)), (1, (190, 205, 240))])
    d = ImageDraw.Draw(img, "RGBA")
    stars_sky(d, rng, 160, 500)
    d.ellipse([860, 160, 960, 260], fill=(250, 245, 220, 255))
    d.ellipse([840, 140, 980, 280], fill=(250, 245, 220, 30))
    hill(d, rng, 540, 40, (200, 210, 240, 255))
    for px in range(0, W, 60):
        pine(d, rng, px + rng.uniform(0, 30), 570, rng.uniform(70, 120), (30, 70, 70, 255), snow=True)
    hill(d, rng, 620, 30, (235, 240, 252, 255))
    snowfall(d, rng, 200)
    return paint_filter(img, rng, 0.8)


def loading_landscape():
    rng = np.random.default_rng(12)
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    d = ImageDraw.Draw(img, "RGBA")
    hill(d, rng, 650, 40, (225, 232, 250, 255))
    for hx, hw, c in ((80, 130, (170, 80, 60)), (300, 110, (90, 120, 160)), (700, 150, (150, 110, 70)), (880, 110, (120, 80, 120))):
        house(d, rng, hx, 700, hw, 90, (*c, 255), (110, 50, 50, 255), lit=True, snow=True)
    for px in (40, 250, 460, 560, 640, 860, 1000):
        pine(d, rng, px, 720, rng.uniform(90, 140), (30, 90, 60, 255), snow=True)
    hill(d, rng, 730, 16, (245, 248, 255, 255))
    # A board behind the bar and the percent label, and the word before the dots.
    d.rounded_rectangle([250, 250, 780, 510], radius=36, fill=(30, 20, 50, 150), outline=(240, 210, 120, 220), width=4)
    d.text((664, 768 - 440), "loading", font=font(46), anchor="rm", fill=(255, 245, 220, 255),
           stroke_width=4, stroke_fill=(60, 30, 40, 255))
    return img


def level_screen_background():
    rng = np.random.default_rng(13)
    img = canvas([(0, (40, 30, 90)), (0.5, (110, 70, 150)), (0.8, (230, 160, 150)), (0.8, (230, 236, 250)), (1, (200, 210, 240))])
    d = ImageDraw.Draw(img, "RGBA")
    stars_sky(d, rng, 100, 560)
    for px in range(0, W, 80):
        pine(d, rng, px + rng.uniform(0, 40), 640, rng.uniform(60, 100), (40, 80, 80, 255), snow=True)
    # Garland across the top.
    pts = [(x, 100 + 30 * math.sin(x / W * math.pi * 3) ** 2) for x in range(0, W + 20, 20)]
    d.line(pts, fill=(30, 110, 50, 255), width=18, joint="curve")
    for i, (x, y) in enumerate(pts[::2]):
        c = [(230, 50, 50), (250, 210, 60), (80, 160, 240), (150, 230, 120)][i % 4]
        d.ellipse([x - 7, y + 6, x + 7, y + 20], fill=(*c, 255), outline=INK)
    img = paint_filter(img, rng, 0.7)
    d = ImageDraw.Draw(img, "RGBA")
    # Title ribbon between the more (left) and home (right) buttons.
    d.rounded_rectangle([312, 30, 712, 100], radius=18, fill=(190, 40, 60, 255), outline=(250, 210, 110, 255), width=5)
    d.text((512, 65), "choose a level", font=font(44), anchor="mm", fill=(255, 248, 230, 255),
           stroke_width=4, stroke_fill=(90, 20, 30, 255))
    # Soft frames where the two thumbnails of a page rest.
    for cx in (245, 782):
        cy = 768 - 423
        d.rounded_rectangle([cx - 226, cy - 176, cx + 226, cy + 176], radius=26, fill=(0, 0, 0, 60))
    return img


def thumbnail(level, background, objects):
    """420 x 320: the level picture with its objects, in a gilded frame,
    with its number on a ribbon."""
    tw, th = 420, 320
    inner = background.convert("RGBA").copy()
    for k, img in enumerate(objects, start=1):
        x, y = SCENE_POSITIONS[level][k - 1]
        inner.alpha_composite(img, (int(x - img.width / 2), int(H - y - img.height / 2)))
    inner = inner.resize((400, 300), Image.LANCZOS)
    out = Image.new("RGBA", (tw, th), (0, 0, 0, 0))
    d = ImageDraw.Draw(out, "RGBA")
    d.rounded_rectangle([0, 0, tw - 1, th - 1], radius=22, fill=(200, 150, 60, 255), outline=(90, 56, 20, 255), width=4)
    d.rounded_rectangle([6, 6, tw - 7, th - 7], radius=18, outline=(255, 230, 150, 255), width=3)
    mask = Image.new("L", (400, 300), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, 399, 299], radius=14, fill=255)
    out.paste(inner, (10, 10), mask)
    d = ImageDraw.Draw(out, "RGBA")
    d.rounded_rectangle([120, 258, 300, 306], radius=16, fill=(190, 40, 60, 255), outline=(255, 230, 150, 255), width=3)
    d.text((210, 282), f"level {level}", font=font(32), anchor="mm", fill=(255, 250, 235, 255),
           stroke_width=3, stroke_fill=(90, 20, 30, 255))
    return out
