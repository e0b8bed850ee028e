"""Art of the library's game and bundle pages: one picture per skill
(LumoCore/Library/Skills/<skill>), the cat beside the skills, the frame of a
member game's icon, the page's back button and the trailer frame."""
import math

from common import Canvas, save_png

SKILLS_FOLDER = "LumoCore/Library/Skills/"
FOLDER = "LumoCore/Library/Pages/"
WHITE = (255, 255, 255, 255)
INK = (70, 55, 90, 255)

# Skill name (the enumerator's), hue of its disc, and the symbol drawn on it.
SKILLS = [
    ("GrossMotor", (239, 108, 86), "run"),
    ("FineMotor", (86, 170, 239), "hand"),
    ("Coordination", (120, 200, 110), "arrows"),
    ("Exploring", (246, 180, 60), "lens"),
    ("Visual", (170, 110, 220), "eye"),
    ("Creativity", (240, 120, 180), "brush"),
    ("Imagination", (90, 200, 200), "cloud"),
    ("Emotion", (236, 84, 110), "heart"),
    ("ProblemSolving", (110, 140, 230), "puzzle"),
]


def _symbol(c, kind, cx, cy):
    if kind == "run":
        c.circle(cx + 10, cy - 30, 10, WHITE)
        c.line([(cx + 6, cy - 16), (cx - 4, cy + 10)], WHITE, 9)
        c.line([(cx - 4, cy + 10), (cx - 24, cy + 34)], WHITE, 9)
        c.line([(cx - 4, cy + 10), (cx + 16, cy + 32)], WHITE, 9)
        c.line([(cx + 2, cy - 6), (cx - 22, cy - 10)], WHITE, 8)
        c.line([(cx + 2, cy - 6), (cx + 26, cy + 2)], WHITE, 8)
    elif kind == "hand":
        c.rect(cx - 22, cy - 6, cx + 22, cy + 34, WHITE, radius=14)
        for i, h in enumerate((30, 40, 42, 34)):
            x = cx - 18 + i * 12
            c.line([(x, cy), (x, cy - h)], WHITE, 9)
        c.line([(cx - 22, cy + 12), (cx - 36, cy - 6)], WHITE, 9)
    elif kind == "arrows":
        for a in (0, 180):
            r = math.radians(a)
            x, y = cx + math.cos(r) * 30, cy + math.sin(r) * 30
            c.line([(cx, cy), (x, y)], WHITE, 8)
        c.poly([(cx + 40, cy), (cx + 24, cy - 14), (cx + 24, cy + 14)], WHITE)
        c.poly([(cx - 40, cy), (cx - 24, cy - 14), (cx - 24, cy + 14)], WHITE)
        c.circle(cx, cy - 30, 9, WHITE)
        c.circle(cx, cy + 30, 9, WHITE)
    elif kind == "lens":
        c.circle(cx - 6, cy - 6, 24, None, outline=WHITE, width=9)
        c.line([(cx + 12, cy + 12), (cx + 32, cy + 32)], WHITE, 11)
    elif kind == "eye":
        c.ellipse(cx, cy, 38, 22, WHITE)
        c.circle(cx, cy, 13, INK)
        c.circle(cx + 4, cy - 4, 4, WHITE)
    elif kind == "brush":
        c.line([(cx + 26, cy - 30), (cx - 6, cy + 4)], WHITE, 10)
        c.circle(cx - 14, cy + 16, 14, WHITE)
        c.poly([(cx - 28, cy + 22), (cx - 36, cy + 38), (cx - 16, cy + 30)], WHITE)
    elif kind == "cloud":
        for dx, dy, r in ((-18, 6, 18), (4, -6, 24), (24, 8, 16)):
            c.circle(cx + dx, cy + dy, r, WHITE)
        c.rect(cx - 34, cy + 6, cx + 38, cy + 24, WHITE, radius=9)
        c.circle(cx + 26, cy - 30, 6, WHITE)
    elif kind == "heart":
        c.circle(cx - 15, cy - 8, 18, WHITE)
        c.circle(cx + 15, cy - 8, 18, WHITE)
        c.poly([(cx - 32, cy - 2), (cx + 32, cy - 2), (cx, cy + 34)], WHITE)
    elif kind == "puzzle":
        c.rect(cx - 28, cy - 22, cx + 28, cy + 32, WHITE, radius=6)
        c.circle(cx, cy - 26, 12, WHITE)
        c.circle(cx + 32, cy + 6, 11, WHITE)
        c.circle(cx - 28, cy + 6, 10, (0, 0, 0, 0))


def skill(name, rgb, kind):
    size = 128
    c = Canvas(size, size)
    c.circle(64, 68, 58, tuple(int(v * 0.8) for v in rgb) + (255,))
    c.circle(64, 62, 58, rgb + (255,), outline=WHITE, width=5)
    _symbol(c, kind, 64, 62)
    save_png(c.result(), SKILLS_FOLDER + name)


def cat():
    c = Canvas(220, 180)
    fur, dark, pink = (250, 176, 92, 255), (214, 132, 60, 255), (246, 150, 160, 255)
    c.poly([(40, 70), (58, 10), (96, 52)], fur)
    c.poly([(180, 70), (162, 10), (124, 52)], fur)
    c.poly([(52, 60), (60, 28), (82, 52)], pink)
    c.poly([(168, 60), (160, 28), (138, 52)], pink)
    c.ellipse(110, 104, 86, 68, fur)
    for y in (84, 100):
        c.line([(24, y), (58, y + 6)], dark, 4)
        c.line([(196, y), (162, y + 6)], dark, 4)
    c.ellipse(80, 96, 9, 13, INK)
    c.ellipse(140, 96, 9, 13, INK)
    c.circle(83, 91, 3, WHITE)
    c.circle(143, 91, 3, WHITE)
    c.poly([(102, 116), (118, 116), (110, 126)], pink)
    c.arc(100, 126, 10, 8, 0, 180, INK, 3)
    c.arc(120, 126, 10, 8, 0, 180, INK, 3)
    save_png(c.result(), FOLDER + "SkillsCat")


def icon_frame():
    c = Canvas(128, 128)
    c.rect(6, 10, 122, 124, (200, 188, 220, 255), radius=34)
    c.rect(6, 4, 122, 118, WHITE, radius=34)
    save_png(c.result(), FOLDER + "IconFrame")


def back_button():
    c = Canvas(160, 160)
    c.circle(80, 86, 72, (110, 90, 170, 255))
    c.circle(80, 78, 72, (150, 124, 220, 255), outline=WHITE, width=7)
    c.line([(96, 46), (60, 78), (96, 110)], WHITE, 16)
    save_png(c.result(), FOLDER + "BackButton")


def media_frame():
    # The rounded frame around the cover and trailer (sliced by 48 pixels).
    c = Canvas(128, 128)
    c.rect(2, 2, 126, 126, (255, 255, 255, 255), radius=40)
    c.rect(14, 14, 114, 114, (0, 0, 0, 0))
    save_png(c.result(), FOLDER + "MediaFrame")


def generate():
    for name, rgb, kind in SKILLS:
        skill(name, rgb, kind)
    cat()
    icon_frame()
    back_button()
    media_frame()
    print("library pages: %d skill pictures and the page art" % len(SKILLS))
