#!/usr/bin/python3
"""Checks a generated asset pack against names.py and the game's code.

    test_pack.py --pack DIR [--src REPO]
"""

import argparse
import hashlib
import json
import os
import plistlib
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from PIL import Image  # noqa: E402

import names  # noqa: E402

PACK = None
SRC = None

# Folders of the game's code whose asset names must all be in the pack.
CODE_DIRS = ("app", "screens", "levels")
CODE_EXT = (".cpp", ".cc", ".h", ".hpp", ".inc")
ASSET_STRING = re.compile(r'"([^"\n]*\.(?:png|mp3|plist|ttf))"')
# "Level_" + std::to_string(k) + ".png": a name built from pieces.
CONCAT = re.compile(r'"([^"\n]*)"\s*\+[^;"]*\+\s*"([^"\n]*\.(?:png|mp3|plist|ttf))"')


def code_asset_names(text):
    """Asset names in C++ source; a name built at run time comes back as a
    printf-style pattern, its variable parts as %s."""
    found = []

    def concat(m):
        found.append(m.group(1) + "%s" + m.group(2))
        return " "

    text = CONCAT.sub(concat, text)
    for m in ASSET_STRING.finditer(text):
        lit = m.group(1)
        if text[:m.start()].rstrip().endswith("+"):
            lit = "%s" + lit
        found.append(lit)
    return found


def pattern_to_regex(name):
    """A printf-style name ("level%d_Obj%d.png") as a regex over pack names."""
    parts = re.split(r"(%[-+ 0#]*\d*(?:\.\d+)?[a-z]+)", name)
    out = []
    for p in parts:
        if not p:
            continue
        if p.startswith("%") and p[-1] in "diu":
            out.append(r"\d+")
        elif p.startswith("%") and p[-1] == "s":
            out.append(r".+")
        else:
            out.append(re.escape(p))
    return re.compile("".join(out) + r"\Z")


def mp3_frames(data):
    """Walks the MPEG audio frames of a file; returns (frames, sample rate).
    Raises ValueError where the chain of frame headers breaks."""
    pos = 0
    if data[:3] == b"ID3":
        size = 0
        for b in data[6:10]:
            size = (size << 7) | (b & 0x7F)
        pos = 10 + size
    end = len(data) - (128 if data[-128:-125] == b"TAG" else 0)
    bitrates = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]
    rates = [44100, 48000, 32000]
    frames = 0
    rate = None
    while pos < end:
        if end - pos < 4:
            raise ValueError(f"{end - pos} stray bytes at {pos}")
        h = int.from_bytes(data[pos:pos + 4], "big")
        if (h >> 21) & 0x7FF != 0x7FF:
            raise ValueError(f"no frame sync at byte {pos}")
        version, layer = (h >> 19) & 3, (h >> 17) & 3
        if version != 3 or layer != 1:
            raise ValueError(f"not MPEG-1 layer III at byte {pos}")
        bi, ri, pad = (h >> 12) & 15, (h >> 10) & 3, (h >> 9) & 1
        if bi in (0, 15) or ri == 3:
            raise ValueError(f"bad bit rate or sample rate at byte {pos}")
        rate = rates[ri]
        pos += 144000 * bitrates[bi] // rate + pad
        frames += 1
    if pos != end:
        raise ValueError("last frame runs past the end of the file")
    return frames, rate


def load_manifest():
    with open(os.path.join(PACK, names.MANIFEST)) as f:
        return json.load(f)


def image(name):
    img = Image.open(os.path.join(PACK, name))
    img.load()
    return img


# The buttons a player presses: sized so a finger finds them, 60 to 120 px.
BUTTONS = [
    "Mainscreen_play.png", "Mainscreen_more.png", "Mainscreen_sound.png", "Mainscreen_mute.png",
    "Levescreen_home.png", "Levelscreen_pre.png", "Levelscreen_next.png",
    "sound_btn.png", "mute_btn.png", "pause_btn.png", "bulb.png",
    "resume_btn.png", "Gameover_home_btn.png", "Gameover_restart_btn.png",
    "shope.png", "next.png", "home.png", "play.png", "ref.png",
]


class Pack(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.path.isfile(os.path.join(PACK, names.MANIFEST)):
            raise unittest.SkipTest(f"no pack in {PACK}: build the 'assets' target first")
        cls.manifest = load_manifest()
        cls.files = cls.manifest["files"]

    def test_manifest_lists_every_name_and_only_those(self):
        listed = {n for n, e in self.files.items() if e["kind"] != "text"}
        self.assertEqual(sorted(set(names.all_names()) - listed), [], "missing from the pack")
        self.assertEqual(sorted(listed - set(names.all_names())), [], "not in names.py")
        for name in self.files:
            self.assertTrue(os.path.isfile(os.path.join(PACK, name)), name)

    def test_every_image_decodes_at_its_manifest_size(self):
        for name in names.image_names():
            with self.subTest(name=name):
                img = image(name)
                self.assertEqual(img.format, "PNG")
                self.assertEqual(img.mode, "RGBA")
                e = self.files[name]
                self.assertEqual((img.width, img.height), (e["w"], e["h"]))

    def test_sizes_fit_the_layout(self):
        # (what, names, check on (w, h))
        cases = [
            ("full screen", list(names.FULLSCREEN), lambda w, h: (w, h) == (1024, 768)),
            ("hidden object / list entry", names.object_names(),
             lambda w, h: 84 <= max(w, h) <= 130 and min(w, h) >= 32),
            ("thumbnail", names.thumbnail_names(), lambda w, h: 380 <= w <= 460 and 280 <= h <= 360),
            ("button", BUTTONS, lambda w, h: 60 <= min(w, h) and max(w, h) <= 120),
            ("particle texture", list(names.PARTICLE_TEXTURES), lambda w, h: w <= 64 and h <= 64),
        ]
        for what, group, ok in cases:
            for name in group:
                e = self.files[name]
                with self.subTest(what=what, name=name):
                    self.assertTrue(ok(e["w"], e["h"]), f"{name} is {e['w']} x {e['h']}")

    def test_a_tap_at_an_objects_position_finds_it(self):
        # No object tested earlier covers it: its box (its picture, centred on
        # its position) holds no later object's position.
        for level in names.LEVELS:
            pos = names.SCENE_POSITIONS[level]
            for i, a in enumerate(names.HIT_ORDER):
                e = self.files[names.object_name(level, a)]
                ax, ay = pos[a - 1]
                for b in names.HIT_ORDER[i + 1:]:
                    bx, by = pos[b - 1]
                    with self.subTest(level=level, first=a, later=b):
                        self.assertFalse(abs(bx - ax) <= e["w"] / 2 and abs(by - ay) <= e["h"] / 2)

    def test_objects_are_cut_out_and_all_different(self):
        seen = {}
        for name in names.object_names():
            img = image(name)
            alpha = img.getchannel("A")
            w, h = img.size
            corners = [alpha.getpixel(xy) for xy in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1))]
            with self.subTest(name=name):
                self.assertLess(min(corners), 128, "drawn on an opaque ground")
                self.assertEqual(alpha.getextrema()[1], 255, "no opaque pixels")
                # Cropped to the drawing: every edge row and column holds some of it.
                for box in ((0, 0, w, 1), (0, h - 1, w, h), (0, 0, 1, h), (w - 1, 0, w, h)):
                    self.assertGreater(alpha.crop(box).getextrema()[1], 0, f"empty edge {box}")
                digest = hashlib.sha1(img.tobytes()).hexdigest()
                self.assertNotIn(digest, seen, f"same picture as {seen.get(digest)}")
                seen[digest] = name

    def test_panel_leaves_the_play_area_clear(self):
        a = image("panel.png").getchannel("A")
        top = names.DESIGN_H - names.PLAY_TOP
        cases = [
            ("play area", (names.PLAY_LEFT + 4, top + 4, 1024, 768), lambda lo, hi: hi == 0),
            ("list column", (0, top, names.PLAY_LEFT - 8, 768), lambda lo, hi: lo > 0),
            ("top bar", (0, 0, 1024, top - 8), lambda lo, hi: lo > 0),
        ]
        for what, box, ok in cases:
            with self.subTest(what=what):
                self.assertTrue(ok(*a.crop(box).getextrema()), box)

    def test_loading_bar_fill_sits_inside_its_frame(self):
        frame, fill = self.files["Loadindbar_1.png"], self.files["Loadindbar_2.png"]
        fx, bx = names.UI["Loadindbar_1.png"][1][0], names.UI["Loadindbar_2.png"][1][0]
        self.assertLessEqual(fx - frame["w"] / 2, bx - fill["w"] / 2)
        self.assertGreaterEqual(fx + frame["w"] / 2, bx + fill["w"] / 2)
        self.assertLess(fill["h"], frame["h"])

    def test_earned_star_covers_the_empty_one(self):
        self.assertEqual(image("star_1.png").size, image("star_2.png").size)

    def test_sounds_are_mp3_of_the_listed_length(self):
        for name, (_, seconds, loops) in names.SOUNDS.items():
            with self.subTest(name=name):
                with open(os.path.join(PACK, name), "rb") as f:
                    data = f.read()
                frames, rate = mp3_frames(data)
                self.assertEqual(rate, 44100)
                listed = self.files[name]["seconds"]
                self.assertAlmostEqual(listed, seconds, delta=0.01)
                # The encoder adds a tag frame and some padding.
                self.assertAlmostEqual(frames * 1152 / rate, listed, delta=0.15)
                self.assertEqual(self.files[name]["loop"], loops)
                if loops:
                    self.assertGreaterEqual(listed, 2.0)
                else:
                    self.assertLessEqual(listed, 3.0)

    def test_particle_files_parse_and_name_their_texture(self):
        numbers = ["maxParticles", "duration", "emitterType", "particleLifespan", "speed", "angle",
                   "gravityx", "gravityy", "startColorRed", "startColorAlpha", "finishColorAlpha",
                   "startParticleSize", "finishParticleSize", "sourcePositionVariancex",
                   "sourcePositionVariancey", "blendFuncSource", "blendFuncDestination"]
        gl_blend = {0, 1, 0x300, 0x301, 0x302, 0x303, 0x304, 0x305, 0x306, 0x307, 0x308}
        # (file, check on duration): a burst, a short flight, an endless sparkle
        cases = [
            ("right_click.plist", lambda d: 0 < d <= 0.5),
            ("color_star1.plist", lambda d: 0.5 < d <= 3.0),
            ("Object_Found_plist.plist", lambda d: d == -1),
        ]
        for name, duration_ok in cases:
            with self.subTest(name=name):
                with open(os.path.join(PACK, name), "rb") as f:
                    p = plistlib.load(f)
                for k in numbers:
                    self.assertIsInstance(p.get(k), (int, float), k)
                self.assertIn(p["blendFuncSource"], gl_blend)
                self.assertIn(p["blendFuncDestination"], gl_blend)
                self.assertGreater(p["maxParticles"], 0)
                self.assertTrue(duration_ok(p["duration"]), p["duration"])
                tex = p["textureFileName"]
                self.assertEqual(self.files.get(tex, {}).get("kind"), "image", tex)

    def test_font_is_a_truetype_file(self):
        with open(os.path.join(PACK, names.FONT), "rb") as f:
            head = f.read(4)
        self.assertIn(head, (b"\x00\x01\x00\x00", b"true"))

    def test_contact_sheet_shows_every_picture(self):
        sheet = image(names.CONTACT_SHEET)
        cells = (sheet.width // 180) * ((sheet.height - 40) // 172)
        self.assertGreaterEqual(cells, len(names.image_names()))

    def test_every_asset_the_code_names_is_in_the_pack(self):
        if SRC is None:
            self.skipTest("no --src given")
        pack = set(self.files)
        used = []
        for d in CODE_DIRS:
            root = os.path.join(SRC, d)
            for dirpath, _, filenames in os.walk(root):
                for fn in filenames:
                    if fn.endswith(CODE_EXT):
                        path = os.path.join(dirpath, fn)
                        with open(path, encoding="utf-8", errors="replace") as f:
                            used += [(n, os.path.relpath(path, SRC)) for n in code_asset_names(f.read())]
        for name, where in used:
            with self.subTest(name=name, where=where):
                if "%" in name:
                    rx = pattern_to_regex(name)
                    self.assertTrue(any(rx.match(p) for p in pack), f"{name} matches nothing in the pack")
                else:
                    self.assertIn(name, pack)


class Scanner(unittest.TestCase):
    """The code scan itself, on snippets, so a broken pattern cannot pass
    quietly by finding nothing."""

    def test_finds_asset_strings(self):
        cases = [
            ('sprite("Level1_bg.png");', ["Level1_bg.png"]),
            ('play("Level complete.mp3", false);', ["Level complete.mp3"]),
            ('label("x", "fonts/arial.ttf", 30); fx("right_click.plist")', ["fonts/arial.ttf", "right_click.plist"]),
            ('log("png is %d"); name = "level%d_Obj%d.png";', ["level%d_Obj%d.png"]),
            ('const char* s = "image.jpeg";', []),
            ('make("Level_" + std::to_string(i + 1) + ".png", "thumb");', ["Level_%s.png"]),
            ('auto n = prefix + ".mp3";', ["%s.mp3"]),
        ]
        for text, want in cases:
            with self.subTest(text=text):
                self.assertEqual(code_asset_names(text), want)

    def test_printf_names_match_pack_names(self):
        cases = [
            ("level%d_Obj%d.png", "level10_Obj3.png", True),
            ("Level%d_bg.png", "Level7_bg.png", True),
            ("Level_%02d.png", "Level_3.png", True),
            ("Level_%s.png", "Level_10.png", True),
            ("Level%d_bg.png", "Level7_bg.png.bak", False),
            ("level%d_Obj%d.png", "level1_Obj.png", False),
        ]
        for pattern, name, want in cases:
            with self.subTest(pattern=pattern, name=name):
                self.assertEqual(bool(pattern_to_regex(pattern).match(name)), want)

    def test_mp3_walker_rejects_a_broken_chain(self):
        frame = bytes([0xFF, 0xFB, 0x90, 0x64]) + bytes(413)  # 128 kbit/s, 44.1 kHz: 417 bytes
        self.assertEqual(mp3_frames(frame * 3), (3, 44100))
        for bad in (frame * 2 + b"\x00" * 10, frame[:-1] + frame, b"RIFF" + frame):
            with self.subTest(size=len(bad)):
                with self.assertRaises(ValueError):
                    mp3_frames(bad)


def main():
    global PACK, SRC
    ap = argparse.ArgumentParser()
    ap.add_argument("--pack", required=True)
    ap.add_argument("--src")
    args, rest = ap.parse_known_args()
    PACK = os.path.abspath(args.pack)
    SRC = os.path.abspath(args.src) if args.src else None
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=1)


if __name__ == "__main__":
    main()
