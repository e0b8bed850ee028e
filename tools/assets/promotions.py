"""Art of the end-of-session cards and the rate-the-app prompt (card frame, page
dots, headline band, the five emoji faces, the heart button with its shine), and
the document the local cloud answers to "getSnapshot"
(tools/local-cloud/snapshot/SnapshotDocument.json): games of our library
document, whose cover pictures the cards show."""
import json
import math
import os

import common
from common import Canvas, save_png

FOLDER = "Art/UI/Promotions/"
SNAPSHOT = os.path.join(common.ROOT, "tools", "local-cloud", "snapshot", "SnapshotDocument.json")
LINE = (120, 105, 150, 255)
WHITE = (255, 255, 255, 255)


def card_frame():
    # Sliced by the templates with a 48-pixel border, like the window panels.
    c = Canvas(128, 128)
    c.rect(2, 6, 126, 126, (70, 55, 90, 90), radius=40)
    c.rect(2, 2, 126, 122, WHITE, radius=40, outline=(255, 214, 102, 255), width=8)
    save_png(c.result(), FOLDER + "CardFrame")


def dots():
    c = Canvas(48, 48)
    c.circle(24, 24, 18, (255, 255, 255, 150), outline=(120, 105, 150, 160), width=3)
    save_png(c.result(), FOLDER + "Dot")
    c = Canvas(48, 48)
    c.circle(24, 24, 20, (255, 190, 40, 255), outline=WHITE, width=4)
    save_png(c.result(), FOLDER + "DotSelected")


def headline_band():
    c = Canvas(256, 96)
    c.rect(4, 4, 252, 92, (108, 92, 231, 235), radius=44, outline=WHITE, width=5)
    save_png(c.result(), FOLDER + "HeadlineBand")


# Emoji 1 (crying) to 5 (beaming): face colour, mouth curve (-1 sad .. 1 happy), tears, rosy cheeks.
FACES = [
    ((120, 170, 235), -1.0, True, False),
    ((150, 200, 240), -0.5, False, False),
    ((255, 214, 102), 0.0, False, False),
    ((255, 196, 70), 0.6, False, True),
    ((255, 170, 50), 1.0, False, True),
]


def emoji(n, face, curve, tears, cheeks):
    s = 200
    c = Canvas(s, s)
    c.circle(100, 106, 88, (face[0] * 4 // 5, face[1] * 4 // 5, face[2] * 4 // 5, 255))
    c.circle(100, 100, 88, face + (255,), outline=WHITE, width=6)
    ink = (70, 55, 90, 255)
    for ex in (68, 132):
        c.ellipse(ex, 80, 11, 15, ink)
        c.circle(ex + 4, 74, 4, WHITE)
    if cheeks:
        for cx in (52, 148):
            c.ellipse(cx, 118, 16, 10, (255, 130, 150, 170))
    if tears:
        for tx in (58, 142):
            c.poly([(tx, 96), (tx - 9, 118), (tx + 9, 118)], (80, 160, 255, 255))
            c.circle(tx, 120, 9, (80, 160, 255, 255))
    # The mouth: a curve through three points, bowed by `curve`.
    pts = []
    for i in range(21):
        t = i / 20.0
        x = 64 + 72 * t
        y = 138 + curve * 26 * (1 - (2 * t - 1) ** 2) - curve * 6
        pts.append((x, y))
    c.line(pts, ink, 9)
    save_png(c.result(), FOLDER + "Emoji%d" % n)


def heart():
    s = 200
    c = Canvas(s, s)
    pts = []
    for i in range(120):
        t = 2 * math.pi * i / 120
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((100 + x * 5.2, 96 - y * 5.2))
    c.poly(pts, WHITE)
    save_png(c.result(), FOLDER + "Heart")
    # The round button the heart sits on.
    c = Canvas(s, s)
    c.circle(100, 108, 90, (190, 40, 90, 255))
    c.circle(100, 100, 90, (240, 84, 130, 255), outline=WHITE, width=8)
    save_png(c.result(), FOLDER + "HeartButton")
    # The shine that sweeps across the button.
    c = Canvas(60, 200)
    c.poly([(20, 0), (60, 0), (40, 200), (0, 200)], (255, 255, 255, 110))
    save_png(c.result(), FOLDER + "Shine")


def snapshot_document():
    # Only games the library has on Android: this app (7) makes no card, five of the
    # rest do (unknown ids and games without an Android package are left to the tests).
    doc = {
        "games": [7, 107, 103, 105, 101, 109, 104, 102],
        "cards_interval": 4000,
        "bottom_title_text": "Play next!",
        "top_title_text": "More from Lumo",
        "cards_amount": 5,
    }
    os.makedirs(os.path.dirname(SNAPSHOT), exist_ok=True)
    with open(SNAPSHOT, "w") as f:
        json.dump(doc, f, indent=2)
        f.write("\n")


def generate():
    card_frame()
    dots()
    headline_band()
    for i, (face, curve, tears, cheeks) in enumerate(FACES):
        emoji(i + 1, face, curve, tears, cheeks)
    heart()
    snapshot_document()
    print("promotions: card frame, dots, headline band, emoji 1-5, heart button, snapshot document")
