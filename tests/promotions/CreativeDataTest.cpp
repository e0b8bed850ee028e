/*
 * Feeds creative records, written as JSON, through the parser and checks what the resulting data
 * objects decide: which game or bundle to show, whether to pop up unasked, and how unknown names
 * and broken input fall back. Time is the variable now, which tests move by hand. Rotation state
 * lives in the preferences under a key made of creative type, id and timestamp, so parsing the
 * same record again continues its rotation while another id or timestamp begins a new one. Tests
 * therefore use separate ids for cases that must not affect each other.
 */
#include <gtest/gtest.h>

#include "CreativeFixture.h"

using namespace CreativeTest;

namespace {

class CreativeDataTest : public CreativeFixture {
protected:
    // One showing of a freshly parsed cross-promotion (the choice is fixed per record).
    int ShowGame(const Json& data) {
        // Parsing afresh gives a record that has made no choice yet, so the answer comes from the
        // saved state and the clock. The result is -1 when no game qualifies.
        ModelPtr model = ParseOne("CrossPromotion", data);
        const CrossPromotionData::Game* game = DataOf<CrossPromotionData>(model)->GetGameToShow();
        return game ? game->gameId : -1;
    }
};

TEST_F(CreativeDataTest, GamesRotateOnTheirIntervalAndWrapAround) {
    Use(LibraryTest::Document({1, 2, 3, 4, 5}));
    const Json data{{"id", 4}, {"timestamp", 99}, {"games", CrossGames({1, 2, 3, 4, 5})}, {"rotationInterval", 3600}};
    const int64_t start = now;
    struct Step {
        // Seconds after the start of the test, not after the previous row.
        int64_t at;
        int game;
    };
    // 30 minutes on: the same game; two hours on: the next one; five steps wrap to the first.
    for (const Step& s : {Step{0, 1}, Step{1800, 1}, Step{7200, 2}, Step{7200 + 3601, 3}, Step{7200 + 2 * 3601, 4},
                          Step{7200 + 3 * 3601, 5}, Step{7200 + 4 * 3601, 1}}) {
        // The interval counts from the last change, and one showing moves on by one game at most.
        // At 1800 s nothing is due; at 7200 s two intervals have passed, but the choice goes from
        // 1 to 2 and the count restarts there. Each later row adds 3601 s, one second more than
        // the interval, so each moves one game on.
        now = start + s.at;
        EXPECT_EQ(ShowGame(data), s.game) << "at +" << s.at;
    }
    // The chosen game stays for the life of the record.
    ModelPtr model = ParseOne("CrossPromotion", data);
    auto* record = DataOf<CrossPromotionData>(model);
    const int first = record->GetGameToShow()->gameId;
    // Ten intervals pass, enough for a freshly parsed record to rotate; this one has already
    // chosen and must not change under a pop-up that shows it.
    now += 10 * 3600;
    EXPECT_EQ(record->GetGameToShow()->gameId, first);
    // The tracking text is the id of the chosen game, so it is filled in by the choice and must
    // agree with it.
    EXPECT_EQ(record->ExtraDataForTracking, std::to_string(first));
    // A new timestamp names a new state: it starts afresh.
    Json renewed = data;
    renewed["timestamp"] = 100;
    EXPECT_EQ(ShowGame(renewed), 1);
}

TEST_F(CreativeDataTest, FiltersKeepInstalledOrUninstalledGamesAndDropTheFeaturedOne) {
    Use(LibraryTest::Document({1, 2, 3, 4}, {4}));
    InstallGame(2);
    InstallGame(3);
    // The same document is loaded again once 2 and 3 are installed, so the filters below work with
    // those installs in place.
    Use(LibraryTest::Document({1, 2, 3, 4}, {4}));
    // The first match in list order wins: 1 is not installed and is passed over, 2 is taken before
    // 3.
    EXPECT_EQ(ShowGame({{"id", 1}, {"games", CrossGames({1, 2, 3})}, {"filter", "Installed"}}), 2);
    EXPECT_EQ(ShowGame({{"id", 2}, {"games", CrossGames({2, 3, 1})}, {"filter", "Uninstalled"}}), 1);
    // The featured game (4) is never promoted: with nothing else left, nothing is chosen.
    EXPECT_EQ(ShowGame({{"id", 3}, {"games", CrossGames({4, 2})}}), 2);
    EXPECT_EQ(ShowGame({{"id", 5}, {"games", CrossGames({4})}}), -1);
    // Every listed game installed: no game for "Uninstalled", and nothing is logged.
    Log().Clear();
    // A list that the filter empties is a normal outcome and stays silent, unlike the empty list
    // further down, which is reported.
    ModelPtr model = ParseOne("CrossPromotion", {{"id", 6}, {"games", CrossGames({2, 3})}, {"filter", "Uninstalled"}});
    EXPECT_EQ(DataOf<CrossPromotionData>(model)->GetGameToShow(), nullptr);
    EXPECT_TRUE(Log().Texts(Engine::LogLevel::Error).empty());
    // An empty list logs once, however often it is asked.
    ModelPtr empty = ParseOne("CrossPromotion", {{"id", 7}});
    EXPECT_EQ(DataOf<CrossPromotionData>(empty)->GetGameToShow(), nullptr);
    EXPECT_EQ(DataOf<CrossPromotionData>(empty)->GetGameToShow(), nullptr);
    size_t logged = 0;
    // The comparison yields 0 or 1, so the sum is the number of matching lines.
    for (const auto& t : Log().Texts()) logged += t == "games == null || games.Length == 0";
    EXPECT_EQ(logged, 1u);
}

TEST_F(CreativeDataTest, DownloadsOrderPutsUnrankedGamesFirst) {
    Json doc = LibraryTest::Document({3, 7, 9});
    // The library takes a list shorter than ten from its fallback.
    doc["top10Games"] = {7, 3};
    doc["top10GamesFallback"] = {7, 3};
    Use(doc);
    ModelPtr model = ParseOne("CrossPromotion", {{"id", 1}, {"games", CrossGames({3, 9, 7})}, {"orderBy", "Downloads"}});
    auto* record = DataOf<CrossPromotionData>(model);
    // Called for its effect: the choice sorts the record's own list in place, which the loop below
    // then reads.
    record->GetGameToShow();
    std::vector<int> order;
    for (const auto& g : record->games) order.push_back(g.gameId);
    // 9 is not in the ranking and comes first; 7 and 3 follow in the order of the ranking, not in
    // the order 3, 7 of the server's list.
    EXPECT_EQ(order, (std::vector<int>{9, 7, 3}));
    // Any other order keeps the server's.
    ModelPtr plain = ParseOne("CrossPromotion", {{"id", 2}, {"games", CrossGames({3, 9, 7})}, {"orderBy", "Name"}});
    DataOf<CrossPromotionData>(plain)->GetGameToShow();
    EXPECT_EQ(DataOf<CrossPromotionData>(plain)->games.front().gameId, 3);
}

TEST_F(CreativeDataTest, BrokenSavedRotationStatesStartFromTheFirstEntry) {
    Use(LibraryTest::Document({1, 2, 3}));
    // A negative saved index (a damaged record) must not index before the list.
    Engine::Prefs::SetString("LumoCore_Creative_CrossPromotion_Status_8_1", Json{{"lastGameIndex", -7}, {"lastGameSetTime", now}}.dump());
    // The saved time is now, so no rotation is due and the saved index would be used as it stands.
    // -7 is replaced by 0, which gives game 1.
    EXPECT_EQ(ShowGame({{"id", 8}, {"timestamp", 1}, {"games", CrossGames({1, 2, 3})}, {"rotationInterval", 3600}}), 1);
    EXPECT_TRUE(Log().ContainsSubstring("index is negative"));
    Engine::Prefs::SetString("LumoCore_Creative_BundleCrossPromotion_Status_8_1",
                             Json{{"lastBundleIndex", -1}, {"lastBundleSetTime", now - 7200}}.dump());
    ModelPtr bundle = ParseOne("BundleCrossPromotion",
                               {{"id", 8}, {"timestamp", 1}, {"rotationInterval", 3600},
                                {"bundles", Json::array({{{"bundleId", 1000001}}, {{"bundleId", 1000002}}})}});
    // Here the saved time is two hours old, so a rotation is due as well. The bad index -1 first
    // becomes 0 and then moves on to 1, the second bundle; merely adding one to -1 would have
    // given the first.
    EXPECT_EQ(DataOf<BundleCrossPromotionData>(bundle)->GetGameBundleToShow()->bundleId, 1000002);
    // Unreadable state text counts as none.
    Engine::Prefs::SetString("LumoCore_Creative_CrossPromotion_Status_9_1", "not json");
    EXPECT_EQ(ShowGame({{"id", 9}, {"timestamp", 1}, {"games", CrossGames({1, 2, 3})}}), 1);
}

TEST_F(CreativeDataTest, AutoPopFollowsTheSourceScenesAndTheCooldown) {
    const Json data{{"id", 3}, {"timestamp", 5}, {"showPopupFirst", true}, {"autoPopSources", {"Home", "Nowhere", "17"}},
                    {"autoPopCooldown", 600}};
    ModelPtr model = ParseOne("RateUs", data);
    CreativeDataBase& record = *model->data;
    // Names that match no scene are left out without spoiling the rest, so one usable source
    // remains of three.
    EXPECT_EQ(record.GetAutoPopSources(), (std::set<SceneName>{SceneName::Home}));
    CameFrom(SceneName::Selection);
    EXPECT_FALSE(record.ShouldShowAutoPopNow());
    CameFrom(SceneName::Home);
    EXPECT_TRUE(record.ShouldShowAutoPopNow());
    // Showing starts the cooldown, which blocks the very same call that was allowed one line
    // earlier.
    record.OnShowAutoPop();
    EXPECT_FALSE(record.ShouldShowAutoPopNow());
    // Exactly 600 s later the cooldown still holds; it ends when more than its length has passed,
    // hence the extra second below.
    now += 600;
    EXPECT_FALSE(record.ShouldShowAutoPopNow());
    now += 1;
    EXPECT_TRUE(ParseOne("RateUs", data)->data->ShouldShowAutoPopNow());
    // Without showPopupFirst or sources nothing pops by itself.
    Json notFirst = data;
    // Id, timestamp and clock stay as in the case that was just allowed, so the one changed
    // setting is what holds the pop-up back.
    notFirst["showPopupFirst"] = false;
    EXPECT_FALSE(ParseOne("RateUs", notFirst)->data->ShouldShowAutoPopNow());
    Json noSources = data;
    noSources["autoPopSources"] = Json::array();
    EXPECT_FALSE(ParseOne("RateUs", noSources)->data->ShouldShowAutoPopNow());
}

TEST_F(CreativeDataTest, ServerNamesParseOnlyAsDefinedMembers) {
    struct Case {
        std::string text;
        CreativeWidgetAreaType type;
        bool logs;
    };
    for (const Case& c : {Case{"topright", CreativeWidgetAreaType::TopRight, false}, Case{"BottomRight", CreativeWidgetAreaType::BottomRight, false},
                          Case{"Middle", CreativeWidgetAreaType::BottomLeft, true}, Case{"7", CreativeWidgetAreaType::BottomLeft, true},
                          Case{"", CreativeWidgetAreaType::BottomLeft, true}}) {
        // Cleared for each case, so that a line logged by an earlier one cannot satisfy the check.
        Log().Clear();
        ModelPtr model = ParseOne("RateUs", {{"id", 1}, {"hasWidget", true}, {"widgetAreaType", c.text}, {"widgetAreaTypeOrder", 2}});
        // Letter case does not matter, as "topright" shows. A text that names no area becomes
        // BottomLeft and is logged, while the order number 2 is kept either way.
        EXPECT_EQ(model->WidgetAreaKey, (WidgetAreaKeyType{c.type, 2})) << c.text;
        EXPECT_EQ(Log().Contains("Failed to parse widgetAreaTypeString[" + c.text + "]"), c.logs) << c.text;
    }
    // A call-to-action type that names no member is the page, never an unhandled value.
    for (const char* text : {"Popup", "popup", "1"}) {
        // The digits of a defined member count as its name, so "1" is Popup just like the word in
        // either spelling; "5" and "-1" below belong to no member and fall back.
        ModelPtr model = ParseOne("CrossPromotion", {{"id", 1}, {"ctaType", text}});
        EXPECT_EQ(DataOf<CrossPromotionData>(model)->GetCTAType(), CTAType::Popup) << text;
    }
    for (const char* text : {"", "Store", "5", "-1"}) {
        ModelPtr model = ParseOne("CrossPromotion", {{"id", 1}, {"ctaType", text}});
        EXPECT_EQ(DataOf<CrossPromotionData>(model)->GetCTAType(), CTAType::LibraryGamePage) << text;
    }
}

TEST_F(CreativeDataTest, TheParserKeepsTheCreativesItCanReadInOrder) {
    // The parser passes the document's limit and base data on to the manager, which has to exist
    // before the checks below can read them from it.
    StartCreatives();
    // Of eight items three survive: CustomUrl, the oddly spelled library scene and
    // BundleCrossPromotion. PlayNext has no case, "None" and "4" are bad types, one item is null,
    // and one RateUs carries an array where a record belongs. Each is dropped alone and the order
    // of the others is kept.
    Json items = Json::array({Item("CustomUrl", {{"id", 1}, {"url", "https://maker.example/"}}), Item("PlayNext", {{"id", 2}}),
                              Item("None", {{"id", 3}}), Item("4", {{"id", 4}}), nullptr,
                              Item("RateUs", Json::array({1})), Item("librarYscene", {{"id", 5}, {"offerDuration", 90}}),
                              Item("BundleCrossPromotion", {{"id", 6}})});
    Json doc = Document(items, 2, "GamePlay");
    doc["baseData"] = {{"creativeVersion", 4}, {"dateModified", "2026-12-20"}, {"requestedLanguageCode", "de"}};
    auto models = Parse(doc);
    ASSERT_EQ(models.size(), 3u);
    EXPECT_EQ(models[0]->creativeType, CreativeType::CustomUrl);
    EXPECT_EQ(DataOf<CustomUrlData>(models[0])->url, "https://maker.example/");
    EXPECT_EQ(models[1]->creativeType, CreativeType::LibraryScene);
    EXPECT_EQ(models[1]->sceneName, "GamePlay");
    EXPECT_TRUE(models[1]->HasTimer());
    // The clock has not moved since parsing, so the whole offer of 90 s is left.
    EXPECT_EQ(models[1]->GetTimeLeft(), 90);
    EXPECT_EQ(models[2]->creativeType, CreativeType::BundleCrossPromotion);
    EXPECT_TRUE(Log().Contains("No case found for creativeType[PlayNext]"));
    EXPECT_TRUE(Log().Contains("creativeDataItem is null!"));
    size_t bad = 0;
    for (const auto& t : Log().Texts()) bad += t == "Bad CreativeType!";
    EXPECT_EQ(bad, 2u);  // "None" and the number of no member
    EXPECT_EQ(CreativeManager::Instance->MaxAutoPopsAmount, 2);
    EXPECT_EQ(CreativeManager::Instance->CurrentBaseData->creativeVersion, 4);
    EXPECT_EQ(Engine::Prefs::GetString(CreativeManager::Keys::LAST_LANGUAGE_CODE_REQUEST), "de");
    EXPECT_TRUE(Log().Contains("Downloaded new creative BaseData json! creativeVersion[4] dateModified[2026-12-20]"));

    // One bad item costs only that item, but text that is no document at all gives no list, which
    // callers can tell apart from an empty one.
    EXPECT_FALSE(CreativeParser::Parse("not a document").has_value());
    EXPECT_FALSE(CreativeParser::Parse("").has_value());
    EXPECT_TRUE(CreativeParser::Parse(Serializable::Creative_TEMP_TEST_DATA::Get()).has_value());
}

TEST_F(CreativeDataTest, ServerTextsAndConversionPeriods) {
    auto base = std::make_shared<CreativeBaseData>();
    EXPECT_EQ(base->GetLocalizationText("k", std::string("fallback")), "fallback");
    // With no texts loaded a missing key gives an empty string; once texts exist, the same kind of
    // miss gives the key itself and logs it, as "b" shows below.
    EXPECT_EQ(base->GetLocalizationText("k"), "");
    EXPECT_EQ(base->GetConversionPeriod(CreativeType::RateUs), 300);
    // Duplicates are settled in opposite ways: of two texts for "a" the first one stays, while of
    // two periods for RateUs the last one, 30, applies. The unknown type "Nope" is skipped, and
    // types without an entry keep the default of 300.
    Engine::Json::Read(Json{{"localizationTexts", {{{"key", "a"}, {"value", "A"}}, {{"key", "a"}, {"value", "second"}}}},
                            {"conversionPeriods",
                             {{{"creativeType", "RateUs"}, {"period", 10}}, {{"creativeType", "Nope"}, {"period", 20}},
                              {{"creativeType", "RateUs"}, {"period", 30}}}}},
                       *base, "");
    EXPECT_EQ(base->GetLocalizationText("a"), "A");
    EXPECT_EQ(base->GetLocalizationText("b", std::string("B")), "B");
    EXPECT_EQ(base->GetLocalizationText("b"), "b");
    EXPECT_TRUE(Log().Contains("No text found for key[b]"));
    EXPECT_EQ(base->GetLocalizationText(""), "");
    EXPECT_TRUE(Log().Contains("key is null or empty!"));
    EXPECT_EQ(base->GetConversionPeriod(CreativeType::RateUs), 30);
    EXPECT_EQ(base->GetConversionPeriod(CreativeType::CustomUrl), 300);
}

TEST_F(CreativeDataTest, BaseDataIsKeptUntilTheBuildChanges) {
    // The preferences are filled before the manager starts, because it compares the saved build
    // number and loads or discards the saved base data while starting.
    Engine::Prefs::SetInt(CreativeManager::Keys::LAST_BUILD_NUMBER, 5);
    Engine::Prefs::SetString(CreativeManager::Keys::BASE_DATA, Json{{"creativeVersion", 2}, {"dateModified", "d"}}.dump());
    StartCreatives();
    EXPECT_EQ(CreativeManager::Instance->CurrentBaseData->creativeVersion, 2);
    Engine::Destroy(CreativeManager::Instance->gameObject());
    // Destruction completes with the frame; the second start needs the old instance gone, or the
    // new build number would not be read by a new manager.
    Engine::Application::Step(1);
    ASSERT_EQ(CreativeManager::Instance, nullptr);
    ConfigureSelf([](LumoCore::GameSettings& s) { s.bundleVersionCode = 6; });
    StartCreatives();
    EXPECT_EQ(CreativeManager::Instance->CurrentBaseData->creativeVersion, 0);
    // The new build discards the saved record itself, not just the copy in memory, and stores its
    // own number so that the next start keeps what is saved from then on.
    EXPECT_FALSE(Engine::Prefs::HasKey(CreativeManager::Keys::BASE_DATA));
    EXPECT_EQ(Engine::Prefs::GetInt(CreativeManager::Keys::LAST_BUILD_NUMBER), 6);
}

}  // namespace
