"""Letter data (strokes, assembly cut, hidden points) and the letter art drawn from it."""
import json
import math
import os

import numpy as np
from PIL import Image

from common import (ASSETS, LETTERS, PPU, SS, Canvas, hsv, r3, rgb8, save_json, save_png, shade,
                    with_outline)

HERE = os.path.dirname(__file__)
SIZE = 520            # letter sprite width and height in pixels (5.2 units), pivot at the centre
THICK = 0.62          # stroke thickness in units
OUTLINE_PX = 5
PATH_STEP = 0.2       # longest gap between two guided path points
POINT_STEP = 0.3      # spacing of the hidden free-writing points
POINT_MERGE = 0.2     # hidden points closer than this to an earlier one are dropped
ASSEMBLY_SCALE = 0.85  # the assembly game scales separated pieces to this
SILHOUETTE = (0.80, 0.83, 0.90, 1.0)
SILHOUETTE_RIM = (0.64, 0.68, 0.78, 1.0)


def letter_color(i):
    # Even hues around the wheel so the carousel reads as a rainbow.
    h = (i / 26.0 + 0.98) % 1.0
    return hsv(h, 0.70, 0.95)


def expand_segment(seg):
    kind = seg[0]
    if kind == "line":
        x0, y0, x1, y1 = seg[1:]
        n = max(1, int(math.ceil(math.hypot(x1 - x0, y1 - y0) / PATH_STEP)))
        return [(x0 + (x1 - x0) * t / n, y0 + (y1 - y0) * t / n) for t in range(n + 1)]
    if kind == "arc":
        cx, cy, rx, ry, a0, a1 = seg[1:]
        span = math.radians(abs(a1 - a0)) * max(rx, ry)
        n = max(2, int(math.ceil(span / PATH_STEP)))
        pts = []
        for t in range(n + 1):
            a = math.radians(a0 + (a1 - a0) * t / n)
            pts.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
        return pts
    raise ValueError("unknown segment kind %r" % kind)


def expand_stroke(stroke):
    pts = []
    for seg in stroke["segments"]:
        for p in expand_segment(seg):
            if not pts or math.hypot(p[0] - pts[-1][0], p[1] - pts[-1][1]) > 1e-6:
                pts.append(p)
    return [(r3(x), r3(y)) for x, y in pts]


def art_points(stroke, pts):
    """The drawn shape of a stroke: a closed stroke's arc runs on round to its start."""
    if not stroke.get("closed"):
        return pts
    segs = [list(s) for s in stroke["segments"]]
    last = segs[-1]
    last[6] = last[5] + (360 if last[6] > last[5] else -360)
    return expand_stroke({"segments": segs})


def poly_length(pts):
    return sum(math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(pts, pts[1:]))


def resample(pts, step):
    """Points every `step` units along a polyline, both ends included."""
    out = [pts[0]]
    carry = 0.0
    for a, b in zip(pts, pts[1:]):
        seg = math.hypot(b[0] - a[0], b[1] - a[1])
        d = step - carry
        while d <= seg:
            t = d / seg
            out.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
            d += step
        carry = seg - (d - step)
    if math.hypot(out[-1][0] - pts[-1][0], out[-1][1] - pts[-1][1]) > step * 0.3:
        out.append(pts[-1])
    return out


def to_px(x, y):
    return (SIZE / 2 + x * PPU, SIZE / 2 - y * PPU)


def render_mask(polylines, width_units, offset=(0, 0)):
    c = Canvas(SIZE, SIZE)
    for pts in polylines:
        c.line([(px + offset[0], py + offset[1]) for px, py in (to_px(x, y) for x, y in pts)],
               (255, 255, 255, 255), width_units * PPU)
    return c.result().getchannel("A")


def colored_from_mask(polylines, color):
    """The candy-style coloured rendering of a set of polylines."""
    body = render_mask(polylines, THICK)
    hi = render_mask(polylines, THICK * 0.28, offset=(-6, -8))
    body_a = np.asarray(body, dtype=np.float32) / 255
    hi_a = np.asarray(hi, dtype=np.float32) / 255 * body_a * 0.55
    base = np.array(rgb8(color)[:3], dtype=np.float32)
    light = np.array(rgb8(shade(color, 1.55))[:3], dtype=np.float32)
    rgb = base[None, None, :] * (1 - hi_a[..., None]) + light[None, None, :] * hi_a[..., None]
    out = np.dstack([rgb, body_a * 255]).clip(0, 255).astype(np.uint8)
    img = Image.fromarray(out, "RGBA")
    return with_outline(img, rgb8(shade(color, 0.68)), OUTLINE_PX)


def flat_shape(alpha_img, color, rim=None, rim_px=4):
    img = Image.new("RGBA", alpha_img.size, rgb8(color)[:3] + (0,))
    img.putalpha(alpha_img)
    if rim is not None:
        a = np.asarray(alpha_img, dtype=np.float32) / 255
        from PIL import ImageFilter
        inner = np.asarray(alpha_img.filter(ImageFilter.MinFilter(rim_px * 2 + 1)), dtype=np.float32) / 255
        ring = (a - inner).clip(0, 1)
        arr = np.asarray(img, dtype=np.float32)
        rimc = np.array(rgb8(rim)[:3], dtype=np.float32)
        arr[..., :3] = arr[..., :3] * (1 - ring[..., None]) + rimc * ring[..., None]
        img = Image.fromarray(arr.clip(0, 255).astype(np.uint8), "RGBA")
    return img


def snap_to_corner(stroke, f, reach=0.12):
    """A cut at fraction f of the stroke moves to a sharp corner within `reach` (W's valleys, M's peaks,
    Z's turns), so that the pieces meet at the corner on its bisector instead of just beside it."""
    pts = stroke["art"]
    if stroke["closed"] or len(pts) < 5:
        return f
    total = poly_length(pts)
    best, along = None, 0.0
    for i in range(1, len(pts) - 1):
        along += math.hypot(pts[i][0] - pts[i - 1][0], pts[i][1] - pts[i - 1][1])
        a, c = pts[max(0, i - 2)], pts[min(len(pts) - 1, i + 2)]
        v1 = (pts[i][0] - a[0], pts[i][1] - a[1])
        v2 = (c[0] - pts[i][0], c[1] - pts[i][1])
        n1, n2 = math.hypot(*v1), math.hypot(*v2)
        if n1 == 0 or n2 == 0:
            continue
        turn = math.degrees(math.acos(max(-1.0, min(1.0, (v1[0] * v2[0] + v1[1] * v2[1]) / (n1 * n2)))))
        g = along / total
        if turn > 60 and abs(g - f) <= reach and (best is None or abs(g - f) < abs(best - f)):
            best = g
    return f if best is None else best


def assembly_parts(strokes):
    """Cuts the letter's strokes into three pieces: a list of (stroke index, from, to) runs per piece,
    with from/to as fractions of the stroke's length."""
    n = len(strokes)
    lengths = [poly_length(s["art"]) for s in strokes]
    if n == 1:
        a, b = snap_to_corner(strokes[0], 1 / 3), snap_to_corner(strokes[0], 2 / 3)
        return [[(0, 0.0, a)], [(0, a, b)], [(0, b, 1.0)]]
    if n == 2:
        long_i = 0 if lengths[0] >= lengths[1] else 1
        other = 1 - long_i
        h = snap_to_corner(strokes[long_i], 0.5)
        parts = [[(long_i, 0.0, h)], [(long_i, h, 1.0)], [(other, 0.0, 1.0)]]
        return sorted(parts, key=lambda p: (p[0][0], p[0][1]))
    if n == 3:
        return [[(i, 0.0, 1.0)] for i in range(3)]
    # Four strokes: join the touching pair with the shortest combined length.
    best = None
    for i in range(n):
        for j in range(i + 1, n):
            ends_i = [strokes[i]["art"][0], strokes[i]["art"][-1]]
            touch = min(min(math.hypot(a[0] - b[0], a[1] - b[1]) for b in strokes[j]["art"]) for a in ends_i)
            ends_j = [strokes[j]["art"][0], strokes[j]["art"][-1]]
            touch = min(touch, min(min(math.hypot(a[0] - b[0], a[1] - b[1]) for b in strokes[i]["art"]) for a in ends_j))
            if touch < 0.35:
                cand = (lengths[i] + lengths[j], i, j)
                if best is None or cand < best:
                    best = cand
    _, i, j = best
    parts = []
    for k in range(n):
        if k == j:
            continue
        parts.append([(k, 0.0, 1.0)] + ([(j, 0.0, 1.0)] if k == i else []))
    return parts


def label_pixels(alpha, samples, labels):
    """Index of the nearest labelled sample for every pixel with some alpha (-1 elsewhere)."""
    ys, xs = np.nonzero(alpha > 0)
    sx = np.array([to_px(x, y)[0] for x, y in samples], dtype=np.float32)
    sy = np.array([to_px(x, y)[1] for x, y in samples], dtype=np.float32)
    lab = np.array(labels)
    out = np.full(alpha.shape, -1, dtype=np.int32)
    chunk = 20000
    for k in range(0, len(xs), chunk):
        px = xs[k:k + chunk].astype(np.float32) + 0.5
        py = ys[k:k + chunk].astype(np.float32) + 0.5
        d = (px[:, None] - sx[None, :]) ** 2 + (py[:, None] - sy[None, :]) ** 2
        out[ys[k:k + chunk], xs[k:k + chunk]] = lab[np.argmin(d, axis=1)]
    return out


def split_pixels(alpha, strokes, parts):
    ys, xs = np.nonzero(alpha > 0)
    px = xs.astype(np.float32) + 0.5
    py = ys.astype(np.float32) + 0.5
    n = len(parts)
    dist = np.full((n, len(xs)), np.inf, dtype=np.float32)
    ends = np.zeros((n, len(xs)), dtype=bool)
    cover = np.zeros((n, len(xs)), dtype=bool)
    # A stroke runs on through a spot when it goes on well past it both ways (the middle of A's leg at
    # its bar, the top of T's bar at its stem); near both ends of a V-shaped joint neither does.
    end_zone = THICK * 2.5 * PPU
    lengths = np.zeros(n, dtype=np.float32)
    for k, runs in enumerate(parts):
        lines = [sub_polyline(strokes[si]["art"], f0, f1) for (si, f0, f1) in runs]
        lengths[k] = sum(poly_length(pts) for pts in lines if len(pts) > 1)
        body = np.asarray(render_mask(lines, THICK), dtype=np.float32)
        cover[k] = body[ys, xs] > 127
        for (si, f0, f1), pts in zip(runs, lines):
            if len(pts) < 2:
                continue
            closed_full = strokes[si]["closed"] and f0 <= 0 and f1 >= 1
            sx = np.array([to_px(x, y)[0] for x, y in pts], dtype=np.float32)
            sy = np.array([to_px(x, y)[1] for x, y in pts], dtype=np.float32)
            seg = np.hypot(np.diff(sx), np.diff(sy))
            along = np.concatenate([[0], np.cumsum(seg)])
            at_end = (along < end_zone) | (along > along[-1] - end_zone)
            # A closed loop has no ends; a short stroke (Q's tail) lies across what it meets, whole.
            if closed_full or along[-1] < 1.2 * end_zone:
                at_end[:] = False
            for c in range(0, len(xs), 20000):
                d = (px[c:c + 20000, None] - sx[None, :]) ** 2 + (py[c:c + 20000, None] - sy[None, :]) ** 2
                i = np.argmin(d, axis=1)
                dm = np.sqrt(d[np.arange(len(i)), i])
                better = dm < dist[k, c:c + 20000]
                dist[k, c:c + 20000] = np.where(better, dm, dist[k, c:c + 20000])
                ends[k, c:c + 20000] = np.where(better, at_end[i], ends[k, c:c + 20000])
    big = np.float32(1e9)
    # Among the pieces covering a spot, those running on through it come first; then the nearest; ties
    # (within a pixel) keep the earlier piece.
    through = cover & ~ends
    any_through = through.any(axis=0)
    eligible = np.where(any_through[None, :], through, cover)
    none = ~cover.any(axis=0)
    # Where strokes cross, both running on, the shorter piece lies on top, whole.
    crossing = through.sum(axis=0) > 1
    key = np.where(eligible, dist, big)
    key[:, crossing] = np.where(through[:, crossing], lengths[:, None], big)
    best = key.min(axis=0)
    choice = np.argmax(key <= best[None, :] + 1.0, axis=0)
    owner = np.full(alpha.shape, -1, dtype=np.int32)
    owner[ys[~none], xs[~none]] = choice[~none]
    # The letter's outline, outside every body, belongs to the body it borders.
    todo = np.zeros(alpha.shape, dtype=bool)
    todo[ys[none], xs[none]] = True
    for _ in range(4 * OUTLINE_PX):
        if not todo.any():
            break
        for dy, dx in ((0, 1), (0, -1), (1, 0), (-1, 0), (1, 1), (-1, -1), (1, -1), (-1, 1)):
            near = np.roll(np.roll(owner, dy, axis=0), dx, axis=1)
            take = todo & (owner < 0) & (near >= 0)
            owner[take] = near[take]
        todo &= owner < 0
    return owner


def bbox_units(img):
    a = np.asarray(img.getchannel("A"))
    ys, xs = np.nonzero(a > 8)
    x0, x1 = (xs.min() - SIZE / 2) / PPU, (xs.max() + 1 - SIZE / 2) / PPU
    y0, y1 = (SIZE / 2 - ys.max() - 1) / PPU, (SIZE / 2 - ys.min()) / PPU
    return x0, y0, x1, y1


def layout_sides(boxes, scale, col_x=5.2, inner=2.8, outer=8.2, top=4.2, gap=0.8):
    """Separated positions for pieces placed in a left and a right column beside the centre.
    boxes are the pieces' bounding boxes (x0, y0, x1, y1) in units around their pivot; the answer is the
    local position that puts each scaled piece there. Pieces sharing a column are stacked `gap` apart
    (a child's finger must not grab the neighbour); when they are too tall to stack on screen they
    stand side by side instead."""
    order = sorted(range(len(boxes)), key=lambda k: ((boxes[k][0] + boxes[k][2]) / 2, k))
    cols = {-1: [], 1: []}
    cols[-1].append(order[0])
    cols[1].append(order[-1])
    for k in order[1:-1]:
        hl = sum((boxes[m][3] - boxes[m][1]) for m in cols[-1])
        hr = sum((boxes[m][3] - boxes[m][1]) for m in cols[1])
        cx = (boxes[k][0] + boxes[k][2]) / 2
        side = -1 if (hl < hr or (hl == hr and cx <= 0)) else 1
        cols[side].append(k)
    pos = [None] * len(boxes)

    def clamp_x(side, cx, w):
        # keep clear of the letter in the middle and of the screen's edge
        if side < 0:
            return max(min(cx, -inner - w / 2), -outer + w / 2)
        return min(max(cx, inner + w / 2), outer - w / 2)

    def place(m, cx, cy):
        bx = (boxes[m][0] + boxes[m][2]) / 2 * scale
        by = (boxes[m][1] + boxes[m][3]) / 2 * scale
        pos[m] = (r3(cx - bx), r3(cy - by))

    for side, items in cols.items():
        items.sort(key=lambda m: -(boxes[m][1] + boxes[m][3]))
        hs = [(boxes[m][3] - boxes[m][1]) * scale for m in items]
        ws = [(boxes[m][2] - boxes[m][0]) * scale for m in items]
        total = sum(hs) + gap * (len(items) - 1)
        if total <= 2 * top:
            y_top = total / 2
            for m, h, w in zip(items, hs, ws):
                place(m, clamp_x(side, side * col_x, w), y_top - h / 2)
                y_top -= h + gap
            continue
        # Side by side, in the order they have in the letter.
        row = sum(ws) + gap * (len(items) - 1)
        if row > outer - inner or max(hs) > 2 * top:
            raise ValueError("separated pieces do not fit beside the letter")
        x = max(inner, min(col_x - row / 2, outer - row))
        if side < 0:
            x = -x - row
        for m in sorted(items, key=lambda m: ((boxes[m][0] + boxes[m][2]) / 2, m)):
            w = (boxes[m][2] - boxes[m][0]) * scale
            place(m, x + w / 2, 0.0)
            x += w + gap
    return pos


def sub_polyline(pts, f0, f1):
    total = poly_length(pts)
    a, b = f0 * total, f1 * total
    out = []
    s = 0.0
    for p, q in zip(pts, pts[1:]):
        seg = math.hypot(q[0] - p[0], q[1] - p[1])
        for t in np.linspace(0, 1, max(2, int(seg / 0.02) + 1)):
            d = s + seg * t
            if a - 1e-9 <= d <= b + 1e-9:
                out.append((p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t))
        s += seg
    return out


def build_letter(L, idx, src):
    color = letter_color(idx)
    strokes = []
    for s in src["strokes"]:
        pts = expand_stroke(s)
        closed = bool(s.get("closed", False))
        strokes.append({"points": pts, "closed": closed, "art": art_points(s, pts)})
    art_lines = [s["art"] for s in strokes]

    colored = colored_from_mask(art_lines, color)
    alpha_full = colored.getchannel("A")
    silhouette = flat_shape(alpha_full, SILHOUETTE, SILHOUETTE_RIM)
    save_png(colored, "Art/LetterColored/%s_colored" % L)
    save_png(silhouette, "Art/LetterSilhouettes/%s" % L)

    kind = "onePiece" if len(strokes) == 1 else "moreThenOnePieces"
    tracing_pieces = []
    if kind == "moreThenOnePieces":
        for i, s in enumerate(strokes):
            img = colored_from_mask([s["art"]], color)
            save_png(img, "Art/Pieces/%s_%d" % (L, i + 1))
            tracing_pieces.append("Art/Pieces/%s_%d" % (L, i + 1))
    guides = []
    for i, s in enumerate(strokes):
        guides.append(render_guide(L, i, s))

    # Assembly cut: the whole coloured letter is split between the pieces, so together they are exactly
    # the coloured letter, with no faint rims left over from a neighbour. A pixel that only one piece's body
    # covers is that piece's. Where bodies overlap, a stroke that runs on through the spot keeps it (a bar
    # that ends on a leg is cut along the leg, leaving no notch in it); where every piece there ends (the
    # joints of A's apex or W's valleys) the spot goes to the nearest stroke, so they meet on a straight
    # seam instead of one piece's round end biting into the other; a tie goes to the earlier piece.
    parts = assembly_parts(strokes)
    owner = split_pixels(np.asarray(alpha_full), strokes, parts)
    whole = np.asarray(colored).astype(np.float32)
    pieces_imgs = []
    for k in range(len(parts)):
        arr = whole.copy()
        arr[..., 3] *= (owner == k)
        img = with_outline(Image.fromarray(arr.clip(0, 255).astype(np.uint8), "RGBA"),
                           rgb8(shade(color, 0.55)), 2)
        # The seam's line stays inside the letter: no dark corners sticking out of its outline.
        cut = np.asarray(img).copy()
        cut[..., 3] = np.minimum(cut[..., 3], np.asarray(alpha_full))
        img = Image.fromarray(cut, "RGBA")
        pieces_imgs.append(img)
        save_png(img, "Art/AssemblyPieces/%s_%d" % (L, k + 1))
    boxes = [bbox_units(im) for im in pieces_imgs]
    positions = layout_sides(boxes, ASSEMBLY_SCALE)

    # Hidden points for free writing: evenly along every stroke, joins counted once.
    hidden = []
    for s in strokes:
        for p in resample(s["art"], POINT_STEP):
            if all(math.hypot(p[0] - q[0], p[1] - q[1]) >= POINT_MERGE for q in hidden):
                hidden.append((r3(p[0]), r3(p[1])))

    longest = max(poly_length(s["art"]) for s in strokes)
    data = {
        "letter": L,
        "kind": kind,
        "color": [r3(c) for c in color],
        "sprites": {
            "colored": "Art/LetterColored/%s_colored" % L,
            "silhouette": "Art/LetterSilhouettes/%s" % L,
        },
        "spriteSize": [SIZE, SIZE],
        "strokes": [
            {
                "index": i + 1,
                "closed": s["closed"],
                "length": r3(poly_length(s["points"])),
                "points": [[x, y] for x, y in s["points"]],
                "start": list(s["points"][0]),
                "end": list(s["points"][-1]),
                "revealsPiece": (tracing_pieces[i] if kind == "moreThenOnePieces"
                                 else "Art/LetterColored/%s_colored" % L),
                "guide": guides[i],
            }
            for i, s in enumerate(strokes)
        ],
        "demoDuration": r3(min(3.2, max(1.4, longest / 2.4))),
        "guidedStrokes": len(strokes),
        "steps": len(strokes) + 2,
        "tracingPieces": tracing_pieces,
        "assembly": {
            "separatedScale": ASSEMBLY_SCALE,
            "pieces": [
                {
                    "index": k + 1,
                    "sprite": "Art/AssemblyPieces/%s_%d" % (L, k + 1),
                    "separatedPosition": [positions[k][0], positions[k][1]],
                    "sortingOrder": k + 1,
                    "bounds": [r3(v) for v in boxes[k]],
                    "fromStrokes": [[si + 1, r3(f0), r3(f1)] for (si, f0, f1) in parts[k]],
                }
                for k in range(3)
            ],
        },
        "freeWriting": {
            "pointRadius": 0.35,
            "count": len(hidden),
            "points": [[x, y] for x, y in hidden],
        },
    }
    return data, colored, silhouette, pieces_imgs


def render_guide(L, i, s):
    """A dashed centre line with a green start dot and an arrow showing the direction."""
    c = Canvas(SIZE, SIZE)
    pts = [to_px(x, y) for x, y in s["art"]]
    dash = resample(s["art"], 0.16)
    for k in range(0, len(dash) - 1, 2):
        a, b = to_px(*dash[k]), to_px(*dash[k + 1])
        c.line([a, b], (72, 86, 124, 230), 9)
    start = pts[0]
    c.circle(start[0], start[1], 17, (255, 255, 255, 255))
    c.circle(start[0], start[1], 13, (76, 199, 96, 255))
    # arrow a little way along the stroke
    along = resample(s["points"], 0.05)
    k = min(len(along) - 1, 12)
    p, q = to_px(*along[k - 1]), to_px(*along[k])
    ang = math.atan2(q[1] - p[1], q[0] - p[0])
    tip = (q[0] + math.cos(ang) * 14, q[1] + math.sin(ang) * 14)
    left = (q[0] + math.cos(ang + 2.5) * 16, q[1] + math.sin(ang + 2.5) * 16)
    right = (q[0] + math.cos(ang - 2.5) * 16, q[1] + math.sin(ang - 2.5) * 16)
    c.poly([tip, left, right], (72, 86, 124, 255))
    path = "Art/Guides/%s_%d" % (L, i + 1)
    save_png(c.result(), path)
    return path


def generate():
    src = json.load(open(os.path.join(HERE, "letter_strokes.json")))
    results = {}
    for idx, L in enumerate(LETTERS):
        data, colored, silhouette, pieces = build_letter(L, idx, src[L])
        results[L] = (data, colored, silhouette, pieces)
    return results
