"""Creatives (server-fed promotions) for the local cloud: the documents its
"clientEvent" answers carry as "creative_data", one per analytics scene
(tools/local-cloud/creatives/CreativeDocuments.json, picture addresses under
"{files}", which the server fills in), the pictures they name, and the app's
built-in loading circle (assets/LumoCore/Creative/LoadingCircle.png)."""
import json
import math
import os
import subprocess

from PIL import Image, ImageDraw

import common
import library

OUT = os.path.join(common.ROOT, "tools", "local-cloud", "creatives")
PICTURES = os.path.join(OUT, "pictures")
S = common.SS


def _save(img, name):
    os.makedirs(PICTURES, exist_ok=True)
    img.save(os.path.join(PICTURES, name), "PNG", optimize=True)
    return "{files}" + name


def _rounded(w, h, radius, top, bottom, border=None):
    img = Image.new("RGBA", (w * S, h * S), (0, 0, 0, 0))
    grad = Image.new("RGBA", (w * S, h * S))
    gd = ImageDraw.Draw(grad)
    for y in range(h * S):
        t = y / max(1, h * S - 1)
        gd.line([(0, y), (w * S, y)], fill=tuple(int(top[i] * (1 - t) + bottom[i] * t) for i in range(4)))
    mask = Image.new("L", img.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, w * S - 1, h * S - 1), radius=radius * S, fill=255)
    img.paste(grad, (0, 0), mask)
    if border:
        ImageDraw.Draw(img).rounded_rectangle((2 * S, 2 * S, w * S - 2 * S, h * S - 2 * S), radius=radius * S,
                                              outline=border, width=6 * S)
    return img


def _text(d, text, size, cx, cy, fill=(255, 255, 255, 255)):
    f = common.font(size * S)
    tw = d.textlength(text, font=f)
    d.text((cx * S - tw / 2, cy * S - size * S * 0.62), text, font=f, fill=fill)


def _finish(img, w, h):
    return img.resize((w, h), Image.LANCZOS)


def _game_widget(gid, name, hue, kind):
    w = h = 240
    img = _rounded(w, h, 44, common.rgb8(common.hsv(hue, 0.45, 0.98)), common.rgb8(common.hsv(hue, 0.8, 0.78)), (255, 255, 255, 255))
    d = ImageDraw.Draw(img)
    library._shape(d, kind, (70 * S, 36 * S, 170 * S, 136 * S), common.rgb8(common.hsv(hue + 0.5, 0.35, 1.0)))
    _text(d, name, 40, 120, 180)
    return _save(_finish(img, w, h), "widget_%d.png" % gid)


def _game_popup(gid, name, hue, kind, headline):
    w, h = 1000, 600
    img = _rounded(w, h, 60, common.rgb8(common.hsv(hue, 0.35, 1.0)), common.rgb8(common.hsv(hue, 0.75, 0.82)), (255, 255, 255, 255))
    d = ImageDraw.Draw(img)
    library._shape(d, kind, (90 * S, 150 * S, 390 * S, 450 * S), common.rgb8(common.hsv(hue + 0.5, 0.35, 1.0)))
    _text(d, headline, 54, 680, 220)
    _text(d, "Lumo " + name, 84, 680, 330)
    return _save(_finish(img, w, h), "popup_%d.png" % gid)


def _simple(name, w, h, hue, lines, kind="star"):
    img = _rounded(w, h, 44 if w < 400 else 60, common.rgb8(common.hsv(hue, 0.35, 1.0)), common.rgb8(common.hsv(hue, 0.75, 0.8)),
                   (255, 255, 255, 255))
    d = ImageDraw.Draw(img)
    if w < 400:
        library._shape(d, kind, (70 * S, 36 * S, 170 * S, 136 * S), (255, 236, 120, 255))
        _text(d, lines[0], 36, w / 2, 182)
    else:
        library._shape(d, kind, (80 * S, 170 * S, 340 * S, 430 * S), (255, 236, 120, 255))
        y = 200
        for i, line in enumerate(lines):
            _text(d, line, 72 if i == 0 else 48, 660, y)
            y += 110
    return _save(_finish(img, w, h), name)


def _cta_button():
    w, h = 360, 130
    img = _rounded(w, h, 60, (120, 214, 92, 255), (62, 160, 48, 255), (255, 255, 255, 255))
    return _save(_finish(img, w, h), "cta_button.png")


def _close_button():
    w = h = 110
    img = Image.new("RGBA", (w * S, h * S), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse((0, 0, w * S - 1, h * S - 1), fill=(255, 255, 255, 255))
    d.ellipse((8 * S, 8 * S, (w - 8) * S, (h - 8) * S), fill=(238, 84, 96, 255))
    for a, b in (((34, 34), (76, 76)), ((76, 34), (34, 76))):
        d.line([(a[0] * S, a[1] * S), (b[0] * S, b[1] * S)], fill=(255, 255, 255, 255), width=12 * S)
    return _save(_finish(img, w, h), "close_button.png")


def _badge():
    w = h = 160
    img = Image.new("RGBA", (w * S, h * S), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    library._shape(d, "star", (0, 0, w * S, h * S), (255, 206, 64, 255))
    _text(d, "NEW", 34, 80, 88, (150, 60, 20, 255))
    return _save(_finish(img, w, h), "badge_new.png")


def _jingle():
    """A short clip a pop-up plays while it shows."""
    out = os.path.join(PICTURES, "jingle.ogg")
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=660:duration=0.6:sample_rate=22050",
                    "-c:a", "libvorbis", "-q:a", "2", "-fflags", "+bitexact", "-map_metadata", "-1", out], check=True)
    common.fix_ogg_serial(out)
    return "{files}jingle.ogg"


def _loading_circle():
    w = h = 128
    img = Image.new("RGBA", (w * S, h * S), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for i in range(12):
        a = 2 * math.pi * i / 12
        r, cx, cy = 46 * S, 64 * S, 64 * S
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        dot = (7 + i * 0.6) * S
        d.ellipse((x - dot, y - dot, x + dot, y + dot), fill=(255, 255, 255, int(60 + 195 * i / 11)))
    common.save_png(_finish(img, w, h), "LumoCore/Creative/LoadingCircle")


def _data(creative_id, **fields):
    d = {"id": creative_id, "timestamp": 1766700000, "offerDuration": 0, "widgetAreaType": "", "widgetAreaTypeOrder": 1,
         "hasWidget": False, "hasPopup": False, "showPopupFirst": False, "autoPopSources": [], "autoPopCooldown": 0}
    d.update(fields)
    return d


def _item(kind, data):
    return {"type": kind, "data": json.dumps(data, separators=(",", ":"))}


def documents():
    games = {g[0]: g for g in library.GAMES}
    cta, close, badge = _cta_button(), _close_button(), _badge()
    promoted = [104, 106, 108]
    cross_games = []
    for gid in promoted:
        _, name, hue, kind, _package = games[gid]
        cross_games.append({"gameId": gid, "assets": {"widget": _game_widget(gid, name, hue, kind),
                                                      "popup": _game_popup(gid, name, hue, kind, "Try our new game!")}})
    buttons = {"ctaButtonImageUrl": cta, "closeButtonImageUrl": close}
    rate_popup = _simple("rateus_popup.png", 1000, 600, 0.95, [], "circle")
    web_widget = _simple("web_widget.png", 240, 240, 0.58, ["Parents"], "square")
    web_popup = _simple("web_popup.png", 1000, 600, 0.58, ["Tips for parents", "on our web page"], "square")
    library_popup = _simple("library_popup.png", 1000, 600, 0.12, ["More games", "from Lumo"], "star")
    jingle = _jingle()

    base = {"creativeVersion": 1, "dateModified": "2026-12-26T10:00:00Z", "languageCode": "en", "requestedLanguageCode": "en",
            "localizationTexts": [{"key": "creative_cta_play", "value": "Play"}, {"key": "creative_cta_open", "value": "Open"},
                                  {"key": "creative_cta_rate", "value": "Rate us"},
                                  {"key": "creative_rate_title", "value": "Do you like Lumo Letters?"},
                                  {"key": "creative_rate_widget", "value": "Rate us"}]}
    home = {
        "sceneName": "Home", "maxAutoPopsAmount": 1, "baseData": base,
        "list": [
            # Pops up on the way into the home screen, then stays as the bottom-left widget.
            _item("CrossPromotion", _data(1, widgetAreaType="BottomLeft", widgetAreaTypeOrder=1, hasWidget=True, hasPopup=True,
                                          showPopupFirst=True, autoPopSources=["CompanySplash", "Selection"], autoPopCooldown=60,
                                          games=cross_games, rotationInterval=3600, ctaType="Popup", badgeUrl=badge,
                                          showLogo=True, orderBy="Downloads", filter="Uninstalled",
                                          popupCTATextKey="creative_cta_play", popupCTATextFallback="Play", **buttons)),
            # Beside the more-games button, a widget that leads to the maker's web page (behind the birth-year gate).
            _item("CustomUrl", _data(2, widgetAreaType="BottomRight", widgetAreaTypeOrder=2, hasWidget=True, hasPopup=True,
                                     widgetFrameUrl=web_widget, popupFrameUrl=web_popup, url="https://lumo.example/parents",
                                     popupCTATextKey="creative_cta_open", popupCTATextFallback="Open", **buttons)),
        ],
    }
    selection = {
        "sceneName": "Selection", "maxAutoPopsAmount": 2, "baseData": base,
        "list": [
            # Its call to action is the game's page (the library's bundles are not sold on Android).
            _item("CrossPromotion", _data(4, hasPopup=True, showPopupFirst=True, autoPopSources=["Home"], autoPopCooldown=600,
                                          games=cross_games[1:], rotationInterval=3600, ctaType="LibraryGamePage",
                                          popupCTATextKey="creative_cta_open", popupCTATextFallback="Open", **buttons)),
            _item("RateUs", _data(3, hasPopup=True, showPopupFirst=True, autoPopSources=["Home"], autoPopCooldown=600,
                                  popupFrameUrl=rate_popup, popupTextKey="creative_rate_title", popupTextFallback="Do you like us?",
                                  popupCTATextKey="creative_cta_rate", popupCTATextFallback="Rate", **buttons)),
        ],
    }
    snapshot = {
        "sceneName": "Snapshot", "maxAutoPopsAmount": 1, "baseData": base,
        "list": [
            _item("LibraryScene", _data(5, hasPopup=True, showPopupFirst=True, autoPopSources=["GamePlay"], autoPopCooldown=600,
                                        popupFrameUrl=library_popup, audioUrl=jingle, popupCTATextKey="creative_cta_open",
                                        popupCTATextFallback="Open", **buttons)),
        ],
    }
    return {"Home": home, "Selection": selection, "Snapshot": snapshot}


def generate():
    _loading_circle()
    docs = documents()
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "CreativeDocuments.json"), "w", encoding="utf-8") as f:
        f.write(json.dumps(docs, indent=2, ensure_ascii=False) + "\n")
    print("creatives: %d scene documents, %d pictures" % (len(docs), len(os.listdir(PICTURES))))
