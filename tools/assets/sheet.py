"""One picture of the whole alphabet: each letter, its strokes, its three pieces and its objects."""
import json
import os

from PIL import Image, ImageDraw

from common import ASSETS, LETTERS, asset_path, font
from words import WORDS

CELL_W, CELL_H = 1000, 130


def load(path, size):
    p = asset_path(path, "png")
    if not os.path.exists(p):
        return None
    im = Image.open(p).convert("RGBA")
    im.thumbnail((size, size), Image.LANCZOS)
    return im


def generate():
    cols = 2
    rows = (len(LETTERS) + cols - 1) // cols
    sheet = Image.new("RGBA", (CELL_W * cols, CELL_H * rows + 60), (252, 249, 242, 255))
    d = ImageDraw.Draw(sheet)
    d.text((20, 15), "Lumo Letters: letters, strokes (numbered, green = start), assembly pieces and objects",
           font=font(26), fill=(60, 50, 80, 255))
    for i, L in enumerate(LETTERS):
        x0 = (i % cols) * CELL_W
        y0 = 60 + (i // cols) * CELL_H
        d.rounded_rectangle([x0 + 6, y0 + 4, x0 + CELL_W - 6, y0 + CELL_H - 4], 14, fill=(255, 255, 255, 255),
                            outline=(225, 220, 235, 255), width=2)
        with open(asset_path("LetterData/Letter" + L, "json")) as f:
            data = json.load(f)
        col = load(data["sprites"]["colored"], 120)
        sheet.alpha_composite(col, (x0 + 10, y0 + 5))
        sil = load(data["sprites"]["silhouette"], 120)
        sheet.alpha_composite(sil, (x0 + 130, y0 + 5))
        # strokes over the silhouette, with their order and direction
        for s in data["strokes"]:
            pts = [(x0 + 130 + 60 + x * 120 / 5.2, y0 + 5 + 60 - y * 120 / 5.2) for x, y in s["points"]]
            d.line(pts, fill=(70, 84, 124, 255), width=2)
            sx, sy = pts[0]
            d.ellipse([sx - 6, sy - 6, sx + 6, sy + 6], fill=(76, 199, 96, 255))
            d.text((sx + 7, sy - 7), str(s["index"]), font=font(14), fill=(200, 40, 60, 255))
        x = x0 + 255
        for p in data["assembly"]["pieces"]:
            im = load(p["sprite"], 90)
            sheet.alpha_composite(im, (x, y0 + 20))
            x += 80
        x += 10
        for n in range(1, len(WORDS[L]) + 1):
            im = load("Art/ObjectsNotes/%s%d" % (L, n), 95)
            sheet.alpha_composite(im, (x, y0 + 6))
            d.text((x + 47, y0 + 110), WORDS[L][n - 1], font=font(15), fill=(60, 50, 80, 255), anchor="mm")
            x += 120
        tile = load("Art/Carousel/Tile" + L, 110)
        if tile:
            sheet.alpha_composite(tile, (x0 + CELL_W - 110, y0 + 10))
    bunny = os.path.join(ASSETS, "Mascot", "BunnyPreview.png")
    out = sheet.convert("RGB")
    out.save(os.path.join(ASSETS, "contact_sheet.png"), optimize=True)
    print("sheet: assets/contact_sheet.png")
    return bunny
