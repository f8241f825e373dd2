"""Drawing helpers shared by the picture makers: fonts, colours, noise, the
supersampled pen for small anti-aliased pictures and the paint filter that
gives the scenes their brushed look."""

import colorsys
import os

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/liberation2"
FONT_BOLD = os.path.join(FONT_DIR, "LiberationSans-Bold.ttf")
FONT_REGULAR = os.path.join(FONT_DIR, "LiberationSans-Regular.ttf")

_font_cache = {}


def font(size, bold=True):
    key = (size, bold)
    if key not in _font_cache:
        _font_cache[key] = ImageFont.truetype(FONT_BOLD if bold else FONT_REGULAR, size)
    return _font_cache[key]


# ---------------------------------------------------------------- colours

def hsv(h, s, v, a=255):
    r, g, b = colorsys.hsv_to_rgb(h % 1.0, min(max(s, 0), 1), min(max(v, 0), 1))
    return (int(r * 255), int(g * 255), int(b * 255), a)


def shade(c, f, a=None):
    """Darker (f < 1) or lighter (f > 1, towards white) version of c."""
    if f <= 1:
        rgb = [int(v * f) for v in c[:3]]
    else:
        t = min(f - 1, 1)
        rgb = [int(v + (255 - v) * t) for v in c[:3]]
    return (*rgb, c[3] if a is None and len(c) > 3 else (255 if a is None else a))


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(len(a)))


def rgba(c, a=255):
    return (*c[:3], a)


# ---------------------------------------------------------------- noise

def smooth_noise(rng, w, h, cell):
    """Value noise in [0, 1] with features about `cell` pixels wide."""
    gw, gh = max(2, int(w / cell) + 2), max(2, int(h / cell) + 2)
    grid = rng.random((gh, gw)).astype(np.float32)
    img = Image.fromarray(grid, "F").resize((w, h), Image.BICUBIC)
    return np.clip(np.asarray(img), 0, 1)


def streak_noise(rng, w, h, length, width):
    """Noise stretched along x: brush marks `length` long, `width` thick."""
    gw, gh = max(2, int(w / length) + 2), max(2, int(h / width) + 2)
    grid = rng.random((gh, gw)).astype(np.float32)
    img = Image.fromarray(grid, "F").resize((w, h), Image.BICUBIC)
    return np.clip(np.asarray(img), 0, 1)


def vertical_gradient(w, h, stops):
    """RGB array (h, w, 3) through colour stops [(t, (r, g, b)), ...]."""
    t = np.linspace(0, 1, h)[:, None]
    out = np.zeros((h, 1, 3), np.float32)
    ts = [s[0] for s in stops]
    for ch in range(3):
        out[:, 0, ch] = np.interp(t[:, 0], ts, [s[1][ch] for s in stops])
    return np.repeat(out, w, axis=1)


def paint_filter(img, rng, strength=1.0):
    """Turns a flat drawing into something that looks brushed: wobbly edges,
    brush-stroke texture and canvas grain. Works on RGB or RGBA."""
    a = np.asarray(img).astype(np.float32)
    h, w = a.shape[:2]
    # Smudge: sample every pixel from a slightly displaced one.
    dx = (smooth_noise(rng, w, h, 36) - 0.5) * 7 * strength + (smooth_noise(rng, w, h, 5) - 0.5) * 3 * strength
    dy = (smooth_noise(rng, w, h, 36) - 0.5) * 7 * strength + (smooth_noise(rng, w, h, 5) - 0.5) * 3 * strength
    yy, xx = np.mgrid[0:h, 0:w]
    sx = np.clip((xx + dx).astype(np.int32), 0, w - 1)
    sy = np.clip((yy + dy).astype(np.int32), 0, h - 1)
    a = a[sy, sx]
    # Brush strokes in two directions, and a fine grain.
    s1 = streak_noise(rng, w, h, 28, 3)
    s2 = np.asarray(Image.fromarray(streak_noise(rng, h, w, 22, 3).T.copy(), "F"))
    grain = rng.random((h, w)).astype(np.float32)
    f = 1 + strength * (0.10 * (s1 - 0.5) + 0.06 * (s2 - 0.5) + 0.05 * (grain - 0.5))
    a[..., :3] *= f[..., None]
    out = Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), img.mode)
    return out.filter(ImageFilter.SMOOTH)


# ---------------------------------------------------------------- pen

class Pen:
    """Draws in unit coordinates on a supersampled RGBA canvas; `done()` scales
    down with anti-aliasing. Shapes get an outline of the given colour."""

    def __init__(self, w, h=None, ss=4, outline=(40, 30, 30, 255), line=0.025):
        h = w if h is None else h
        self.w, self.h, self.ss = w, h, ss
        self.W, self.H = w * ss, h * ss
        self.img = Image.new("RGBA", (self.W, self.H), (0, 0, 0, 0))
        self.raw = ImageDraw.Draw(self.img)
        self.outline = outline
        self.lw = max(1, int(line * min(self.W, self.H)))

    def p(self, x, y):
        return (x * self.W, y * self.H)

    def pts(self, pts):
        return [self.p(x, y) for x, y in pts]

    def _ol(self, outline):
        return self.outline if outline is True else outline

    def _draw(self, method, *args, fill=None, outline=None, **kw):
        """Opaque or fully clear colours are written as they are (clear ones
        cut holes); translucent ones are blended in through a layer."""
        colours = [c for c in (fill, outline) if c is not None]
        if method not in ("line", "arc"):
            kw["outline"] = outline
        if all(len(c) < 4 or c[3] in (0, 255) for c in colours):
            getattr(self.raw, method)(*args, fill=fill, **kw)
            return
        layer = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        getattr(ImageDraw.Draw(layer), method)(*args, fill=fill, **kw)
        self.img.alpha_composite(layer)

    def _w(self, ol, width):
        return (width or self.lw) if ol else 0

    def ellipse(self, cx, cy, rx, ry, fill, outline=True, width=None):
        ol = self._ol(outline)
        box = [self.p(cx - rx, cy - ry), self.p(cx + rx, cy + ry)]
        self._draw("ellipse", box, fill=fill, outline=ol or None, width=self._w(ol, width))

    def circle(self, cx, cy, r, fill, outline=True, width=None):
        rx = r * min(self.W, self.H) / self.W
        ry = r * min(self.W, self.H) / self.H
        self.ellipse(cx, cy, rx, ry, fill, outline, width)

    def rect(self, x0, y0, x1, y1, fill, outline=True, r=0.0, width=None):
        ol = self._ol(outline)
        box = [self.p(x0, y0), self.p(x1, y1)]
        rad = r * min(self.W, self.H)
        if rad > 0:
            self._draw("rounded_rectangle", box, radius=rad, fill=fill, outline=ol or None, width=self._w(ol, width))
        else:
            self._draw("rectangle", box, fill=fill, outline=ol or None, width=self._w(ol, width))

    def poly(self, pts, fill, outline=True, width=None):
        ol = self._ol(outline)
        self._draw("polygon", self.pts(pts), fill=fill, outline=ol or None, width=self._w(ol, width))

    def line(self, pts, fill, width=0.03, joint="curve"):
        self._draw("line", self.pts(pts), fill=fill, width=max(1, int(width * min(self.W, self.H))), joint=joint)

    def arc(self, cx, cy, rx, ry, start, end, fill, width=0.03):
        box = [self.p(cx - rx, cy - ry), self.p(cx + rx, cy + ry)]
        self._draw("arc", box, start, end, fill=fill, width=max(1, int(width * min(self.W, self.H))))

    def pieslice(self, cx, cy, rx, ry, start, end, fill, outline=True):
        box = [self.p(cx - rx, cy - ry), self.p(cx + rx, cy + ry)]
        ol = self._ol(outline)
        self._draw("pieslice", box, start, end, fill=fill, outline=ol or None, width=self._w(ol, None))

    def chord(self, cx, cy, rx, ry, start, end, fill, outline=True):
        box = [self.p(cx - rx, cy - ry), self.p(cx + rx, cy + ry)]
        ol = self._ol(outline)
        self._draw("chord", box, start, end, fill=fill, outline=ol or None, width=self._w(ol, None))

    def text(self, cx, cy, s, size, fill=(255, 255, 255, 255), stroke=(40, 30, 30, 255), stroke_w=0.12):
        px = int(size * self.H)
        f = font(px)
        sw = max(1, int(px * stroke_w))
        self.raw.text(self.p(cx, cy), s, font=f, fill=fill, anchor="mm",
                      stroke_width=sw, stroke_fill=stroke)

    def fit_text(self, cx, cy, s, size, max_w, **kw):
        """Text no wider than max_w (unit width)."""
        px = int(size * self.H)
        while px > 6 and font(px).getlength(s) > max_w * self.W:
            px -= 1
        self.text(cx, cy, s, px / self.H, **kw)

    def done(self, crop=False, pad=1):
        img = self.img.resize((self.w, self.h), Image.LANCZOS)
        if crop:
            img = crop_alpha(img, pad)
        return img


def crop_alpha(img, pad=1, threshold=8):
    a = np.asarray(img)[..., 3]
    ys, xs = np.nonzero(a > threshold)
    if len(xs) == 0:
        return img
    x0, x1 = max(0, xs.min() - pad), min(img.width, xs.max() + 1 + pad)
    y0, y1 = max(0, ys.min() - pad), min(img.height, ys.max() + 1 + pad)
    return img.crop((x0, y0, x1, y1))


def light_and_rim(img, rim=(30, 22, 22), light=0.22, rim_px=1):
    """Gives a flat sprite a light from the top left and a dark rim."""
    a = np.asarray(img).astype(np.float32)
    h, w = a.shape[:2]
    yy, xx = np.mgrid[0:h, 0:w]
    t = (xx / max(w - 1, 1) + yy / max(h - 1, 1)) / 2
    f = 1 + light * (0.5 - t) * 2
    a[..., :3] = np.clip(a[..., :3] * f[..., None], 0, 255)
    out = Image.fromarray(a.astype(np.uint8), "RGBA")
    if rim_px:
        alpha = out.getchannel("A")
        grown = alpha.filter(ImageFilter.MaxFilter(2 * rim_px + 1))
        base = Image.new("RGBA", out.size, (*rim, 0))
        base.putalpha(grown)
        base.alpha_composite(out)
        out = base
    return out


def radial_alpha(w, h, color, inner=0.0, power=1.6, peak=255):
    """A round soft glow: colour with alpha falling from the centre outwards."""
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    r = np.sqrt(((xx - (w - 1) / 2) / (w / 2)) ** 2 + ((yy - (h - 1) / 2) / (h / 2)) ** 2)
    t = np.clip((r - inner) / (1 - inner), 0, 1)
    alpha = (1 - t) ** power * peak
    out = np.zeros((h, w, 4), np.uint8)
    out[..., :3] = color[:3]
    out[..., 3] = alpha.astype(np.uint8)
    return Image.fromarray(out, "RGBA")


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    import math
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        ang = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(ang), cy + r * math.sin(ang)))
    return pts


def outlined_text(img, xy, s, size, fill, stroke, stroke_w=None, anchor="mm", bold=True):
    d = ImageDraw.Draw(img, "RGBA")
    f = font(size, bold)
    sw = max(1, size // 9) if stroke_w is None else stroke_w
    d.text(xy, s, font=f, fill=fill, anchor=anchor, stroke_width=sw, stroke_fill=stroke)
