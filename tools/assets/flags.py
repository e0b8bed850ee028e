"""Flags, pictures of the languages' names and the language picker's art
("LumoCore/Art/flags/", "LumoCore/Art/Languages/")."""
import math

from PIL import Image, ImageDraw, ImageFont

from common import SS, Canvas, save_png

W, H = 240, 160
INK = (56, 64, 107, 255)
DEJAVU_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
QUICKSAND_BOLD = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf"

RED = (200, 16, 46, 255)
WHITE = (255, 255, 255, 255)
BLUE = (1, 33, 105, 255)


def stripes(c, colours, vertical=False, weights=None):
    weights = weights or [1] * len(colours)
    total = float(sum(weights))
    pos = 0.0
    for col, wgt in zip(colours, weights):
        span = (W if vertical else H) * wgt / total
        if vertical:
            c.rect(pos, 0, pos + span, H, col)
        else:
            c.rect(0, pos, W, pos + span, col)
        pos += span


def star_points(cx, cy, ro, ri, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = ro if i % 2 == 0 else ri
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def flag_us(c):
    stripes(c, [RED if i % 2 == 0 else WHITE for i in range(13)])
    c.rect(0, 0, W * 0.42, H * 7 / 13, (10, 49, 97, 255))
    for row in range(5):
        for col in range(6):
            c.poly(star_points(10 + col * 16, 10 + row * 15, 5, 2), WHITE)


def flag_gb(c):
    c.rect(0, 0, W, H, (1, 33, 105, 255))
    c.line([(0, 0), (W, H)], WHITE, 30, round_caps=False)
    c.line([(W, 0), (0, H)], WHITE, 30, round_caps=False)
    c.line([(0, 0), (W, H)], RED, 10, round_caps=False)
    c.line([(W, 0), (0, H)], RED, 10, round_caps=False)
    c.rect(W / 2 - 24, 0, W / 2 + 24, H, WHITE)
    c.rect(0, H / 2 - 24, W, H / 2 + 24, WHITE)
    c.rect(W / 2 - 14, 0, W / 2 + 14, H, RED)
    c.rect(0, H / 2 - 14, W, H / 2 + 14, RED)


def flag_il(c):
    blue = (0, 56, 184, 255)
    c.rect(0, 0, W, H, WHITE)
    c.rect(0, 16, W, 40, blue)
    c.rect(0, H - 40, W, H - 16, blue)
    cx, cy, r = W / 2, H / 2, 30
    for rot in (-90, 90):
        pts = [(cx + r * math.cos(math.radians(rot + k * 120)), cy + r * math.sin(math.radians(rot + k * 120))) for k in range(3)]
        c.line(pts + [pts[0]], blue, 6)


def flag_es(c):
    stripes(c, [(170, 21, 27, 255), (241, 191, 0, 255), (170, 21, 27, 255)], weights=[1, 2, 1])


def flag_fr(c):
    stripes(c, [(0, 35, 149, 255), WHITE, (237, 41, 57, 255)], vertical=True)


def flag_de(c):
    stripes(c, [(0, 0, 0, 255), (221, 0, 0, 255), (255, 206, 0, 255)])


def flag_ru(c):
    stripes(c, [WHITE, (0, 57, 166, 255), (213, 43, 30, 255)])


def flag_ca(c):
    red = (216, 6, 33, 255)
    stripes(c, [red, WHITE, red], vertical=True, weights=[1, 2, 1])
    cx, cy = W / 2, H / 2 + 4
    leaf = [(0, -46), (8, -30), (20, -36), (16, -10), (34, -24), (30, -14), (44, -10), (32, 2), (38, 8), (12, 10),
            (6, 28), (3, 28), (3, 44), (-3, 44), (-3, 28), (-6, 28), (-12, 10), (-38, 8), (-32, 2), (-44, -10),
            (-30, -14), (-34, -24), (-16, -10), (-20, -36), (-8, -30)]
    c.poly([(cx + x * 0.9, cy + y * 0.9) for x, y in leaf], red)


def flag_eg(c):
    stripes(c, [(206, 17, 38, 255), WHITE, (0, 0, 0, 255)])
    gold = (192, 147, 0, 255)
    cx, cy = W / 2, H / 2
    c.poly([(cx, cy - 18), (cx + 14, cy - 4), (cx + 22, cy - 12), (cx + 16, cy + 14), (cx, cy + 20),
            (cx - 16, cy + 14), (cx - 22, cy - 12), (cx - 14, cy - 4)], gold)


FLAGS = [("flag_us", flag_us), ("flag_gb", flag_gb), ("flag_il", flag_il), ("flag_es", flag_es), ("flag_fr", flag_fr),
         ("flag_de", flag_de), ("flag_ru", flag_ru), ("flag_ca", flag_ca), ("flag_eg", flag_eg)]

# Each language's own name; right-to-left names are given in visual order, Arabic in its joined forms.
NAMES = [
    ("lang_en_text", "English", QUICKSAND_BOLD),
    ("lang_he_text", "עברית"[::-1], DEJAVU_BOLD),
    ("lang_es_text", "Español", QUICKSAND_BOLD),
    ("lang_fr_text", "Français", QUICKSAND_BOLD),
    ("lang_de_text", "Deutsch", QUICKSAND_BOLD),
    ("lang_ru_text", "Русский", DEJAVU_BOLD),
    ("lang_ar_text", "\uFE94\uFEF4\uFE91\uFEAE\uFECC\uFEDF\uFE8D", DEJAVU_BOLD),
]


def flag(draw):
    c = Canvas(W, H)
    draw(c)
    img = c.result()
    # Rounded corners and a thin frame, so white flags stand out on the white tile.
    mask = Image.new("L", (W * SS, H * SS), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, W * SS - 1, H * SS - 1], radius=14 * SS, fill=255)
    mask = mask.resize((W, H), Image.LANCZOS)
    img.putalpha(mask)
    frame = Canvas(W, H)
    frame.rect(1, 1, W - 1, H - 1, None, radius=14, outline=(0, 0, 0, 60), width=2)
    img.alpha_composite(frame.result())
    return img


def name_picture(text, font_path):
    size = 56
    f = ImageFont.truetype(font_path, size * SS)
    box = f.getbbox(text)
    w = int(math.ceil((box[2] - box[0]) / SS)) + 8
    h = 72
    img = Image.new("RGBA", (w * SS, h * SS), INK[:3] + (0,))
    ImageDraw.Draw(img).text((w * SS / 2, h * SS / 2), text, font=f, fill=INK, anchor="mm")
    return img.resize((w, h), Image.LANCZOS)


def picker_art():
    tile = Canvas(340, 300)
    tile.rect(6, 10, 334, 296, (30, 40, 80, 70), radius=36)
    tile.rect(4, 4, 336, 290, WHITE, radius=36)
    save_png(tile.result(), "LumoCore/Art/Languages/Tile")

    ring = Canvas(364, 324)
    ring.rect(5, 5, 359, 319, None, radius=44, outline=(255, 196, 0, 255), width=10)
    save_png(ring.result(), "LumoCore/Art/Languages/Selected")

    soon = Canvas(200, 72)
    soon.rect(2, 2, 198, 70, (255, 143, 31, 255), radius=32)
    save_png(soon.result(), "LumoCore/Art/Languages/Soon")

    close = Canvas(190, 190)
    close.circle(95, 99, 86, (150, 20, 40, 110))
    close.circle(95, 95, 86, (232, 65, 80, 255))
    close.line([(62, 62), (128, 128)], WHITE, 20)
    close.line([(128, 62), (62, 128)], WHITE, 20)
    save_png(close.result(), "LumoCore/Art/Languages/Close")

    back = Canvas(190, 190)
    back.circle(95, 99, 86, (20, 60, 150, 110))
    back.circle(95, 95, 86, (66, 133, 244, 255))
    back.line([(122, 95), (66, 95)], WHITE, 20)
    back.line([(96, 62), (62, 95), (96, 128)], WHITE, 20)
    save_png(back.result(), "LumoCore/Art/Languages/Back")

    button = Canvas(200, 200)
    button.circle(100, 104, 92, (30, 40, 80, 90))
    button.circle(100, 100, 92, WHITE)
    button.circle(100, 100, 84, None, outline=(255, 196, 0, 255), width=8)
    save_png(button.result(), "LumoCore/Art/Languages/FlagButton")


def generate():
    for name, draw in FLAGS:
        save_png(flag(draw), "LumoCore/Art/flags/" + name)
    for name, text, font_path in NAMES:
        save_png(name_picture(text, font_path), "LumoCore/Art/flags/" + name)
    picker_art()
    print("flags: %d flags, %d language names, picker art" % (len(FLAGS), len(NAMES)))
