"""The splash screens' content: the cat's frames (drawn from the cat's own rig) in an atlas, its paws,
the logo letters, the short splash's Open_Scene animation and the splash sounds."""
import json
import math
import os
import subprocess
import tempfile
from collections import OrderedDict

import numpy as np
from PIL import Image

import cat
from common import ASSETS, Canvas, asset_path, fix_ogg_serial, font, save_png, with_outline

FOLDER = "Splash"
FRAMES = OrderedDict([("cat_peaking", 39), ("cat_jump", 17), ("cat_peaks", 26)])
PEEK_W, PEEK_H = 300, 340
JUMP_W, JUMP_H = 340, 440
SCALE = 0.62
LETTERS = "LUMO"
LETTER_COLORS = [(255, 140, 26), (46, 180, 113), (52, 152, 219), (233, 30, 99)]

# Clip name -> file under Sounds/Splash/.
CLIPS = OrderedDict([
    ("01_Cubes", "Cubes"), ("02_Meow", "Meow"), ("02_LogoMusic", "LogoMusic"), ("03_Blink", "Blink"),
    ("04_Leap", "Leap"), ("05_KittenPeeks", "KittenPeeks"), ("06_LogoBells", "LogoBells"),
    ("LUMO_Voice_8", "LumoVoice"), ("Lumo Mini Splash", "MiniSplash"), ("Lumo Mini Openning Clip", "MiniOpening"),
])


def ease(t):
    return 0.5 - 0.5 * math.cos(math.pi * max(0.0, min(1.0, t)))


def lerp(a, b, t):
    return a + (b - a) * t


def draw(rig, bones, slots, w, h, feet_y, dy=0.0):
    skel, sheet, regions = rig
    return cat.pose(skel, sheet, regions, bones, slots, size=(w, h), origin=(w / 2, h - feet_y - dy * SCALE),
                    scale=SCALE)


def peaking(rig, i):
    """Frame i (0-based) of 39: the cat rises from below the frame's edge, looks round, blinks, crouches."""
    t = i / 38.0
    rise = ease(i / 10.0)
    y = lerp(-330, -150, rise) - 30 * ease((i - 30) / 8.0)
    look = math.sin(max(0, i - 10) / 28.0 * math.pi * 2) * 10 if i > 10 else 0
    eyes = "cat_eyes_closed" if 14 <= i <= 16 else "cat_eyes_open"
    mouth = "cat_mouth_smile" if i < 20 else "cat_mouth_open" if i < 26 else "cat_mouth_smile"
    bones = {"head": {"rotation": look}, "ear_l": {"rotation": 8 * math.sin(t * 9)},
             "ear_r": {"rotation": -8 * math.sin(t * 7)}, "arm_l": {"rotation": -20}, "arm_r": {"rotation": 20}}
    return draw(rig, bones, {"eyes": eyes, "mouth": mouth}, PEEK_W, PEEK_H, 0, y)


def jump(rig, i):
    """Frame i of 17: crouch, leap, fly with the paws out, land."""
    t = i / 16.0
    air = math.sin(math.pi * max(0.0, min(1.0, (t - 0.15) / 0.7)))
    squash = 1 - 0.15 * math.sin(math.pi * min(1.0, t / 0.15)) if t < 0.15 else 1 - 0.12 * max(0, (t - 0.85) / 0.15)
    bones = {"root": {"y": air * 150, "scaleX": 2 - squash, "scaleY": squash},
             "arm_l": {"rotation": -120 * air}, "arm_r": {"rotation": 120 * air},
             "tail": {"rotation": 40 * air}, "head": {"rotation": 8 * air},
             "foot_l": {"y": 20 * air, "rotation": -20 * air}, "foot_r": {"y": 20 * air, "rotation": 20 * air}}
    mouth = "cat_mouth_open" if 0.15 < t < 0.85 else "cat_mouth_smile"
    eyes = "cat_eyes_closed" if t > 0.9 else "cat_eyes_open"
    return draw(rig, bones, {"eyes": eyes, "mouth": mouth}, JUMP_W, JUMP_H, 40)


def peaks(rig, i):
    """Frame i of 26: the cat's head comes up behind the logo and looks at the letters as they light."""
    rise = ease(i / 5.0)
    y = lerp(-200, 100, rise)
    tilt = [0, 0, 4, 8, 8, 6, 2, -4, -8, -10, -6, 0][min(i, 11)] if i < 12 else 6 * math.sin((i - 12) / 13.0 * math.pi)
    eyes = "cat_eyes_closed" if i in (20, 21) else "cat_eyes_heart" if 12 <= i <= 16 else "cat_eyes_open"
    mouth = "cat_mouth_open" if 4 <= i <= 9 else "cat_mouth_smile"
    bones = {"head": {"rotation": tilt}, "ear_l": {"rotation": 6 * math.sin(i / 3.0)},
             "ear_r": {"rotation": -6 * math.sin(i / 3.0)}, "arm_l": {"rotation": -10}, "arm_r": {"rotation": 10}}
    return draw(rig, bones, {"eyes": eyes, "mouth": mouth}, PEEK_W, PEEK_H, 0, y)


def paw(c, cx, cy, r):
    c.ellipse(cx, cy, r, r * 0.8, cat.CREAM)
    for dx in (-0.45, 0, 0.45):
        c.circle(cx + dx * r, cy - 0.28 * r, r * 0.2, cat.PINK)
    c.circle(cx, cy + 0.2 * r, r * 0.32, cat.PINK)


def paws_image(right_only):
    c = Canvas(220, 90)
    if not right_only:
        paw(c, 55, 45, 36)
    paw(c, 165, 45, 36)
    return with_outline(c.result(), cat.LINE, 4)


def pack_pages(images, page=2048, pad=4):
    pages, regions = [], {}
    sheet = Image.new("RGBA", (page, page), (0, 0, 0, 0))
    x = y = pad
    row = 0
    for name, img in images.items():
        if x + img.width + pad > page:
            x, y, row = pad, y + row + pad, 0
        if y + img.height + pad > page:
            pages.append(sheet)
            sheet = Image.new("RGBA", (page, page), (0, 0, 0, 0))
            x = y = pad
            row = 0
        sheet.alpha_composite(img, (x, y))
        regions[name] = (len(pages), x, y, img.width, img.height)
        x += img.width + pad
        row = max(row, img.height)
    used = y + row + pad
    size = 256
    while size < used:
        size *= 2
    pages.append(sheet.crop((0, 0, page, size)))
    return pages, regions


def letter_images():
    f = font(230)
    out = {}
    for ch, col in zip(LETTERS, LETTER_COLORS):
        box = f.getbbox(ch)
        w, h = box[2] - box[0] + 60, 300
        c = Canvas(w, h)
        c.rect(6, 40, w - 6, h - 10, (255, 255, 255, 255), radius=40, outline=cat.LINE, width=6)
        c.text(w / 2, h / 2 + 12, ch, 200, col + (255,))
        out["Letter" + ch] = c.result()
    return out


# ---------------------------------------------------------------- sounds

RATE = 22050


def tone(f, dur, decay=4.0, harmonics=(1.0, 0.3, 0.1)):
    t = np.arange(int(dur * RATE)) / RATE
    w = sum(a * np.sin(2 * math.pi * f * (k + 1) * t) for k, a in enumerate(harmonics))
    return w * np.exp(-t * decay) * np.minimum(1, t / 0.004)


def sweep(f0, f1, dur, vib=0.0):
    t = np.arange(int(dur * RATE)) / RATE
    f = f0 * (f1 / f0) ** (t / dur)
    if vib:
        f = f * (1 + vib * np.sin(2 * math.pi * 6 * t))
    phase = 2 * math.pi * np.cumsum(f) / RATE
    return np.sin(phase) + 0.35 * np.sin(2 * phase) + 0.15 * np.sin(3 * phase)


def place(mix, sig, at, gain=1.0):
    s = int(at * RATE)
    e = min(len(mix), s + len(sig))
    mix[s:e] += sig[:e - s] * gain


def meow(dur=0.7, f0=520, peak=900, f1=480):
    a = sweep(f0, peak, dur * 0.35)
    b = sweep(peak, f1, dur * 0.65, vib=0.02)
    s = np.concatenate([a, b])
    t = np.arange(len(s)) / RATE
    env = np.minimum(1, t / 0.05) * np.minimum(1, (dur - t) / 0.25).clip(0, 1)
    return s * env


def bells(notes, step, dur):
    mix = np.zeros(int(dur * RATE))
    for k, n in enumerate(notes):
        place(mix, tone(n, 1.4, 3.0, (1.0, 0.0, 0.45, 0.0, 0.2)), k * step, 0.5)
    return mix


def synth_clips():
    out = {}
    mix = np.zeros(int(0.7 * RATE))
    rng = np.random.RandomState(7)
    for k in range(4):
        knock = tone(180 + 40 * k, 0.16, 30, (1.0, 0.5, 0.2)) + rng.randn(int(0.16 * RATE)) * 0.05 * np.exp(-np.arange(int(0.16 * RATE)) / RATE * 60)
        place(mix, knock, 0.12 * k, 0.8)
    out["01_Cubes"] = mix
    out["02_Meow"] = meow()
    mel = [523.3, 659.3, 784.0, 1046.5, 880.0, 784.0, 1046.5]
    mix = np.zeros(int(3.4 * RATE))
    for k, n in enumerate(mel):
        place(mix, tone(n, 0.9, 4.0), 0.22 * k, 0.35)
    for k, n in enumerate([261.6, 329.6, 392.0]):
        place(mix, tone(n, 3.0, 1.2, (1.0, 0.2)), 0.0, 0.18)
    out["02_LogoMusic"] = mix
    out["03_Blink"] = tone(1800, 0.09, 40, (1.0, 0.2))
    t = np.arange(int(0.5 * RATE)) / RATE
    noise = rng.randn(len(t))
    swoosh = np.convolve(noise, np.ones(12) / 12, mode="same") * np.sin(math.pi * t / 0.5) ** 2
    out["04_Leap"] = swoosh * 0.8 + sweep(300, 900, 0.5) * 0.15 * np.sin(math.pi * t / 0.5)
    out["05_KittenPeeks"] = meow(0.35, 800, 1200, 900) * 0.7
    out["06_LogoBells"] = bells([1046.5, 1318.5, 1568.0, 2093.0], 0.18, 2.2)
    mix = np.zeros(int(3.2 * RATE))
    for k, n in enumerate([392.0, 523.3, 659.3, 784.0, 1046.5]):
        place(mix, tone(n, 1.2, 3.5), 0.18 * k, 0.35)
    place(mix, bells([1568.0, 2093.0], 0.25, 2.0), 1.0, 0.6)
    out["Lumo Mini Splash"] = mix
    t = np.arange(int(0.9 * RATE)) / RATE
    out["Lumo Mini Openning Clip"] = sweep(400, 1600, 0.9) * np.sin(math.pi * t / 0.9) * 0.4
    return out


def write_ogg(samples, res, tmp):
    import sounds
    wav = os.path.join(tmp, res.replace("/", "_") + ".wav")
    sig = samples / max(1e-6, np.abs(samples).max()) * 0.85
    sounds.write_wav(wav, (sig * 32767).astype(np.int16))
    dest = asset_path(res, "ogg")
    os.makedirs(os.path.dirname(dest), exist_ok=True)
    subprocess.run(["sox", "-R", "-q", wav, "-C", "3", dest], check=True)
    fix_ogg_serial(dest)


def make_sounds():
    import sounds
    with tempfile.TemporaryDirectory() as tmp:
        for name, samples in synth_clips().items():
            write_ogg(samples, "Sounds/Splash/" + CLIPS[name], tmp)
        raw = os.path.join(tmp, "lumo.wav")
        sounds.speak("Lumo!", raw)
        sounds.to_ogg(raw, "Sounds/Splash/" + CLIPS["LUMO_Voice_8"],
                      ["silence", "1", "0.02", "0.5%", "reverse", "silence", "1", "0.02", "0.5%", "reverse",
                       "pitch", "250", "norm", "-1", "pad", "0.05", "0.2"])


def clip_paths():
    return [OrderedDict([("name", n), ("path", "Sounds/Splash/" + f)]) for n, f in CLIPS.items()]


# ---------------------------------------------------------------- all

def generate():
    skel, _atlas, sheet, regions = cat.build()
    rig = (skel, sheet, regions)
    images = OrderedDict()
    makers = {"cat_peaking": peaking, "cat_jump": jump, "cat_peaks": peaks}
    for prefix, count in FRAMES.items():
        for i in range(count):
            images["%s%04d" % (prefix, i + 1)] = makers[prefix](rig, i)
    images["cat_Peaks_pawRight"] = paws_image(True)
    images["cat_peaks_paws"] = paws_image(False)
    pages, where = pack_pages(images)
    out_dir = os.path.join(ASSETS, FOLDER)
    os.makedirs(out_dir, exist_ok=True)
    page_files = []
    for k, page in enumerate(pages):
        name = "CatFrames%d.png" % k
        page.save(os.path.join(out_dir, name), optimize=True)
        page_files.append({"image": name, "width": page.width, "height": page.height})
    atlas = {"pages": page_files,
             "regions": [{"name": n, "page": r[0], "x": r[1], "y": r[2], "width": r[3], "height": r[4], "rotated": False}
                         for n, r in where.items()]}
    with open(os.path.join(out_dir, "CatFrames.atlas.json"), "w") as f:
        json.dump(atlas, f, indent=1)
        f.write("\n")
    for name, img in letter_images().items():
        save_png(img, FOLDER + "/" + name)
    strip = Image.new("RGBA", (PEEK_W * 8, PEEK_H), (240, 236, 250, 255))
    for k, name in enumerate(["cat_peaking0001", "cat_peaking0012", "cat_peaking0015", "cat_peaking0030",
                              "cat_jump0004", "cat_jump0009", "cat_peaks0006", "cat_peaks0014"]):
        im = images[name]
        strip.alpha_composite(im.resize((PEEK_W, int(im.height * PEEK_W / im.width))) if im.width != PEEK_W else im,
                              (k * PEEK_W, 0))
    strip.save(os.path.join(out_dir, "CatFramesPreview.png"), optimize=True)
    make_sounds()
    print("splash: %d frames on %d pages, %d letters, %d clips" % (len(images), len(pages), len(LETTERS), len(CLIPS)))
