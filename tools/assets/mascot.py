"""The bunny mascot: parts drawn here, packed into an atlas, rigged and animated as skeletal JSON."""
import json
import math
import os

from PIL import Image

from common import ASSETS, Canvas, with_outline

FUR = (255, 255, 255, 255)
FUR_SHADE = (236, 232, 246, 255)
PINK = (255, 176, 196, 255)
INK = (70, 55, 90, 255)
LINE = (120, 105, 150, 255)


def part(w, h, fn):
    c = Canvas(w, h)
    fn(c, w, h)
    return with_outline(c.result(), LINE + (), 4)


def body(c, w, h):
    c.ellipse(w / 2, h / 2, w / 2 - 6, h / 2 - 6, FUR)
    c.ellipse(w / 2, h / 2 + 20, w / 2 - 55, h / 2 - 50, FUR_SHADE)


def head(c, w, h):
    c.ellipse(w / 2, h / 2, w / 2 - 6, h / 2 - 6, FUR)
    for sx in (-1, 1):
        c.circle(w / 2 + sx * 72, h / 2 + 30, 18, PINK[:3] + (170,))
    c.ellipse(w / 2, h / 2 + 12, 12, 9, (240, 120, 150, 255))


def ear(c, w, h):
    c.ellipse(w / 2, h / 2, w / 2 - 6, h / 2 - 6, FUR)
    c.ellipse(w / 2, h / 2 + 10, w / 2 - 22, h / 2 - 30, PINK)


def arm(c, w, h):
    c.ellipse(w / 2, h / 2, w / 2 - 6, h / 2 - 6, FUR)
    c.ellipse(w / 2, h - 30, w / 2 - 14, 20, FUR_SHADE)


def foot(c, w, h):
    c.ellipse(w / 2, h / 2, w / 2 - 6, h / 2 - 6, FUR)
    for dx in (-18, 0, 18):
        c.circle(w / 2 + dx, h / 2 - 4, 7, PINK)


def eyes_open(c, w, h):
    for sx in (-1, 1):
        x = w / 2 + sx * 42
        c.ellipse(x, h / 2, 14, 18, INK)
        c.circle(x - 5, h / 2 - 7, 6, FUR)


def eyes_closed(c, w, h):
    for sx in (-1, 1):
        c.arc(w / 2 + sx * 42, h / 2 - 4, 16, 12, 20, 160, INK, 6)


def mouth_smile(c, w, h):
    c.arc(w / 2 - 13, h / 2 - 8, 14, 14, 10, 170, INK, 5)
    c.arc(w / 2 + 13, h / 2 - 8, 14, 14, 10, 170, INK, 5)


def mouth_open(c, w, h):
    c.pieslice(w / 2, h / 2 - 12, 24, 26, 0, 180, (200, 70, 100, 255))
    c.ellipse(w / 2, h / 2 + 6, 12, 6, (255, 140, 160, 255))


def mouth_o(c, w, h):
    c.ellipse(w / 2, h / 2, 14, 17, (200, 70, 100, 255))


PARTS = {
    "ear": (90, 220, ear),
    "body": (250, 260, body),
    "head": (260, 230, head),
    "arm": (74, 150, arm),
    "foot": (120, 66, foot),
    "eyes_open": (140, 56, eyes_open),
    "eyes_closed": (140, 56, eyes_closed),
    "mouth_smile": (80, 40, mouth_smile),
    "mouth_open": (80, 40, mouth_open),
    "mouth_o": (80, 40, mouth_o),
}


def pack(images, page=1024, pad=4):
    x = y = pad
    row = 0
    regions = {}
    sheet = Image.new("RGBA", (page, page), (0, 0, 0, 0))
    for name, img in images.items():
        if x + img.width + pad > page:
            x, y, row = pad, y + row + pad, 0
        sheet.alpha_composite(img, (x, y))
        regions[name] = (x, y, img.width, img.height)
        x += img.width + pad
        row = max(row, img.height)
    used_h = y + row + pad
    size = 256
    while size < used_h:
        size *= 2
    return sheet.crop((0, 0, page, size)), regions


def keys_rotate(pairs, curve=None):
    out = []
    for t, a in pairs:
        k = {"time": round(t, 3), "angle": a}
        if curve:
            k["curve"] = curve
        out.append(k)
    return out


def keys_xy(pairs, curve=None):
    out = []
    for t, x, y in pairs:
        k = {"time": round(t, 3), "x": x, "y": y}
        if curve:
            k["curve"] = curve
        out.append(k)
    return out


EASE = [0.42, 0, 0.58, 1]


def talk_mouth(duration, rate, shapes=("mouth_open", "mouth_smile")):
    keys = []
    t = 0.0
    k = 0
    while t < duration - 0.05:
        keys.append({"time": round(t, 3), "name": shapes[k % len(shapes)]})
        t += rate if k % 2 == 0 else rate * 0.8
        k += 1
    keys.append({"time": round(duration - 0.05, 3), "name": "mouth_smile"})
    return keys


def idle(duration=2.0):
    return {
        "duration": duration,
        "bones": {
            "body": {"scale": keys_xy([(0, 1, 1), (duration / 2, 1.02, 0.97), (duration, 1, 1)], EASE)},
            "head": {"rotate": keys_rotate([(0, 0), (duration / 2, 3), (duration, 0)], EASE)},
            "ear_l": {"rotate": keys_rotate([(0, 0), (duration * 0.4, 6), (duration, 0)], EASE)},
            "ear_r": {"rotate": keys_rotate([(0, 0), (duration * 0.6, -6), (duration, 0)], EASE)},
        },
        "slots": {"eyes": {"attachment": [{"time": 0, "name": "eyes_open"}, {"time": 1.3, "name": "eyes_closed"},
                                          {"time": 1.45, "name": "eyes_open"}]}},
    }


def wave(duration=1.6):
    w = [(0, 0), (0.3, 150), (0.5, 120), (0.7, 160), (0.9, 120), (1.1, 160), (1.35, 130), (duration, 0)]
    return {
        "duration": duration,
        "bones": {
            "arm_r": {"rotate": keys_rotate(w, EASE)},
            "root": {"translate": keys_xy([(0, 0, 0), (0.2, 0, 28), (0.4, 0, 0), (duration, 0, 0)], EASE)},
            "head": {"rotate": keys_rotate([(0, 0), (0.4, -5), (1.2, 4), (duration, 0)], EASE)},
            "ear_l": {"rotate": keys_rotate([(0, 0), (0.25, 12), (0.5, -4), (0.8, 6), (duration, 0)], EASE)},
            "ear_r": {"rotate": keys_rotate([(0, 0), (0.25, -12), (0.5, 4), (0.8, -6), (duration, 0)], EASE)},
        },
        "slots": {"mouth": {"attachment": [{"time": 0, "name": "mouth_open"},
                                           {"time": duration - 0.2, "name": "mouth_smile"}]}},
    }


def talk(kind, duration=1.2):
    bones = {}
    if kind == 1:
        bones["head"] = {"rotate": keys_rotate([(0, 0), (0.4, 6), (0.8, -3), (duration, 0)], EASE)}
        shapes = ("mouth_open", "mouth_smile")
        rate = 0.16
    elif kind == 2:
        bones["arm_l"] = {"rotate": keys_rotate([(0, 0), (0.3, -60), (0.8, -45), (duration, 0)], EASE)}
        bones["head"] = {"rotate": keys_rotate([(0, 0), (0.5, -4), (duration, 0)], EASE)}
        shapes = ("mouth_o", "mouth_smile", "mouth_open", "mouth_smile")
        rate = 0.14
    else:
        bones["arm_l"] = {"rotate": keys_rotate([(0, 0), (0.35, -35), (duration, 0)], EASE)}
        bones["arm_r"] = {"rotate": keys_rotate([(0, 0), (0.35, 35), (duration, 0)], EASE)}
        bones["body"] = {"translate": keys_xy([(0, 0, 0), (0.3, 0, 8), (0.6, 0, 0), (0.9, 0, 8), (duration, 0, 0)], EASE)}
        shapes = ("mouth_open", "mouth_smile", "mouth_o", "mouth_smile")
        rate = 0.18
    bones["ear_l"] = {"rotate": keys_rotate([(0, 0), (duration / 2, 5), (duration, 0)], EASE)}
    bones["ear_r"] = {"rotate": keys_rotate([(0, 0), (duration / 2, -5), (duration, 0)], EASE)}
    return {"duration": duration, "bones": bones, "slots": {"mouth": {"attachment": talk_mouth(duration, rate, shapes)}}}


def hop_path(t0, t1, x0, x1, hops):
    keys = []
    n = hops * 2
    for k in range(n + 1):
        t = t0 + (t1 - t0) * k / n
        x = x0 + (x1 - x0) * k / n
        y = 60 if k % 2 == 1 else 0
        keys.append((t, round(x, 1), y))
    return keys


def enter(duration=1.433):
    a = talk(1, duration)
    a["bones"]["root"] = {"translate": keys_xy(hop_path(0, duration, -1100, 0, 3), EASE)}
    a["slots"] = {"mouth": {"attachment": [{"time": 0, "name": "mouth_smile"}]}}
    return a


def intro_talk(duration=4.0):
    a = talk(2, duration)
    a["bones"]["arm_r"] = {"rotate": keys_rotate([(0, 0), (0.3, 150), (0.55, 120), (0.8, 155), (1.1, 0)], EASE)}
    a["slots"]["mouth"]["attachment"] = talk_mouth(duration, 0.15, ("mouth_open", "mouth_smile", "mouth_o", "mouth_smile"))
    return a


def exit_(duration=0.9):
    return {"duration": duration,
            "bones": {"root": {"translate": keys_xy(hop_path(0, duration, 0, 1100, 2), EASE)},
                      "arm_r": {"rotate": keys_rotate([(0, 0), (0.3, 140), (duration, 120)], EASE)}},
            "slots": {"mouth": {"attachment": [{"time": 0, "name": "mouth_open"}]}}}


def generate():
    images = {name: part(w, h, fn) for name, (w, h, fn) in PARTS.items()}
    sheet, regions = pack(images)
    out_dir = os.path.join(ASSETS, "Mascot")
    os.makedirs(out_dir, exist_ok=True)
    sheet.save(os.path.join(out_dir, "Bunny.png"), optimize=True)
    atlas = {"pages": [{"image": "Bunny.png", "width": sheet.width, "height": sheet.height}],
             "regions": [{"name": n, "page": 0, "x": r[0], "y": r[1], "width": r[2], "height": r[3], "rotated": False}
                         for n, r in regions.items()]}

    def att(region, x=0, y=0, rotation=0, px=0.5, py=0.5):
        w, h = regions[region][2], regions[region][3]
        return {"region": region, "x": x, "y": y, "rotation": rotation, "width": w, "height": h,
                "pivotX": px, "pivotY": py}

    skel = {
        "skeleton": {"name": "Bunny", "atlas": "Bunny", "width": 420, "height": 640},
        "bones": [
            {"name": "root"},
            {"name": "body", "parent": "root", "x": 0, "y": 150},
            {"name": "head", "parent": "body", "x": 0, "y": 165},
            {"name": "ear_l", "parent": "head", "x": -55, "y": 80, "rotation": 8},
            {"name": "ear_r", "parent": "head", "x": 55, "y": 80, "rotation": -8},
            {"name": "arm_l", "parent": "body", "x": -92, "y": 55, "rotation": -12},
            {"name": "arm_r", "parent": "body", "x": 92, "y": 55, "rotation": 12},
            {"name": "foot_l", "parent": "root", "x": -62, "y": 28},
            {"name": "foot_r", "parent": "root", "x": 62, "y": 28},
        ],
        "slots": [
            {"name": "ear_l", "bone": "ear_l", "attachment": "ear"},
            {"name": "ear_r", "bone": "ear_r", "attachment": "ear"},
            {"name": "body", "bone": "body", "attachment": "body"},
            {"name": "foot_l", "bone": "foot_l", "attachment": "foot"},
            {"name": "foot_r", "bone": "foot_r", "attachment": "foot"},
            {"name": "head", "bone": "head", "attachment": "head"},
            {"name": "eyes", "bone": "head", "attachment": "eyes_open"},
            {"name": "mouth", "bone": "head", "attachment": "mouth_smile"},
            {"name": "arm_l", "bone": "arm_l", "attachment": "arm"},
            {"name": "arm_r", "bone": "arm_r", "attachment": "arm"},
        ],
        "skins": [{"name": "default", "attachments": {
            "ear_l": {"ear": att("ear", 0, 95)},
            "ear_r": {"ear": att("ear", 0, 95)},
            "body": {"body": att("body")},
            "foot_l": {"foot": att("foot")},
            "foot_r": {"foot": att("foot")},
            "head": {"head": att("head", 0, 20)},
            "eyes": {"eyes_open": att("eyes_open", 0, 40), "eyes_closed": att("eyes_closed", 0, 40)},
            "mouth": {"mouth_smile": att("mouth_smile", 0, -12), "mouth_open": att("mouth_open", 0, -12),
                      "mouth_o": att("mouth_o", 0, -12)},
            "arm_l": {"arm": att("arm", 0, -55)},
            "arm_r": {"arm": att("arm", 0, -55)},
        }}],
        "events": [],
        "animations": {
            "Idle": idle(),
            "Wave_Splash": wave(),
            "Talk1": talk(1),
            "Talk2": talk(2),
            "Talk3": talk(3),
            "gameintroduction_2_Enter": enter(),
            "gameintroduction_2": intro_talk(),
            "gameintroduction_2_Exit": exit_(),
        },
    }
    with open(os.path.join(out_dir, "Bunny.skel.json"), "w") as f:
        json.dump(skel, f, indent=1)
        f.write("\n")
    with open(os.path.join(out_dir, "Bunny.atlas.json"), "w") as f:
        json.dump(atlas, f, indent=1)
        f.write("\n")
    preview(skel, regions, sheet)
    print("mascot: %d parts, %d animations" % (len(images), len(skel["animations"])))


def preview(skel, regions, sheet):
    """Draws the setup pose (for the contact sheet) with plain 2D maths."""
    bones = {}
    for b in skel["bones"]:
        x, y, r = b.get("x", 0), b.get("y", 0), b.get("rotation", 0)
        if "parent" in b:
            px, py, pr = bones[b["parent"]]
            a = math.radians(pr)
            wx = px + x * math.cos(a) - y * math.sin(a)
            wy = py + x * math.sin(a) + y * math.cos(a)
            bones[b["name"]] = (wx, wy, pr + r)
        else:
            bones[b["name"]] = (x, y, r)
    canvas = Image.new("RGBA", (480, 700), (0, 0, 0, 0))
    skin = skel["skins"][0]["attachments"]
    for s in skel["slots"]:
        a = skin[s["slot"] if "slot" in s else s["name"]][s["attachment"]]
        bx, by, br = bones[s["bone"]]
        rx, ry, rw, rh = regions[a["region"]]
        img = sheet.crop((rx, ry, rx + rw, ry + rh))
        ang = math.radians(br)
        ox = bx + a["x"] * math.cos(ang) - a["y"] * math.sin(ang)
        oy = by + a["x"] * math.sin(ang) + a["y"] * math.cos(ang)
        img = img.rotate(br + a["rotation"], expand=True, resample=Image.BICUBIC)
        canvas.alpha_composite(img, (int(240 + ox - img.width / 2), int(660 - oy - img.height / 2)))
    canvas.save(os.path.join(ASSETS, "Mascot", "BunnyPreview.png"), optimize=True)
