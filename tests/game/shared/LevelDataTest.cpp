/*
 * Runs the level data checks over the asset files and over damaged copies of them. The shipped
 * files must pass without a problem. The fault tests load a good file, apply one mutation to the
 * parsed JSON and require an error that begins with the path of the bad field. The damage stays in
 * memory and nothing is written back.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/shared/LevelData.h"

using nlohmann::json;

namespace {

// A file that cannot be opened leaves the text empty, and json::parse throws on empty input, so a
// missing asset fails the test by exception.
json Shipped(const std::string& name) {
    std::ifstream in(std::string(LUMO_ASSETS_DIR) + "/LetterData/" + name + ".json");
    std::stringstream ss;
    ss << in.rdbuf();
    return json::parse(ss.str());
}

// apply damages the document in place. Array positions in field count from 0, whatever the index
// stored in the entry says.
struct Mutation {
    const char* field;  // the path the error must name
    std::function<void(json&)> apply;
};

}  // namespace

TEST(LevelData, EveryShippedLevelIsSound) {
    for (char c = 'A'; c <= 'Z'; ++c) {
        const std::string letter(1, c);
        EXPECT_EQ(LumoGame::CheckLetterData(Shipped("Letter" + letter), letter), std::nullopt) << letter;
        // Two objects for Q and X and three for the other letters: 24 * 3 + 2 * 2 = 76 files.
        for (int n = 1; n <= (c == 'Q' || c == 'X' ? 2 : 3); ++n)
            EXPECT_EQ(LumoGame::CheckObjectData(Shipped("Object" + letter + std::to_string(n)), letter, n), std::nullopt)
                << letter << n;
    }
}

// Each fault is refused with the field it lies in.
TEST(LevelData, LetterFaultsAreRefusedNamingTheField) {
    // Values are checked as well as types. 1e12 and 1e30 do not fit a 32-bit int, so converting
    // them before the range check would be undefined, and -2147483648 is the lowest such int,
    // where subtracting 1 would overflow.
    const Mutation cases[] = {
        {"assembly.pieces[0].separatedPosition", [](json& d) { d["assembly"]["pieces"][0]["separatedPosition"] = {1.0}; }},
        {"assembly.pieces[1].bounds", [](json& d) { d["assembly"]["pieces"][1]["bounds"] = {0, 0, 1}; }},
        {"assembly.pieces[2].bounds", [](json& d) { d["assembly"]["pieces"][2]["bounds"] = {1, 1, 0, 0}; }},
        {"assembly.pieces[0].index", [](json& d) { d["assembly"]["pieces"][0]["index"] = "one"; }},
        {"assembly.pieces[1].index", [](json& d) { d["assembly"]["pieces"][1]["index"] = 1; }},
        {"assembly.pieces", [](json& d) { d["assembly"]["pieces"] = json::array(); }},
        {"assembly.pieces[0].sortingOrder", [](json& d) { d["assembly"]["pieces"][0]["sortingOrder"] = 1e12; }},
        {"strokes[0].index", [](json& d) { d["strokes"][0]["index"] = 0; }},
        {"strokes[0].index", [](json& d) { d["strokes"][0]["index"] = -2147483648LL; }},
        {"strokes[1].index", [](json& d) { d["strokes"][1]["index"] = 1e30; }},
        {"strokes[1].index", [](json& d) { d["strokes"][1]["index"] = 1; }},
        {"strokes[0].points[3][0]", [](json& d) { d["strokes"][0]["points"][3][0] = 1e308; }},
        {"strokes[0].points[2]", [](json& d) { d["strokes"][0]["points"][2] = {0.5}; }},
        {"strokes[2].points", [](json& d) { d["strokes"][2]["points"] = {{0, 0}}; }},
        {"strokes[0].start[1]", [](json& d) { d["strokes"][0]["start"][1] = "top"; }},
        {"strokes", [](json& d) { d["strokes"] = json::array(); }},
        {"freeWriting.points", [](json& d) { d["freeWriting"]["points"] = json::array(); }},
        {"freeWriting.points[5][1]", [](json& d) { d["freeWriting"]["points"][5][1] = -1e9; }},
        {"freeWriting.count", [](json& d) { d["freeWriting"]["count"] = 3; }},
        {"freeWriting", [](json& d) { d.erase("freeWriting"); }},
        {"guidedStrokes", [](json& d) { d["guidedStrokes"] = 4; }},
        {"demoDuration", [](json& d) { d["demoDuration"] = -1; }},
        {"color[3]", [](json& d) { d["color"][3] = 7; }},
        {"kind", [](json& d) { d["kind"] = "many"; }},
        {"letter", [](json& d) { d["letter"] = "B"; }},
    };
    for (const Mutation& m : cases) {
        // Loaded afresh, so the damage of one case cannot cause or hide the error of the next.
        json d = Shipped("LetterA");
        m.apply(d);
        auto problem = LumoGame::CheckLetterData(d, "A");
        ASSERT_TRUE(problem) << m.field;
        // rfind from position 0 can match only at the start, which makes this a prefix test. The
        // colon ends the path, so an error in strokes[0].index does not satisfy the case that
        // expects strokes.
        EXPECT_EQ(problem->rfind(std::string(m.field) + ": ", 0), 0u) << m.field << " -> " << *problem;
    }
}

TEST(LevelData, ObjectFaultsAreRefusedNamingTheField) {
    // The last case replaces the whole document, so there is no field to blame and the error names
    // (file).
    const Mutation cases[] = {
        {"puzzle.pieces[3].separatedPosition", [](json& d) { d["puzzle"]["pieces"][3]["separatedPosition"] = json::array(); }},
        {"puzzle.pieces[0].bounds[2]", [](json& d) { d["puzzle"]["pieces"][0]["bounds"][2] = nullptr; }},
        {"puzzle.pieces[0].sprite", [](json& d) { d["puzzle"]["pieces"][0]["sprite"] = 5; }},
        {"puzzle.objectScale", [](json& d) { d["puzzle"]["objectScale"] = 0; }},
        {"sprites.word", [](json& d) { d["sprites"].erase("word"); }},
        {"number", [](json& d) { d["number"] = 2; }},
        {"(file)", [](json& d) { d = json::array(); }},
    };
    for (const Mutation& m : cases) {
        json d = Shipped("ObjectA1");
        m.apply(d);
        auto problem = LumoGame::CheckObjectData(d, "A", 1);
        ASSERT_TRUE(problem) << m.field;
        EXPECT_EQ(problem->rfind(std::string(m.field) + ": ", 0), 0u) << m.field << " -> " << *problem;
    }
}
