/*
 * Level records are validated by small checkers that throw a Bad at the first problem, which Run
 * turns into an optional text. CheckLetter and CheckObject are built from those checkers,
 * LevelRecordIsSound picks between them by the shape of the resource path, and IsLetterPlayable
 * loads a letter's record and its objects and combines the verdicts. Verdicts per path and per
 * letter share one cache behind a mutex, and a stored verdict is returned without looking at the
 * data again until ResetLevelChecks clears it.
 */
#include "game/shared/LevelData.h"

#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "engine/resources/Resources.h"
#include "engine/util/Log.h"
#include "engine/util/NumberText.h"

namespace LumoGame {

namespace {

using json = nlohmann::json;

// The first problem found, with the field's path.
struct Bad {
    std::string text;
};

// An empty `where` stands for the root of the record: Key("", "kind") gives "kind", while
// Key("strokes[1]", "index") gives "strokes[1].index".
std::string Key(const std::string& where, const std::string& key) { return where.empty() ? key : where + "." + key; }
std::string Item(const std::string& where, size_t i) { return where + "[" + std::to_string(i) + "]"; }

// Never returns, so a checker may use a value right after the test that would have refused it.
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw Bad{where + ": " + what}; }

// A field holding null counts as missing. The answer is a reference into the record, so it lives
// only as long as the record does.
const json& Field(const json& object, const std::string& where, const char* key) {
    if (!object.is_object()) Fail(where, "must be an object");
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) Fail(Key(where, key), "is missing");
    return *it;
}
// On a value that is not an object, find yields end(), so the optional field simply reads as
// absent; the Field calls made on the same value are what report the wrong type.
const json* Optional(const json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Both bounds are allowed values. The isfinite test is needed because NaN compares false with
// either bound and would otherwise pass.
double Number(const json& v, const std::string& where, double lo, double hi) {
    if (!v.is_number()) Fail(where, "must be a number");
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < lo || d > hi)
        Fail(where, "must lie within " + Engine::NumberText::ToString(lo) + " .. " + Engine::NumberText::ToString(hi));
    return d;
}

long long Integer(const json& v, const std::string& where, long long lo, long long hi) {
    if (!v.is_number_integer() && !v.is_number_unsigned()) Fail(where, "must be a whole number");
    // Large unsigned values are compared before the conversion below: 18446744073709551615 would
    // become -1 as a long long and be judged by the wrong number. The cast of `hi` relies on
    // callers passing an upper bound that is not negative.
    if (v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(hi))
        Fail(where, "must lie within " + std::to_string(lo) + " .. " + std::to_string(hi));
    const long long n = v.get<long long>();
    if (n < lo || n > hi) Fail(where, "must lie within " + std::to_string(lo) + " .. " + std::to_string(hi));
    return n;
}

const std::string& Text(const json& v, const std::string& where) {
    if (!v.is_string() || v.get_ref<const std::string&>().empty()) Fail(where, "must be a text");
    return v.get_ref<const std::string&>();
}

// Both limits are inclusive. Equal limits ask for an exact count, so a colour with three numbers
// fails as "color: must hold 4 entries, has 3".
const json& Array(const json& v, const std::string& where, size_t minSize, size_t maxSize) {
    if (!v.is_array()) Fail(where, "must be a list");
    if (v.size() < minSize || v.size() > maxSize)
        Fail(where, "must hold " + (minSize == maxSize ? std::to_string(minSize)
                                                       : std::to_string(minSize) + " to " + std::to_string(maxSize)) +
                        " entries, has " + std::to_string(v.size()));
    return v;
}

void Coordinates(const json& v, const std::string& where, size_t count) {
    Array(v, where, count, count);
    for (size_t i = 0; i < count; ++i) Number(v[i], Item(where, i), -MAX_LEVEL_COORDINATE, MAX_LEVEL_COORDINATE);
}

// Each entry is an [x, y] pair, and the cap of 20000 is the same one that freeWriting.count uses.
void PointList(const json& v, const std::string& where, size_t minSize) {
    Array(v, where, minSize, 20000);
    for (size_t i = 0; i < v.size(); ++i) Coordinates(v[i], Item(where, i), 2);
}

void Bounds(const json& v, const std::string& where) {
    Coordinates(v, where, 4);
    // The order is left, bottom, right, top, and both extents must be above zero: [0, 0, 0, 5] is
    // refused because 0 < 0 is false. Coordinates has to run first, since it proves that the four
    // entries exist and are numbers.
    if (!(v[0].get<double>() < v[2].get<double>()) || !(v[1].get<double>() < v[3].get<double>()))
        Fail(where, "must run from its lower left to its upper right corner");
}

void Pieces(const json& list, const std::string& where, size_t minSize, size_t maxSize) {
    Array(list, where, minSize, maxSize);
    std::set<long long> seen;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = Item(where, i);
        const json& p = list[i];
        // The index may go up to maxSize, not up to the list's length: with a limit of 8, two
        // pieces numbered 3 and 7 pass. Gaps are therefore allowed and only repeats are refused.
        const long long index = Integer(Field(p, at, "index"), Key(at, "index"), 1, static_cast<long long>(maxSize));
        if (!seen.insert(index).second) Fail(Key(at, "index"), "repeats " + std::to_string(index));
        Text(Field(p, at, "sprite"), Key(at, "sprite"));
        Coordinates(Field(p, at, "separatedPosition"), Key(at, "separatedPosition"), 2);
        Bounds(Field(p, at, "bounds"), Key(at, "bounds"));
        if (const json* order = Optional(p, "sortingOrder")) Integer(*order, Key(at, "sortingOrder"), -32768, 32767);
    }
}

// Fields are checked in a fixed order and the first failure ends the check, so a record with
// several problems reports just the earliest one here.
void CheckLetter(const json& d, const std::string& letter) {
    if (!d.is_object()) Fail("(file)", "must be an object");
    if (Text(Field(d, "", "letter"), "letter") != letter) Fail("letter", "must be \"" + letter + "\"");
    const std::string& kind = Text(Field(d, "", "kind"), "kind");
    if (kind != "onePiece" && kind != "moreThenOnePieces") Fail("kind", "must be onePiece or moreThenOnePieces");
    if (const json* color = Optional(d, "color")) {
        Array(*color, "color", 4, 4);
        for (size_t i = 0; i < 4; ++i) Number((*color)[i], Item("color", i), 0, 1);
    }
    const json& strokes = Array(Field(d, "", "strokes"), "strokes", 1, 4);
    std::set<long long> seen;
    for (size_t i = 0; i < strokes.size(); ++i) {
        const std::string at = Item("strokes", i);
        const json& s = strokes[i];
        // Stroke numbers count the guided strokes: 1 up to their number, each once.
        const long long index = Integer(Field(s, at, "index"), Key(at, "index"), 1, static_cast<long long>(strokes.size()));
        if (!seen.insert(index).second) Fail(Key(at, "index"), "repeats " + std::to_string(index));
        PointList(Field(s, at, "points"), Key(at, "points"), 2);
        for (const char* end : {"start", "end"})
            if (const json* p = Optional(s, end)) Coordinates(*p, Key(at, end), 2);
        // The upper limit works out to 1000, ten times the largest coordinate.
        if (const json* length = Optional(s, "length")) Number(*length, Key(at, "length"), 0, 10 * MAX_LEVEL_COORDINATE);
        for (const char* path : {"guide", "revealsPiece"})
            if (const json* p = Optional(s, path)) Text(*p, Key(at, path));
    }
    // The count is optional, but when given it must agree with the list: a record with two strokes
    // and guidedStrokes 3 is refused although 3 is within range.
    if (const json* guided = Optional(d, "guidedStrokes"))
        if (Integer(*guided, "guidedStrokes", 1, 4) != static_cast<long long>(strokes.size()))
            Fail("guidedStrokes", "must equal the number of strokes");
    if (const json* steps = Optional(d, "steps")) Integer(*steps, "steps", 1, 100);
    if (const json* demo = Optional(d, "demoDuration")) Number(*demo, "demoDuration", 0.05, 60);
    if (const json* pieces = Optional(d, "tracingPieces")) {
        Array(*pieces, "tracingPieces", 0, 4);
        for (size_t i = 0; i < pieces->size(); ++i) Text((*pieces)[i], Item("tracingPieces", i));
    }
    const json& assembly = Field(d, "", "assembly");
    if (const json* scale = Optional(assembly, "separatedScale")) Number(*scale, "assembly.separatedScale", 0.01, 10);
    Pieces(Field(assembly, "assembly", "pieces"), "assembly.pieces", 1, 8);
    // A level without hidden points could never be finished.
    const json& free = Field(d, "", "freeWriting");
    PointList(Field(free, "freeWriting", "points"), "freeWriting.points", 1);
    if (const json* radius = Optional(free, "pointRadius")) Number(*radius, "freeWriting.pointRadius", 0.01, 10);
    // Reading free["points"] through a const reference requires the key to exist, which the
    // PointList line above has established; this test must stay below it.
    if (const json* count = Optional(free, "count"))
        if (Integer(*count, "freeWriting.count", 1, 20000) != static_cast<long long>(free["points"].size()))
            Fail("freeWriting.count", "must equal the number of points");
}

// The letter and number come from the caller and must match those inside the record, so a file
// copied under another name is refused.
void CheckObject(const json& d, const std::string& letter, int number) {
    if (!d.is_object()) Fail("(file)", "must be an object");
    if (Text(Field(d, "", "letter"), "letter") != letter) Fail("letter", "must be \"" + letter + "\"");
    if (Integer(Field(d, "", "number"), "number", 1, 3) != number) Fail("number", "must be " + std::to_string(number));
    const json& sprites = Field(d, "", "sprites");
    for (const char* s : {"picture", "silhouette", "word"}) Text(Field(sprites, "sprites", s), Key("sprites", s));
    const json& puzzle = Field(d, "", "puzzle");
    // Either scale may be left out; only one that is present has to lie within the range.
    for (const char* s : {"objectScale", "separatedScale"})
        if (const json* v = Optional(puzzle, s)) Number(*v, Key("puzzle", s), 0.01, 10);
    Pieces(Field(puzzle, "puzzle", "pieces"), "puzzle.pieces", 1, 8);
}

// Bad does not derive from std::exception and so needs its own handler. The second handler turns
// errors thrown by the JSON library or the standard library into a refusal of the file instead of
// letting them reach the game.
template <class F>
std::optional<std::string> Run(F check) {
    try {
        check();
    } catch (const Bad& bad) {
        return bad.text;
    } catch (const std::exception& e) {
        return std::string("(file): ") + e.what();
    }
    return std::nullopt;
}

// `playable` is keyed by letter and `files` by resource path without the extension. Both are read
// and written only with `mutex` held.
struct Cache {
    std::mutex mutex;
    std::map<std::string, bool> playable;
    std::map<std::string, bool> files;
};
Cache& C() {
    static Cache c;
    return c;
}

bool FileIsSound(const std::string& path) {
    auto text = Engine::Resources::Load<Engine::TextAsset>(path);
    // A file that fails to load leaves no entry in `files`, so asking for it again tries the load
    // again.
    if (!text) {
        Engine::Log::Error("Level data refused: " + path + ".json is missing or unreadable");
        return false;
    }
    // With exceptions switched off, parse answers a discarded value for broken text, which
    // LevelRecordIsSound reports as not being JSON.
    return LevelRecordIsSound(path, json::parse(text->text(), nullptr, false));
}

}  // namespace

std::optional<std::string> CheckLetterData(const nlohmann::json& data, const std::string& letter) {
    return Run([&] { CheckLetter(data, letter); });
}

std::optional<std::string> CheckObjectData(const nlohmann::json& data, const std::string& letter, int number) {
    return Run([&] { CheckObject(data, letter, number); });
}

bool LevelRecordIsSound(const std::string& path, const nlohmann::json& data) {
    Cache& c = C();
    {
        // The lock covers just the lookup and is taken again to store the verdict, so checking and
        // logging run without it.
        std::lock_guard lock(c.mutex);
        if (auto it = c.files.find(path); it != c.files.end()) return it->second;
    }
    // The path decides the check, with sizes counted in bytes: "LetterData/LetterA" is the prefix
    // plus one character and gives letter "A", and "LetterData/ObjectB2" gives letter "B" and
    // number 2. A path of neither shape only has to hold a JSON object.
    static const std::string LETTER = "LetterData/Letter", OBJECT = "LetterData/Object";
    std::optional<std::string> problem;
    if (data.is_discarded()) {
        problem = "(file): not JSON";
    } else if (path.size() == LETTER.size() + 1 && path.compare(0, LETTER.size(), LETTER) == 0) {
        problem = CheckLetterData(data, path.substr(LETTER.size()));
    } else if (path.size() == OBJECT.size() + 2 && path.compare(0, OBJECT.size(), OBJECT) == 0 &&
               path.back() >= '1' && path.back() <= '3') {
        problem = CheckObjectData(data, path.substr(OBJECT.size(), 1), path.back() - '0');
    } else if (!data.is_object()) {
        problem = "(file): must be an object";
    }
    if (problem) Engine::Log::Error("Level data refused: " + path + ".json: " + *problem);
    std::lock_guard lock(c.mutex);
    // Refusals are stored as well as passes, so a later call for a bad path returns false without
    // logging again.
    c.files[path] = !problem;
    return !problem;
}

bool IsLetterPlayable(const std::string& letter) {
    Cache& c = C();
    {
        // This lock must end before FileIsSound is called: LevelRecordIsSound takes the same
        // mutex, which is not recursive, and holding it across that call would deadlock.
        std::lock_guard lock(c.mutex);
        if (auto it = c.playable.find(letter); it != c.playable.end()) return it->second;
    }
    // The letter's games draw among all of its objects: every one must be sound.
    bool ok = FileIsSound("LetterData/Letter" + letter);
    int objects = 0;
    for (int n = 1; n <= 3; ++n) {
        const std::string path = "LetterData/Object" + letter + std::to_string(n);
        // Gaps are accepted without an error: with objects 1 and 3 present and 2 absent, two are
        // checked and the letter can still be playable.
        if (!Engine::Resources::Exists(path)) continue;
        ++objects;
        // FileIsSound stands left of && so that it runs even after an earlier failure; swapped,
        // later bad files would go unreported.
        ok = FileIsSound(path) && ok;
    }
    if (objects == 0) {
        Engine::Log::Error("Level data refused: letter " + letter + " has no object");
        ok = false;
    }
    std::lock_guard lock(c.mutex);
    c.playable[letter] = ok;
    return ok;
}

// Both maps have to be emptied together, because clearing `playable` alone would rebuild its
// answers from the old file verdicts.
void ResetLevelChecks() {
    Cache& c = C();
    std::lock_guard lock(c.mutex);
    c.playable.clear();
    c.files.clear();
}

}  // namespace LumoGame
