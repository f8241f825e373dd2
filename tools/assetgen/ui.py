"""Buttons, HUD pieces, loading-screen parts and main-menu decorations."""

import math

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

from draw import Pen, font, hsv, shade, radial_alpha, star_points, light_and_rim, crop_alpha
from names import DESIGN_W, DESIGN_H, PLAY_LEFT, PLAY_TOP, LIST_SLOTS

INK = (40, 28, 24, 255)
WHITE = (255, 255, 255, 255)
GREEN = (70, 180, 60, 255)
BLUE = (50, 130, 220, 255)
ORANGE = (245, 150, 40, 255)
RED = (220, 60, 50, 255)
PURPLE = (150, 80, 200, 255)
TEAL = (30, 170, 170, 255)
GOLD = (245, 196, 48, 255)


# ---------------------------------------------------------------- icons

def icon_play(p, cx, cy, r, fill=WHITE):
    p.poly([(cx - r * 0.6, cy - r), (cx + r, cy), (cx - r * 0.6, cy + r)], fill, outline=INK)


def icon_pause(p, cx, cy, r, fill=WHITE):
    p.rect(cx - r * 0.7, cy - r, cx - r * 0.15, cy + r, fill, outline=INK, r=0.02)
    p.rect(cx + r * 0.15, cy - r, cx + r * 0.7, cy + r, fill, outline=INK, r=0.02)


def icon_home(p, cx, cy, r, fill=WHITE):
    p.poly([(cx - r, cy - r * 0.05), (cx, cy - r), (cx + r, cy - r * 0.05)], fill, outline=INK)
    p.rect(cx - r * 0.7, cy - r * 0.1, cx + r * 0.7, cy + r * 0.85, fill, outline=INK)
    p.rect(cx - r * 0.2, cy + r * 0.3, cx + r * 0.2, cy + r * 0.85, shade(fill, 0.55), outline=False)


def icon_speaker(p, cx, cy, r, muted, fill=WHITE):
    p.poly([(cx - r, cy - r * 0.35), (cx - r * 0.45, cy - r * 0.35), (cx + r * 0.1, cy - r * 0.9),
            (cx + r * 0.1, cy + r * 0.9), (cx - r * 0.45, cy + r * 0.35), (cx - r, cy + r * 0.35)], fill, outline=INK)
    if muted:
        p.line([(cx + r * 0.35, cy - r * 0.45), (cx + r * 1.0, cy + r * 0.45)], RED, 0.07)
        p.line([(cx + r * 0.35, cy + r * 0.45), (cx + r * 1.0, cy - r * 0.45)], RED, 0.07)
    else:
        p.arc(cx + r * 0.1, cy, r * 0.45, r * 0.45, 300, 60, fill, 0.05)
        p.arc(cx + r * 0.1, cy, r * 0.85, r * 0.85, 300, 60, fill, 0.05)


def icon_replay(p, cx, cy, r, fill=WHITE):
    p.arc(cx, cy, r, r, 60, 340, fill, 0.08)
    a = math.radians(340)
    x, y = cx + r * math.cos(a), cy + r * math.sin(a)
    p.poly([(x - r * 0.35, y - r * 0.25), (x + r * 0.4, y - r * 0.1), (x + r * 0.05, y + r * 0.45)], fill, outline=False)


def icon_arrow(p, cx, cy, r, left, fill=WHITE):
    s = -1 if left else 1
    p.poly([(cx - s * r, cy - r * 0.35), (cx, cy - r * 0.35), (cx, cy - r * 0.9), (cx + s * r, cy),
            (cx, cy + r * 0.9), (cx, cy + r * 0.35), (cx - s * r, cy + r * 0.35)], fill, outline=INK)


def icon_bag(p, cx, cy, r, fill=WHITE):
    p.arc(cx, cy - r * 0.3, r * 0.4, r * 0.5, 180, 360, fill, 0.06)
    p.rect(cx - r * 0.8, cy - r * 0.3, cx + r * 0.8, cy + r, fill, outline=INK, r=0.04)


# ---------------------------------------------------------------- buttons

def _body(p, colour, shape, r=0.3):
    """Button body: shadow, face, lit top half and gloss."""
    if shape == "round":
        p.ellipse(0.5, 0.53, 0.47, 0.45, (0, 0, 0, 90), outline=False)
        p.ellipse(0.5, 0.48, 0.47, 0.45, colour, outline=shade(colour, 0.4), width=int(p.lw * 1.6))
        p.ellipse(0.5, 0.36, 0.36, 0.24, (255, 255, 255, 60), outline=False)
    else:
        p.rect(0.02, 0.08, 0.98, 0.98, (0, 0, 0, 90), outline=False, r=r)
        p.rect(0.02, 0.02, 0.98, 0.9, colour, outline=shade(colour, 0.4), r=r, width=int(p.lw * 1.6))
        p.rect(0.08, 0.07, 0.92, 0.42, (255, 255, 255, 60), outline=False, r=r * 0.8)


def word_button(w, h, word, colour, shape="pill"):
    p = Pen(w, h, outline=INK, line=0.03)
    _body(p, colour, shape, r=0.45 if shape == "pill" else 0.25)
    p.fit_text(0.5, 0.47, word, 0.46, 0.82, stroke=shade(colour, 0.35))
    return p.done()


def icon_word_button(w, h, word, colour, icon, shape="square"):
    p = Pen(w, h, outline=INK, line=0.03)
    _body(p, colour, shape, r=0.25)
    icon(p, 0.5, 0.36 if shape == "square" else 0.34, 0.2)
    p.fit_text(0.5, 0.72 if shape == "square" else 0.7, word, 0.24, 0.72, stroke=shade(colour, 0.35))
    return p.done()


def icon_button(w, h, colour, icon):
    p = Pen(w, h, outline=INK, line=0.03)
    _body(p, colour, "round")
    icon(p)
    return p.done()


def arrow_button(w, h, word, colour, left):
    p = Pen(w, h, outline=INK, line=0.03)
    s = -1 if left else 1
    tip = 0.02 if left else 0.98
    back = 0.98 if left else 0.02
    base = 0.36 if left else 0.64
    body = [(back, 0.12), (base, 0.12), (base, 0.0), (tip, 0.5), (base, 1.0), (base, 0.88), (back, 0.88)]
    p.poly([(x, y * 0.9 + 0.06) for x, y in body], (0, 0, 0, 90), outline=False)
    p.poly([(x, y * 0.9) for x, y in body], colour, outline=shade(colour, 0.4), width=int(p.lw * 1.6))
    p.fit_text(0.5 - s * 0.06, 0.46, word, 0.34, 0.56, stroke=shade(colour, 0.35))
    return p.done()


def star_image(w, h, earned):
    p = Pen(w, h, outline=INK, line=0.03)
    if earned:
        p.poly(star_points(0.5, 0.55, 0.48, 0.21), (0, 0, 0, 80), outline=False)
        p.poly(star_points(0.5, 0.52, 0.48, 0.21), GOLD, outline=(150, 90, 10, 255), width=int(p.lw * 1.5))
        p.poly(star_points(0.5, 0.5, 0.26, 0.12), (255, 240, 160, 255), outline=False)
    else:
        p.poly(star_points(0.5, 0.52, 0.48, 0.21), (110, 110, 120, 200), outline=(60, 60, 70, 255), width=int(p.lw * 1.5))
        p.poly(star_points(0.5, 0.52, 0.3, 0.13), (80, 80, 90, 200), outline=False)
    return p.done()


def bulb_image():
    p = Pen(64, 84, outline=INK, line=0.035)
    p.ellipse(0.5, 0.38, 0.44, 0.34, (255, 230, 90, 255))
    p.poly([(0.3, 0.6), (0.7, 0.6), (0.66, 0.74), (0.34, 0.74)], (255, 230, 90, 255), outline=False)
    p.ellipse(0.36, 0.28, 0.1, 0.12, (255, 255, 230, 255), outline=False)
    p.line([(0.4, 0.62), (0.44, 0.42), (0.5, 0.52), (0.56, 0.42), (0.6, 0.62)], (230, 140, 30, 255), 0.03)
    for i, y in enumerate((0.74, 0.81, 0.88)):
        p.rect(0.32, y, 0.68, y + 0.07, (170, 176, 186, 255) if i % 2 == 0 else (130, 136, 146, 255), r=0.02)
    p.ellipse(0.5, 0.96, 0.1, 0.04, INK)
    return p.done()


def time_plate():
    w, h = 340, 62
    p = Pen(w, h, outline=INK, line=0.05)
    p.rect(0.01, 0.04, 0.99, 0.96, (96, 60, 34, 255), r=0.4, outline=(50, 30, 16, 255))
    p.rect(0.04, 0.14, 0.96, 0.5, (255, 255, 255, 40), outline=False, r=0.3)
    # Digits go right of the centre, where the clock label stands.
    p.rect(0.56, 0.16, 0.95, 0.84, (30, 24, 40, 255), r=0.3, outline=(200, 160, 80, 255))
    p.circle(0.1, 0.5, 0.36, (250, 245, 230, 255), outline=(200, 160, 80, 255))
    p.line([(0.1, 0.5), (0.1, 0.27)], INK, 0.07)
    p.line([(0.1, 0.5), (0.135, 0.62)], INK, 0.07)
    p.text(0.33, 0.5, "time", 0.52, fill=(255, 236, 180, 255), stroke=(50, 30, 16, 255))
    return p.done()


def glow_image(size, colour=(255, 236, 130), peak=210, power=1.8):
    return radial_alpha(size, size, colour, inner=0.0, power=power, peak=peak)


# ---------------------------------------------------------------- loading screen

def loading_dot():
    p = Pen(14, 14, outline=INK, line=0.08)
    p.circle(0.5, 0.5, 0.44, (255, 240, 200, 255))
    return p.done()


def bar_frame():
    # 440 x 44, centred at design x 513; the fill (414 x 24 at x 518) sits
    # in the slot from x 16 to 434, so the left rim is the thicker one.
    p = Pen(440, 44, outline=INK, line=0.06)
    p.rect(0.0, 0.0, 1.0, 1.0, (90, 56, 30, 255), r=0.5, outline=(40, 24, 12, 255))
    p.rect(16 / 440, 8 / 44, 434 / 440, 36 / 44, (30, 20, 30, 255), r=0.45, outline=(200, 160, 90, 255))
    return p.done()


def bar_fill():
    w, h = 414, 24
    a = np.zeros((h, w, 4), np.uint8)
    t = np.linspace(0, 1, h)[:, None]
    body = (np.array([255, 210, 60]) * (1 - t) + np.array([230, 110, 20]) * t)
    a[..., :3] = np.repeat(body[:, None, :], w, axis=1).astype(np.uint8)
    a[..., 3] = 255
    # Candy stripes so the growth is easy to see.
    xx = np.arange(w)[None, :] + np.arange(h)[:, None]
    stripe = ((xx // 12) % 2 == 0)
    a[stripe, :3] = (a[stripe, :3] * 0.85).astype(np.uint8)
    img = Image.fromarray(a, "RGBA")
    mask = Image.new("L", (w * 4, h * 4), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, w * 4 - 1, h * 4 - 1], radius=h * 2, fill=255)
    img.putalpha(mask.resize((w, h), Image.LANCZOS))
    return img


# ---------------------------------------------------------------- main menu

def title_word(word, w, h, top, bottom, seed):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    size = int(h * 0.8)
    while size > 10 and font(size).getlength(word) > w * 0.94:
        size -= 2
    f = font(size)
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).text((w / 2, h / 2), word, font=f, anchor="mm", fill=255)
    outer = Image.new("L", (w, h), 0)
    ImageDraw.Draw(outer).text((w / 2, h / 2), word, font=f, anchor="mm", fill=255,
                               stroke_width=max(3, size // 10), stroke_fill=255)
    shadow = outer.filter(ImageFilter.GaussianBlur(3))
    sh = Image.new("RGBA", (w, h), (20, 10, 40, 0))
    sh.putalpha(shadow.point(lambda v: v * 0.7))
    img.alpha_composite(sh, (3, 4))
    rim = Image.new("RGBA", (w, h), (70, 20, 20, 255))
    rim.putalpha(outer)
    img.alpha_composite(rim)
    t = np.linspace(0, 1, h)[:, None, None]
    grad = (np.array(top) * (1 - t) + np.array(bottom) * t)
    fill = np.repeat(grad, w, axis=1)
    band = (np.abs(np.linspace(0, 1, h) - 0.35) < 0.08)[:, None]
    fill = np.where(band[..., None], np.minimum(fill + 50, 255), fill)
    face = Image.fromarray(np.concatenate([fill.astype(np.uint8),
                                           np.asarray(mask)[..., None]], axis=2), "RGBA")
    img.alpha_composite(face)
    return img


def santa():
    p = Pen(190, 270, outline=INK, line=0.018)
    red, dred, white, skin = (210, 40, 40, 255), (150, 20, 24, 255), (250, 250, 245, 255), (250, 205, 170, 255)
    p.rect(0.26, 0.86, 0.46, 0.99, INK, r=0.03)  # boots
    p.rect(0.54, 0.86, 0.74, 0.99, INK, r=0.03)
    p.poly([(0.22, 0.44), (0.78, 0.44), (0.9, 0.9), (0.1, 0.9)], red)  # coat
    p.rect(0.1, 0.82, 0.9, 0.9, white, r=0.03)
    p.rect(0.15, 0.64, 0.85, 0.71, INK)
    p.rect(0.43, 0.62, 0.57, 0.73, (240, 200, 60, 255))
    p.ellipse(0.12, 0.58, 0.1, 0.14, red)  # arms
    p.ellipse(0.88, 0.58, 0.1, 0.14, red)
    p.circle(0.1, 0.7, 0.07, white)
    p.circle(0.9, 0.7, 0.07, white)
    p.ellipse(0.5, 0.3, 0.2, 0.13, skin)  # face
    p.poly([(0.28, 0.32), (0.72, 0.32), (0.62, 0.56), (0.5, 0.62), (0.38, 0.56)], white)  # beard
    p.ellipse(0.5, 0.36, 0.1, 0.03, white)
    p.circle(0.43, 0.27, 0.025, INK, outline=False)
    p.circle(0.57, 0.27, 0.025, INK, outline=False)
    p.circle(0.5, 0.32, 0.03, (230, 120, 110, 255), outline=False)
    p.poly([(0.28, 0.2), (0.5, 0.02), (0.84, 0.1), (0.72, 0.2)], red)  # hat
    p.rect(0.26, 0.17, 0.74, 0.23, white, r=0.03)
    p.circle(0.86, 0.1, 0.06, white)
    return p.done()


def bauble(w, h, colour):
    p = Pen(w, h, outline=INK, line=0.035)
    p.line([(0.5, 0.0), (0.5, 1 - 0.62 * w / h)], (230, 220, 180, 255), 0.04)
    cy = 1 - 0.45 * w / h
    p.rect(0.36, cy - 0.54 * w / h, 0.64, cy - 0.4 * w / h, (210, 180, 80, 255), r=0.02)
    p.ellipse(0.5, cy, 0.46, 0.44 * w / h, colour)
    p.ellipse(0.5, cy, 0.46, 0.08 * w / h, shade(colour, 1.5), outline=False)
    p.ellipse(0.34, cy - 0.18 * w / h, 0.1, 0.1 * w / h, (255, 255, 255, 200), outline=False)
    return p.done()


def menu_star():
    p = Pen(84, 84, outline=(150, 90, 10, 255), line=0.04)
    p.poly(star_points(0.5, 0.52, 0.48, 0.2), GOLD)
    p.poly(star_points(0.5, 0.52, 0.24, 0.1), (255, 245, 170, 255), outline=False)
    return p.done()


def christmas_tree():
    p = Pen(150, 200, outline=(20, 60, 30, 255), line=0.02)
    p.rect(0.42, 0.84, 0.58, 0.98, (120, 70, 30, 255))
    green = (40, 140, 60, 255)
    for y0, y1, hw in ((0.56, 0.88, 0.48), (0.32, 0.66, 0.38), (0.1, 0.42, 0.28)):
        p.poly([(0.5, y0 - 0.04), (0.5 + hw, y1), (0.5 - hw, y1)], green)
    for (x, y, c) in ((0.4, 0.38, RED), (0.6, 0.56, BLUE), (0.34, 0.76, GOLD), (0.66, 0.82, RED),
                      (0.52, 0.7, PURPLE), (0.46, 0.52, GOLD)):
        p.circle(x, y, 0.05, c)
    p.poly(star_points(0.5, 0.07, 0.12, 0.05), GOLD)
    return p.done()


# ---------------------------------------------------------------- full-screen frames

def to_img_y(y):
    return DESIGN_H - y


def panel():
    """HUD frame: the list column left of x 108 and the bar above y 660; the
    play area between them stays fully transparent."""
    W, H = DESIGN_W, DESIGN_H
    bar_h = DESIGN_H - PLAY_TOP  # 108 image rows at the top
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    rng = np.random.default_rng(7)
    wood = np.zeros((H, W, 3), np.float32)
    grain = np.asarray(Image.fromarray(rng.random((H // 4, W // 64)).astype(np.float32), "F").resize((W, H), Image.BICUBIC))
    base = np.array([122, 78, 42], np.float32)
    wood[:] = base * (0.85 + 0.3 * grain[..., None])
    mask = np.zeros((H, W), np.uint8)
    mask[:bar_h, :] = 255
    mask[:, :PLAY_LEFT] = 255
    # Soft inner edge where the frame meets the picture.
    edge = np.zeros((H, W), np.float32)
    xx = np.arange(W)[None, :]
    yy = np.arange(H)[:, None]
    dist = np.minimum(np.where(yy >= bar_h, np.abs(xx - PLAY_LEFT), 99), np.where(xx >= PLAY_LEFT, np.abs(yy - bar_h), 99))
    edge = np.clip(1 - dist / 6, 0, 1)
    wood *= (1 - 0.45 * edge[..., None])
    a = np.concatenate([np.clip(wood, 0, 255).astype(np.uint8), mask[..., None]], axis=2)
    img = Image.fromarray(a, "RGBA")
    d = ImageDraw.Draw(img, "RGBA")
    # Gold trim along the inner edge.
    d.line([(PLAY_LEFT - 3, bar_h - 3), (PLAY_LEFT - 3, H)], fill=(225, 180, 80, 255), width=4)
    d.line([(PLAY_LEFT - 3, bar_h - 3), (W, bar_h - 3)], fill=(225, 180, 80, 255), width=4)
    # The five list slots.
    for (x, y) in LIST_SLOTS:
        cx, cy = 43, to_img_y(y)
        d.rounded_rectangle([cx - 42, cy - 43, cx + 42, cy + 43], radius=14, fill=(250, 238, 210, 235),
                            outline=(90, 56, 30, 255), width=3)
        d.rounded_rectangle([cx - 36, cy - 37, cx + 36, cy + 37], radius=10, outline=(220, 190, 140, 255), width=2)
    # Score plate in the top-left corner, under the score label at (66, 731).
    cx, cy = 66, to_img_y(731)
    d.rounded_rectangle([cx - 54, cy - 26, cx + 54, cy + 26], radius=24, fill=(40, 26, 40, 255),
                        outline=(225, 180, 80, 255), width=3)
    for pts in [star_points(cx - 36, cy, 13, 5.5)]:
        d.polygon(pts, fill=GOLD, outline=(150, 90, 10, 255))
    # Socket behind the bulb at (48, 172).
    cx, cy = 52, to_img_y(172)
    d.ellipse([cx - 44, cy - 52, cx + 44, cy + 52], fill=(60, 38, 24, 255), outline=(225, 180, 80, 255), width=3)
    return img


def overlay(title, box, colour, seed, ribbon=None):
    """A full-screen veil with a dialog board; box is (x0, y0, x1, y1) in design space."""
    W, H = DESIGN_W, DESIGN_H
    img = Image.new("RGBA", (W, H), (10, 10, 30, 150))
    x0, y0, x1, y1 = box
    top, bottom = to_img_y(y1), to_img_y(y0)
    board = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    d = ImageDraw.Draw(board, "RGBA")
    d.rounded_rectangle([x0 + 8, top + 10, x1 + 8, bottom + 10], radius=36, fill=(0, 0, 0, 110))
    d.rounded_rectangle([x0, top, x1, bottom], radius=36, fill=shade(colour, 0.55), outline=(240, 200, 90, 255), width=6)
    d.rounded_rectangle([x0 + 16, top + 16, x1 - 16, bottom - 16], radius=26, fill=colour, outline=shade(colour, 0.4), width=3)
    rng = np.random.default_rng(seed)
    for _ in range(26):
        x = rng.uniform(x0 + 30, x1 - 30)
        y = rng.uniform(top + 90, bottom - 30)
        r = rng.uniform(3, 7)
        d.ellipse([x - r, y - r, x + r, y + r], fill=(255, 255, 255, 40))
    # Title ribbon across the top edge of the board.
    rw = min(x1 - x0 + 80, 620)
    cx = (x0 + x1) / 2
    ry = top + 4
    rc = ribbon or (200, 50, 60, 255)
    d.polygon([(cx - rw / 2 - 40, ry - 26), (cx - rw / 2, ry - 34), (cx - rw / 2, ry + 34), (cx - rw / 2 - 40, ry + 26),
               (cx - rw / 2 - 20, ry)], fill=shade(rc, 0.6))
    d.polygon([(cx + rw / 2 + 40, ry - 26), (cx + rw / 2, ry - 34), (cx + rw / 2, ry + 34), (cx + rw / 2 + 40, ry + 26),
               (cx + rw / 2 + 20, ry)], fill=shade(rc, 0.6))
    d.rounded_rectangle([cx - rw / 2, ry - 40, cx + rw / 2, ry + 40], radius=14, fill=rc, outline=shade(rc, 0.5), width=4)
    size = 54
    while font(size).getlength(title) > rw - 40:
        size -= 2
    d.text((cx, ry), title, font=font(size), anchor="mm", fill=(255, 250, 230, 255), stroke_width=4,
           stroke_fill=shade(rc, 0.4))
    img.alpha_composite(board)
    return img
