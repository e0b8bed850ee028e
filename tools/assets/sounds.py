"""Narration (speech synthesiser), sound effects and music (sox), and the clip-path table."""
import json
import math
import os
import random
import shutil
import subprocess
import tempfile
import wave
from collections import OrderedDict
from concurrent.futures import ThreadPoolExecutor

import numpy as np

from common import ASSETS, LETTERS, asset_path, fix_ogg_serial
from words import WORDS

RATE = 22050

# The sentence each narration clip stands for; the game plays them in the order noted.
NARRATION = OrderedDict([
    ("introducingtheletter", "This is the letter"),                       # + the letter's name
    ("assemblethepuzzle", "Put the pieces together to build the letter"),  # + the letter's name
    ("assembletheobject", "Now put the picture together. It's the"),       # + the object's word
    ("guidelines", "Let's learn how to write the letter"),                 # + the letter's name
    ("guidelines_2", "Now you try! Drag the star along the line with your finger."),
    ("guidelines_3", "Can you write it all by yourself? Use your finger to write the letter."),
    ("guidelines_4", "Great writing! Tap the pencil to write again, or tap the green arrow to play on."),
    ("gameintroduction_2", "Hi! I'm Lumo the bunny. Let's learn our letters together!"),
    ("gameintroduction_3", "Which letter would you like to play with? Tap a letter!"),
    ("selectthecorrectobject", "Which picture starts with the letter"),    # + the letter's name
    ("correct", "That's right!"),                                          # + the object's word
    ("startswiththeletter", "starts with the letter"),                     # word + this + letter
    ("thenextletter", "Let's go on to the next letter!"),
    ("positivefeedback1", "Well done!"),
    ("positivefeedback2", "Great job!"),
    ("negativefeedback1", "Oops! Try again."),
    ("negativefeedback2", "Almost! Have another look."),
])

# Spoken names of the letters (what a narrator says for "A" ... "Z").
LETTER_NAMES = {
    "A": "Ay.", "B": "Bee.", "C": "See.", "D": "Dee.", "E": "Ee.", "F": "Eff.", "G": "Jee.", "H": "Aitch.",
    "I": "Eye.", "J": "Jay.", "K": "Kay.", "L": "Ell.", "M": "Em.", "N": "En.", "O": "Oh.", "P": "Pee.",
    "Q": "Cue.", "R": "Are.", "S": "Ess.", "T": "Tee.", "U": "You.", "V": "Vee.", "W": "Double you.",
    "X": "Ex.", "Y": "Why.", "Z": "Zee.",
}

# Effects: clip name -> (file name, sox synth arguments and effects).
EFFECTS = OrderedDict([
    ("Blob", ("Blob", "synth 0.14 sine 320-880 fade q 0.005 0.14 0.08 gain -4")),
    ("SelectLetter", ("SelectLetter", "synth 0.32 pluck E5 pluck B5 delay 0 0.09 remix - fade 0 0.32 0.15 gain -3")),
    ("startgame", ("StartGame", "synth 0.9 pluck C5 pluck E5 pluck G5 pluck C6 delay 0 0.12 0.24 0.36 remix - reverb 30 fade 0 0.9 0.3 gain -2")),
    ("Scroll Left", ("ScrollLeft", "synth 0.3 pinknoise sinc 2000-600 fade q 0.05 0.3 0.2 gain -6")),
    ("Scroll Right", ("ScrollRight", "synth 0.3 pinknoise sinc 600-2000 fade q 0.05 0.3 0.2 gain -6")),
    ("Bar Filling Opt 2", ("BarFilling", "synth 1.1 sine 400-1600 sine 800-3200 remix - tremolo 12 60 reverb 40 fade q 0.05 1.1 0.3 gain -6")),
    ("Button Appears", ("ButtonAppears", "synth 0.3 sine 500-1100 fade h 0.01 0.3 0.2 tremolo 25 40 gain -4")),
    ("InCorrectNote", ("IncorrectNote", "synth 0.45 triangle G3 triangle D3 delay 0 0.18 remix - fade 0 0.45 0.2 gain -4")),
    ("Objective Complete Opt 1", ("ObjectiveComplete", "synth 1.4 pluck C5 pluck E5 pluck G5 pluck C6 pluck E6 delay 0 0.1 0.2 0.3 0.45 remix - reverb 50 fade 0 1.4 0.5 gain -1")),
    ("Play Button Opt 3", ("PlayButton", "synth 0.22 square 660-990 gain -12 lowpass 3000 fade q 0.005 0.22 0.15")),
    ("Select Object Opt 1", ("SelectObject1", "synth 0.2 pluck A5 pluck E6 delay 0 0.06 remix - fade 0 0.2 0.1 gain -3")),
    ("Select Object Opt 2", ("SelectObject2", "synth 0.14 sine 900-600 fade q 0.005 0.14 0.08 gain -5")),
    ("Library_ButtonClick", ("ButtonClick", "synth 0.08 sine 1400-700 sine 2100-1050 remix - fade q 0.002 0.08 0.05 gain -6")),
    # The parents' area opening: a soft two-note chime.
    ("soundNotif", ("Notification", "synth 0.5 sine A5 sine E6 delay 0 0.12 remix - fade q 0.005 0.5 0.3 gain -6")),
])

# Scenes and their music: scene name -> (music file, tune number).
MUSIC = OrderedDict([
    ("Home", "Menu"),
    ("SceneSelection", "Menu"),
    ("FirstGamePlay", "Game"),
    ("SecondGamePlay", "Game"),
    ("ThirdGamePlay", "Game"),
    ("GameOver", "Celebration"),
])
MUSIC_VOLUME = 0.5

# How a word is written for the synthesiser where its spelling reads badly.
SPOKEN = {"UFO": "You, eff, oh.", "X-ray": "Ex ray.", "Yo-yo": "Yo yo."}


def have(tool):
    return shutil.which(tool) is not None


def speak(text, out_wav):
    """Synthesises text into a WAV: the Festival HTS voice when present, else espeak-ng."""
    if have("text2wave") and os.path.isdir("/usr/share/festival/voices/us/cmu_us_slt_arctic_hts"):
        p = subprocess.run(["text2wave", "-eval", "(voice_cmu_us_slt_arctic_hts)", "-o", out_wav],
                           input=text.encode(), capture_output=True)
        if p.returncode == 0 and os.path.exists(out_wav):
            return "festival"
    subprocess.run(["espeak-ng", "-v", "en-us+f3", "-s", "145", "-p", "60", "-w", out_wav, text], check=True)
    return "espeak-ng"


def to_ogg(src_wav, res_path, effects=()):
    out = asset_path(res_path, "ogg")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    subprocess.run(["sox", "-R", "-q", src_wav, "-r", str(RATE), "-c", "1", "-C", "3", out] + list(effects), check=True)
    fix_ogg_serial(out)
    return out


def duration(path):
    return float(subprocess.run(["soxi", "-D", path], capture_output=True, text=True, check=True).stdout)


def make_narration(items, tmp):
    """items: list of (resource path, text). Trims silence, brightens the voice a little, normalises."""
    def one(item):
        res, text = item
        raw = os.path.join(tmp, res.replace("/", "_") + ".wav")
        speak(text, raw)
        eff = ["silence", "1", "0.02", "0.5%", "reverse", "silence", "1", "0.02", "0.5%", "reverse",
               "pitch", "150", "norm", "-2", "pad", "0.05", "0.12"]
        out = to_ogg(raw, res, eff)
        d = duration(out)
        if d < 0.45:  # very short names get a little more tail so they never sound clipped
            to_ogg(raw, res, eff[:-3] + ["pad", "0.05", "%.3f" % (0.5 - d + 0.12)])
        return res, duration(out)
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        return dict(pool.map(one, items))


def make_effects(tmp, names=None):
    """Synthesises the effects (only those named, when names are given)."""
    out = {}
    for name, (fname, spec) in EFFECTS.items():
        if names is not None and name not in names:
            continue
        res = "Sounds/Effects/" + fname
        dest = asset_path(res, "ogg")
        os.makedirs(os.path.dirname(dest), exist_ok=True)
        wav = os.path.join(tmp, fname + ".wav")
        subprocess.run(["sox", "-R", "-q", "-n", "-r", str(RATE), "-c", "1", wav] + spec.split(), check=True)
        subprocess.run(["sox", "-R", "-q", wav, "-c", "1", "-C", "3", dest, "norm", "-3"], check=True)
        fix_ogg_serial(dest)
        out[name] = res
    return out


# --- music: short looping tunes, notes synthesised here and finished with sox ---

NOTE = {n: i for i, n in enumerate(["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"])}


def freq(note):
    name, octave = note[:-1], int(note[-1])
    return 440.0 * 2 ** ((NOTE[name] + 12 * (octave + 1) - 69) / 12)


def tone(f, dur, kind="soft"):
    t = np.arange(int(dur * RATE)) / RATE
    if kind == "soft":      # marimba-like
        w = np.sin(2 * math.pi * f * t) + 0.3 * np.sin(2 * math.pi * 4 * f * t) * np.exp(-t * 18)
        env = np.exp(-t * 5.0)
    elif kind == "pad":
        w = np.sin(2 * math.pi * f * t) + 0.25 * np.sin(2 * math.pi * 2 * f * t)
        env = np.minimum(1, t / 0.08) * np.minimum(1, (dur - t) / 0.2).clip(0, 1)
    else:                   # bass
        w = np.sin(2 * math.pi * f * t) + 0.2 * np.sin(2 * math.pi * 3 * f * t)
        env = np.exp(-t * 3.0)
    a = np.minimum(1, t / 0.005)
    return w * env * a


TUNES = {
    "Menu": {"bpm": 100, "melody": "E5 G5 A5 G5 E5 D5 C5 D5 E5 E5 D5 . C5 D5 E5 G5 A5 G5 E5 D5 C5 D5 E5 D5 C5 . . .",
             "chords": ["C4 E4 G4", "A3 C4 E4", "F3 A3 C4", "G3 B3 D4"] * 2, "bass": "C3 A2 F2 G2 C3 A2 F2 G2"},
    "Game": {"bpm": 92, "melody": "C5 . E5 . G5 . E5 . F5 . A5 . G5 . . . E5 . G5 . C6 . G5 . F5 . D5 . C5 . . .",
             "chords": ["C4 E4 G4", "F3 A3 C4", "C4 E4 G4", "G3 B3 D4"] * 2, "bass": "C3 F2 C3 G2 C3 F2 C3 G2"},
    "Celebration": {"bpm": 120, "melody": "C5 E5 G5 C6 G5 E5 C5 E5 F5 A5 C6 A5 G5 . . . C5 E5 G5 C6 B5 G5 D5 G5 C6 . G5 . C6 . . .",
                    "chords": ["C4 E4 G4", "F3 A3 C4", "G3 B3 D4", "C4 E4 G4"] * 2, "bass": "C3 F2 G2 C3 C3 F2 G2 C3"},
}


def render_tune(spec, seconds_target=24.0):
    beat = 60.0 / spec["bpm"] / 2  # eighth notes
    mel = spec["melody"].split()
    bar_len = beat * 8
    bars = len(spec["chords"])
    loop = bar_len * bars
    n = int(loop * RATE)
    mix = np.zeros(n + RATE)
    for i, m in enumerate(mel * int(math.ceil(bars * 8 / len(mel)))):
        if i >= bars * 8:
            break
        if m == ".":
            continue
        s = int(i * beat * RATE)
        w = tone(freq(m), beat * 2.2, "soft") * 0.32
        mix[s:s + len(w)] += w[:len(mix) - s]
    for b, ch in enumerate(spec["chords"]):
        s = int(b * bar_len * RATE)
        for note in ch.split():
            w = tone(freq(note), bar_len, "pad") * 0.07
            mix[s:s + len(w)] += w
    for b, note in enumerate(spec["bass"].split()):
        for k in (0, 4):
            s = int((b * bar_len + k * beat) * RATE)
            w = tone(freq(note), beat * 3, "bass") * 0.22
            mix[s:s + len(w)] += w
    # fold the tail back to the start so the loop is seamless
    tail = mix[n:]
    mix = mix[:n]
    mix[:len(tail)] += tail
    reps = max(1, int(round(seconds_target / loop)))
    mix = np.tile(mix, reps)
    mix = mix / max(1e-6, np.abs(mix).max()) * 0.8
    return (mix * 32767).astype(np.int16)


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(samples.tobytes())


def make_music(tmp):
    out = {}
    for tune, spec in TUNES.items():
        wav = os.path.join(tmp, tune + ".wav")
        write_wav(wav, render_tune(spec))
        res = "Sounds/Music/" + tune
        dest = asset_path(res, "ogg")
        os.makedirs(os.path.dirname(dest), exist_ok=True)
        subprocess.run(["sox", "-R", "-q", wav, "-C", "2", dest, "norm", "-4"], check=True)
        fix_ogg_serial(dest)
        out[tune] = res
    return out


def clip_table(effects):
    paths = []
    for name in NARRATION:
        paths.append(OrderedDict([("name", name), ("path", "Sounds/Narration/" + name)]))
    for L in LETTERS:
        paths.append(OrderedDict([("name", L), ("path", "Sounds/Letters/" + L)]))
    for L in LETTERS:
        for n, _word in enumerate(WORDS[L], start=1):
            name = "%s%d" % (L, n)
            paths.append(OrderedDict([("name", name), ("path", "Sounds/Words/" + name)]))
    for name, res in effects.items():
        paths.append(OrderedDict([("name", name), ("path", res)]))
    import splash
    paths += splash.clip_paths()
    return paths


def music_table():
    return OrderedDict((scene, OrderedDict([("audioClip", "Sounds/Music/" + tune), ("volume", MUSIC_VOLUME),
                                            ("pitch", 1)])) for scene, tune in MUSIC.items())


def write_config(paths, music):
    cfg_dir = os.path.join(ASSETS, "Config")
    os.makedirs(cfg_dir, exist_ok=True)
    table = OrderedDict([("audiolClipPaths", OrderedDict([("paths", paths)])), ("backgroundMusics", music)])
    with open(os.path.join(cfg_dir, "AudioClipPaths.generated.json"), "w", encoding="utf-8") as f:
        json.dump(table, f, indent=2, ensure_ascii=False)
        f.write("\n")
    settings = os.path.join(cfg_dir, "GameExtraSettings.json")
    if os.path.exists(settings):
        with open(settings, encoding="utf-8") as f:
            text = f.read()
        text = replace_top_level(text, "audiolClipPaths", table["audiolClipPaths"])
        text = replace_top_level(text, "backgroundMusics", music)
        json.loads(text)  # still one valid document
        with open(settings, "w", encoding="utf-8") as f:
            f.write(text)
        print("sounds: clip table written into GameExtraSettings.json")


def replace_top_level(text, key, value):
    """Replaces one top-level field's value in JSON text, leaving every other byte as it was."""
    dec = json.JSONDecoder()
    i = text.index("{") + 1
    depth_ok = True
    while depth_ok:
        while text[i] in " \t\r\n,":
            i += 1
        if text[i] == "}":
            break
        k, j = dec.raw_decode(text, i)
        j = text.index(":", j) + 1
        while text[j] in " \t\r\n":
            j += 1
        _v, end = dec.raw_decode(text, j)
        if k == key:
            body = json.dumps(value, indent=2, ensure_ascii=False).replace("\n", "\n  ")
            return text[:j] + body + text[end:]
        i = end
    # absent: add it as the last field
    close = text.rindex("}")
    head = text[:close].rstrip()
    sep = "," if not head.endswith("{") else ""
    body = json.dumps(value, indent=2, ensure_ascii=False).replace("\n", "\n  ")
    return head + sep + "\n  " + json.dumps(key) + ": " + body + "\n" + text[close:]


def generate():
    random.seed(5)
    with tempfile.TemporaryDirectory() as tmp:
        items = [("Sounds/Narration/" + k, v) for k, v in NARRATION.items()]
        items += [("Sounds/Letters/" + L, LETTER_NAMES[L]) for L in LETTERS]
        for L in LETTERS:
            for n, word in enumerate(WORDS[L], start=1):
                items.append(("Sounds/Words/%s%d" % (L, n), SPOKEN.get(word, word + ".")))
        durations = make_narration(items, tmp)
        bad = {k: v for k, v in durations.items() if not (0.3 <= v <= 6.0)}
        if bad:
            raise SystemExit("narration clips outside 0.3-6 s: %s" % bad)
        effects = make_effects(tmp)
        make_music(tmp)
    write_config(clip_table(effects), music_table())
    print("sounds: %d narration clips (%.2f-%.2f s), %d effects, %d tunes" % (
        len(durations), min(durations.values()), max(durations.values()), len(effects), len(TUNES)))


def effects(names):
    """Synthesises only the named effects, then writes the clip-path table: a new
    effect without re-synthesising the narration and the music."""
    with tempfile.TemporaryDirectory() as tmp:
        make_effects(tmp, names)
    config()


def config():
    """Writes the clip-path table without re-synthesising anything."""
    effects = OrderedDict((name, "Sounds/Effects/" + f) for name, (f, _s) in EFFECTS.items())
    write_config(clip_table(effects), music_table())
