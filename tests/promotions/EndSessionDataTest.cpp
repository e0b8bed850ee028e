// The "getSnapshot" answer and its checks, the cards made from it over the
// games library, the rotation of the richer format's card sets, the
// headline's font sizes and the server texts kept across starts.
#include <gtest/gtest.h>

#include "PromotionsFixture.h"
#include "engine/prefs/Prefs.h"
#include "promotions/EndSessionResponse.h"

namespace {

using namespace PromotionsTest;
using LumoCore::EndSession::EndSessionBaseData;
using LumoCore::EndSession::EndSessionCardsLibraryAlternative;
using LumoCore::EndSession::EndSessionParser;
using LumoCore::EndSession::EndSessionResponse;
using Json = Engine::Json::Value;

// Checks the data behind the end-session cards, from the server's reply to the games, texts and
// font sizes shown. Replies come from the local cloud or are written in the test, and are turned
// into card models by EndSessionCardsLibraryAlternative or EndSessionParser. Both leave the
// reply's interval and texts in the single EndSessionDataManager, where the tests read them back.
// Card rotation and server texts also live in Prefs, so several tests depend on the order of their
// steps: each reads what the previous one saved, at the time the fixture's now gives.
class EndSessionDataTest : public PromotionsFixture {};

// Gives -1 for a model that is not a cross promotion or does not hold exactly one game, so a wrong
// card shows up as a mismatch in the compared lists instead of a crash.
std::vector<int> GameIds(const std::vector<CardsModel>& models) {
    std::vector<int> ids;
    for (const CardsModel& m : models) {
        auto* data = dynamic_cast<const CrossPromotionData*>(m.data.get());
        ids.push_back(data && data->games.size() == 1 ? data->games[0].gameId : -1);
    }
    return ids;
}

TEST_F(EndSessionDataTest, SnapshotAnswerChecksFailAtTheFirstMissingField) {
    StartCloud();
    ASSERT_TRUE(WaitForInit());
    // Every field here is valid, and most cases below change just one of them, so the reported
    // check can only be about that field.
    const Json good = {{"games", {101, 102}}, {"cards_interval", 4000}, {"bottom_title_text", "Play next!"},
                       {"top_title_text", "More"}, {"cards_amount", 2}};
    // Works on a copy, so one case cannot spoil the next.
    auto without = [&](const char* key) {
        Json j = good;
        j.erase(key);
        return j;
    };
    auto with = [&](const char* key, Json value) {
        Json j = good;
        j[key] = std::move(value);
        return j;
    };
    struct Case {
        const char* name;
        Json snapshot;  // null: no "snapshot_data" at all
        std::string failedCheck;
    };
    // For numbers, a missing field and a 0 give the same message, and so do a missing and an empty
    // games list.
    const Case cases[] = {
        {"all fields", good, ""},
        {"no snapshot_data", Json(), "snapshot_data is null or empty!"},
        {"empty snapshot_data", Json::object(), "snapshot_data is null or empty!"},
        {"no games", without("games"), "games is null or empty!"},
        {"empty games", with("games", Json::array()), "games is null or empty!"},
        {"interval 0", with("cards_interval", 0), "cards_interval is 0!"},
        {"no interval", without("cards_interval"), "cards_interval is 0!"},
        {"empty bottom title", with("bottom_title_text", ""), "bottom_title_text is null or empty!"},
        {"no top title", without("top_title_text"), "top_title_text is null or empty!"},
        {"amount 0", with("cards_amount", 0), "cards_amount is 0!"},
        {"no amount", without("cards_amount"), "cards_amount is 0!"},
        // The first failed check is the one reported.
        {"games and amount missing", Json{{"cards_interval", 1}}, "games is null or empty!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same request is answered anew in each round, so the fields must be set before Send.
        cloud.SetJwtFields("getSnapshot", Json{{"snapshot_data", c.snapshot}});
        EndSessionResponse response(Send("getSnapshot"));
        EXPECT_EQ(response.failedCheck, c.failedCheck);
        // The result is good exactly when no check failed; the two must not drift apart.
        EXPECT_EQ(response.IsResultOk(), c.failedCheck.empty());
        if (c.failedCheck.empty()) {
            EXPECT_EQ(response.gameIds, (std::vector<int>{101, 102}));
            EXPECT_EQ(response.cardsInterval, 4000);
            EXPECT_EQ(response.bottomTitleText, "Play next!");
            EXPECT_EQ(response.topTitleText, "More");
            EXPECT_EQ(response.cardsAmount, 2);
        }
    }
    // An empty answer (a failed request) is an error before any check.
    EndSessionResponse empty("");
    EXPECT_FALSE(empty.IsResultOk());
}

TEST_F(EndSessionDataTest, OurSnapshotDocumentIsServedSigned) {
    StartCloud();
    ASSERT_TRUE(WaitForInit());
    EndSessionResponse response(Send("getSnapshot"));
    ASSERT_TRUE(response.IsResultOk()) << response.failedCheck;
    // The ids are compared in order. These values mirror the document the local cloud serves, so a
    // change there has to be made here too.
    EXPECT_EQ(response.gameIds, (std::vector<int>{7, 107, 103, 105, 101, 109, 104, 102}));
    EXPECT_EQ(response.cardsInterval, 4000);
    EXPECT_EQ(response.bottomTitleText, "Play next!");
    EXPECT_EQ(response.cardsAmount, 5);
}

TEST_F(EndSessionDataTest, LibraryAlternativeSkipsUnknownAndInstalledGamesUpToTheAmount) {
    // The library knows this app and games 101 to 106; 999 is left out on purpose, to stand for a
    // game the server knows and the library does not.
    Use(LibraryTest::Document({LibraryTest::SELF_ID, 101, 102, 103, 104, 105, 106}));
    InstallGame(102);
    InstallGame(104);
    struct Case {
        std::vector<int> ids;
        int amount;
        std::vector<int> cards;
    };
    const Case cases[] = {
        {{999, 101, 102, 103, 104, 105, 106}, 2, {101, 103}},  // from the front of the list
        {{999, 101, 102, 103, 104, 105, 106}, 10, {101, 103, 105, 106}},
        {{106, 105, 101}, -1, {106, 105, 101}},  // a negative amount sets no limit, the order is the server's
        {{LibraryTest::SELF_ID, 101}, 5, {101}},  // this app is installed
    };
    for (const Case& c : cases) {
        // Skipped games do not use up the amount. With amount 2, 999 is unknown and 102 is
        // installed, so the cards are 101 and 103; with amount 10 the list simply runs out after
        // four.
        auto models = EndSessionCardsLibraryAlternative::Init(c.ids, 4000, "Play next!", "More", c.amount);
        ASSERT_TRUE(models.has_value());
        EXPECT_EQ(GameIds(*models), c.cards);
        for (const CardsModel& m : *models) {
            auto* data = dynamic_cast<const CrossPromotionData*>(m.data.get());
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(data->numOfCards, 1);
            // The reply has no local ids, so each card's only game carries -1. Its cover comes
            // from the library entry, not from the reply.
            EXPECT_EQ(data->games[0].localId, -1);
            EXPECT_EQ(data->games[0].assets->snapshotCardCoverPhoto,
                      "https://pictures.example/g" + std::to_string(data->games[0].gameId) + "_cover.png");
        }
    }

    // Nothing left to show: no cards, but the headline and the interval of the reply are kept.
    EXPECT_FALSE(EndSessionCardsLibraryAlternative::Init({999, 102, 104}, 2500, "Try these", "Top", 3).has_value());
    // An empty id list ends the same way as a list with no usable game. Both calls pass the same
    // texts, so the checks below hold after either.
    EXPECT_FALSE(EndSessionCardsLibraryAlternative::Init({}, 2500, "Try these", "Top", 3).has_value());
    auto* manager = EndSessionDataManager::Instance;
    ASSERT_NE(manager->LastResponseData, nullptr);
    EXPECT_EQ(manager->LastResponseData->id, -1);
    EXPECT_EQ(manager->LastResponseData->snapshotCardsInterval, 2500);
    // The record holds a key, not the headline itself; the text is found through CurrentBaseData.
    // The top title is stored there too, under the fixed key play_next.
    EXPECT_EQ(manager->CurrentBaseData->GetLocalizationText(manager->LastResponseData->snapshotBottomSectionTitleKey), "Try these");
    EXPECT_EQ(manager->CurrentBaseData->GetLocalizationText("play_next"), "Top");
    EXPECT_EQ(manager->CurrentBaseData->languageCode, "en");
}

TEST_F(EndSessionDataTest, CardSetsRotateByTheirIntervalOnTheInjectedClock) {
    auto set = [] {
        auto data = std::make_shared<CrossPromotionData>();
        // The id is part of the Prefs key, so all records made here share one saved rotation.
        data->id = 42;
        data->numOfCards = 3;
        data->rotationInterval = 600;
        for (int i = 0; i < 10; ++i) {
            CrossPromotionData::Game g;
            g.localId = i;
            g.gameId = 100 + i;
            data->games.push_back(g);
        }
        return data;
    };
    auto shown = [&] {
        // A fresh record each visit, as each reply makes one.
        auto record = set();
        // The games are reached through a pointer that is null when there is nothing to show, so
        // the ids are copied out while the record is still alive.
        const auto* games = record->GetGamesToShow();
        std::vector<int> ids;
        if (games)
            for (const auto& g : *games) ids.push_back(g.localId);
        return ids;
    };
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2}));
    // What is saved is the chosen indexes and the time of the choice. The next visit needs both:
    // the time to decide whether to move on, the last index to know from where.
    EXPECT_EQ(Engine::Prefs::GetString("LumoCore_EndSession_CrossPromotion_Status_42"),
              R"({"lastGamesIndexes":[0,1,2],"lastGameSetTime":1800000000})");
    // At 599 seconds the set stays and at exactly 600 it changes, so the interval counts as over
    // when it is reached. The new set starts after the last index: 2 is followed by 3, 4, 5.
    now += 599;
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2}));
    now += 1;
    EXPECT_EQ(shown(), (std::vector<int>{3, 4, 5}));
    now += 600;
    EXPECT_EQ(shown(), (std::vector<int>{6, 7, 8}));
    now += 600;
    EXPECT_EQ(shown(), (std::vector<int>{9, 0, 1}));  // the window wraps around

    // A record answers what it chose first for its whole life.
    auto record = set();
    const auto* first = record->GetGamesToShow();
    // A full interval has passed, so a fresh record would move on from 9, 0, 1 to 2, 3, 4; this
    // one must return the same pointer.
    now += 600;
    EXPECT_EQ(record->GetGamesToShow(), first);

    // A saved rotation of another card count starts again from the front.
    Engine::Prefs::SetString("LumoCore_EndSession_CrossPromotion_Status_42", R"({"lastGamesIndexes":[4,5],"lastGameSetTime":1})");
    // Two saved indexes do not fit three cards. The saved time is long past, so a rotation that
    // trusted them would go on from 6 instead of 0.
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2}));
    Engine::Prefs::SetString("LumoCore_EndSession_CrossPromotion_Status_42", R"({"lastGamesIndexes":[4,-3,5],"lastGameSetTime":1})");
    // Here the count is right but -3 is no index into the games, and that too discards the saved
    // state.
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2}));

    // As many cards as games: all of them, in order, and no state.
    auto all = set();
    // A fresh id, because key 42 already has a saved state and the HasKey check below would prove
    // nothing with it.
    all->id = 43;
    all->numOfCards = 10;
    ASSERT_NE(all->GetGamesToShow(), nullptr);
    EXPECT_EQ(all->GetGamesToShow()->size(), 10u);
    EXPECT_FALSE(Engine::Prefs::HasKey("LumoCore_EndSession_CrossPromotion_Status_43"));
    // More cards than games, or none to pick from: nothing.
    auto tooMany = set();
    tooMany->numOfCards = 11;
    // Eleven cards from ten games give null; no game is repeated to fill the gap.
    EXPECT_EQ(tooMany->GetGamesToShow(), nullptr);
    EXPECT_EQ(std::make_shared<CrossPromotionData>()->GetGamesToShow(), nullptr);
}

TEST_F(EndSessionDataTest, HeadlineFontSizeByScreenAndLanguage) {
    struct Case {
        bool tablet;
        const char* language;
        int size;
    };
    // The template size passed in is 66, which differs from every fixed size, so a language that
    // falls through to it can be told from one with its own size. Phones ignore both the language
    // and the template.
    const Case cases[] = {
        {false, "fr", 60}, {false, "en", 60}, {false, "ru", 60},  // phones: 60 whatever the language
        {true, "fr", 70},  {true, "es", 75},  {true, "it", 75},  {true, "de", 75},
        {true, "se", 80},  {true, "tr", 80},  {true, "ru", 80},  {true, "jp", 80},
        {true, "pt", 80},  {true, "dk", 80},  {true, "nl", 80},  {true, "no", 80},
        {true, "en", 66},  {true, "he", 66},  {true, "", 66},  // others keep the template's size
    };
    for (const Case& c : cases)
        EXPECT_EQ(EndSessionCardsController::HeadlineFontSize(c.tablet, c.language, 66), c.size)
            << c.tablet << " " << c.language;
}

TEST_F(EndSessionDataTest, ServerTextsLookUpWithFallbacksAndLastUntilANewBuild) {
    EndSessionBaseData base;
    EXPECT_EQ(base.GetLocalizationText("title", std::string("Fallback")), "Fallback");
    base.localizationTexts = {{"title", "Play next!"}};
    base.dateModified = "2026-12-01";
    base.snapshotVersion = 3;
    EXPECT_EQ(base.GetLocalizationText("title"), "Play next!");
    EXPECT_EQ(base.GetLocalizationText("other", std::string("Fallback")), "Fallback");
    // Without a fallback, an unknown key comes back as its own text.
    EXPECT_EQ(base.GetLocalizationText("other"), "other");
    EXPECT_EQ(base.GetLocalizationText(""), "");

    // The richer reply brings its texts; they are kept for the next start of the same build.
    Json reply = {{"id", 5},
                  {"baseData", Engine::Json::ToJson(base)},
                  {"snapshotCardsInterval", 3000},
                  {"snapshotBottomSectionTitleKey", "title"},
                  {"cards",
                   {Json(), {{"type", "Nonsense"}, {"data", "{}"}}, {{"type", "rateus"}, {"data", "{}"}},
                    {{"type", "crossPromotion"},
                     {"data", R"({"id":9,"numOfCards":1,"rotationInterval":60,"games":[{"localId":1,"gameId":101}]})"}}}}};
    auto models = EndSessionParser::Parse(reply.dump());
    ASSERT_TRUE(models.has_value());
    // Four items go in and one card comes out: the null item, the unknown type and the rateus card
    // are each logged and skipped, and parsing goes on to the next. The card's id is 9, from its
    // own data, not 5 from the reply. That data is a JSON string inside the JSON, so it is parsed
    // separately.
    ASSERT_EQ(models->size(), 1u);
    EXPECT_EQ((*models)[0].id, 9);
    EXPECT_EQ((*models)[0].cardsModelType, CardsModelType::CrossPromotion);
    EXPECT_TRUE(Log().Contains("cardDataItem is null!"));
    EXPECT_TRUE(Log().Contains("Bad CardType!"));
    EXPECT_TRUE(Log().Contains("No case found for cardsModelType[RateUs]"));
    EXPECT_EQ(EndSessionDataManager::Instance->LastResponseData->snapshotCardsInterval, 3000);

    // Stands for a new start of the app: the manager goes while Prefs stay. The step lets the old
    // manager go before a new one is made, and the build number must be set before Create, because
    // the new manager compares it with the saved one.
    auto restart = [this](int build) {
        Engine::Destroy(EndSessionDataManager::Instance->gameObject());
        Engine::Application::Step(1);
        ConfigureSelf([build](LumoCore::GameSettings& s) { s.bundleVersionCode = build; });
        Create(EndSessionDataManager::TEMPLATE_PATH);
        return EndSessionDataManager::Instance;
    };
    // 5 has to be the build under which the texts were saved. Build 6 then drops them, removes
    // their key and stores its own number for the next comparison.
    EXPECT_EQ(restart(5)->CurrentBaseData->GetLocalizationText("title"), "Play next!");
    EXPECT_EQ(restart(6)->CurrentBaseData->localizationTexts.size(), 0u);
    EXPECT_FALSE(Engine::Prefs::HasKey(EndSessionDataManager::Keys::BASE_DATA));
    EXPECT_EQ(Engine::Prefs::GetInt(EndSessionDataManager::Keys::LAST_BUILD_NUMBER), 6);
}

}  // namespace
