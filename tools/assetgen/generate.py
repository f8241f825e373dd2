#!/usr/bin/python3
"""Writes the game's whole asset pack into a folder.

    generate.py --out DIR [--jobs N]

Makes every picture, sound, particle file and the font that the game loads
(the names are in names.py), then manifest.json with each file's size or
length, and contact_sheet.png showing every picture with its name. The
output depends on nothing but this code and the Debian packages it uses:
every random choice comes from a fixed seed."""

import argparse
import json
import multiprocessing
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from PIL import Image, ImageDraw  # noqa: E402

import audio  # noqa: E402
import names  # noqa: E402
import objects  # noqa: E402
import particles  # noqa: E402
import scenes  # noqa: E402
import ui  # noqa: E402
from draw import font  # noqa: E402

FONT_SOURCE = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"
FONT_LICENCE = "/usr/share/doc/fonts-liberation2/copyright"
FONT_LICENCE_NAME = "fonts/LiberationSans-LICENSE.txt"

GREEN, BLUE, ORANGE, RED, PURPLE, TEAL = ui.GREEN, ui.BLUE, ui.ORANGE, ui.RED, ui.PURPLE, ui.TEAL

UI_MAKERS = {
    "Loadinddot.png": ui.loading_dot,
    "Loadindbar_1.png": ui.bar_frame,
    "Loadindbar_2.png": ui.bar_fill,
    "Mainscreen_quorvane.png": lambda: ui.title_word("Quorvane", 300, 96, (255, 230, 90), (240, 120, 30), 1),
    "Mainscreen_zembric.png": lambda: ui.title_word("Zembric", 280, 96, (160, 240, 255), (40, 120, 230), 2),
    "Mainscreen_pelvoss.png": lambda: ui.title_word("Pelvoss", 250, 92, (255, 170, 200), (210, 40, 90), 3),
    "Mainscreen_santa.png": ui.santa,
    "Mainscreen_bulb_1.png": lambda: ui.bauble(60, 130, (220, 40, 50, 255)),
    "Mainscreen_bulb_2.png": lambda: ui.bauble(60, 170, (40, 110, 220, 255)),
    "Mainscreen_star.png": ui.menu_star,
    "Mainscreen_tree.png": ui.christmas_tree,
    "Mainscreen_glow.png": lambda: ui.glow_image(280, peak=120, power=2.2),
    "Mainscreen_play.png": lambda: ui.icon_word_button(120, 120, "play", GREEN, lambda p, x, y, r: ui.icon_play(p, x, y, r), "round"),
    "Mainscreen_more.png": lambda: ui.word_button(110, 64, "more", ORANGE),
    "Mainscreen_sound.png": lambda: ui.icon_button(88, 88, BLUE, lambda p: ui.icon_speaker(p, 0.46, 0.48, 0.24, False)),
    "Mainscreen_mute.png": lambda: ui.icon_button(88, 88, (120, 120, 140, 255), lambda p: ui.icon_speaker(p, 0.46, 0.48, 0.24, True)),
    "Levescreen_home.png": lambda: ui.icon_word_button(100, 96, "home", ORANGE, ui.icon_home),
    "Levelscreen_pre.png": lambda: ui.arrow_button(112, 84, "prev", PURPLE, left=True),
    "Levelscreen_next.png": lambda: ui.arrow_button(112, 84, "next", PURPLE, left=False),
    "time.png": ui.time_plate,
    "bulb.png": ui.bulb_image,
    "light.png": lambda: ui.glow_image(130, peak=230, power=1.5),
    "sound_btn.png": lambda: ui.icon_button(70, 70, BLUE, lambda p: ui.icon_speaker(p, 0.46, 0.48, 0.24, False)),
    "mute_btn.png": lambda: ui.icon_button(70, 70, (120, 120, 140, 255), lambda p: ui.icon_speaker(p, 0.46, 0.48, 0.24, True)),
    "pause_btn.png": lambda: ui.icon_button(70, 70, ORANGE, lambda p: ui.icon_pause(p, 0.5, 0.48, 0.22)),
    "resume_btn.png": lambda: ui.word_button(120, 76, "resume", GREEN),
    "Gameover_home_btn.png": lambda: ui.word_button(120, 76, "home", ORANGE),
    "Gameover_restart_btn.png": lambda: ui.word_button(120, 76, "restart", BLUE),
    "shope.png": lambda: ui.icon_word_button(120, 84, "shop", PURPLE, ui.icon_bag, "pill"),
    "next.png": lambda: ui.word_button(120, 76, "next", GREEN),
    "home.png": lambda: ui.icon_word_button(110, 100, "home", ORANGE, ui.icon_home),
    "play.png": lambda: ui.icon_word_button(110, 100, "next", GREEN, ui.icon_play),
    "ref.png": lambda: ui.icon_word_button(110, 100, "replay", BLUE, ui.icon_replay),
    "star_1.png": lambda: ui.star_image(120, 116, True),
    "star_2.png": lambda: ui.star_image(120, 116, False),
}

# (title, dialog box in design space (x0, y0, x1, y1), board colour, ribbon colour)
OVERLAYS = {
    "pause_screen_.png": ("paused", (335, 250, 715, 640), (60, 90, 170, 255), (220, 140, 30, 255)),
    "game_over_screen.png": ("game over", (330, 290, 710, 610), (120, 50, 90, 255), (200, 40, 50, 255)),
    "out_of_hint.png": ("out of hints", (330, 330, 750, 650), (40, 120, 130, 255), (150, 70, 190, 255)),
    "lavel_complat_screen.png": ("level complete!", (260, 190, 800, 650), (50, 120, 70, 255), (200, 40, 60, 255)),
}

OTHER_FULLSCREEN = {
    "Mainscreen_bg.png": scenes.main_background,
    "loading_landscape.png": scenes.loading_landscape,
    "Level_screen_bg.png": scenes.level_screen_background,
    "panel.png": ui.panel,
}


def save_png(img, out, name):
    path = os.path.join(out, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    # One pixel format for every picture keeps the loaders simple.
    img.convert("RGBA").save(path, optimize=False, compress_level=6)
    return {name: {"kind": "image", "w": img.width, "h": img.height}}


# ---------------------------------------------------------------- jobs

def job_objects(out, level):
    entries = {}
    for k in range(1, 11):
        entries.update(save_png(objects.make_object(level, k), out, names.object_name(level, k)))
    return entries


def job_background(out, level):
    return save_png(scenes.level_background(level), out, names.background_name(level))


def job_extra(out, name):
    return save_png(scenes.extra_layer(name), out, name)


def job_fullscreen(out, name):
    return save_png(OTHER_FULLSCREEN[name](), out, name)


def job_overlay(out, name):
    title, box, colour, ribbon = OVERLAYS[name]
    return save_png(ui.overlay(title, box, colour, seed=len(name), ribbon=ribbon), out, name)


def job_ui(out, name):
    return save_png(UI_MAKERS[name](), out, name)


def job_particles(out, _):
    entries = {}
    for tex in names.PARTICLE_TEXTURES:
        entries.update(save_png(particles.texture(tex), out, tex))
    for name, effect in particles.effects().items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(particles.plist_bytes(effect))
        entries[name] = {"kind": "particle", "texture": effect["textureFileName"]}
    return entries


LAME = "lame"


def job_sound(out, name):
    seconds = names.SOUNDS[name][1]
    length = audio.make_sound(name, seconds, os.path.join(out, name), lame=LAME)
    return {name: {"kind": "sound", "seconds": round(length, 3), "loop": names.SOUNDS[name][2]}}


def job_font(out, _):
    dest = os.path.join(out, names.FONT)
    os.makedirs(os.path.dirname(dest), exist_ok=True)
    shutil.copyfile(FONT_SOURCE, dest)
    shutil.copyfile(FONT_LICENCE, os.path.join(out, FONT_LICENCE_NAME))
    return {names.FONT: {"kind": "font", "bytes": os.path.getsize(dest)},
            FONT_LICENCE_NAME: {"kind": "text", "bytes": os.path.getsize(os.path.join(out, FONT_LICENCE_NAME))}}


def job_thumbnail(out, level):
    bg = Image.open(os.path.join(out, names.background_name(level)))
    objs = [Image.open(os.path.join(out, names.object_name(level, k))).convert("RGBA") for k in range(1, 11)]
    return save_png(scenes.thumbnail(level, bg, objs), out, names.thumbnail_name(level))


def run_job(args):
    fn, out, arg = args
    return globals()[fn](out, arg)


def first_jobs(out):
    jobs = [("job_background", out, n) for n in names.LEVELS]
    jobs += [("job_sound", out, n) for n in sorted(names.SOUNDS, key=lambda s: -names.SOUNDS[s][1])]
    jobs += [("job_fullscreen", out, n) for n in OTHER_FULLSCREEN]
    jobs += [("job_overlay", out, n) for n in OVERLAYS]
    jobs += [("job_extra", out, n) for n in sorted(set(names.EXTRA_OBJECT.values()))]
    jobs += [("job_objects", out, n) for n in names.LEVELS]
    jobs += [("job_ui", out, n) for n in UI_MAKERS]
    jobs += [("job_particles", out, None), ("job_font", out, None)]
    return jobs


# ---------------------------------------------------------------- contact sheet

def contact_sheet(out, image_names):
    cell_w, cell_h, pic_w, pic_h = 180, 172, 164, 132
    cols = 12
    rows = (len(image_names) + cols - 1) // cols
    sheet = Image.new("RGBA", (cols * cell_w, rows * cell_h + 40), (46, 44, 56, 255))
    d = ImageDraw.Draw(sheet)
    d.text((10, 10), f"asset pack: {len(image_names)} pictures", font=font(20), fill=(255, 255, 255))
    check = Image.new("RGBA", (pic_w, pic_h))
    cd = ImageDraw.Draw(check)
    for y in range(0, pic_h, 12):
        for x in range(0, pic_w, 12):
            cd.rectangle([x, y, x + 11, y + 11], fill=(200, 200, 200, 255) if (x + y) // 12 % 2 else (150, 150, 150, 255))
    for i, name in enumerate(image_names):
        x0, y0 = (i % cols) * cell_w + 8, (i // cols) * cell_h + 40 + 6
        img = Image.open(os.path.join(out, name)).convert("RGBA")
        w, h = img.size
        img.thumbnail((pic_w, pic_h), Image.LANCZOS)
        tile = check.copy()
        tile.alpha_composite(img, ((pic_w - img.width) // 2, (pic_h - img.height) // 2))
        sheet.alpha_composite(tile, (x0, y0))
        label = name if len(name) <= 26 else name[:24] + "…"
        d.text((x0, y0 + pic_h + 4), label, font=font(12, False), fill=(255, 255, 255))
        d.text((x0, y0 + pic_h + 18), f"{w} x {h}", font=font(11, False), fill=(190, 190, 200))
    sheet.convert("RGB").save(os.path.join(out, names.CONTACT_SHEET))


# ---------------------------------------------------------------- main

def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--out", required=True, help="folder to write the pack into")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    ap.add_argument("--lame", default=shutil.which("lame") or "lame", help="the MP3 encoder")
    args = ap.parse_args(argv)
    global LAME
    LAME = args.lame  # the workers are forked, so they see it
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    start = time.time()

    manifest = {}
    ctx = multiprocessing.get_context("fork")
    with ctx.Pool(max(1, args.jobs)) as pool:
        for entries in pool.imap_unordered(run_job, first_jobs(out)):
            manifest.update(entries)
        # Thumbnails show each level's picture with its objects in place.
        for entries in pool.imap_unordered(run_job, [("job_thumbnail", out, n) for n in names.LEVELS]):
            manifest.update(entries)

    missing = sorted(set(names.all_names()) - set(manifest))
    extra = sorted(set(manifest) - set(names.all_names()) - {FONT_LICENCE_NAME})
    if missing or extra:
        sys.exit(f"pack does not match names.py: missing {missing}, unexpected {extra}")

    # One file a line, so the manifest reads as a table and diffs well.
    lines = [f" {json.dumps(n)}: {json.dumps(e)}" for n, e in sorted(manifest.items())]
    design = json.dumps({"w": names.DESIGN_W, "h": names.DESIGN_H})
    with open(os.path.join(out, names.MANIFEST), "w") as f:
        f.write('{\n "design": ' + design + ',\n "files": {\n ' + ",\n ".join(lines) + "\n }\n}\n")
    contact_sheet(out, names.image_names())
    print(f"asset pack: {len(manifest)} files in {out} ({time.time() - start:.1f} s)")


if __name__ == "__main__":
    main()
