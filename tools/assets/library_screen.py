"""Art of the games library screen: the badges, the rank digits of top-ten
rows, the more-games caption, the item frame and shadow, the loading shine
and the screen's background (assets/LumoCore/Library/...)."""
import math

from PIL import Image, ImageDraw, ImageFilter

import common

BADGES = {"badge_new": (0.98, "sticker"), "badge_choice": (0.12, "rosette"), "badge_top10": (0.58, "rosette")}
MAX_RANK = 20


def _ss(w, h):
    s = common.SS
    img = Image.new("RGBA", (w * s, h * s), (0, 0, 0, 0))
    return img, ImageDraw.Draw(img), s


def _down(img, w, h):
    return img.resize((w, h), Image.LANCZOS)


def badge(hue, kind):
    # 130 x 130: "new" is a round sticker (its text sits in the middle, turned);
    # the others are rosettes whose text band is in the upper half.
    w = h = 130
    img, d, s = _ss(w, h)
    fill = common.rgb8(common.hsv(hue, 0.75, 0.95))
    edge = common.rgb8(common.hsv(hue, 0.85, 0.70))
    if kind == "sticker":
        pts = []
        for i in range(24):
            a = 2 * math.pi * i / 24
            r = (62 if i % 2 == 0 else 54) * s
            pts.append((65 * s + r * math.cos(a), 65 * s + r * math.sin(a)))
        d.polygon(pts, fill=edge)
        d.ellipse((12 * s, 12 * s, 118 * s, 118 * s), fill=fill)
    else:
        for x0, x1 in ((30, 62), (68, 100)):
            d.polygon([(x0 * s, 60 * s), (x1 * s, 60 * s), (x1 * s, 128 * s), ((x0 + x1) / 2 * s, 112 * s), (x0 * s, 128 * s)], fill=edge)
        d.ellipse((10 * s, 2 * s, 120 * s, 112 * s), fill=edge)
        d.ellipse((16 * s, 8 * s, 114 * s, 106 * s), fill=fill)
        d.rounded_rectangle((4 * s, 12 * s, 126 * s, 54 * s), radius=12 * s, fill=edge)
    return _down(img, w, h)


def digit(n):
    w, h = 90, 120
    img, d, s = _ss(w, h)
    f = common.font(int(100 * s if n < 10 else 78 * s))
    text = str(n)
    tw = d.textlength(text, font=f)
    x, y = (w * s - tw) / 2, 2 * s
    for dx in range(-5, 6):
        for dy in range(-5, 6):
            if dx * dx + dy * dy <= 25:
                d.text((x + dx * s, y + dy * s), text, font=f, fill=(255, 255, 255, 255))
    d.text((x, y), text, font=f, fill=common.rgb8(common.hsv(0.60, 0.70, 0.75)))
    return _down(img, w, h)


def caption():
    w, h = 260, 64
    img, d, s = _ss(w, h)
    d.rounded_rectangle((0, 0, w * s - 1, h * s - 1), radius=30 * s, fill=common.rgb8(common.hsv(0.58, 0.65, 0.85)))
    f = common.font(int(36 * s))
    text = "MORE GAMES"
    tw = d.textlength(text, font=f)
    d.text(((w * s - tw) / 2, 10 * s), text, font=f, fill=(255, 255, 255, 255))
    return _down(img, w, h)


def ring():
    # The round white frame of the more-games icon, with a soft shadow.
    w = h = 200
    img, d, s = _ss(w, h)
    d.ellipse((10 * s, 14 * s, 190 * s, 194 * s), fill=(20, 20, 60, 90))
    img = img.filter(ImageFilter.GaussianBlur(6 * s))
    d = ImageDraw.Draw(img)
    d.ellipse((6 * s, 6 * s, 194 * s, 194 * s), fill=(255, 255, 255, 255))
    return _down(img, w, h)


def card():
    # Rounded white card (sliced by 40 px) under each item's picture.
    w = h = 128
    img, d, s = _ss(w, h)
    d.rounded_rectangle((0, 0, w * s - 1, h * s - 1), radius=40 * s, fill=(255, 255, 255, 255))
    return _down(img, w, h)


def shadow():
    w = h = 128
    img, d, s = _ss(w, h)
    d.rounded_rectangle((14 * s, 14 * s, (w - 14) * s, (h - 14) * s), radius=34 * s, fill=(30, 20, 70, 110))
    return _down(img.filter(ImageFilter.GaussianBlur(8 * s)), w, h)


def shine():
    w, h = 64, 256
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    for x in range(w):
        a = int(150 * math.sin(math.pi * x / (w - 1)) ** 2)
        ImageDraw.Draw(img).line([(x, 0), (x, h)], fill=(255, 255, 255, a))
    return img


def background():
    w, h = 64, 256
    img = Image.new("RGBA", (w, h))
    top, bottom = common.hsv(0.58, 0.25, 1.0), common.hsv(0.72, 0.30, 0.95)
    for y in range(h):
        t = y / (h - 1)
        c = tuple(top[i] * (1 - t) + bottom[i] * t for i in range(3)) + (1.0,)
        ImageDraw.Draw(img).line([(0, y), (w, y)], fill=common.rgb8(c))
    return img


def generate():
    for key, (hue, kind) in BADGES.items():
        common.save_png(badge(hue, kind), "LumoCore/Library/Badges/" + key)
    for n in range(1, MAX_RANK + 1):
        common.save_png(digit(n), "LumoCore/Library/Numbers/%d" % n)
    common.save_png(caption(), "LumoCore/Library/Art/MoreGamesLogo")
    common.save_png(ring(), "LumoCore/Library/Art/MoreGamesRing")
    common.save_png(card(), "LumoCore/Library/Art/Card")
    common.save_png(shadow(), "LumoCore/Library/Art/Shadow")
    common.save_png(shine(), "LumoCore/Library/Art/Shine")
    common.save_png(background(), "LumoCore/Library/Art/Background")
    print("library screen: %d badges, %d digits" % (len(BADGES), MAX_RANK))
