"""Every file of the asset pack, by name, with what it is and where the game puts it.

This module is the one list of asset names: the generator makes exactly these
files, and the pack test checks the pack and the game's code against them.
Positions are design points in the 1024 x 768 layout grid with y pointing up,
as the game code places its nodes; image rows count down, so a design point
(x, y) is pixel (x, 768 - y) of a full-screen picture.
"""

import os
import re

DESIGN_W = 1024
DESIGN_H = 768

# The level's play area; the list column (x < 108) and the top bar (y > 660)
# are the HUD's.
PLAY_LEFT = 108
PLAY_TOP = 660

LEVELS = range(1, 11)

# Centres of the five list slots, first-row entry positions (design space).
LIST_SLOTS = [(38, 611), (43, 519), (43, 430), (43, 344), (43, 252)]


def object_name(level, k):
    return f"level{level}_Obj{k}.png"


def background_name(level):
    return f"Level{level}_bg.png"


def thumbnail_name(level):
    return f"Level_{level}.png"


# The game's level table: one row per level, tab-separated (see its header).
LEVEL_TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "levels",
                           "levels.tsv")


def read_level_table(path=LEVEL_TABLE):
    """Each level's extra-object image and object positions, from the table."""
    extra, positions = {}, {}
    with open(path, encoding="utf-8") as f:
        for line_no, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            cols = line.split("\t")
            if len(cols) != 16:
                raise SystemExit(f"{path}:{line_no}: {len(cols)} columns, a level row has 16")
            try:
                level = int(cols[0])
                points = [tuple(int(v) for v in c.split(",")) for c in cols[6:16]]
            except ValueError:
                raise SystemExit(f"{path}:{line_no}: a level number or design point is malformed")
            if any(len(p) != 2 for p in points):
                raise SystemExit(f"{path}:{line_no}: a design point is not x,y")
            if cols[1] != background_name(level):
                raise SystemExit(f"{path}:{line_no}: background {cols[1]} breaks the naming rule")
            extra[level] = cols[2]
            positions[level] = points
    if sorted(positions) != list(LEVELS):
        raise SystemExit(f"{path}: levels {sorted(positions)}, the game has 1 to 10")
    return extra, positions


LEVEL_RULES = os.path.join(os.path.dirname(LEVEL_TABLE), "level_rules.h")


def read_hit_order(path=LEVEL_RULES):
    """The order in which a tap tests the objects (1 … 10), from the game."""
    with open(path, encoding="utf-8") as f:
        m = re.search(r"kHitOrder\s*=\s*\{([0-9,\s]+)\}", f.read())
    if not m:
        raise SystemExit(f"{path}: no kHitOrder table")
    order = [int(v) + 1 for v in m.group(1).split(",")]
    if sorted(order) != list(range(1, 11)):
        raise SystemExit(f"{path}: kHitOrder is not objects 1 to 10 once each")
    return order


# A tap decides for the first object in this order whose box holds it.
HIT_ORDER = read_hit_order()

# Levels share some extra-object images: 3, 4 and 5 draw level 3's, 8 draws
# 7's. Positions are the objects' centres in design space.
EXTRA_OBJECT, SCENE_POSITIONS = read_level_table()

# Full-screen pictures: drawn centred and scaled per axis to the screen.
FULLSCREEN = {
    "Mainscreen_bg.png": "main menu and loading screen background",
    "loading_landscape.png": "loading screen: landscape and the word 'loading'",
    "Level_screen_bg.png": "level selection background",
    "panel.png": "level HUD frame: list column at the left, bar at the top",
    "pause_screen_.png": "pause overlay",
    "game_over_screen.png": "game-over overlay",
    "out_of_hint.png": "out-of-hints overlay",
    "lavel_complat_screen.png": "level-complete overlay",
}
for _n in LEVELS:
    FULLSCREEN[background_name(_n)] = f"level {_n} picture"
for _name in sorted(set(EXTRA_OBJECT.values())):
    FULLSCREEN[_name] = "extra objects drawn over a level picture"

# Buttons and other small pictures: name -> (role, design position where the
# game puts it, or None where it moves or has several places).
UI = {
    # loading screen
    "Loadinddot.png": ("loading dot", (675, 440)),
    "Loadindbar_1.png": ("loading bar frame", (513, 300)),
    "Loadindbar_2.png": ("loading bar fill", (518, 300)),
    # main menu
    "Mainscreen_quorvane.png": ("title word 1", (444, 666)),
    "Mainscreen_zembric.png": ("title word 2", (551, 539)),
    "Mainscreen_pelvoss.png": ("title word 3", (657, 440)),
    "Mainscreen_santa.png": ("santa figure", (141, 304)),
    "Mainscreen_bulb_1.png": ("hanging bauble", (896, 705)),
    "Mainscreen_bulb_2.png": ("hanging bauble", (972, 679)),
    "Mainscreen_star.png": ("gold star", (797, 724)),
    "Mainscreen_tree.png": ("christmas tree", (511, 386)),
    "Mainscreen_glow.png": ("soft glow", (517, 355)),
    "Mainscreen_play.png": ("play button", (511, 303)),
    "Mainscreen_more.png": ("more button", (511, 140)),
    "Mainscreen_sound.png": ("sound on switch", (57, 703)),
    "Mainscreen_mute.png": ("sound off switch", (57, 703)),
    # level selection
    "Levescreen_home.png": ("home button", (967, 708)),
    "Levelscreen_pre.png": ("prev button", (62, 157)),
    "Levelscreen_next.png": ("next button", (965, 154)),
    # level HUD
    "time.png": ("clock plate", (526, 735)),
    "bulb.png": ("hint button", (48, 172)),
    "light.png": ("glow over the hint button", (62, 190)),
    "sound_btn.png": ("sound on switch", (930, 733)),
    "mute_btn.png": ("sound off switch", (930, 733)),
    "pause_btn.png": ("pause button", (849, 732)),
    # overlay buttons
    "resume_btn.png": ("resume button", (525, 420)),
    "Gameover_home_btn.png": ("home button", (520, 370)),
    "Gameover_restart_btn.png": ("restart button", (520, 470)),
    "shope.png": ("shop button", (540, 530)),
    "next.png": ("next button", (540, 400)),
    "home.png": ("home button", (460, 400)),
    "play.png": ("next button of the level-complete screen", (540, 530)),
    "ref.png": ("replay button", (660, 400)),
    "star_1.png": ("earned star; half size as the hint badge", (532, 280)),
    "star_2.png": ("empty star", (532, 280)),
}

# Particle textures, beside the property lists that name them.
PARTICLE_TEXTURES = {
    "fx_spark.png": "soft round spark",
    "fx_star.png": "small five-pointed star",
}

PARTICLES = {
    "right_click.plist": ("short burst at a find", "fx_spark.png"),
    "color_star1.plist": ("star that flies to the score, leaving a trail", "fx_star.png"),
    "Object_Found_plist.plist": ("endless sparkle of the hint marker", "fx_spark.png"),
}

# name -> (role, seconds, loops)
SOUNDS = {
    "Mainscreen.mp3": ("background music loop", 8.0, True),
    "mantle_clock_quick_tick_tock.mp3": ("clock ticking loop", 2.0, True),
    "Button.mp3": ("button click", 0.15, False),
    "Button_press.mp3": ("button press", 0.25, False),
    "Butoon_press.mp3": ("pause button press", 0.3, False),
    "Hints.mp3": ("hint sparkle", 0.9, False),
    "Right.mp3": ("find chime", 0.6, False),
    "Wrong.mp3": ("miss buzz", 0.45, False),
    "Level complete.mp3": ("level-complete fanfare", 2.4, False),
    "Level fail.mp3": ("time-out fall", 2.0, False),
}

FONT = "fonts/arial.ttf"

# Files the generator writes beside the pack that the game does not load.
MANIFEST = "manifest.json"
CONTACT_SHEET = "contact_sheet.png"


def object_names():
    return [object_name(n, k) for n in LEVELS for k in range(1, 11)]


def thumbnail_names():
    return [thumbnail_name(n) for n in LEVELS]


def image_names():
    return sorted(set(FULLSCREEN) | set(UI) | set(PARTICLE_TEXTURES)
                  | set(object_names()) | set(thumbnail_names()))


def all_names():
    """Every file of the pack that the game may load."""
    return sorted(set(image_names()) | set(SOUNDS) | set(PARTICLES) | {FONT})
