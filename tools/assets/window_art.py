"""Art of the pop-up windows and the parental gates: panels, keys, buttons and the logo."""
import math

from common import Canvas, font, save_png, with_outline

LINE = (120, 105, 150, 255)
WHITE = (255, 255, 255, 255)
FOLDER = "Art/UI/Windows/"

# Sliced pieces: the C++ templates cut them with this border (pixels, each side).
SLICE = 48


def rounded(name, fill, outline, size=128, radius=40, width=6, inner=None):
    c = Canvas(size, size)
    c.rect(3, 3, size - 3, size - 3, fill, radius=radius, outline=outline, width=width)
    if inner:
        c.rect(14, size * 0.5, size - 14, size - 12, inner, radius=radius - 12)
    save_png(c.result(), FOLDER + name)


def key(name, face, rim):
    size = 128
    c = Canvas(size, size)
    c.rect(4, 10, size - 4, size - 4, rim, radius=34)
    c.rect(4, 4, size - 4, size - 14, face, radius=34)
    save_png(c.result(), FOLDER + name)


def close_button():
    c = Canvas(160, 160)
    c.circle(80, 86, 72, (190, 60, 50, 255))
    c.circle(80, 78, 72, (236, 92, 80, 255), outline=WHITE, width=7)
    for a in (45, 135):
        r = math.radians(a)
        dx, dy = math.cos(r) * 30, math.sin(r) * 30
        c.line([(80 - dx, 78 - dy), (80 + dx, 78 + dy)], WHITE, 15)
    save_png(c.result(), FOLDER + "CloseButton")


def undo_icon():
    c = Canvas(120, 90)
    c.poly([(8, 45), (44, 10), (112, 10), (112, 80), (44, 80)], (150, 130, 190, 255))
    for a in (45, 135):
        r = math.radians(a)
        dx, dy = math.cos(r) * 16, math.sin(r) * 16
        c.line([(72 - dx, 45 - dy), (72 + dx, 45 + dy)], WHITE, 9)
    save_png(c.result(), FOLDER + "UndoIcon")


def logo():
    """The maker's word mark, one letter per image so the splash can light them in turn."""
    letters = "LUMO"
    colors = [(255, 140, 26), (46, 180, 113), (52, 152, 219), (233, 30, 99)]
    f = font(150)
    whole = Canvas(560, 200)
    x = 70
    for ch, col in zip(letters, colors):
        w = f.getbbox(ch)[2] - f.getbbox(ch)[0]
        whole.text(x + w / 2, 100, ch, 150, col + (255,), stroke=8, stroke_fill=WHITE)
        x += w + 12
    save_png(whole.result(), FOLDER + "Logo")


def generate():
    rounded("Panel", (255, 253, 248, 255), LINE, width=7)
    rounded("Toast", (70, 55, 90, 235), (255, 255, 255, 200), width=4)
    rounded("DigitBox", (244, 240, 252, 255), (170, 150, 205, 255), radius=30, width=5)
    key("Key", (236, 230, 250, 255), (186, 170, 220, 255))
    key("ButtonGreen", (76, 200, 120, 255), (40, 150, 84, 255))
    key("ButtonYellow", (255, 206, 72, 255), (222, 160, 30, 255))
    close_button()
    undo_icon()
    logo()
    print("window art: panels, keys, buttons, logo")
