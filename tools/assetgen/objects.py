"""The hidden objects: a library of drawn things, each given its own colour.

Each drawer paints one thing into the unit square of a Pen. The same picture
serves as the object in the level and as its list entry, so it is cropped to
the drawn shape: its bounding box is its hit box.

Objects are as big as a hidden-object game's, so that neighbours overlap and
pictures beside the list column or under the top bar reach past its edge.
Each one is then kept just small enough that its box holds the position of
no object tested after it: a tap at an object's own position finds it."""

import math

from draw import Pen, hsv, shade, light_and_rim, star_points
from PIL import Image

from names import HIT_ORDER, SCENE_POSITIONS

WHITE = (250, 248, 240, 255)
METAL = (176, 182, 192, 255)
GOLD = (236, 190, 60, 255)
WOOD = (150, 100, 56, 255)
LEAF = (70, 160, 60, 255)
DARK = (45, 35, 35, 255)
GLASS = (200, 235, 250, 200)


def apple(p, c):
    p.ellipse(0.32, 0.58, 0.28, 0.34, c["base"])
    p.ellipse(0.68, 0.58, 0.28, 0.34, c["base"])
    p.line([(0.5, 0.3), (0.55, 0.08)], WOOD, 0.05)
    p.ellipse(0.68, 0.14, 0.14, 0.06, LEAF)
    p.ellipse(0.3, 0.45, 0.07, 0.12, c["light"], outline=False)


def pear(p, c):
    p.ellipse(0.5, 0.68, 0.34, 0.3, c["base"])
    p.ellipse(0.5, 0.36, 0.2, 0.24, c["base"], outline=False)
    p.arc(0.5, 0.36, 0.2, 0.24, 180, 360, c["dark"], 0.025)
    p.line([(0.5, 0.14), (0.46, 0.02)], WOOD, 0.05)
    p.ellipse(0.38, 0.6, 0.07, 0.12, c["light"], outline=False)


def cherries(p, c):
    p.line([(0.28, 0.62), (0.55, 0.08), (0.74, 0.6)], LEAF, 0.04)
    p.circle(0.27, 0.72, 0.22, c["base"])
    p.circle(0.74, 0.7, 0.22, c["base"])
    p.ellipse(0.62, 0.12, 0.14, 0.06, LEAF)
    p.circle(0.21, 0.66, 0.05, c["light"], outline=False)
    p.circle(0.68, 0.64, 0.05, c["light"], outline=False)


def key(p, c):
    p.circle(0.26, 0.5, 0.22, c["base"])
    p.circle(0.26, 0.5, 0.09, (0, 0, 0, 0))
    p.rect(0.44, 0.44, 0.96, 0.56, c["base"])
    p.rect(0.74, 0.56, 0.82, 0.72, c["base"])
    p.rect(0.86, 0.56, 0.94, 0.78, c["base"])


def mug(p, c):
    p.arc(0.76, 0.52, 0.18, 0.2, 270, 90, c["dark"], 0.09)
    p.rect(0.12, 0.2, 0.74, 0.92, c["base"], r=0.08)
    p.rect(0.12, 0.2, 0.74, 0.32, c["light"], r=0.04)
    p.circle(0.43, 0.6, 0.12, WHITE)


def teapot(p, c):
    p.line([(0.78, 0.55), (0.96, 0.32)], c["base"], 0.09)
    p.arc(0.16, 0.55, 0.14, 0.18, 90, 270, c["dark"], 0.07)
    p.ellipse(0.5, 0.6, 0.34, 0.3, c["base"])
    p.ellipse(0.5, 0.32, 0.2, 0.07, c["light"])
    p.circle(0.5, 0.2, 0.07, c["accent"])
    p.rect(0.2, 0.58, 0.8, 0.64, c["accent"], outline=False)


def umbrella(p, c):
    p.pieslice(0.5, 0.48, 0.48, 0.42, 180, 360, c["base"])
    for x in (0.18, 0.5, 0.82):
        p.ellipse(x, 0.48, 0.16, 0.06, c["light"], outline=False)
    p.line([(0.5, 0.48), (0.5, 0.86)], DARK, 0.05)
    p.arc(0.6, 0.86, 0.1, 0.1, 0, 180, DARK, 0.05)
    p.circle(0.5, 0.06, 0.04, c["accent"])


def bell(p, c):
    p.poly([(0.2, 0.8), (0.3, 0.3), (0.5, 0.14), (0.7, 0.3), (0.8, 0.8)], c["base"])
    p.rect(0.1, 0.76, 0.9, 0.86, c["base"], r=0.04)
    p.circle(0.5, 0.9, 0.08, c["accent"])
    p.circle(0.5, 0.1, 0.07, c["dark"])
    p.ellipse(0.38, 0.44, 0.05, 0.14, c["light"], outline=False)


def alarm_clock(p, c):
    p.line([(0.24, 0.8), (0.14, 0.94)], DARK, 0.05)
    p.line([(0.76, 0.8), (0.86, 0.94)], DARK, 0.05)
    p.circle(0.24, 0.18, 0.13, c["accent"])
    p.circle(0.76, 0.18, 0.13, c["accent"])
    p.circle(0.5, 0.54, 0.4, c["base"])
    p.circle(0.5, 0.54, 0.31, WHITE)
    p.line([(0.5, 0.54), (0.5, 0.32)], DARK, 0.04)
    p.line([(0.5, 0.54), (0.66, 0.6)], DARK, 0.04)


def star(p, c):
    p.poly(star_points(0.5, 0.53, 0.48, 0.2), c["base"])
    p.poly(star_points(0.5, 0.53, 0.24, 0.1), c["light"], outline=False)


def heart(p, c):
    p.circle(0.3, 0.34, 0.24, c["base"])
    p.circle(0.7, 0.34, 0.24, c["base"])
    p.poly([(0.08, 0.42), (0.5, 0.92), (0.92, 0.42), (0.5, 0.3)], c["base"], outline=False)
    p.line([(0.08, 0.42), (0.5, 0.92), (0.92, 0.42)], c["dark"], 0.025)
    p.ellipse(0.28, 0.3, 0.08, 0.06, c["light"], outline=False)


def mushroom(p, c):
    p.rect(0.36, 0.5, 0.64, 0.94, WHITE, r=0.08)
    p.chord(0.5, 0.52, 0.48, 0.44, 180, 360, c["base"])
    for x, y, r in ((0.3, 0.3, 0.07), (0.55, 0.2, 0.06), (0.72, 0.38, 0.07), (0.45, 0.42, 0.05)):
        p.circle(x, y, r, WHITE, outline=False)


def fish(p, c):
    p.poly([(0.7, 0.5), (0.98, 0.22), (0.92, 0.5), (0.98, 0.78)], c["accent"])
    p.ellipse(0.42, 0.5, 0.38, 0.26, c["base"])
    p.circle(0.22, 0.44, 0.06, WHITE)
    p.circle(0.21, 0.44, 0.03, DARK, outline=False)
    p.arc(0.46, 0.5, 0.12, 0.2, 300, 60, c["dark"], 0.03)


def leaf(p, c):
    p.poly([(0.5, 0.02), (0.86, 0.36), (0.8, 0.7), (0.5, 0.86), (0.2, 0.7), (0.14, 0.36)], c["base"])
    p.line([(0.5, 0.1), (0.5, 0.98)], c["dark"], 0.04)
    for y in (0.3, 0.46, 0.62):
        p.line([(0.5, y + 0.08), (0.28, y)], c["dark"], 0.02)
        p.line([(0.5, y + 0.08), (0.72, y)], c["dark"], 0.02)


def boot(p, c):
    p.poly([(0.3, 0.06), (0.62, 0.06), (0.62, 0.6), (0.94, 0.7), (0.94, 0.94), (0.22, 0.94), (0.3, 0.6)], c["base"])
    p.rect(0.26, 0.04, 0.66, 0.16, c["light"], r=0.03)
    p.rect(0.2, 0.86, 0.96, 0.96, DARK, outline=False)


def top_hat(p, c):
    p.ellipse(0.5, 0.82, 0.48, 0.12, c["base"])
    p.rect(0.24, 0.12, 0.76, 0.8, c["base"])
    p.rect(0.24, 0.6, 0.76, 0.72, c["accent"])


def candle(p, c):
    p.ellipse(0.5, 0.15, 0.1, 0.14, GOLD, outline=False)
    p.ellipse(0.5, 0.19, 0.05, 0.07, (255, 250, 200, 255), outline=False)
    p.line([(0.5, 0.28), (0.5, 0.34)], DARK, 0.03)
    p.rect(0.34, 0.32, 0.66, 0.84, c["base"], r=0.03)
    p.ellipse(0.5, 0.88, 0.4, 0.1, c["accent"])


def book(p, c):
    p.rect(0.14, 0.08, 0.86, 0.92, c["base"], r=0.04)
    p.rect(0.14, 0.08, 0.26, 0.92, c["dark"], r=0.02)
    p.rect(0.36, 0.24, 0.78, 0.4, c["light"])
    p.rect(0.8, 0.12, 0.9, 0.88, WHITE, outline=False)


def bottle(p, c):
    p.rect(0.4, 0.04, 0.6, 0.14, WOOD)
    p.rect(0.42, 0.12, 0.58, 0.36, c["base"])
    p.rect(0.2, 0.34, 0.8, 0.96, c["base"], r=0.12)
    p.rect(0.28, 0.5, 0.72, 0.76, WHITE)
    p.rect(0.26, 0.42, 0.34, 0.88, c["light"], outline=False)


def glasses(p, c):
    p.line([(0.04, 0.36), (0.12, 0.5)], c["dark"], 0.05)
    p.line([(0.96, 0.36), (0.88, 0.5)], c["dark"], 0.05)
    p.circle(0.28, 0.58, 0.2, GLASS)
    p.circle(0.72, 0.58, 0.2, GLASS)
    p.arc(0.28, 0.58, 0.2, 0.2 * 1.0, 0, 360, c["base"], 0.07)
    p.arc(0.72, 0.58, 0.2, 0.2 * 1.0, 0, 360, c["base"], 0.07)
    p.arc(0.5, 0.58, 0.08, 0.08, 200, 340, c["base"], 0.06)


def crown(p, c):
    p.poly([(0.06, 0.8), (0.06, 0.26), (0.28, 0.5), (0.5, 0.16), (0.72, 0.5), (0.94, 0.26), (0.94, 0.8)], c["base"])
    p.rect(0.06, 0.72, 0.94, 0.88, c["dark"])
    for x in (0.06, 0.5, 0.94):
        p.circle(x, 0.2 if x == 0.5 else 0.28, 0.06, c["accent"])
    p.circle(0.5, 0.62, 0.07, c["accent"])


def shell(p, c):
    p.pieslice(0.5, 0.66, 0.46, 0.56, 180, 360, c["base"])
    p.poly([(0.38, 0.66), (0.62, 0.66), (0.56, 0.86), (0.44, 0.86)], c["base"])
    for ang in (200, 225, 250, 270, 290, 315, 340):
        a = math.radians(ang)
        p.line([(0.5, 0.66), (0.5 + 0.42 * math.cos(a), 0.66 + 0.5 * math.sin(a))], c["dark"], 0.025)


def feather(p, c):
    p.poly([(0.78, 0.04), (0.9, 0.2), (0.58, 0.64), (0.3, 0.8), (0.36, 0.52)], c["base"])
    p.line([(0.84, 0.1), (0.1, 0.96)], c["dark"], 0.03)
    for t in (0.25, 0.4, 0.55):
        x, y = 0.84 - 0.74 * t, 0.1 + 0.86 * t
        p.line([(x, y), (x + 0.14, y + 0.12)], c["light"], 0.02)


def ring(p, c):
    p.arc(0.5, 0.64, 0.34, 0.3, 0, 360, GOLD, 0.09)
    p.poly([(0.32, 0.28), (0.42, 0.1), (0.58, 0.1), (0.68, 0.28), (0.5, 0.46)], c["base"])
    p.poly([(0.42, 0.14), (0.5, 0.14), (0.46, 0.26)], c["light"], outline=False)


def anchor(p, c):
    p.circle(0.5, 0.12, 0.09, (0, 0, 0, 0))
    p.arc(0.5, 0.12, 0.09, 0.09, 0, 360, c["base"], 0.05)
    p.line([(0.5, 0.2), (0.5, 0.9)], c["base"], 0.09)
    p.line([(0.28, 0.32), (0.72, 0.32)], c["base"], 0.07)
    p.arc(0.5, 0.56, 0.38, 0.36, 20, 160, c["base"], 0.08)
    p.poly([(0.08, 0.62), (0.2, 0.62), (0.12, 0.74)], c["base"])
    p.poly([(0.92, 0.62), (0.8, 0.62), (0.88, 0.74)], c["base"])


def bone(p, c):
    p.rect(0.22, 0.4, 0.78, 0.6, c["base"], outline=False)
    for x in (0.16, 0.84):
        p.circle(x, 0.38, 0.12, c["base"])
        p.circle(x, 0.62, 0.12, c["base"])
    p.rect(0.22, 0.4, 0.78, 0.6, c["base"], outline=False)
    p.line([(0.24, 0.4), (0.76, 0.4)], c["dark"], 0.02)
    p.line([(0.24, 0.6), (0.76, 0.6)], c["dark"], 0.02)


def balloon(p, c):
    p.line([(0.5, 0.78), (0.44, 0.88), (0.56, 0.98)], DARK, 0.02)
    p.ellipse(0.5, 0.4, 0.34, 0.38, c["base"])
    p.poly([(0.44, 0.84), (0.56, 0.84), (0.5, 0.76)], c["dark"])
    p.ellipse(0.38, 0.28, 0.07, 0.12, c["light"], outline=False)


def kite(p, c):
    p.line([(0.5, 0.8), (0.6, 0.88), (0.46, 0.94), (0.58, 1.0)], DARK, 0.02)
    p.poly([(0.5, 0.02), (0.86, 0.34), (0.5, 0.8), (0.14, 0.34)], c["base"])
    p.poly([(0.5, 0.02), (0.86, 0.34), (0.5, 0.34)], c["light"], outline=False)
    p.poly([(0.5, 0.34), (0.14, 0.34), (0.5, 0.8)], c["accent"], outline=False)
    p.line([(0.5, 0.02), (0.5, 0.8)], c["dark"], 0.02)
    p.line([(0.14, 0.34), (0.86, 0.34)], c["dark"], 0.02)


def flower(p, c):
    p.line([(0.5, 0.5), (0.5, 0.98)], LEAF, 0.05)
    p.ellipse(0.66, 0.8, 0.12, 0.05, LEAF)
    for i in range(6):
        a = math.radians(i * 60)
        p.circle(0.5 + 0.2 * math.cos(a), 0.36 + 0.2 * math.sin(a), 0.15, c["base"])
    p.circle(0.5, 0.36, 0.12, GOLD)


def moon(p, c):
    p.circle(0.46, 0.5, 0.44, c["base"])
    p.circle(0.68, 0.4, 0.36, (0, 0, 0, 0), outline=False)
    p.circle(0.26, 0.6, 0.05, c["dark"], outline=False)
    p.circle(0.34, 0.8, 0.04, c["dark"], outline=False)


def beach_ball(p, c):
    p.circle(0.5, 0.5, 0.46, WHITE)
    p.pieslice(0.5, 0.5, 0.46, 0.46, 200, 260, c["base"], outline=False)
    p.pieslice(0.5, 0.5, 0.46, 0.46, 320, 20, c["accent"], outline=False)
    p.pieslice(0.5, 0.5, 0.46, 0.46, 80, 140, c["base"], outline=False)
    p.arc(0.5, 0.5, 0.46, 0.46, 0, 360, c["dark"], 0.03)
    p.circle(0.5, 0.5, 0.08, c["light"])


def carrot(p, c):
    p.poly([(0.26, 0.26), (0.6, 0.2), (0.3, 0.96)], c["base"])
    for dx in (-0.06, 0.04, 0.14):
        p.line([(0.44, 0.22), (0.52 + dx, 0.02)], LEAF, 0.05)
    for y in (0.4, 0.56, 0.72):
        p.line([(0.34, y), (0.44, y + 0.02)], c["dark"], 0.02)


def gem(p, c):
    p.poly([(0.2, 0.1), (0.8, 0.1), (0.98, 0.36), (0.5, 0.94), (0.02, 0.36)], c["base"])
    p.poly([(0.2, 0.1), (0.8, 0.1), (0.66, 0.36), (0.34, 0.36)], c["light"])
    p.line([(0.02, 0.36), (0.98, 0.36)], c["dark"], 0.02)
    p.line([(0.34, 0.36), (0.5, 0.94), (0.66, 0.36)], c["dark"], 0.02)


def lollipop(p, c):
    p.rect(0.46, 0.5, 0.54, 0.98, WHITE)
    p.circle(0.5, 0.34, 0.32, c["base"])
    p.arc(0.5, 0.34, 0.2, 0.2, 0, 300, c["light"], 0.06)
    p.arc(0.5, 0.34, 0.1, 0.1, 90, 360, c["light"], 0.05)


def sock(p, c):
    p.poly([(0.3, 0.04), (0.66, 0.04), (0.66, 0.56), (0.9, 0.7), (0.8, 0.94), (0.36, 0.8), (0.3, 0.6)], c["base"])
    p.rect(0.28, 0.04, 0.68, 0.18, WHITE)
    p.rect(0.3, 0.3, 0.66, 0.38, c["accent"], outline=False)
    p.circle(0.8, 0.82, 0.1, WHITE, outline=False)


def hammer(p, c):
    p.line([(0.58, 0.34), (0.22, 0.96)], WOOD, 0.1)
    p.poly([(0.3, 0.08), (0.82, 0.38), (0.72, 0.54), (0.2, 0.24)], c["base"])
    p.poly([(0.82, 0.38), (0.96, 0.36), (0.88, 0.52), (0.72, 0.54)], c["dark"])


def bucket(p, c):
    p.arc(0.5, 0.34, 0.36, 0.3, 180, 360, DARK, 0.04)
    p.poly([(0.12, 0.34), (0.88, 0.34), (0.78, 0.94), (0.22, 0.94)], c["base"])
    p.ellipse(0.5, 0.34, 0.38, 0.07, c["dark"])
    p.rect(0.16, 0.56, 0.84, 0.62, c["light"], outline=False)


def acorn(p, c):
    p.ellipse(0.5, 0.62, 0.3, 0.34, c["base"])
    p.chord(0.5, 0.38, 0.42, 0.26, 180, 360, WOOD)
    p.rect(0.08, 0.36, 0.92, 0.42, WOOD, outline=False)
    p.line([(0.5, 0.14), (0.56, 0.02)], WOOD, 0.05)
    p.ellipse(0.4, 0.62, 0.06, 0.12, c["light"], outline=False)


def butterfly(p, c):
    p.ellipse(0.28, 0.32, 0.24, 0.24, c["base"])
    p.ellipse(0.72, 0.32, 0.24, 0.24, c["base"])
    p.ellipse(0.32, 0.72, 0.18, 0.18, c["accent"])
    p.ellipse(0.68, 0.72, 0.18, 0.18, c["accent"])
    p.circle(0.28, 0.32, 0.08, c["light"], outline=False)
    p.circle(0.72, 0.32, 0.08, c["light"], outline=False)
    p.ellipse(0.5, 0.52, 0.05, 0.32, DARK)
    p.line([(0.48, 0.22), (0.4, 0.04)], DARK, 0.02)
    p.line([(0.52, 0.22), (0.6, 0.04)], DARK, 0.02)


def trophy(p, c):
    p.arc(0.2, 0.3, 0.14, 0.16, 90, 270, c["dark"], 0.06)
    p.arc(0.8, 0.3, 0.14, 0.16, 270, 90, c["dark"], 0.06)
    p.chord(0.5, 0.16, 0.32, 0.44, 0, 180, c["base"])
    p.rect(0.44, 0.58, 0.56, 0.78, c["base"])
    p.rect(0.26, 0.78, 0.74, 0.94, WOOD, r=0.03)
    p.poly(star_points(0.5, 0.32, 0.12, 0.05), c["light"], outline=False)


def magnifier(p, c):
    p.line([(0.6, 0.6), (0.92, 0.94)], WOOD, 0.12)
    p.circle(0.42, 0.42, 0.34, GLASS)
    p.arc(0.42, 0.42, 0.34, 0.34, 0, 360, c["base"], 0.09)
    p.arc(0.42, 0.42, 0.2, 0.2, 200, 260, WHITE, 0.04)


def padlock(p, c):
    p.arc(0.5, 0.38, 0.24, 0.28, 180, 360, METAL, 0.1)
    p.rect(0.26, 0.36, 0.74, 0.4, METAL, outline=False)
    p.rect(0.14, 0.4, 0.86, 0.94, c["base"], r=0.08)
    p.circle(0.5, 0.6, 0.07, DARK, outline=False)
    p.rect(0.47, 0.6, 0.53, 0.78, DARK, outline=False)


def envelope(p, c):
    p.rect(0.04, 0.2, 0.96, 0.8, c["base"], r=0.06)
    p.poly([(0.06, 0.22), (0.5, 0.56), (0.94, 0.22)], c["light"])
    p.circle(0.5, 0.56, 0.08, c["accent"])


def flag(p, c):
    p.line([(0.14, 0.04), (0.14, 0.98)], WOOD, 0.06)
    p.circle(0.14, 0.04, 0.05, GOLD)
    p.poly([(0.16, 0.08), (0.94, 0.12), (0.8, 0.32), (0.94, 0.52), (0.16, 0.5)], c["base"])
    p.circle(0.48, 0.3, 0.08, c["light"], outline=False)


def pencil(p, c):
    p.poly([(0.76, 0.06), (0.94, 0.24), (0.32, 0.86), (0.14, 0.68)], c["base"])
    p.poly([(0.14, 0.68), (0.32, 0.86), (0.04, 0.96)], (240, 210, 160, 255))
    p.poly([(0.08, 0.84), (0.16, 0.92), (0.04, 0.96)], DARK, outline=False)
    p.poly([(0.76, 0.06), (0.94, 0.24), (0.88, 0.3), (0.7, 0.12)], (240, 150, 170, 255))


def candy_cane(p, c):
    p.arc(0.5, 0.3, 0.24, 0.24, 180, 360, WHITE, 0.14)
    p.line([(0.74, 0.3), (0.74, 0.96)], WHITE, 0.14)
    for y in (0.42, 0.6, 0.78):
        p.line([(0.67, y + 0.06), (0.81, y - 0.04)], c["base"], 0.06)
    for ang in (200, 250, 300):
        a = math.radians(ang)
        x, y = 0.5 + 0.24 * math.cos(a), 0.3 + 0.24 * math.sin(a)
        p.circle(x, y, 0.06, c["base"], outline=False)


def gift(p, c):
    p.rect(0.1, 0.34, 0.9, 0.96, c["base"])
    p.rect(0.04, 0.24, 0.96, 0.4, c["base"])
    p.rect(0.44, 0.24, 0.56, 0.96, c["accent"])
    p.ellipse(0.34, 0.16, 0.16, 0.1, c["accent"])
    p.ellipse(0.66, 0.16, 0.16, 0.1, c["accent"])


def snowman(p, c):
    p.circle(0.5, 0.7, 0.28, WHITE)
    p.circle(0.5, 0.34, 0.2, WHITE)
    p.rect(0.34, 0.04, 0.66, 0.18, c["base"])
    p.rect(0.26, 0.16, 0.74, 0.2, c["base"])
    p.poly([(0.5, 0.36), (0.66, 0.4), (0.5, 0.42)], (240, 130, 40, 255), outline=False)
    p.rect(0.3, 0.5, 0.7, 0.56, c["accent"])
    for y in (0.64, 0.76):
        p.circle(0.5, y, 0.03, DARK, outline=False)


def ice_cream(p, c):
    p.poly([(0.24, 0.46), (0.76, 0.46), (0.5, 0.98)], (220, 170, 100, 255))
    p.line([(0.34, 0.56), (0.6, 0.8)], WOOD, 0.02)
    p.line([(0.66, 0.56), (0.42, 0.8)], WOOD, 0.02)
    p.circle(0.5, 0.34, 0.26, c["base"])
    p.circle(0.5, 0.08, 0.07, (200, 30, 50, 255))


def teddy(p, c):
    p.circle(0.24, 0.16, 0.12, c["base"])
    p.circle(0.76, 0.16, 0.12, c["base"])
    p.ellipse(0.5, 0.72, 0.3, 0.26, c["base"])
    p.circle(0.5, 0.36, 0.27, c["base"])
    p.ellipse(0.5, 0.44, 0.12, 0.09, c["light"])
    p.circle(0.4, 0.3, 0.04, DARK, outline=False)
    p.circle(0.6, 0.3, 0.04, DARK, outline=False)
    p.circle(0.5, 0.41, 0.03, DARK, outline=False)


def guitar(p, c):
    p.line([(0.62, 0.42), (0.9, 0.06)], WOOD, 0.07)
    p.rect(0.84, 0.0, 0.98, 0.1, DARK, outline=False)
    p.circle(0.3, 0.72, 0.26, c["base"])
    p.circle(0.52, 0.46, 0.18, c["base"])
    p.circle(0.36, 0.64, 0.07, DARK, outline=False)


def bird(p, c):
    p.ellipse(0.48, 0.58, 0.34, 0.26, c["base"])
    p.circle(0.74, 0.34, 0.17, c["base"])
    p.poly([(0.88, 0.32), (0.99, 0.38), (0.88, 0.42)], GOLD)
    p.circle(0.76, 0.3, 0.035, DARK, outline=False)
    p.poly([(0.16, 0.52), (0.02, 0.4), (0.04, 0.62)], c["dark"])
    p.ellipse(0.42, 0.56, 0.16, 0.1, c["light"])


def owl(p, c):
    p.poly([(0.2, 0.2), (0.3, 0.02), (0.4, 0.18)], c["base"])
    p.poly([(0.8, 0.2), (0.7, 0.02), (0.6, 0.18)], c["base"])
    p.ellipse(0.5, 0.55, 0.36, 0.42, c["base"])
    p.ellipse(0.5, 0.68, 0.22, 0.24, c["light"])
    p.circle(0.36, 0.36, 0.12, WHITE)
    p.circle(0.64, 0.36, 0.12, WHITE)
    p.circle(0.36, 0.36, 0.05, DARK, outline=False)
    p.circle(0.64, 0.36, 0.05, DARK, outline=False)
    p.poly([(0.46, 0.46), (0.54, 0.46), (0.5, 0.54)], GOLD)


def lantern(p, c):
    p.arc(0.5, 0.14, 0.12, 0.1, 180, 360, DARK, 0.04)
    p.rect(0.28, 0.14, 0.72, 0.24, c["dark"])
    p.rect(0.24, 0.24, 0.76, 0.82, (255, 226, 120, 255))
    p.ellipse(0.5, 0.54, 0.12, 0.18, (255, 170, 60, 255), outline=False)
    for x in (0.24, 0.5, 0.76):
        p.line([(x, 0.24), (x, 0.82)], c["base"], 0.05)
    p.rect(0.2, 0.82, 0.8, 0.94, c["base"])


def scissors(p, c):
    p.line([(0.2, 0.04), (0.7, 0.64)], METAL, 0.07)
    p.line([(0.8, 0.04), (0.3, 0.64)], METAL, 0.07)
    p.arc(0.26, 0.78, 0.16, 0.16, 0, 360, c["base"], 0.07)
    p.arc(0.74, 0.78, 0.16, 0.16, 0, 360, c["base"], 0.07)
    p.circle(0.5, 0.4, 0.04, DARK, outline=False)


def rubber_duck(p, c):
    p.ellipse(0.5, 0.68, 0.42, 0.26, c["base"])
    p.circle(0.34, 0.34, 0.22, c["base"])
    p.poly([(0.14, 0.34), (0.0, 0.42), (0.16, 0.46)], (240, 120, 40, 255))
    p.circle(0.3, 0.28, 0.04, DARK, outline=False)
    p.ellipse(0.6, 0.62, 0.16, 0.1, c["light"])


def cupcake(p, c):
    p.poly([(0.2, 0.52), (0.8, 0.52), (0.7, 0.96), (0.3, 0.96)], (230, 190, 120, 255))
    for x in (0.36, 0.5, 0.64):
        p.line([(x, 0.56), (x, 0.92)], WOOD, 0.02)
    p.ellipse(0.5, 0.46, 0.36, 0.16, c["base"])
    p.ellipse(0.5, 0.32, 0.26, 0.14, c["base"])
    p.circle(0.5, 0.16, 0.08, (210, 30, 50, 255))


DRAWERS = [
    apple, key, umbrella, bell, alarm_clock, star, heart, mushroom, fish, leaf,
    boot, top_hat, candle, book, bottle, glasses, crown, shell, feather, ring,
    anchor, bone, balloon, kite, flower, moon, beach_ball, carrot, gem, lollipop,
    sock, hammer, bucket, acorn, butterfly, trophy, magnifier, padlock, envelope, flag,
    pencil, candy_cane, gift, snowman, ice_cream, teddy, guitar, bird, owl, lantern,
    scissors, rubber_duck, cupcake, mug, teapot, pear, cherries,
]


def object_spec(level, k):
    """Which drawer and colours make object k of a level: ten different
    things in ten different hues in each level, no two alike in the game."""
    i = (level - 1) * 10 + (k - 1)
    n = len(DRAWERS)
    # A stride coprime with n walks through every drawer before repeating.
    drawer = DRAWERS[(i * 23 + level * 3) % n]
    hue = ((k - 1) * 0.1 + level * 0.047) % 1.0
    sat = 0.62 + 0.3 * ((level * 7 + k * 3) % 5) / 4
    val = 0.72 + 0.26 * ((level + k * 2) % 3) / 2
    base = hsv(hue, sat, val)
    colours = {
        "base": base,
        "dark": shade(base, 0.45),
        "light": shade(base, 1.55),
        "accent": hsv(hue + 0.45, 0.75, 0.95),
    }
    return drawer, colours


# The longer side before the limits below, in design units.
def longer_side(level, k):
    return 96 + ((level * 13 + k * 7) % 31)  # 96 .. 126


# Objects that the levels place to cover a neighbour or to cross the play
# area's edge (level, k): at least this width and height.
AT_LEAST = {
    (7, 5): (116, 0),  # x 160: past the list column at 108
    (8, 9): (0, 104),  # y 614: past the top bar at 660
    (9, 1): (96, 84),  # over object 10
    (9, 2): (112, 72),  # over objects 3 and 5
    (9, 3): (76, 80),  # over object 5
    (9, 5): (112, 92),  # under objects 2, 3 and 6
    (9, 6): (60, 104),  # over object 5
    (9, 10): (76, 72),  # under object 1
    (10, 2): (112, 0),  # x 157: past the list column
    (10, 3): (112, 0),  # x 156: past the list column
}

# Kept this far inside the position of an object tested after it.
CLEARANCE = 3
# Drawn this big, then scaled down to its size.
CANVAS = 256


def room(level, k, w, h):
    """The largest factor for a w x h picture of object k whose box holds
    the position of no object tested after it."""
    x, y = SCENE_POSITIONS[level][k - 1]
    limit = float("inf")
    for later in HIT_ORDER[HIT_ORDER.index(k) + 1:]:
        lx, ly = SCENE_POSITIONS[level][later - 1]
        dx, dy = abs(lx - x) - CLEARANCE, abs(ly - y) - CLEARANCE
        limit = min(limit, max(2 * dx / w, 2 * dy / h))
    return limit


# A drawing stretched by more than this along one axis looks like another thing.
MAX_STRETCH = 1.4


def object_size(level, k, w, h):
    """Width and height of object k, drawn as w x h."""
    f = longer_side(level, k) / max(w, h)
    mw, mh = AT_LEAST.get((level, k), (0, 0))
    fx, fy = max(f, mw / w), max(f, mh / h)
    fy = max(fy, fx / MAX_STRETCH)
    fx = max(fx, fy / MAX_STRETCH)
    cap = min(1.0, room(level, k, w * fx, h * fy))
    return max(1, int(w * fx * cap)), max(1, int(h * fy * cap))


def make_object(level, k):
    from draw import crop_alpha
    drawer, colours = object_spec(level, k)
    p = Pen(CANVAS, CANVAS, ss=2, outline=colours["dark"], line=0.03)
    drawer(p, colours)
    img = crop_alpha(p.done(crop=False), pad=0)
    img = img.resize(object_size(level, k, img.width, img.height), Image.LANCZOS)
    img = light_and_rim(img, rim=colours["dark"][:3], light=0.25, rim_px=1)
    # Edges as drawn: every edge row and column holds some of the picture.
    return crop_alpha(img, pad=0, threshold=0)


def object_label(level, k):
    return object_spec(level, k)[0].__name__.replace("_", " ")
