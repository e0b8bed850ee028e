"""Buttons, progress bar, icons, carousel tiles, notes, tapes and backgrounds."""
import math
import random

import numpy as np
from PIL import Image, ImageFilter

from common import LETTERS, Canvas, save_png, with_outline

BUTTONS = {
    "Home": (255, 140, 26),
    "Next": (46, 204, 113),
    "Skip": (52, 152, 219),
    "WriteAgain": (155, 89, 182),
    "Finish": (231, 76, 60),
    "Play": (241, 196, 15),
    "PlayAgain": (26, 188, 156),
    "SaveToGallery": (233, 30, 99),
    "Close": (108, 92, 231),
    "ConnectDevices": (0, 172, 193),
    "ForParents": (84, 110, 122),
}
WHITE = (255, 255, 255, 255)


def darker(c, f=0.75):
    return tuple(int(v * f) for v in c[:3]) + (255,)


def icon(c, name, cx, cy, s):
    """White pictogram of a button, s = half size."""
    if name == "Home":
        c.poly([(cx - s, cy - 0.05 * s), (cx, cy - s), (cx + s, cy - 0.05 * s)], WHITE)
        c.rect(cx - 0.65 * s, cy - 0.15 * s, cx + 0.65 * s, cy + 0.8 * s, WHITE, radius=0.08 * s)
    elif name in ("Next", "Play"):
        c.poly([(cx - 0.5 * s, cy - 0.8 * s), (cx + 0.85 * s, cy), (cx - 0.5 * s, cy + 0.8 * s)], WHITE)
    elif name == "Skip":
        for off in (-0.55, 0.25):
            c.poly([(cx + (off - 0.3) * s, cy - 0.7 * s), (cx + (off + 0.5) * s, cy),
                    (cx + (off - 0.3) * s, cy + 0.7 * s)], WHITE)
        c.rect(cx + 0.72 * s, cy - 0.7 * s, cx + 0.92 * s, cy + 0.7 * s, WHITE)
    elif name == "WriteAgain":
        # a pencil
        ang = math.radians(-45)
        def rot(x, y):
            return (cx + x * math.cos(ang) - y * math.sin(ang), cy + x * math.sin(ang) + y * math.cos(ang))
        c.poly([rot(-0.9 * s, -0.25 * s), rot(0.45 * s, -0.25 * s), rot(0.45 * s, 0.25 * s), rot(-0.9 * s, 0.25 * s)], WHITE)
        c.poly([rot(0.55 * s, -0.25 * s), rot(1.0 * s, 0), rot(0.55 * s, 0.25 * s)], WHITE)
    elif name == "Finish":
        c.rect(cx - 0.7 * s, cy - 0.85 * s, cx - 0.55 * s, cy + 0.9 * s, WHITE)
        c.poly([(cx - 0.55 * s, cy - 0.85 * s), (cx + 0.85 * s, cy - 0.5 * s), (cx - 0.55 * s, cy - 0.1 * s)], WHITE)
    elif name == "PlayAgain":
        c.arc(cx, cy, 0.7 * s, 0.7 * s, 40, 330, WHITE, 0.28 * s)
        c.poly([(cx + 0.35 * s, cy - 0.95 * s), (cx + 0.95 * s, cy - 0.35 * s), (cx + 0.2 * s, cy - 0.2 * s)], WHITE)
    elif name == "Close":
        c.line([(cx - 0.6 * s, cy - 0.6 * s), (cx + 0.6 * s, cy + 0.6 * s)], WHITE, 0.36 * s)
        c.line([(cx - 0.6 * s, cy + 0.6 * s), (cx + 0.6 * s, cy - 0.6 * s)], WHITE, 0.36 * s)
    elif name == "ConnectDevices":
        # a tablet and a phone joined by a link
        face = BUTTON_FACE_TMP[0]
        c.rect(cx - 0.95 * s, cy - 0.7 * s, cx - 0.05 * s, cy + 0.6 * s, WHITE, radius=0.12 * s)
        c.rect(cx - 0.82 * s, cy - 0.56 * s, cx - 0.18 * s, cy + 0.4 * s, face)
        c.rect(cx + 0.35 * s, cy - 0.35 * s, cx + 0.95 * s, cy + 0.75 * s, WHITE, radius=0.1 * s)
        c.rect(cx + 0.46 * s, cy - 0.22 * s, cx + 0.84 * s, cy + 0.55 * s, face)
        c.line([(cx - 0.05 * s, cy), (cx + 0.35 * s, cy + 0.2 * s)], WHITE, 0.14 * s)
    elif name == "ForParents":
        # a padlock: the area behind the grown-ups' question
        c.arc(cx, cy - 0.2 * s, 0.45 * s, 0.5 * s, 180, 360, WHITE, 0.2 * s)
        c.rect(cx - 0.75 * s, cy - 0.2 * s, cx + 0.75 * s, cy + 0.85 * s, WHITE, radius=0.14 * s)
        c.circle(cx, cy + 0.22 * s, 0.16 * s, BUTTON_FACE_TMP[0])
        c.rect(cx - 0.07 * s, cy + 0.25 * s, cx + 0.07 * s, cy + 0.6 * s, BUTTON_FACE_TMP[0])
    elif name == "SaveToGallery":
        c.rect(cx - 0.9 * s, cy - 0.5 * s, cx + 0.9 * s, cy + 0.75 * s, WHITE, radius=0.15 * s)
        c.rect(cx - 0.35 * s, cy - 0.75 * s, cx + 0.35 * s, cy - 0.4 * s, WHITE, radius=0.08 * s)
        c.circle(cx, cy + 0.12 * s, 0.42 * s, BUTTON_FACE_TMP[0])
        c.circle(cx, cy + 0.12 * s, 0.25 * s, WHITE)


BUTTON_FACE_TMP = [None]


def button(name, rgb):
    c = Canvas(200, 200)
    c.circle(100, 106, 92, darker(rgb, 0.72))        # rim / shadow below
    c.circle(100, 98, 90, rgb + (255,))             # face: exactly the marker colour
    BUTTON_FACE_TMP[0] = rgb + (255,)
    icon(c, name, 100, 98, 46)
    img = c.result()
    # make the face's flat area exactly the marker colour after resampling
    arr = np.asarray(img).copy()
    face = np.abs(arr[..., :3].astype(int) - np.array(rgb)).sum(axis=2) < 12
    arr[face & (arr[..., 3] > 250), :3] = rgb
    save_png(Image.fromarray(arr, "RGBA"), "Art/UI/Buttons/" + name)


def bunny_face(happy):
    c = Canvas(110, 110)
    for sx in (-1, 1):
        c.ellipse(55 + sx * 17, 24, 9, 22, (255, 255, 255, 255), outline=(120, 110, 140, 255), width=3)
        c.ellipse(55 + sx * 17, 26, 4, 15, (255, 182, 193, 255))
    c.circle(55, 62, 38, (255, 255, 255, 255), outline=(120, 110, 140, 255), width=3)
    if happy:
        for sx in (-1, 1):
            c.arc(55 + sx * 13, 58, 7, 6, 200, 340, (60, 50, 80, 255), 3)
        c.pieslice(55, 72, 12, 11, 0, 180, (200, 60, 90, 255))
    else:
        for sx in (-1, 1):
            c.circle(55 + sx * 13, 57, 4.5, (60, 50, 80, 255))
        c.arc(55, 68, 8, 6, 20, 160, (60, 50, 80, 255), 3)
    for sx in (-1, 1):
        c.circle(55 + sx * 24, 70, 6, (255, 170, 185, 160))
    c.ellipse(55, 65, 4, 3, (240, 120, 150, 255))
    return c.result()


def carrot():
    c = Canvas(90, 130)
    c.poly([(18, 42), (72, 42), (48, 126), (42, 126)], (255, 140, 30, 255))
    c.line([(20, 42), (70, 42)], (255, 140, 30, 255), 10)
    for y in (60, 80, 100):
        c.line([(30 + (y - 42) * 0.2, y), (44, y + 3)], (214, 100, 20, 255), 4)
    for dx, ang in ((-12, -25), (0, 0), (12, 25)):
        a = math.radians(ang - 90)
        c.line([(45 + dx * 0.4, 40), (45 + dx + math.cos(a) * 30, 40 + math.sin(a) * 30)], (76, 175, 80, 255), 9)
    return with_outline(c.result(), (150, 80, 30, 255), 2)


def bar():
    c = Canvas(680, 64)
    c.rect(4, 6, 676, 58, (255, 255, 255, 255), radius=26, outline=(180, 170, 200, 255), width=4)
    c.rect(14, 16, 666, 48, (232, 228, 240, 255), radius=16)
    save_png(c.result(), "Art/UI/Bar/Background")
    f = Canvas(680, 64)
    f.rect(14, 16, 666, 48, (255, 196, 60, 255), radius=16)
    f.rect(24, 20, 656, 28, (255, 230, 150, 255), radius=4)
    save_png(f.result(), "Art/UI/Bar/Fill")
    save_png(bunny_face(False), "Art/UI/Bar/Knob")
    save_png(bunny_face(True), "Art/UI/Bar/HappyFace")
    save_png(carrot(), "Art/UI/Bar/Carrot")


def star(c, cx, cy, r_out, r_in, fill, n=5, rot=-90):
    pts = []
    for k in range(n * 2):
        r = r_out if k % 2 == 0 else r_in
        a = math.radians(rot + k * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    c.poly(pts, fill)


def small_icons():
    c = Canvas(220, 220)
    c.circle(110, 110, 100, (39, 174, 96, 255))
    c.line([(62, 114), (96, 148), (160, 78)], WHITE, 24)
    save_png(c.result(), "Art/UI/Tick")
    save_png(Image.new("RGBA", (64, 64), WHITE), "Art/UI/WhiteCover")
    save_png(Image.new("RGBA", (64, 64), (0, 0, 0, 153)), "Art/UI/DarkPanel")
    # The end-of-play card: white with a soft rim and a sunny band along its top. The title
    # sits in the band's middle (x 150 to 1050), so the stars keep to its two ends.
    p = Canvas(1200, 760)
    p.rect(10, 22, 1190, 752, (120, 100, 170, 90), radius=64)
    p.rect(6, 6, 1194, 738, (255, 255, 255, 255), radius=64, outline=(206, 196, 236, 255), width=8)
    p.rect(14, 14, 1186, 190, (255, 236, 170, 255), radius=56)
    p.rect(14, 140, 1186, 190, (255, 255, 255, 255))
    for x, colour in ((82, (255, 200, 60, 255)), (1118, (255, 200, 60, 255))):
        star(p, x, 77, 34, 14, colour)
    save_png(p.result(), "Art/UI/EndPanel")
    k = Canvas(90, 90)
    k.circle(45, 47, 40, (90, 70, 160, 255))
    k.circle(45, 44, 36, (255, 255, 255, 255))
    k.circle(45, 44, 24, (255, 200, 40, 255))
    k.circle(38, 37, 7, (255, 240, 190, 255))
    save_png(k.result(), "Art/UI/StrokeKnob")
    e = Canvas(80, 80)
    star(e, 40, 42, 37, 16, (255, 255, 255, 255))
    star(e, 40, 42, 30, 13, (255, 205, 40, 255))
    save_png(e.result(), "Art/UI/StrokeEnd")
    # The free-writing brush: a bright paint blob in a dark ring, easy to find on any letter.
    b = Canvas(104, 104)
    b.circle(52, 52, 50, (255, 255, 255, 150))
    b.circle(52, 53, 44, (90, 50, 140, 255))
    b.circle(52, 52, 38, (255, 255, 255, 255))
    b.circle(52, 52, 29, (236, 64, 122, 255))
    b.circle(44, 44, 9, (255, 190, 215, 255))
    save_png(b.result(), "Art/UI/FingerBrush")
    s = Canvas(64, 64)
    star(s, 32, 32, 30, 9, (255, 255, 255, 255), n=4, rot=0)
    img = s.result()
    glow = img.filter(ImageFilter.GaussianBlur(4))
    glow.alpha_composite(img)
    save_png(glow, "Art/UI/Sparkle")


def tiles(letter_art):
    for L in LETTERS:
        c = Canvas(300, 360)
        c.rect(12, 18, 292, 352, (200, 190, 220, 255), radius=44)
        c.rect(8, 8, 288, 342, (255, 255, 255, 255), radius=44, outline=(230, 224, 240, 255), width=4)
        img = c.result()
        if L in letter_art:
            art = letter_art[L].resize((270, 270), Image.LANCZOS)
            img.alpha_composite(art, (15, 40))
        save_png(img, "Art/Carousel/Tile" + L)


def backgrounds():
    rnd = random.Random(7)
    themes = {
        "Home": ((186, 230, 255), (225, 247, 214)),
        "SceneSelection": ((255, 236, 200), (255, 214, 226)),
        "FirstGamePlay": ((214, 240, 255), (240, 250, 255)),
        "SecondGamePlay": ((236, 228, 255), (250, 246, 255)),
        "ThirdGamePlay": ((255, 245, 214), (255, 252, 240)),
        "GameOver": ((214, 255, 236), (246, 255, 250)),
    }
    for name, (top, bottom) in themes.items():
        h, w = 720, 1280
        t = np.linspace(0, 1, h)[:, None, None]
        grad = np.array(top)[None, None, :] * (1 - t) + np.array(bottom)[None, None, :] * t
        arr = np.broadcast_to(grad, (h, w, 3)).astype(np.uint8)
        img = Image.fromarray(np.dstack([arr, np.full((h, w), 255, np.uint8)]), "RGBA")
        c = Canvas(w, h, (0, 0, 0, 0))
        for _ in range(14):
            x, y, r = rnd.uniform(0, w), rnd.uniform(0, h), rnd.uniform(30, 110)
            c.circle(x, y, r, (255, 255, 255, 46))
        # soft rolling hill at the bottom
        c.ellipse(320, 820, 620, 200, (255, 255, 255, 70))
        c.ellipse(1050, 850, 560, 210, (255, 255, 255, 60))
        img.alpha_composite(c.result())
        save_png(img.convert("RGB"), "Art/Backgrounds/" + name)


def notes_and_tapes():
    rnd = random.Random(11)
    for i in range(1, 4):
        c = Canvas(380, 420)
        c.rect(16, 22, 372, 414, (0, 0, 0, 40), radius=10)           # shadow
        tilt = (i - 2) * 3
        c.poly([(10 + tilt, 10), (366 + tilt, 12 - tilt), (364 - tilt, 404), (8, 402 + tilt)],
               (255, 255, 255, 255))
        # folded corner and faint lines make the paper read as paper
        c.poly([(364 - tilt, 404), (364 - tilt, 350), (310, 404)], (225, 225, 225, 255))
        for y in range(80, 400, 56):
            c.line([(40, y), (330, y + rnd.uniform(-2, 2))], (236, 236, 236, 255), 3, round_caps=False)
        save_png(c.result(), "Art/Notes/note%d" % i)
    tape_colors = [(255, 248, 200, 190), (220, 240, 255, 190), (255, 225, 235, 190)]
    for i in range(1, 4):
        c = Canvas(160, 60)
        zig = []
        for k in range(7):
            zig.append((8 + (k % 2) * 6, 6 + k * 8))
        right = [(152 - (k % 2) * 6, 54 - k * 8) for k in range(7)]
        c.poly(zig + right, tape_colors[i - 1])
        c.line([(18, 22), (142, 18)], (255, 255, 255, 90), 6, round_caps=False)
        save_png(c.result(), "Art/Notes/Tape%d" % i)


def generate(letter_art=None):
    if letter_art is None:
        letter_art = {}
        import os
        from common import asset_path
        for L in LETTERS:
            p = asset_path("Art/LetterColored/%s_colored" % L, "png")
            if os.path.exists(p):
                letter_art[L] = Image.open(p).convert("RGBA")
    for name, rgb in BUTTONS.items():
        button(name, rgb)
    bar()
    small_icons()
    tiles(letter_art)
    backgrounds()
    notes_and_tapes()
    print("ui: buttons, bar, icons, tiles, backgrounds, notes")
