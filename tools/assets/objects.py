"""Object pictures, silhouettes, four-piece cuts, written words and the object data files."""
import json
import math
import os

import numpy as np
from PIL import Image, ImageFilter

from common import (LETTERS, PPU, asset_path, font, r3, rgb8, save_json, save_png, with_outline)
from drawings import draw
from letters import SILHOUETTE, SILHOUETTE_RIM, flat_shape, letter_color
from words import WORDS

SIZE = 400
OBJECT_SCALE = 0.75   # `_object` during the puzzle
PIECE_SCALE = 0.75    # a separated piece's own scale
CORNERS = [(-5.3, 2.3), (5.3, 2.3), (-5.3, -2.3), (5.3, -2.3)]  # world slots: top-left, top-right, ...
OUTLINE = (70, 55, 80, 255)
CUT_OVERLAP = 3       # pixels each piece reaches under its neighbours


def picture(L, n):
    img = draw(L, n).result()
    return with_outline(img, OUTLINE, 5)


def cut_labels(alpha, seed):
    """Quarter labels (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right) for a cross cut through
    the picture's centre of mass, with gently waved edges."""
    ys, xs = np.nonzero(alpha > 10)
    cx, cy = xs.mean(), ys.mean()
    rng = np.random.RandomState(seed)
    ph1, ph2 = rng.uniform(0, 2 * math.pi, 2)
    yy, xx = np.mgrid[0:SIZE, 0:SIZE].astype(np.float32)
    vx = cx + 9 * np.sin(yy / 38.0 + ph1)      # the vertical cut line, waved
    hy = cy + 9 * np.sin(xx / 38.0 + ph2)      # the horizontal cut line, waved
    right = xx >= vx
    bottom = yy >= hy
    return (bottom.astype(np.int32) * 2 + right.astype(np.int32)), (cx, cy)


def bbox_units(img):
    a = np.asarray(img.getchannel("A"))
    ys, xs = np.nonzero(a > 8)
    return ((xs.min() - SIZE / 2) / PPU, (SIZE / 2 - ys.max() - 1) / PPU,
            (xs.max() + 1 - SIZE / 2) / PPU, (SIZE / 2 - ys.min()) / PPU)


def word_sprite(word, color):
    f = font(96)
    tmp = Image.new("RGBA", (10, 10))
    from PIL import ImageDraw
    d = ImageDraw.Draw(tmp)
    box = d.textbbox((0, 0), word, font=f, stroke_width=8)
    w = box[2] - box[0] + 24
    img = Image.new("RGBA", (w, 140), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    x = 12 - box[0]
    y = 70
    first, rest = word[0], word[1:]
    d.text((x, y), first, font=f, fill=rgb8(color), anchor="lm", stroke_width=8, stroke_fill=(255, 255, 255, 255))
    adv = d.textlength(first, font=f)
    d.text((x + adv, y), rest, font=f, fill=(58, 52, 92, 255), anchor="lm", stroke_width=8,
           stroke_fill=(255, 255, 255, 255))
    return img


def build(L, n, idx):
    color = letter_color(idx)
    word = WORDS[L][n - 1]
    pic = picture(L, n)
    save_png(pic, "Art/ObjectsNotes/%s%d" % (L, n))
    alpha = pic.getchannel("A")
    save_png(flat_shape(alpha, SILHOUETTE, SILHOUETTE_RIM), "Art/ObjectSilhouettes/%s%d" % (L, n))
    save_png(word_sprite(word, color), "Art/Words/%s%d" % (L, n))

    labels, _c = cut_labels(np.asarray(alpha), seed=idx * 10 + n)
    arr = np.asarray(pic)
    pieces = []
    # The pieces are the picture's own pixels: no outline of their own along the cuts (a dark
    # seam through the assembled object, and a rim standing out past the picture's). Each
    # piece reaches CUT_OVERLAP pixels past its cut where the picture is opaque, so pieces
    # drawn with filtering still cover each other there instead of both fading out.
    opaque = np.asarray(alpha) == 255
    for k in range(4):
        own = labels == k
        reach = np.asarray(Image.fromarray(own.astype(np.uint8) * 255).filter(ImageFilter.MaxFilter(2 * CUT_OVERLAP + 1))) > 0
        a = arr.copy()
        a[..., 3] = np.where(own | (reach & opaque), a[..., 3], 0)
        img = Image.fromarray(a, "RGBA")
        save_png(img, "Art/ObjectPieces/%s%d_%d" % (L, n, k + 1))
        pieces.append(img)
    entries = []
    for k, img in enumerate(pieces):
        b = bbox_units(img)
        bcx, bcy = (b[0] + b[2]) / 2, (b[1] + b[3]) / 2
        sx, sy = CORNERS[k]
        # world = OBJECT_SCALE * (p + PIECE_SCALE * box centre)  ->  p
        px = sx / OBJECT_SCALE - PIECE_SCALE * bcx
        py = sy / OBJECT_SCALE - PIECE_SCALE * bcy
        entries.append({
            "index": k + 1,
            "sprite": "Art/ObjectPieces/%s%d_%d" % (L, n, k + 1),
            "separatedPosition": [r3(px), r3(py)],
            "sortingOrder": 5,
            "bounds": [r3(v) for v in b],
        })
    data = {
        "letter": L,
        "number": n,
        "word": word,
        "clip": "%s%d" % (L, n),
        "sprites": {
            "picture": "Art/ObjectsNotes/%s%d" % (L, n),
            "silhouette": "Art/ObjectSilhouettes/%s%d" % (L, n),
            "word": "Art/Words/%s%d" % (L, n),
        },
        "spriteSize": [SIZE, SIZE],
        "puzzle": {"objectScale": OBJECT_SCALE, "separatedScale": PIECE_SCALE, "pieces": entries},
    }
    save_json(data, "LetterData/Object%s%d" % (L, n))
    return pic


def generate():
    pics = {}
    for idx, L in enumerate(LETTERS):
        for n in range(1, len(WORDS[L]) + 1):
            pics[(L, n)] = build(L, n, idx)
    index_path = asset_path("LetterData/Letters", "json")
    if os.path.exists(index_path):
        with open(index_path, encoding="utf-8") as f:
            index = json.load(f)
        for e in index["letters"]:
            e["objects"] = list(range(1, len(WORDS[e["letter"]]) + 1))
        save_json(index, "LetterData/Letters")
    print("objects: %d pictures" % len(pics))
    return pics
