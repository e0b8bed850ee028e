"""The cat of the pop-up windows and the splash: parts drawn here in the bunny's style, packed into
an atlas, rigged and animated as skeletal JSON. pose() draws any pose of the rig, for frame sheets."""
import json
import math
import os

from PIL import Image

from common import ASSETS, Canvas, with_outline
from mascot import EASE, keys_rotate, keys_xy, pack

FUR = (255, 190, 112, 255)
FUR_SHADE = (246, 164, 84, 255)
CREAM = (255, 238, 214, 255)
PINK = (255, 170, 190, 255)
INK = (70, 55, 90, 255)
LINE = (120, 105, 150, 255)
HEART = (240, 84, 120, 255)
WHITE = (255, 255, 255, 255)

TYPES = ("Loving", "Thinking", "Hurray")
OUT_DIR = "Mascot"


def part(w, h, fn, outline=True):
    c = Canvas(w, h)
    fn(c, w, h)
    img = c.result()
    return with_outline(img, LINE, 4) if outline else img


def head(c, w, h):
    c.ellipse(w / 2, h / 2, w / 2 - 6, h / 2 - 8, FUR)
    # stripes on the forehead
    for dx in (-26, 0, 26):
        c.poly([(w / 2 + dx - 9, 10), (w / 2 + dx + 9, 10), (w / 2 + dx, 44)], FUR_SHADE)
    c.ellipse(w / 2, h / 2 + 38, 62, 40, CREAM)
    for sx in (-1, 1):
        c.circle(w / 2 + sx * 74, h / 2 + 26, 16, PINK[:3] + (150,))
    c.poly([(w / 2 - 11, h / 2 + 16), (w / 2 + 11, h / 2 + 16), (w / 2, h / 2 + 28)], (236, 110, 140, 255))
    for sx in (-1, 1):
        for dy, ang in ((-4, 8), (8, -6)):
            x0 = w / 2 + sx * 52
            c.line([(x0, h / 2 + 30 + dy), (x0 + sx * 46, h / 2 + 30 + dy - ang)], LINE, 3)


def ear(c, w, h):
    c.poly([(8, h - 8), (w / 2, 6), (w - 8, h - 8)], FUR)
    c.poly([(24, h - 14), (w / 2, 30), (w - 24, h - 14)], PINK)


def body(c, w, h):
    c.ellipse(w / 2, h / 2, w / 2 - 6, h / 2 - 6, FUR)
    c.ellipse(w / 2, h / 2 + 16, w / 2 - 48, h / 2 - 36, CREAM)


def arm(c, w, h):
    c.ellipse(w / 2, h / 2, w / 2 - 6, h / 2 - 6, FUR)
    c.ellipse(w / 2, h - 26, w / 2 - 12, 18, CREAM)


def foot(c, w, h):
    c.ellipse(w / 2, h / 2, w / 2 - 6, h / 2 - 6, CREAM)
    for dx in (-16, 0, 16):
        c.circle(w / 2 + dx, h / 2 - 3, 6, PINK)


def tail(c, w, h):
    pts = []
    for k in range(21):
        t = k / 20
        pts.append((w / 2 + math.sin(t * math.pi * 1.1) * (w / 2 - 22) * (0.3 + t), h - 16 - t * (h - 34)))
    c.line(pts, FUR, 26)
    c.line(pts[-4:], FUR_SHADE, 26)


def eyes_open(c, w, h):
    for sx in (-1, 1):
        x = w / 2 + sx * 40
        c.ellipse(x, h / 2, 15, 19, INK)
        c.circle(x - 5, h / 2 - 7, 6, WHITE)


def eyes_closed(c, w, h):
    for sx in (-1, 1):
        c.arc(w / 2 + sx * 40, h / 2 + 6, 16, 12, 200, 340, INK, 6)


def eyes_up(c, w, h):
    for sx in (-1, 1):
        x = w / 2 + sx * 40
        c.ellipse(x, h / 2, 15, 19, WHITE[:3] + (0,))
        c.ellipse(x + 3, h / 2 - 7, 13, 15, INK)
        c.circle(x - 1, h / 2 - 12, 5, WHITE)


def heart_shape(c, cx, cy, r, fill):
    c.circle(cx - r * 0.5, cy - r * 0.2, r * 0.55, fill)
    c.circle(cx + r * 0.5, cy - r * 0.2, r * 0.55, fill)
    c.poly([(cx - r * 1.02, cy - r * 0.02), (cx + r * 1.02, cy - r * 0.02), (cx, cy + r * 1.0)], fill)


def eyes_heart(c, w, h):
    for sx in (-1, 1):
        heart_shape(c, w / 2 + sx * 40, h / 2, 17, HEART)


def mouth_smile(c, w, h):
    c.arc(w / 2 - 11, h / 2 - 6, 12, 12, 10, 170, INK, 4)
    c.arc(w / 2 + 11, h / 2 - 6, 12, 12, 10, 170, INK, 4)


def mouth_open(c, w, h):
    c.pieslice(w / 2, h / 2 - 10, 20, 22, 0, 180, (200, 70, 100, 255))
    c.ellipse(w / 2, h / 2 + 6, 10, 5, (255, 140, 160, 255))


def mouth_o(c, w, h):
    c.ellipse(w / 2, h / 2, 10, 12, (200, 70, 100, 255))


def heart(c, w, h):
    heart_shape(c, w / 2, h / 2 - 4, w / 2 - 10, HEART)
    c.circle(w / 2 - 14, h / 2 - 16, 6, (255, 200, 214, 255))


def thought(c, w, h):
    for x, y, r in ((14, h - 14, 7), (34, h - 34, 11), (w / 2 + 8, h / 2 - 6, w / 2 - 22)):
        c.circle(x, y, r, WHITE, outline=LINE, width=3)
    c.text(w / 2 + 8, h / 2 - 6, "?", 40, INK)


PARTS = {
    "cat_ear": (84, 96, ear),
    "cat_tail": (110, 210, tail),
    "cat_body": (210, 200, body),
    "cat_head": (250, 210, head),
    "cat_arm": (66, 120, arm),
    "cat_foot": (96, 56, foot),
    "cat_eyes_open": (130, 54, eyes_open),
    "cat_eyes_closed": (130, 54, eyes_closed),
    "cat_eyes_up": (130, 54, eyes_up),
    "cat_eyes_heart": (130, 54, eyes_heart),
    "cat_mouth_smile": (64, 34, mouth_smile),
    "cat_mouth_open": (64, 40, mouth_open),
    "cat_mouth_o": (64, 40, mouth_o),
    "cat_heart": (90, 84, heart),
    "cat_thought": (110, 100, thought),
}
NO_OUTLINE = {"cat_eyes_open", "cat_eyes_closed", "cat_eyes_up", "cat_eyes_heart", "cat_mouth_smile", "cat_mouth_open",
              "cat_mouth_o", "cat_thought"}

BONES = [
    {"name": "root"},
    {"name": "body", "parent": "root", "x": 0, "y": 118},
    {"name": "tail", "parent": "body", "x": 70, "y": -50, "rotation": -20},
    {"name": "head", "parent": "body", "x": 0, "y": 150},
    {"name": "ear_l", "parent": "head", "x": -70, "y": 70, "rotation": 14},
    {"name": "ear_r", "parent": "head", "x": 70, "y": 70, "rotation": -14},
    {"name": "arm_l", "parent": "body", "x": -78, "y": 40, "rotation": -10},
    {"name": "arm_r", "parent": "body", "x": 78, "y": 40, "rotation": 10},
    {"name": "foot_l", "parent": "root", "x": -52, "y": 26},
    {"name": "foot_r", "parent": "root", "x": 52, "y": 26},
    {"name": "fx", "parent": "head", "x": 120, "y": 120},
]
SLOTS = [
    ("tail", "tail", "cat_tail"), ("ear_l", "ear_l", "cat_ear"), ("ear_r", "ear_r", "cat_ear"),
    ("body", "body", "cat_body"), ("foot_l", "foot_l", "cat_foot"), ("foot_r", "foot_r", "cat_foot"),
    ("head", "head", "cat_head"), ("eyes", "head", "cat_eyes_open"), ("mouth", "head", "cat_mouth_smile"),
    ("arm_l", "arm_l", "cat_arm"), ("arm_r", "arm_r", "cat_arm"), ("fx", "fx", None),
]
# attachment placement relative to the slot's bone
PLACE = {
    "cat_ear": (0, 40), "cat_tail": (30, 95), "cat_body": (0, 0), "cat_head": (0, 10), "cat_arm": (0, -48),
    "cat_foot": (0, 0), "cat_eyes_open": (0, 18), "cat_eyes_closed": (0, 18), "cat_eyes_up": (0, 18),
    "cat_eyes_heart": (0, 18), "cat_mouth_smile": (0, -40), "cat_mouth_open": (0, -44), "cat_mouth_o": (0, -44),
    "cat_heart": (0, 0), "cat_thought": (0, 0),
}
SLOT_OPTIONS = {
    "eyes": ["cat_eyes_open", "cat_eyes_closed", "cat_eyes_up", "cat_eyes_heart"],
    "mouth": ["cat_mouth_smile", "cat_mouth_open", "cat_mouth_o"],
    "fx": ["cat_heart", "cat_thought"],
}


def face(eyes="cat_eyes_open", mouth="cat_mouth_smile", fx=None, t=0):
    return {"eyes": {"attachment": [{"time": t, "name": eyes}]},
            "mouth": {"attachment": [{"time": t, "name": mouth}]},
            "fx": {"attachment": [{"time": t, "name": fx}]}}


def blink(slots, times, eyes="cat_eyes_open"):
    keys = [{"time": 0, "name": eyes}]
    for t in times:
        keys += [{"time": round(t, 3), "name": "cat_eyes_closed"}, {"time": round(t + 0.14, 3), "name": eyes}]
    slots["eyes"]["attachment"] = keys
    return slots


def enter(duration=0.6):
    return {"duration": duration, "bones": {
        "root": {"scale": keys_xy([(0, 0.05, 0.05), (0.35, 1.12, 0.92), (0.48, 0.96, 1.06), (duration, 1, 1)], EASE),
                 "translate": keys_xy([(0, 0, -80), (0.35, 0, 10), (duration, 0, 0)], EASE)},
        "head": {"rotate": keys_rotate([(0, -10), (0.4, 6), (duration, 0)], EASE)},
    }, "slots": face("cat_eyes_open", "cat_mouth_open")}


def exit_(duration=0.5):
    return {"duration": duration, "bones": {
        "root": {"scale": keys_xy([(0, 1, 1), (0.15, 1.08, 0.94), (duration, 0, 0)], EASE),
                 "translate": keys_xy([(0, 0, 0), (0.15, 0, 12), (duration, 0, -60)], EASE)},
    }, "slots": face("cat_eyes_closed", "cat_mouth_smile")}


def idle(kind, duration=2.0):
    bones = {
        "body": {"scale": keys_xy([(0, 1, 1), (duration / 2, 1.025, 0.97), (duration, 1, 1)], EASE)},
        "head": {"rotate": keys_rotate([(0, 0), (duration / 2, 3 if kind != "Thinking" else 8), (duration, 0)], EASE)},
        "tail": {"rotate": keys_rotate([(0, 0), (duration / 2, 18), (duration, 0)], EASE)},
        "ear_l": {"rotate": keys_rotate([(0, 0), (duration * 0.45, 6), (duration, 0)], EASE)},
        "ear_r": {"rotate": keys_rotate([(0, 0), (duration * 0.55, -6), (duration, 0)], EASE)},
    }
    if kind == "Thinking":
        bones["arm_r"] = {"rotate": keys_rotate([(0, 120), (duration, 120)])}
    eyes = {"Loving": "cat_eyes_open", "Thinking": "cat_eyes_up", "Hurray": "cat_eyes_open"}[kind]
    return {"duration": duration, "bones": bones, "slots": blink(face(eyes), [1.3], eyes)}


def movement(kind, duration=1.5):
    if kind == "Loving":
        bones = {"fx": {"scale": keys_xy([(0, 0, 0), (0.3, 1.2, 1.2), (0.5, 1, 1), (1.2, 1, 1), (duration, 0, 0)], EASE),
                        "translate": keys_xy([(0, -40, -60), (0.5, 0, 0), (duration, 10, 40)], EASE)},
                 "head": {"rotate": keys_rotate([(0, 0), (0.4, 10), (1.1, 10), (duration, 0)], EASE)},
                 "arm_l": {"rotate": keys_rotate([(0, 0), (0.4, -40), (1.1, -40), (duration, 0)], EASE)},
                 "tail": {"rotate": keys_rotate([(0, 0), (0.5, 25), (1.0, -5), (duration, 0)], EASE)}}
        slots = face("cat_eyes_heart", "cat_mouth_smile", "cat_heart")
    elif kind == "Thinking":
        bones = {"fx": {"scale": keys_xy([(0, 0, 0), (0.3, 1.1, 1.1), (0.45, 1, 1), (1.2, 1, 1), (duration, 0, 0)], EASE)},
                 "head": {"rotate": keys_rotate([(0, 8), (0.5, -8), (1.0, 8), (duration, 8)], EASE)},
                 "arm_r": {"rotate": keys_rotate([(0, 120), (0.4, 135), (0.8, 115), (duration, 120)], EASE)}}
        slots = face("cat_eyes_up", "cat_mouth_o", "cat_thought")
    else:
        w = [(0, 0), (0.3, 150), (0.5, 125), (0.7, 155), (0.9, 125), (1.15, 150), (duration, 0)]
        bones = {"arm_r": {"rotate": keys_rotate(w, EASE)},
                 "head": {"rotate": keys_rotate([(0, 0), (0.4, -6), (1.1, 5), (duration, 0)], EASE)}}
        slots = face("cat_eyes_open", "cat_mouth_open")
    return {"duration": duration, "bones": bones, "slots": slots}


def hurray(duration=1.4):
    jump = [(0, 0, 0), (0.12, 0, -14), (0.35, 0, 90), (0.6, 0, 0), (0.72, 0, -10), (0.95, 0, 70), (1.2, 0, 0),
            (duration, 0, 0)]
    return {"duration": duration, "bones": {
        "root": {"translate": keys_xy(jump, EASE)},
        "arm_l": {"rotate": keys_rotate([(0, 0), (0.25, -150), (1.15, -150), (duration, 0)], EASE)},
        "arm_r": {"rotate": keys_rotate([(0, 0), (0.25, 150), (1.15, 150), (duration, 0)], EASE)},
        "ear_l": {"rotate": keys_rotate([(0, 0), (0.35, 12), (0.6, -4), (0.95, 10), (duration, 0)], EASE)},
        "ear_r": {"rotate": keys_rotate([(0, 0), (0.35, -12), (0.6, 4), (0.95, -10), (duration, 0)], EASE)},
        "tail": {"rotate": keys_rotate([(0, 0), (0.35, 30), (0.95, -10), (duration, 0)], EASE)},
    }, "slots": face("cat_eyes_closed", "cat_mouth_open")}


def open_scene(duration=4.9):
    """The short splash's one animation: the cat hops in, waves, cheers and settles."""
    hops = [(0, -900, 0), (0.3, -700, 80), (0.6, -500, 0), (0.9, -300, 80), (1.2, -100, 0), (1.4, 0, 0)]
    return {"duration": duration, "bones": {
        "root": {"translate": keys_xy(hops + [(2.6, 0, 0), (2.9, 0, 110), (3.2, 0, 0), (duration, 0, 0)], EASE)},
        "arm_r": {"rotate": keys_rotate([(0, 0), (1.5, 0), (1.7, 150), (1.9, 120), (2.1, 150), (2.3, 120),
                                             (2.5, 0), (2.8, 150), (3.3, 150), (3.6, 0), (duration, 0)], EASE)},
        "arm_l": {"rotate": keys_rotate([(0, 0), (2.6, 0), (2.8, -150), (3.3, -150), (3.6, 0), (duration, 0)],
                                            EASE)},
        "tail": {"rotate": keys_rotate([(0, 0), (1.0, 25), (2.0, -5), (3.0, 30), (duration, 0)], EASE)},
        "head": {"rotate": keys_rotate([(0, 0), (1.6, 8), (2.4, -6), (3.4, 4), (duration, 0)], EASE)},
    }, "slots": {"eyes": {"attachment": [{"time": 0, "name": "cat_eyes_open"}, {"time": 2.8, "name": "cat_eyes_closed"},
                                         {"time": 3.4, "name": "cat_eyes_open"}, {"time": 4.3, "name": "cat_eyes_heart"}]},
                 "mouth": {"attachment": [{"time": 0, "name": "cat_mouth_smile"}, {"time": 1.6, "name": "cat_mouth_open"},
                                          {"time": 3.6, "name": "cat_mouth_smile"}]},
                 "fx": {"attachment": [{"time": 0, "name": None}, {"time": 4.3, "name": "cat_heart"}]}},
        "events": [{"time": 2.85, "name": "03_Blink"}]}


def animations():
    anims = {}
    for kind in TYPES:
        anims["Enter_" + kind] = enter()
        anims["Idle_" + kind] = idle(kind)
        anims["Movement_" + kind] = movement(kind)
        anims["Exit_" + kind] = exit_()
    anims["Hurray"] = hurray()
    anims["Open_Scene"] = open_scene()
    # The rate-us widget's cat waves it on, looping.
    anims["Button"] = movement("Loving")
    return anims


def build():
    images = {}
    for name, (w, h, fn) in PARTS.items():
        images[name] = part(w, h, fn, outline=name not in NO_OUTLINE)
    sheet, regions = pack(images)

    def att(region):
        x, y = PLACE[region]
        return {"region": region, "x": x, "y": y, "rotation": 0, "width": regions[region][2],
                "height": regions[region][3], "pivotX": 0.5, "pivotY": 0.5}

    skin = {}
    for slot, _bone, default in SLOTS:
        names = SLOT_OPTIONS.get(slot, [default])
        skin[slot] = {n: att(n) for n in names}
    skel = {
        "skeleton": {"name": "Cat", "atlas": "Cat", "width": 360, "height": 440},
        "bones": BONES,
        "slots": [dict({"name": s, "bone": b}, **({"attachment": a} if a else {})) for s, b, a in SLOTS],
        "skins": [{"name": "default", "attachments": skin}],
        "events": ["03_Blink"],
        "animations": animations(),
    }
    atlas = {"pages": [{"image": "Cat.png", "width": sheet.width, "height": sheet.height}],
             "regions": [{"name": n, "page": 0, "x": r[0], "y": r[1], "width": r[2], "height": r[3], "rotated": False}
                         for n, r in regions.items()]}
    return skel, atlas, sheet, regions


def pose(skel, sheet, regions, bone_overrides=None, slot_overrides=None, size=(480, 520), origin=(240, 500), scale=1.0):
    """Draws the rig in a pose: bone_overrides name -> dict(x, y, rotation, scaleX, scaleY) added to / multiplied
    with the setup values; slot_overrides slot -> attachment name (None hides). Returns an RGBA image."""
    bone_overrides = bone_overrides or {}
    slot_overrides = slot_overrides or {}
    world = {}
    for b in skel["bones"]:
        o = bone_overrides.get(b["name"], {})
        x = b.get("x", 0) + o.get("x", 0)
        y = b.get("y", 0) + o.get("y", 0)
        r = b.get("rotation", 0) + o.get("rotation", 0)
        sx = b.get("scaleX", 1) * o.get("scaleX", 1)
        sy = b.get("scaleY", 1) * o.get("scaleY", 1)
        ar = math.radians(r)
        local = (math.cos(ar) * sx, -math.sin(ar) * sy, math.sin(ar) * sx, math.cos(ar) * sy, x, y)
        if "parent" in b:
            pa, pb, pc, pd, px, py = world[b["parent"]]
            la, lb, lc, ld, lx, ly = local
            world[b["name"]] = (pa * la + pb * lc, pa * lb + pb * ld, pc * la + pd * lc, pc * lb + pd * ld,
                                px + pa * lx + pb * ly, py + pc * lx + pd * ly)
        else:
            a, bb, c, d, lx, ly = local
            world[b["name"]] = (a * scale, bb * scale, c * scale, d * scale, lx * scale, ly * scale)
    canvas = Image.new("RGBA", size, (0, 0, 0, 0))
    skin = skel["skins"][0]["attachments"]
    for s in skel["slots"]:
        name = slot_overrides.get(s["name"], s.get("attachment"))
        if not name:
            continue
        a = skin[s["name"]][name]
        m = world[s["bone"]]
        rx, ry, rw, rh = regions[a["region"]]
        img = sheet.crop((rx, ry, rx + rw, ry + rh))
        sx = math.hypot(m[0], m[2])
        sy = math.hypot(m[1], m[3])
        ang = math.degrees(math.atan2(m[2], m[0]))
        if sx < 1e-3 or sy < 1e-3:
            continue
        img = img.resize((max(1, int(rw * sx)), max(1, int(rh * sy))), Image.LANCZOS)
        img = img.rotate(ang, expand=True, resample=Image.BICUBIC)
        cx = m[4] + m[0] * a["x"] + m[1] * a["y"]
        cy = m[5] + m[2] * a["x"] + m[3] * a["y"]
        canvas.alpha_composite(img, (int(round(origin[0] + cx - img.width / 2)), int(round(origin[1] - cy - img.height / 2))))
    return canvas


def generate():
    skel, atlas, sheet, regions = build()
    out_dir = os.path.join(ASSETS, OUT_DIR)
    os.makedirs(out_dir, exist_ok=True)
    sheet.save(os.path.join(out_dir, "Cat.png"), optimize=True)
    with open(os.path.join(out_dir, "Cat.skel.json"), "w") as f:
        json.dump(skel, f, indent=1)
        f.write("\n")
    with open(os.path.join(out_dir, "Cat.atlas.json"), "w") as f:
        json.dump(atlas, f, indent=1)
        f.write("\n")
    pose(skel, sheet, regions).save(os.path.join(out_dir, "CatPreview.png"), optimize=True)
    print("cat: %d parts, %d animations" % (len(PARTS), len(skel["animations"])))
