"""The games library of the maker's other apps: the document the local cloud
answers to "getLibrary" (tools/local-cloud/library/LibraryDocument.json, picture
addresses under "{files}", which the server fills in), the art of every entry it
serves, a short trailer, and the built-in copy the app starts with
(assets/LumoCore/Library/DefaultData/LibraryDefaultJson.json)."""
import json
import os
import subprocess

from PIL import Image, ImageDraw

import common

OUT = os.path.join(common.ROOT, "tools", "local-cloud", "library")
PICTURES = os.path.join(OUT, "pictures")
# Where a desktop run finds the local cloud (lumo-cloud's default port).
DEFAULT_FILES = "http://127.0.0.1:8787/library/"
SELF_ID = 7  # this app (Config/GameSettings.json)

# id, name, hue, shape, package (None: not in any Android store)
GAMES = [
    (101, "Numbers", 0.02, "circle", "com.lumo.numbers"),
    (102, "Shapes", 0.10, "triangle", "com.lumo.shapes"),
    (103, "Colors", 0.16, "star", "com.lumo.colors"),
    (104, "Puzzles", 0.28, "square", "com.lumo.puzzles"),
    (105, "Music", 0.40, "circle", "com.lumo.music"),
    (106, "Farm", 0.50, "square", "com.lumo.farm"),
    (107, "Space", 0.62, "star", "com.lumo.space"),
    (108, "Ocean", 0.55, "circle", "com.lumo.ocean"),
    (109, "Cooking", 0.07, "triangle", "com.lumo.cooking"),
    (110, "Dinos", 0.33, "square", "com.lumo.dinos"),
    (1000000, "Trains", 0.70, "triangle", "com.lumo.trains"),   # edge of the bundle range: a single game
    (2000000, "Garden", 0.24, "star", "com.lumo.garden"),      # past the bundle range: a single game
    (112, "Robots", 0.58, "square", "com.lumo.robots"),
    (113, "Bugs", 0.20, "circle", "com.lumo.bugs"),
    (114, "Stars", 0.66, "star", "com.lumo.stars"),
    (115, "Weather", 0.52, "circle", "com.lumo.weather"),
    (116, "Boats", 0.60, "triangle", "com.lumo.boats"),
    (117, "Bakery", 0.05, "square", "com.lumo.bakery"),
    (118, "Jungle", 0.36, "star", "com.lumo.jungle"),
    (119, "Circus", 0.94, "triangle", "com.lumo.circus"),
    (111, "Castle", 0.78, "square", None),
    (SELF_ID, "Letters", 0.85, "circle", "com.lumo.letters.wrong"),  # the app itself, with a wrong bundle id
]
BUNDLES = [
    (1000001, "Starter Pack", 0.90, [101, 102, 103]),
    (1000002, "Explorer Pack", 0.45, [106, 107, 108, 110]),
]


def _shape(draw, kind, box, fill):
    x0, y0, x1, y1 = box
    cx, cy, r = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2
    if kind == "circle":
        draw.ellipse(box, fill=fill)
    elif kind == "square":
        draw.rounded_rectangle(box, radius=r * 0.3, fill=fill)
    elif kind == "triangle":
        draw.polygon([(cx, y0), (x1, y1), (x0, y1)], fill=fill)
    else:
        import math
        pts = []
        for i in range(10):
            a = -math.pi / 2 + i * math.pi / 5
            rr = r if i % 2 == 0 else r * 0.45
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        draw.polygon(pts, fill=fill)


def _art(w, h, hue, kind, label, round_mask=False):
    s = common.SS
    img = Image.new("RGBA", (w * s, h * s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    top, bottom = common.rgb8(common.hsv(hue, 0.45, 0.98)), common.rgb8(common.hsv(hue, 0.75, 0.80))
    for y in range(h * s):
        t = y / max(1, h * s - 1)
        d.line([(0, y), (w * s, y)], fill=tuple(int(top[i] * (1 - t) + bottom[i] * t) for i in range(4)))
    size = min(w, h) * s * 0.5
    cx, cy = w * s * 0.5, h * s * (0.42 if label else 0.5)
    _shape(d, kind, (cx - size / 2, cy - size / 2, cx + size / 2, cy + size / 2), common.rgb8(common.hsv(hue + 0.5, 0.35, 1.0)))
    if label:
        f = common.font(int(h * s * 0.13))
        tw = d.textlength(label, font=f)
        d.text(((w * s - tw) / 2, h * s * 0.76), label, font=f, fill=(255, 255, 255, 255))
    if round_mask:
        mask = Image.new("L", img.size, 0)
        ImageDraw.Draw(mask).ellipse((0, 0, img.size[0] - 1, img.size[1] - 1), fill=255)
        img.putalpha(mask)
    return img.resize((w, h), Image.LANCZOS)


def _save(img, name):
    os.makedirs(PICTURES, exist_ok=True)
    img.save(os.path.join(PICTURES, name), "PNG", optimize=True)
    return "{files}" + name


def _pictures(key, hue, kind, title):
    return {
        "coverPhotoUrl": _save(_art(480, 270, hue, kind, title), key + "_cover.png"),
        "roundUrl": _save(_art(128, 128, hue, kind, "", True), key + "_round.png"),
        "regularUrl": _save(_art(160, 160, hue, kind, title.split()[-1]), key + "_regular.png"),
        "iconUrl": _save(_art(96, 96, hue, kind, ""), key + "_icon.png"),
    }


def _trailer():
    # Two seconds of shapes moving over the night sky, so a playing trailer shows motion.
    out = os.path.join(PICTURES, "trailer_space.mp4")
    sky = ("color=c=0x2a3a9a:s=320x180:r=10:d=2[bg];color=c=0xffe07a:s=44x44:r=10:d=2[a];"
           "color=c=white:s=14x14:r=10:d=2[b];color=c=0xff8fb8:s=24x24:r=10:d=2[c];"
           "[bg][a]overlay=x='20+mod(n*14\\,260)':y='68+40*sin(n/3)'[v1];"
           "[v1][b]overlay=x='290-mod(n*11\\,270)':y=24[v2];[v2][c]overlay=x='mod(n*23\\,300)':y=140[v]")
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=523:duration=2:sample_rate=44100",
                    "-filter_complex", sky, "-map", "[v]", "-map", "0:a", "-c:v", "mpeg4", "-q:v", "4",
                    "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "48k", "-shortest", "-fflags", "+bitexact",
                    "-map_metadata", "-1", out], check=True)
    return "{files}trailer_space.mp4"


def _moving_trailer(name, background, ball, seconds=3):
    # A small clip with motion (a ball crossing a coloured field) and a tone, for the library's trailers.
    out = os.path.join(PICTURES, name)
    video = ("color=c=%s:s=320x180:r=15:d=%d[bg];color=c=%s:s=48x48:r=15:d=%d[ball];"
             "[bg][ball]overlay=x='mod(t*120,320+48)-48':y='66+40*sin(t*3)'[v]") % (background, seconds, ball, seconds)
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=%d:sample_rate=44100" % seconds,
                    "-filter_complex", video, "-map", "[v]", "-map", "0:a", "-c:v", "mpeg4", "-q:v", "5",
                    "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "32k", "-shortest", "-fflags", "+bitexact",
                    "-map_metadata", "-1", out], check=True)
    return "{files}" + name


def _entry(gid, name, hue, kind, package):
    key = "g%d" % gid
    e = {"id": gid, "displayNameKey": "game_name_%d" % gid}
    e.update(_pictures(key, hue, kind, "Lumo " + name))
    e.update({"videoUrl": "", "skills": [], "isEditorChoice": False, "isNew": False, "games": []})
    slug = name.lower()
    ios = {"bundleId": "com.lumo.%s" % slug, "isComingSoon": False, "storeUrl": "https://apps.apple.com/app/id%d" % (1500000000 + gid),
           "storeId": str(1500000000 + gid), "urlScheme": "lumo%s" % slug, "itunesLink": "https://apps.apple.com/app/id%d" % (1500000000 + gid)}
    platforms = {"ios": ios}
    if package:
        platforms["googlePlay"] = {"bundleId": package, "isComingSoon": False,
                                   "storeUrl": "https://play.google.com/store/apps/details?id=" + package, "storeId": ""}
        platforms["amazon"] = {"bundleId": package, "isComingSoon": False,
                               "storeUrl": "https://www.amazon.com/gp/mas/dl/android?p=" + package, "storeId": ""}
        platforms["appGallery"] = {"bundleId": package, "isComingSoon": False,
                                   "storeUrl": "https://appgallery.huawei.com/app/C%d" % (100000000 + gid),
                                   "storeId": str(100000000 + gid)}
    e["platforms"] = platforms
    return e


def document():
    games = [_entry(*g) for g in GAMES]
    by_id = {g["id"]: g for g in games}
    by_id[101]["platforms"]["googlePlay"]["storeId"] = "1234"
    by_id[102]["platforms"]["googlePlay"]["storeId"] = "12a"
    by_id[103]["platforms"]["googlePlay"]["storeId"] = ""
    by_id[110]["platforms"]["googlePlay"]["isComingSoon"] = True
    by_id[110]["platforms"]["ios"]["isComingSoon"] = True
    by_id[107]["isNew"] = True
    by_id[107]["videoUrl"] = _trailer()
    by_id[104]["isEditorChoice"] = True
    by_id[105]["videoUrl"] = _moving_trailer("trailer_music.mp4", "0x30a060", "0xffa0d0")
    by_id[103]["videoUrl"] = _moving_trailer("trailer_colors.mp4", "0xd0c030", "0xa0a0ff")
    by_id[112]["isNew"] = True
    by_id[114]["isEditorChoice"] = True
    by_id[116]["isNew"] = True
    by_id[105]["skills"] = [2, 9]
    by_id[106]["skills"] = [1, 3, 5]
    for bid, name, hue, members in BUNDLES:
        b = {"id": bid, "displayNameKey": "bundle_name_%d" % bid}
        b.update(_pictures("b%d" % bid, hue, "star", name))
        b.update({"videoUrl": "", "skills": [], "isEditorChoice": False, "isNew": bid == 1000002, "games": members})
        b["platforms"] = {"ios": {"bundleId": "com.lumo.bundle%d" % bid, "isComingSoon": False,
                                  "storeUrl": "https://apps.apple.com/app-bundle/id%d" % bid, "storeId": str(bid),
                                  "urlScheme": "", "itunesLink": "https://apps.apple.com/app-bundle/id%d" % bid}}
        games.append(b)
    section_icon = _save(_art(64, 64, 0.12, "star", ""), "section_top10.png")
    sections = [
        {"template": "RegularBig", "type": "New", "sortBy": ["Uninstalled"], "id": 11, "titleTextKey": "section_new",
         "iconUrl": "", "games": [107, 1000002, 111, 109, 112, 113, 114, 115, 116]},
        {"template": "NumberedBig", "type": "top10", "sortBy": [], "id": 12, "titleTextKey": "section_top10",
         "iconUrl": section_icon, "games": []},
        {"template": "Round", "type": "RelatedGames", "sortBy": ["UninstalledRandom"], "id": 13,
         "titleTextKey": "section_related", "iconUrl": "", "games": [101, 102, 117, 118]},
        {"template": "Regular", "type": "None", "sortBy": ["Random", "Sideways"], "id": 14, "titleTextKey": "section_all",
         "iconUrl": "", "games": [101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 1000000, 2000000, 111, 1000001, 1000002,
                                                                     112, 113, 114, 115, 116, 117, 118, 119]},
        {"template": "RoundBig", "type": "Spotlight", "sortBy": ["Installed"], "id": 15, "titleTextKey": "section_spotlight",
         "iconUrl": "", "games": [104, 105, 106, 117, 118, 119, 113]},
        {"template": "Carousel", "type": "", "sortBy": [], "id": 16, "titleTextKey": "section_bundles",
         "iconUrl": "", "games": [1000001, 1000002]},
        {"template": "RegularBig", "type": "None", "sortBy": ["UninstalledRandom"], "id": 18, "titleTextKey": "section_outdoors",
         "iconUrl": "", "games": [116, 118, 115, 106, 108, 119]},
        {"template": "Numbered", "type": "TOP10", "sortBy": [], "id": 17, "titleTextKey": "section_top10_small",
         "iconUrl": "", "games": []},
    ]
    texts = [
        ("section_new", "New games"), ("section_top10", "Top 10 in {0}"), ("section_top10_small", "Most played in {0}"),
        ("section_related", "You may also like"), ("section_all", "All games"), ("section_spotlight", "Parents' picks"),
        ("section_bundles", "Bundles"), ("section_outdoors", "Outdoors"), ("featured_cta", "Play now"), ("gamepage_cta", "Get it"), ("gamepage_play", "Play"),
        ("bundlepage_cta", "Get the bundle"), ("bundlepage_play", "Open"), ("badge_new", "New"), ("badge_choice", "Editor's choice"),
        ("badge_top10", "Top 10"), ("library_coming_soon_cta", "Coming soon"),
        ("library_gamepage_skills_title", "Skills"), ("library_gamebundlepage_games_title", "Games in this bundle"),
        ("skill_gross_motor", "Gross motor"), ("skill_fine_motor", "Fine motor"), ("skill_coordination", "Coordination"),
        ("skill_exploring", "Exploring"), ("skill_visual", "Visual"), ("skill_creativity", "Creativity"),
        ("skill_imagination", "Imagination"), ("skill_emotion", "Emotion"), ("skill_problem_solving", "Problem solving"),
    ]
    texts += [("game_name_%d" % g[0], "Lumo " + g[1]) for g in GAMES]
    texts += [("bundle_name_%d" % b[0], b[1]) for b in BUNDLES]
    return {
        "regularStructure": {
            "libraryType": 1,
            "sections": sections,
            "featured": {"games": [107, 1000001, 105, 111, 103], "buttonTextKey": "featured_cta",
                         "sortBy": ["UninstalledRandom"], "rotationInterval": 3600},
            "gameWindow": {"buttonTextKey": "gamepage_cta", "buttonPlayTextKey": "gamepage_play", "openAppStoreInApp": True},
            "gameBundleWindow": {"buttonTextKey": "bundlepage_cta", "buttonPlayTextKey": "bundlepage_play"},
            "futureSetting": {"carouselSpeed": 2},
        },
        "games": games,
        "localizationTexts": [{"key": k, "value": v} for k, v in texts],
        "languageCode": "en",
        "countryCode": "US",
        "dateModified": "2026-12-20T09:30:00Z",
        "cmsVersion": 41,
        "relatedGames": [SELF_ID, 101, 102, 103, 104, 105, 106, 107, 108, 111, 1000001, 109, 112, 114],
        "top10Games": [107, 101, 104, 105, 111, 102, 103, 106, 108, 112, 113],
        "top10GamesFallback": [101, 104, 107, 105, 102, 103, 106, 108, 109, 110, 1000000, 2000000],
        "countryLocalizedName": "the United States",
        "promotionBanner": {"enabled": False},
    }


def generate():
    doc = document()
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "LibraryDocument.json"), "w", encoding="utf-8") as f:
        f.write(json.dumps(doc, indent=1, ensure_ascii=False) + "\n")
    built_in = json.loads(json.dumps(doc).replace("{files}", DEFAULT_FILES))
    built_in["dateModified"] = "2026-12-01T00:00:00Z"  # older than any served document
    out = common.asset_path("LumoCore/Library/DefaultData/LibraryDefaultJson", "json")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w", encoding="utf-8") as f:
        f.write(json.dumps(built_in, indent=1, ensure_ascii=False) + "\n")
    print("library: %d entries, %d pictures" % (len(doc["games"]), len(os.listdir(PICTURES))))
