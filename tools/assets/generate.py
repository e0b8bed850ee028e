#!/usr/bin/env python3
"""Generates the letter game's built-in content under assets/.

Usage: generate.py [stage ...]   stages: letters ui objects sounds localization flags mascot cat windows splash sheet config library library_screen librarypages creatives promotions
With no stage every stage runs. Output is deterministic (fixed seeds), so re-running changes nothing.
"""
import os
import sys

# The Debian imaging and numeric modules live with the system interpreter.
try:
    import numpy  # noqa: F401
    import PIL  # noqa: F401
except ImportError:
    if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import common  # noqa: E402

STAGES = ["letters", "ui", "objects", "sounds", "localization", "flags", "mascot", "cat", "windows", "splash", "config", "sheet",
          "library", "library_screen", "librarypages", "creatives", "promotions"]


def run_letters():
    import letters
    results = letters.generate()
    index = []
    for L, (data, *_rest) in results.items():
        common.save_json(data, "LetterData/Letter" + L)
        index.append({"letter": L, "data": "LetterData/Letter" + L, "kind": data["kind"],
                      "strokes": data["guidedStrokes"], "color": data["color"]})
    common.save_json({"units": "world units, 100 sprite pixels each, y up, origin at the sprite's centre",
                      "letters": index}, "LetterData/Letters")
    print("letters: %d letters" % len(results))


def main(argv):
    stages = argv or STAGES
    for s in stages:
        if s not in STAGES:
            sys.exit("unknown stage %r (stages: %s)" % (s, " ".join(STAGES)))
    for s in STAGES:
        if s not in stages:
            continue
        if s == "letters":
            run_letters()
        elif s == "config":
            import sounds
            sounds.config()
        else:
            mod = __import__({"ui": "ui_art", "windows": "window_art", "librarypages": "library_pages"}.get(s, s))
            mod.generate()


if __name__ == "__main__":
    main(sys.argv[1:])
