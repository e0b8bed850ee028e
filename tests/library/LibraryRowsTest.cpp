// The rules of a library row: the featured game kept out of the first places,
// bundles first and installed bundles left out, badge priority, the top-ten
// title, and the scale of a scroll per screen shape.
#include <cmath>

#include "LibraryFixture.h"
#include "library/LibraryGameItem.h"
#include "library/LibraryGamesScroll.h"

using namespace LibraryTest;
using LumoCore::ScreenType;
using LumoCore::Library::LibraryGameBadge;
using LumoCore::Library::LibraryGamesScroll;
using LumoCore::Library::LibraryRegularStructure;
using A = LibraryGame::AppearanceType;

namespace {

// A document read as it stands (no platform filtering), bundles included.
std::shared_ptr<LibraryData> Read(Json doc) {
    auto data = std::make_shared<LibraryData>();
    std::string error;
    // EXPECT rather than ASSERT: a document that does not parse fails the test with the parser's
    // message, yet Read still hands back the data object, so the calling test runs on with
    // whatever was filled in.
    EXPECT_TRUE(Engine::Json::TryParse(doc.dump(), *data, &error)) << error;
    return data;
}

// The id 99 plays the featured game. Found at index 0 to 3 it is taken out and put back at index
// 6, or at the end of a shorter row. In the first case the seven others close up and 99 lands
// between 12 and 13; in {7, 8, 9, 99, 10} four others remain, so it goes last.
TEST(LibraryRowsTest, TheFeaturedGameLeavesTheFirstFourPlacesOfTheRowBesideIt) {
    struct Case {
        std::vector<int> row, expected;
    } cases[] = {
        {{99, 7, 8, 9, 10, 11, 12, 13}, {7, 8, 9, 10, 11, 12, 99, 13}},
        {{7, 99, 8}, {7, 8, 99}},
        {{7, 8, 9, 99, 10}, {7, 8, 9, 10, 99}},
        {{7, 8, 9, 10, 99, 11}, {7, 8, 9, 10, 99, 11}},  // fifth place: it stays
        {{7, 8}, {7, 8}},                                // not in the row
    };
    for (auto& c : cases) {
        // The move edits the vector in place, so it works on a copy and the table stays as
        // written.
        std::vector<int> row = c.row;
        LibraryGamesScroll::MoveFeaturedOutOfFirstPlaces(row, 99);
        EXPECT_EQ(row, c.expected);
    }
}

TEST(LibraryRowsTest, BundlesComeFirstInOrderAndInstalledBundlesAndUnknownIdsAreLeftOut) {
    Json doc = Document({5, 6});
    for (int id : {1000001, 1000002}) {
        Json b = Game(id);
        b["games"] = {5, 6};
        doc["games"].push_back(b);
    }
    auto data = Read(doc);
    auto ids = [&](std::vector<int> row, int installed) {
        std::vector<int> out;
        // The predicate stands in for the device's installed check. Passing 0 as the installed id
        // means nothing in these rows counts as installed.
        for (auto* g : LibraryGamesScroll::EntriesInOrder(*data, row, [installed](int id) { return id == installed; }))
            out.push_back(g->id);
        return out;
    };
    // 1000002 is the installed bundle and drops out; 1000001 keeps its place in front of the plain
    // games.
    EXPECT_EQ(ids({1000001, 5, 1000002, 6}, 1000002), (std::vector<int>{1000001, 5, 6}));
    EXPECT_EQ(ids({5, 1000001}, 0), (std::vector<int>{1000001, 5}));
    // Neither group is sorted by id: 1000002 stays ahead of 1000001 and 6 ahead of 5, as in the
    // row. 42 has no entry in the document and is skipped.
    EXPECT_EQ(ids({6, 42, 1000002, 5, 1000001}, 0), (std::vector<int>{1000002, 1000001, 6, 5}));
}

TEST(LibraryRowsTest, TheFirstBadgeThatAppliesWins) {
    Json doc = Document({1, 2, 3, 4}, {}, Json::array({Section("Top10", {3, 4}), Section("None", {1, 2})}));
    // Game 1 is new and a choice, game 4 is a choice and in the top ten, game 3 is in the top ten
    // alone and game 2 has nothing. The overlaps fix the order new, choice, top ten; an empty key
    // means no badge.
    doc["games"][0]["isNew"] = true;
    doc["games"][0]["isEditorChoice"] = true;
    doc["games"][3]["isEditorChoice"] = true;
    auto data = Read(doc);
    // A plain pointer into the document, good for as long as data lives.
    const auto* structure = &*data->regularStructure;
    EXPECT_EQ(LibraryGameBadge::BadgeKeyFor(*data->GetGame(1), structure), "badge_new");
    EXPECT_EQ(LibraryGameBadge::BadgeKeyFor(*data->GetGame(4), structure), "badge_choice");  // top ten and choice
    EXPECT_EQ(LibraryGameBadge::BadgeKeyFor(*data->GetGame(3), structure), "badge_top10");
    EXPECT_EQ(LibraryGameBadge::BadgeKeyFor(*data->GetGame(2), structure), "");
}

class LibraryTitleTest : public LibraryFixture {};

TEST_F(LibraryTitleTest, ATopTenTitleTakesTheCountryNameForTheLiteralPlaceholderOnly) {
    Json doc = Document({1}, {}, Json::array({Section("Top10", {1}), Section("None", {1})}));
    // The title mixes {0}, twice, with {1}, %s and {n}, so a general formatting routine would
    // alter or reject parts that have to come through untouched.
    doc["localizationTexts"] = Json::array({{{"key", "title_Top10"}, {"value", "Top {1} {0}: {0} %s {n}"}},
                                            {{"key", "title_None"}, {"value", "All {0}"}}});
    // The name itself holds {0}. Inserted text must not be searched again, or the replacement
    // would feed on its own output.
    doc["countryLocalizedName"] = "Israel {0}";
    doc["languageCode"] = "he";
    doc["countryCode"] = "IL";
    auto data = Read(doc);
    auto& sections = data->regularStructure->sections;
    EXPECT_EQ(LibraryGamesScroll::TitleText(*data, sections[0]), "Top {1} Israel {0}: Israel {0} %s {n}");
    // The plain section keeps its {0} because the country name goes into top-ten titles alone.
    EXPECT_EQ(LibraryGamesScroll::TitleText(*data, sections[1]), "All {0}");
    // Without a country name the title falls back to a fixed text, and the log names the language
    // and country that lacked one.
    data->countryLocalizedName.clear();
    EXPECT_EQ(LibraryGamesScroll::TitleText(*data, sections[0]), "Top 10");
    EXPECT_TRUE(Log().Contains("Failed to get native country name! languageCode[he] countryCode[IL]"));
}

// In the very wide rows the base is the smaller of the aspect and 2.164251 divided by the larger,
// so it drops on both sides: 2.5 gives about 0.8657 and, times 1.383, a scale of about 1.197,
// while 2.0 gives about 0.9241 and 1.278. On a landscape tablet a wider aspect does not raise the
// base above 1.
TEST(LibraryRowsTest, ScrollsScaleByTheTableOfTheirScreenShape) {
    struct Case {
        ScreenType type;
        float aspect;
        A appearance;
        float scale, height;
    } cases[] = {
        {ScreenType::VeryWide, 2.5f, A::Round, (2.164251f / 2.5f) * 1.383f, 1.05f},
        {ScreenType::VeryWide, 2.0f, A::Round, (2.0f / 2.164251f) * 1.383f, 1.05f},
        {ScreenType::VeryWide, 2.2f, A::NumberedBig, (2.164251f / 2.2f) * 1.0747f, 1},
        {ScreenType::Wide, 1.7777778f, A::Regular, 1.1141f, 1.05f},
        {ScreenType::Wide, 1.6f, A::RoundBig, (1.6f / 1.7777778f) * 0.9735f, 1.05f},
        {ScreenType::Wide, 1.7777778f, A::RegularBig, 1.1282f, 1},
        {ScreenType::LandscapeTablet, 1.3333334f, A::Round, 1.485f, 1.05f},
        {ScreenType::LandscapeTablet, 1.5f, A::NumberedBig, 1.215732f, 1},  // the base stops at 1
        {ScreenType::LandscapeTablet, 1.2f, A::Numbered, (1.2f / 1.3333334f) * 1.183f, 1.05f},
        {ScreenType::PortraitTablet, 0.75f, A::Regular, 0.85f, 1.1f},
        {ScreenType::Tall, 0.56f, A::RoundBig, 0.85f, 1.05f},
        {ScreenType::VeryTall, 0.45f, A::NumberedBig, 0.85f, 1},
    };
    for (const auto& c : cases) {
        const auto fit = LibraryGamesScroll::FitFor(c.type, c.aspect, c.appearance);
        // The scale is a product of rounded floats, hence the tolerance; the height factor comes
        // straight from the table and is compared more tightly.
        EXPECT_NEAR(fit.scale, c.scale, 1e-5f) << static_cast<int>(c.type) << " " << c.aspect;
        EXPECT_FLOAT_EQ(fit.heightFactor, c.height) << static_cast<int>(c.type) << " " << c.aspect;
    }
}

}  // namespace
