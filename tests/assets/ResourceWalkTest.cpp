// Walks every built-in resource the letter game loads by path and checks the generated content:
// letter data against its art, clip table against the sound files, narration lengths, size bound.
#include <SDL_image.h>
#include <sndfile.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The build has to define LUMO_ASSETS_DIR; each relative path in these tests is joined to this
// folder.
const fs::path kAssets = LUMO_ASSETS_DIR;

std::vector<std::string> Letters()
{
    std::vector<std::string> out;
    // Each entry is a string of one character, made from the count 1 and the character, so it
    // joins straight into names such as TileA.
    for (char c = 'A'; c <= 'Z'; ++c)
        out.emplace_back(1, c);
    return out;
}

// A resource path without extension resolves like the resource loader does.
bool ResourceExists(const std::string& path)
{
    // The first extension found is enough, so this shows that some file answers to the path, not
    // which kind it is. A folder of the same name does not count.
    for (const char* ext : {".png", ".json", ".ogg", ".wav", ".txt"})
        if (fs::is_regular_file(kAssets / (path + ext)))
            return true;
    return false;
}

// A file that cannot be opened gives a null value and one that does not parse gives a discarded
// value. Neither is an object, so one is_object() check in the caller covers both.
json LoadJson(const std::string& path)
{
    std::ifstream in(kAssets / (path + ".json"));
    if (!in)
        return json();
    // The last argument turns parse exceptions off, so malformed text comes back as a value
    // instead of ending the test.
    return json::parse(in, nullptr, false);
}

// Every clip name the letter game and its frame play, apart from letters and object words.
const std::vector<std::string> kFixedClips = {
    "introducingtheletter", "assemblethepuzzle", "assembletheobject", "guidelines", "guidelines_2",
    "guidelines_3", "guidelines_4", "gameintroduction_2", "gameintroduction_3", "selectthecorrectobject",
    "correct", "startswiththeletter", "thenextletter", "positivefeedback1", "positivefeedback2",
    "negativefeedback1", "negativefeedback2", "Blob", "SelectLetter", "startgame", "Scroll Left",
    "Scroll Right", "Bar Filling Opt 2", "Button Appears", "InCorrectNote", "Objective Complete Opt 1",
    "Play Button Opt 3", "Select Object Opt 1", "Select Object Opt 2", "Library_ButtonClick", "soundNotif",
};

// Repeats the first seventeen names of kFixedClips, the ones held to the length limits below. The
// names from Blob on are checked only for a path and a file, so a new narration clip belongs in
// both lists.
const std::vector<std::string> kNarrationClips = {
    "introducingtheletter", "assemblethepuzzle", "assembletheobject", "guidelines", "guidelines_2",
    "guidelines_3", "guidelines_4", "gameintroduction_2", "gameintroduction_3", "selectthecorrectobject",
    "correct", "startswiththeletter", "thenextletter", "positivefeedback1", "positivefeedback2",
    "negativefeedback1", "negativefeedback2",
};

// Returns the numbers found, not a count, so a gap survives: with files 1 and 3 present the result
// is {1, 3}, and callers build names only for objects that exist. Numbers above 3 are not looked
// for.
std::vector<int> ObjectNumbers(const std::string& letter)
{
    std::vector<int> out;
    for (int n = 1; n <= 3; ++n)
        if (fs::is_regular_file(kAssets / ("LetterData/Object" + letter + std::to_string(n) + ".json")))
            out.push_back(n);
    return out;
}

// ReadPng copies whole pixel rows into this struct, so it must stay four bytes in the order r, g,
// b, a, with nothing added.
struct Rgba {
    uint8_t r, g, b, a;
};

// Reads a PNG into RGBA pixels; empty on failure.
std::vector<Rgba> ReadPng(const std::string& path, int& w, int& h)
{
    // w and h are written only on success. Callers start them at 0 and check the vector or the
    // width before they index a pixel.
    std::vector<Rgba> px;
    SDL_Surface* s = IMG_Load((kAssets / (path + ".png")).c_str());
    if (!s)
        return px;
    // Palette and RGB pictures are brought to the same four-byte layout, whose memory order is r,
    // g, b, a on any machine. The conversion makes a new surface, so the loaded one can be freed
    // at once, even if the conversion failed.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c)
        return px;
    w = c->w;
    h = c->h;
    px.resize(size_t(w) * h);
    // Rows are copied one by one because a surface row may be padded: pitch is its length in bytes
    // and can be larger than w * 4.
    for (int y = 0; y < h; ++y)
        std::memcpy(&px[size_t(y) * w], static_cast<uint8_t*>(c->pixels) + y * c->pitch, size_t(w) * 4);
    SDL_FreeSurface(c);
    return px;
}

// Gathers missing names instead of failing on the spot, so one run lists every gap it reaches. The
// set keeps a path that several letters need from being reported more than once.
class ResourceWalk : public ::testing::Test {
protected:
    std::set<std::string> missing;

    void Need(const std::string& path)
    {
        if (!ResourceExists(path))
            missing.insert(path);
    }

    // Runs after the test body even when an ASSERT ended it early, so the names gathered up to
    // then are still reported.
    void TearDown() override
    {
        for (const auto& m : missing)
            ADD_FAILURE() << "missing resource: " << m;
    }
};

TEST_F(ResourceWalk, EveryPathTheLetterGameLoadsExists)
{
    for (const auto& L : Letters()) {
        Need("Art/LetterColored/" + L + "_colored");
        Need("Art/LetterSilhouettes/" + L);
        Need("Art/Carousel/Tile" + L);
        Need("LetterData/Letter" + L);
        // Without an object there is nothing further to walk. A missing file is already noted by
        // the Need above, and one that does not parse fails the is_object assertion in
        // StrokesAndPointsLieOnTheColouredLetter.
        json d = LoadJson("LetterData/Letter" + L);
        if (!d.is_object())
            continue;
        // Piece pictures are numbered from 1, one for each stroke: letter A with three strokes
        // needs A_1, A_2 and A_3. A letter of the other kind needs none.
        if (d["kind"] == "moreThenOnePieces")
            for (size_t i = 1; i <= d["strokes"].size(); ++i)
                Need("Art/Pieces/" + L + "_" + std::to_string(i));
        for (const auto& s : d["strokes"])
            Need(s["guide"].get<std::string>());
        for (const auto& p : d["assembly"]["pieces"])
            Need(p["sprite"].get<std::string>());
        auto numbers = ObjectNumbers(L);
        EXPECT_GE(numbers.size(), 2u) << "letter " << L << " needs at least two objects";
        for (int n : numbers) {
            const std::string ln = L + std::to_string(n);
            Need("Art/ObjectsNotes/" + ln);
            Need("Art/Words/" + ln);
            // ObjectNumbers has already found this file, so only the sprites it names and its four
            // puzzle pieces are left to check.
            json o = LoadJson("LetterData/Object" + ln);
            for (const auto& key : {"picture", "silhouette", "word"})
                Need(o["sprites"][key].get<std::string>());
            EXPECT_EQ(o["puzzle"]["pieces"].size(), 4u) << ln;
            for (const auto& p : o["puzzle"]["pieces"])
                Need(p["sprite"].get<std::string>());
        }
    }
    for (int i = 1; i <= 3; ++i) {
        Need("Art/Notes/note" + std::to_string(i));
        Need("Art/Notes/Tape" + std::to_string(i));
    }
    for (const char* p : {"Art/UI/Bar/Background", "Art/UI/Bar/Fill", "Art/UI/Bar/Knob", "Art/UI/Bar/HappyFace",
                          "Art/UI/Bar/Carrot", "Art/UI/Buttons/Home", "Art/UI/Buttons/Next", "Art/UI/Buttons/Skip",
                          "Art/UI/Buttons/WriteAgain", "Art/UI/Buttons/Finish", "Art/UI/Tick",
                          "Art/UI/WhiteCover", "Art/UI/StrokeKnob", "Art/UI/StrokeEnd", "Art/UI/FingerBrush",
                          "LumoCore/Localization/localizedText_en", "Localization/localizedText_en",
                          "LetterData/Letters"})
        Need(p);
    // These are checked by full name because all three are required, while Need with the path
    // Mascot/Bunny would be satisfied by the png alone.
    EXPECT_TRUE(fs::is_regular_file(kAssets / "Mascot/Bunny.skel.json"));
    EXPECT_TRUE(fs::is_regular_file(kAssets / "Mascot/Bunny.atlas.json"));
    EXPECT_TRUE(fs::is_regular_file(kAssets / "Mascot/Bunny.png"));
}

TEST_F(ResourceWalk, EveryClipNameHasAPathToASoundFile)
{
    json cfg = LoadJson("Config/GameExtraSettings");
    ASSERT_TRUE(cfg.is_object()) << "GameExtraSettings.json missing or not JSON";
    std::map<std::string, std::string> table;
    for (const auto& e : cfg["audiolClipPaths"]["paths"]) {
        // emplace keeps the first path and reports false for a repeated name, so a duplicate fails
        // here instead of quietly replacing an entry.
        const std::string name = e["name"];
        EXPECT_TRUE(table.emplace(name, e["path"].get<std::string>()).second) << "clip name twice: " << name;
    }
    std::vector<std::string> names = kFixedClips;
    for (const auto& L : Letters()) {
        // Letters and their objects are clip names as well: A with objects 1 and 2 adds A, A1 and
        // A2.
        names.push_back(L);
        for (int n : ObjectNumbers(L))
            names.push_back(L + std::to_string(n));
    }
    for (const auto& name : names) {
        auto it = table.find(name);
        // The prefix separates a name that has no entry in the table from an entry whose sound
        // file is absent, which is listed by its path.
        if (it == table.end())
            missing.insert("clip " + name);
        else
            Need(it->second);
    }
    for (const char* scene : {"Home", "SceneSelection", "FirstGamePlay", "SecondGamePlay", "ThirdGamePlay"}) {
        // Indexing a json value that is not const adds a null for an absent key, so a scene
        // without music reaches the is_object check and is reported by name.
        const auto& m = cfg["backgroundMusics"][scene];
        if (!m.is_object())
            missing.insert(std::string("music of ") + scene);
        else
            Need(m["audioClip"].get<std::string>());
    }
}

TEST(GeneratedSound, NarrationClipsDecodeAndLastBetweenAThirdOfASecondAndSixSeconds)
{
    json cfg = LoadJson("Config/GameExtraSettings");
    std::map<std::string, std::string> table;
    // A repeated name overwrites here; that names are unique is checked by
    // EveryClipNameHasAPathToASoundFile.
    for (const auto& e : cfg["audiolClipPaths"]["paths"])
        table[e["name"]] = e["path"];
    std::vector<std::string> names = kNarrationClips;
    for (const auto& L : Letters()) {
        names.push_back(L);
        for (int n : ObjectNumbers(L))
            names.push_back(L + std::to_string(n));
    }
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        // Must come before table[name], which would add an empty path for an unknown name.
        ASSERT_TRUE(table.count(name));
        SF_INFO info{};
        // Narration has to be an .ogg file, while ResourceExists would also accept a .wav.
        SNDFILE* f = sf_open((kAssets / (table[name] + ".ogg")).c_str(), SFM_READ, &info);
        ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
        // Samples of all channels are interleaved and one read asks for 4096 frames, so a stereo
        // file needs room for 8192 floats. The max keeps the buffer from being empty.
        std::vector<float> buf(4096 * std::max(1, info.channels));
        sf_count_t frames = 0, got = 0;
        // Reads to the end instead of relying on the frame count in the header, so the length is
        // that of sound which really decodes.
        while ((got = sf_readf_float(f, buf.data(), 4096)) > 0)
            frames += got;
        sf_close(f);
        // A frame holds one sample per channel, so the channel count plays no part: 66150 frames
        // at 44100 Hz last 1.5 seconds.
        const double seconds = double(frames) / info.samplerate;
        EXPECT_GE(seconds, 0.3);
        EXPECT_LE(seconds, 6.0);
    }
}

TEST(GeneratedContent, AssetsStayUnderSixtyMegabytes)
{
    uintmax_t total = 0;
    for (const auto& e : fs::recursive_directory_iterator(kAssets))
        if (e.is_regular_file())
            total += e.file_size();
    // Megabytes are decimal here, so the total must stay below 60,000,000 bytes; exactly that many
    // fails.
    EXPECT_LT(total, 60u * 1000u * 1000u);
}

// Clear space between two boxes (x0, y0, x1, y1): negative when they overlap.
double BoxGap(const std::array<double, 4>& a, const std::array<double, 4>& b)
{
    // Boxes are apart as soon as one axis separates them, hence the larger value. For (0, 0, 1, 1)
    // and (1.5, 0, 2, 1), gx is max(0.5, -2) = 0.5 and gy is -1, so the gap is 0.5.
    const double gx = std::max(b[0] - a[2], a[0] - b[2]);
    const double gy = std::max(b[1] - a[3], a[1] - b[3]);
    return std::max(gx, gy);
}

// Least clear space between two separated assembly pieces, in world units.
constexpr double kSeparatedGap = 0.4;

TEST(LetterData, BoxGapMeasuresTheClearSpaceBetweenBoxes)
{
    struct Case {
        std::array<double, 4> a, b;
        double gap;
    };
    const Case cases[] = {
        {{0, 0, 1, 1}, {1.5, 0, 2, 1}, 0.5},      // side by side
        {{0, 2, 1, 3}, {0, 0, 1, 1.6}, 0.4},      // stacked
        {{0, 0, 1, 1}, {2, 3, 3, 4}, 2.0},        // diagonal: the wider of the two clearances
        {{0, 0, 2, 2}, {1, 1, 3, 3}, -1.0},       // overlapping
    };
    for (const auto& c : cases) {
        // Both orders must agree, because the piece check below compares each pair in one order
        // only. The tolerance absorbs rounding, as in 2 - 1.6.
        EXPECT_NEAR(BoxGap(c.a, c.b), c.gap, 1e-9);
        EXPECT_NEAR(BoxGap(c.b, c.a), c.gap, 1e-9);
    }
}

// The art is drawn from the data: every stroke point and hidden point lies on the coloured letter.
TEST(LetterData, StrokesAndPointsLieOnTheColouredLetter)
{
    for (const auto& L : Letters()) {
        SCOPED_TRACE(L);
        json d = LoadJson("LetterData/Letter" + L);
        ASSERT_TRUE(d.is_object());
        const size_t strokes = d["strokes"].size();
        EXPECT_GE(strokes, 1u);
        EXPECT_LE(strokes, 4u);
        EXPECT_EQ(d["kind"], strokes == 1 ? "onePiece" : "moreThenOnePieces");
        // The step count is tied to the strokes: a letter with three strokes must state five
        // steps.
        EXPECT_EQ(d["steps"].get<int>(), int(strokes) + 2);
        EXPECT_EQ(d["guidedStrokes"].get<size_t>(), strokes);
        EXPECT_EQ(d["assembly"]["pieces"].size(), 3u);
        EXPECT_EQ(d["freeWriting"]["count"].get<size_t>(), d["freeWriting"]["points"].size());
        int w = 0, h = 0;
        auto px = ReadPng(d["sprites"]["colored"], w, h);
        ASSERT_FALSE(px.empty());
        // Letter coordinates start at the picture's centre with y upwards, 100 pixels to a unit.
        // In a 400 by 400 picture the point (-1.5, 0.5) is column 50, row 150. floor sends a point
        // just past the left or top edge to -1 instead of 0, and outside points count as
        // transparent, so they fail the checks.
        auto alphaAt = [&](double x, double y) {
            const int ix = int(std::floor(w / 2.0 + x * 100.0));
            const int iy = int(std::floor(h / 2.0 - y * 100.0));
            if (ix < 0 || iy < 0 || ix >= w || iy >= h)
                return 0;
            return int(px[size_t(iy) * w + ix].a);
        };
        for (const auto& s : d["strokes"]) {
            ASSERT_GE(s["points"].size(), 2u);
            for (const auto& p : s["points"])
                EXPECT_GT(alphaAt(p[0], p[1]), 200) << "stroke " << s["index"] << " point " << p.dump();
            // the end marker must not sit on the knob's start, or the stroke would finish at once
            const double dx = s["end"][0].get<double>() - s["start"][0].get<double>();
            const double dy = s["end"][1].get<double>() - s["start"][1].get<double>();
            // In the same units, so 0.65 is 65 pixels of the picture. An end 0.5 across and 0.5 up
            // from the start is 0.71 away and passes; 0.4 and 0.5 give 0.64 and fail.
            EXPECT_GT(std::hypot(dx, dy), 0.65) << "stroke " << s["index"];
        }
        for (const auto& p : d["freeWriting"]["points"])
            EXPECT_GT(alphaAt(p[0], p[1]), 200) << "hidden point " << p.dump();
        // separated pieces stay on screen and clear of the letter
        std::vector<std::array<double, 4>> separated;
        for (const auto& p : d["assembly"]["pieces"]) {
            const double s = d["assembly"]["separatedScale"];
            // Bounds are relative to the piece, so they are scaled first and then moved: position
            // 5, scale 0.5 and bounds from -2 to 2 span 4 to 6. Within this loop px is a
            // coordinate and hides the pixel vector.
            const double px = p["separatedPosition"][0].get<double>();
            const double py = p["separatedPosition"][1].get<double>();
            const double x0 = px + s * p["bounds"][0].get<double>();
            const double x1 = px + s * p["bounds"][2].get<double>();
            const double y0 = py + s * p["bounds"][1].get<double>();
            const double y1 = py + s * p["bounds"][3].get<double>();
            // The whole piece must lie on one side of the band from -2.7 to 2.7; a span of 4 to 6
            // passes, 2 to 4 does not.
            EXPECT_TRUE(x1 <= -2.7 || x0 >= 2.7) << "piece " << p["index"] << " overlaps the letter";
            EXPECT_GT(x0, -8.9);
            EXPECT_LT(x1, 8.9);
            EXPECT_GT(y0, -5.0) << "piece " << p["index"] << " below the screen";
            EXPECT_LT(y1, 5.0) << "piece " << p["index"] << " above the screen";
            separated.push_back({x0, y0, x1, y1});
        }
        // and apart from each other, so a finger on one does not grab its neighbour
        for (size_t i = 0; i < separated.size(); ++i)
            for (size_t k = i + 1; k < separated.size(); ++k) {
                // Three pieces give three pairs, each compared once. A gap below zero, meaning
                // overlap, fails here too, and the message counts pieces from 1.
                EXPECT_GE(BoxGap(separated[i], separated[k]), kSeparatedGap)
                    << "pieces " << i + 1 << " and " << k + 1 << " lie too close";
            }
    }
}

TEST(GeneratedArt, ButtonFacesCarryTheirExactMarkerColour)
{
    struct Case {
        const char* path;
        Rgba colour;
    };
    const Case cases[] = {
        {"Art/UI/Buttons/Home", {255, 140, 26, 255}},   {"Art/UI/Buttons/Next", {46, 204, 113, 255}},
        {"Art/UI/Buttons/Skip", {52, 152, 219, 255}},   {"Art/UI/Buttons/WriteAgain", {155, 89, 182, 255}},
        {"Art/UI/Buttons/Finish", {231, 76, 60, 255}},  {"Art/UI/Buttons/Play", {241, 196, 15, 255}},
        {"Art/UI/Buttons/PlayAgain", {26, 188, 156, 255}}, {"Art/UI/Buttons/SaveToGallery", {233, 30, 99, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        int w = 0, h = 0;
        auto px = ReadPng(c.path, w, h);
        // Guards the fixed index below: a picture that failed to load leaves w at 0 and the test
        // stops here. At width 200 the sample is element 30 * 200 + 100 = 6100, on the middle
        // column.
        ASSERT_EQ(w, 200);
        const Rgba p = px[size_t(30) * w + 100];  // upper face, clear of the icon
        EXPECT_EQ(p.r, c.colour.r);
        EXPECT_EQ(p.g, c.colour.g);
        EXPECT_EQ(p.b, c.colour.b);
        EXPECT_EQ(p.a, 255);
    }
}

TEST(GeneratedText, LocalizationFilesHoldKeyAndValueItems)
{
    for (const char* path : {"LumoCore/Localization/localizedText_en", "Localization/localizedText_en"}) {
        SCOPED_TRACE(path);
        json d = LoadJson(path);
        ASSERT_TRUE(d.is_object());
        // An absent key yields null, which is not an array, so the test stops before it walks the
        // items.
        ASSERT_TRUE(d["items"].is_array());
        std::set<std::string> keys;
        for (const auto& it : d["items"]) {
            ASSERT_TRUE(it["key"].is_string());
            ASSERT_TRUE(it["value"].is_string());
            EXPECT_TRUE(keys.insert(it["key"].get<std::string>()).second) << "twice: " << it["key"];
        }
        // An empty array passes the loop without a single check, so at least one key is required.
        EXPECT_FALSE(keys.empty());
    }
}

}  // namespace
