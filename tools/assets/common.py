"""Shared helpers of the asset generator: paths, colours, deterministic PNG output."""
import colorsys
import json
import os
import re
from collections import OrderedDict

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
PPU = 100  # sprite pixels per world unit
SS = 3     # supersampling factor for smooth edges
LETTERS = [chr(c) for c in range(ord("A"), ord("Z") + 1)]
FONT_BOLD = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf"
FONT_FALLBACK = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def asset_path(res_path, ext):
    return os.path.join(ASSETS, res_path + "." + ext)


def save_png(img, res_path):
    out = asset_path(res_path, "png")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    img.save(out, "PNG", optimize=True)
    return out


def save_json(obj, res_path):
    out = asset_path(res_path, "json")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    text = json.dumps(obj, indent=2, ensure_ascii=False)
    # numeric arrays on one line each keep the point lists readable
    text = re.sub(r"\[\s*(-?[0-9][-0-9.e,\s]*?)\s*\]",
                  lambda m: "[" + ", ".join(x.strip() for x in m.group(1).split(",")) + "]", text)
    with open(out, "w", encoding="utf-8") as f:
        f.write(text + "\n")
    return out


def r3(v):
    return round(float(v) + 0.0, 3) + 0.0


def hsv(h, s, v, a=1.0):
    r, g, b = colorsys.hsv_to_rgb(h % 1.0, s, v)
    return (r, g, b, a)


def rgb8(c, a=None):
    alpha = c[3] if len(c) > 3 else 1.0
    if a is not None:
        alpha = a
    return (int(round(c[0] * 255)), int(round(c[1] * 255)), int(round(c[2] * 255)), int(round(alpha * 255)))


def shade(c, f):
    """Darken (f < 1) or lighten (f > 1) a float colour."""
    if f <= 1:
        return (c[0] * f, c[1] * f, c[2] * f) + tuple(c[3:])
    t = f - 1
    return (c[0] + (1 - c[0]) * t, c[1] + (1 - c[1]) * t, c[2] + (1 - c[2]) * t) + tuple(c[3:])


def font(size):
    from PIL import ImageFont
    path = FONT_BOLD if os.path.exists(FONT_BOLD) else FONT_FALLBACK
    return ImageFont.truetype(path, size)


class Canvas:
    """A supersampled RGBA drawing surface in pixel coordinates of the final image."""

    def __init__(self, w, h, bg=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w * SS, h * SS), bg)
        self.d = ImageDraw.Draw(self.img)

    def _p(self, pts):
        return [(x * SS, y * SS) for x, y in pts]

    def ellipse(self, cx, cy, rx, ry, fill, outline=None, width=0):
        self.d.ellipse([(cx - rx) * SS, (cy - ry) * SS, (cx + rx) * SS, (cy + ry) * SS],
                       fill=fill, outline=outline, width=int(width * SS))

    def circle(self, cx, cy, r, fill, outline=None, width=0):
        self.ellipse(cx, cy, r, r, fill, outline, width)

    def rect(self, x0, y0, x1, y1, fill, radius=0, outline=None, width=0):
        self.d.rounded_rectangle([x0 * SS, y0 * SS, x1 * SS, y1 * SS], radius=radius * SS,
                                 fill=fill, outline=outline, width=int(width * SS))

    def poly(self, pts, fill, outline=None, width=0):
        self.d.polygon(self._p(pts), fill=fill, outline=outline, width=int(width * SS) if width else 1)

    def line(self, pts, fill, width, round_caps=True):
        pp = self._p(pts)
        wpx = width * SS
        if len(pp) >= 2:
            self.d.line(pp, fill=fill, width=int(round(wpx)), joint="curve")
        if round_caps:
            r = wpx / 2
            for (x, y) in pp:
                self.d.ellipse([x - r, y - r, x + r, y + r], fill=fill)

    def arc(self, cx, cy, rx, ry, a0, a1, fill, width):
        self.d.arc([(cx - rx) * SS, (cy - ry) * SS, (cx + rx) * SS, (cy + ry) * SS], a0, a1,
                   fill=fill, width=int(width * SS))

    def pieslice(self, cx, cy, rx, ry, a0, a1, fill):
        self.d.pieslice([(cx - rx) * SS, (cy - ry) * SS, (cx + rx) * SS, (cy + ry) * SS], a0, a1, fill=fill)

    def text(self, cx, cy, s, size, fill, stroke=0, stroke_fill=None):
        f = font(int(size * SS))
        self.d.text((cx * SS, cy * SS), s, font=f, fill=fill, anchor="mm",
                    stroke_width=int(stroke * SS), stroke_fill=stroke_fill)

    def paste(self, other, x, y):
        """Composite another Canvas (same supersampling) with its top-left at (x, y)."""
        self.img.alpha_composite(other.img, (int(x * SS), int(y * SS)))

    def result(self):
        return self.img.resize((self.w, self.h), Image.LANCZOS)


def alpha_of(img):
    return np.asarray(img.getchannel("A"), dtype=np.float32) / 255.0


def with_outline(img, color, px):
    """Adds an outline of px pixels in colour around the opaque parts of img."""
    a = img.getchannel("A")
    grown = a.filter(ImageFilter.MaxFilter(px * 2 + 1)).filter(ImageFilter.GaussianBlur(0.6))
    base = Image.new("RGBA", img.size, color[:3] + (0,))
    base.putalpha(grown)
    base.alpha_composite(img)
    return base


def silhouette_of(img, color):
    """A flat-coloured copy of img's shape."""
    out = Image.new("RGBA", img.size, color[:3] + (0,))
    a = np.asarray(img.getchannel("A"), dtype=np.float32) * (color[3] / 255.0)
    out.putalpha(Image.fromarray(a.clip(0, 255).astype(np.uint8)))
    return out


def ordered(d):
    return OrderedDict(d)


def _ogg_crc_table():
    table = []
    for i in range(256):
        r = i << 24
        for _ in range(8):
            r = ((r << 1) ^ 0x04C11DB7) if r & 0x80000000 else (r << 1)
        table.append(r & 0xFFFFFFFF)
    return table


_OGG_CRC = _ogg_crc_table()


def fix_ogg_serial(path, serial=0x4C554D4F):
    """The encoder picks a random stream serial number; a fixed one keeps the output reproducible."""
    data = bytearray(open(path, "rb").read())
    pos = 0
    while pos + 27 <= len(data) and data[pos:pos + 4] == b"OggS":
        nseg = data[pos + 26]
        body = sum(data[pos + 27:pos + 27 + nseg])
        end = pos + 27 + nseg + body
        data[pos + 14:pos + 18] = serial.to_bytes(4, "little")
        data[pos + 22:pos + 26] = b"\0\0\0\0"
        crc = 0
        for b in data[pos:end]:
            crc = ((crc << 8) & 0xFFFFFFFF) ^ _OGG_CRC[((crc >> 24) & 0xFF) ^ b]
        data[pos + 22:pos + 26] = crc.to_bytes(4, "little")
        pos = end
    with open(path, "wb") as f:
        f.write(data)
