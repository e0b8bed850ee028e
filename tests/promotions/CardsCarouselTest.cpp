// The card carousel on a landscape canvas: the order of its automatic steps,
// the hold of a finger on a card, the default card, and a card's tap.
#include <gtest/gtest.h>

#include "PromotionsFixture.h"
#include "engine/input/TestInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CircularScrollList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "online/analytics/EventDataFactory.h"
#include "promotions/EndSessionResponse.h"

namespace {

using namespace PromotionsTest;
using LumoCore::EndSession::EndSessionCardsDots;
using LumoCore::EndSession::EndSessionCardsLibraryAlternative;

class CardsCarouselTest : public PromotionsFixture {
protected:
    void SetUp() override {
        PromotionsFixture::SetUp();
        InstallGame(102);
        Use(LibraryTest::Document({LibraryTest::SELF_ID, 101, 102, 103, 104, 105, 106}, {104}));
        ASSERT_NE(StartAnalytics(), nullptr);
        Engine::GameObject* root = Engine::GameObject::Create<Engine::RectTransform>("Canvas");
        MakeCanvas(*root);
        Engine::GameObject* copy = Engine::Instantiate("LumoCore/EndSession/EndSessionCardsController_Wide", root->transform());
        ASSERT_NE(copy, nullptr);
        controller = copy->GetComponent<EndSessionCardsController>();
        list = copy->GetComponentInChildren<Engine::CircularScrollList>();
        dots = copy->GetComponentInChildren<EndSessionCardsDots>();
        ASSERT_TRUE(controller && list && dots);
    }
    void TearDown() override {
        PromotionsFixture::TearDown();
    }
    // Cards as "getSnapshot" makes them: 101, 103, 105 and 106 (102 is installed, 999 unknown).
    void InitFromSnapshot(int64_t intervalMs, std::vector<int> ids = {101, 999, 102, 103, 105, 106}) {
        auto models = EndSessionCardsLibraryAlternative::Init(ids, intervalMs, "Play next!", "More", 10);
        ASSERT_TRUE(models.has_value());
        controller->Init(*models);
    }
    int Centred() const {
        EndSessionCard* card = controller->CenteredCard();
        return card ? card->GameId() : -2;
    }
    bool StepUntilAutoScrolling() {
        for (int i = 0; i < 300 && !controller->IsAutoScrolling(); ++i) Engine::Application::Step(1);
        return controller->IsAutoScrolling();
    }
    static void Seconds(float s) { Engine::Application::Step(static_cast<int>(s * 60 + 0.5f)); }
    static Engine::Vector2 CentreOf(Engine::Component* c) {
        Engine::Vector3 corners[4];
        static_cast<Engine::RectTransform*>(c->transform())->GetWorldCorners(corners);
        return ((corners[0] + corners[2]) * 0.5f).xy();
    }

    EndSessionCardsController* controller = nullptr;
    Engine::CircularScrollList* list = nullptr;
    EndSessionCardsDots* dots = nullptr;
    // The end-of-play screen's analytics events as queued (its banner clicks).
    static std::vector<CloudTest::QueuedEvent> SnapshotEvents() { return QueuedEvents(LumoCore::Analytics::EventType::Snapshot); }
};

TEST_F(CardsCarouselTest, StepsThroughTheCardsInTheOrderMadeAndWrapsAround) {
    // Of the seven ids, 102 is installed and 999 unknown, which leaves five cards in the order
    // 101, 103, 105, 106, 104.
    InitFromSnapshot(4000, {101, 102, 103, 999, 105, 106, 104});
    ASSERT_EQ(list->boxCount(), 5);
    EXPECT_TRUE(list->enabled());
    // The first card made is centred at once, with the first dot.
    EXPECT_EQ(list->CenteredIndex(), 4);
    // The first of five cards sits at list index 4 while its dot is number 0, so a list index
    // cannot be used as a dot number.
    EXPECT_EQ(Centred(), 101);
    EXPECT_EQ(dots->Count(), 5);
    EXPECT_EQ(dots->Selected(), 0);
    EXPECT_EQ(controller->_headline->text, "Play next!");
    EXPECT_EQ(controller->_headline->fontSize, 60);  // a phone-shaped screen

    ASSERT_TRUE(StepUntilAutoScrolling());
    // A step every 4 s; each iteration looks just before a step and just after its glide.
    // The dot follows once the list comes to rest.
    std::vector<int> seen{Centred()};
    std::vector<int> dotSeen;
    // This offset puts the samples on both sides of each step. With steps at 4 s, 8 s and so on,
    // the loop looks at 3.8 s and 4.5 s, then at 7.8 s and 8.5 s.
    Seconds(0.5f);
    for (int step = 1; step <= 6; ++step) {
        Seconds(3.3f);
        EXPECT_EQ(Centred(), seen.back()) << "stepped early before step " << step;
        // Read just before the step, when the previous glide has come to rest. Six readings
        // therefore cover the dots of the first six centred cards, the wrap back to dot 0
        // included.
        dotSeen.push_back(dots->Selected());
        Seconds(0.7f);
        seen.push_back(Centred());
    }
    EXPECT_EQ(seen, (std::vector<int>{101, 103, 105, 106, 104, 101, 103}));
    EXPECT_EQ(dotSeen, (std::vector<int>{0, 1, 2, 3, 4, 0}));
}

TEST_F(CardsCarouselTest, AFingerHeldOnACardHoldsTheNextStepUntilAnIntervalAfterRelease) {
    InitFromSnapshot(4000);
    ASSERT_TRUE(StepUntilAutoScrolling());
    Seconds(2.0f);
    const Engine::Vector2 at = CentreOf(controller->CenteredCard());
    Engine::TestInput::Press(at);
    Seconds(8.0f);  // two intervals held
    EXPECT_EQ(Centred(), 101);
    // The timer is kept near zero during the hold, so the 2 s that ran before the press are not
    // credited. Otherwise the next card would come 2 s after the release, and the check at 3.8 s
    // would fail.
    EXPECT_LT(controller->AutoScrollTimer(), 0.1f);
    Engine::TestInput::Release(at);
    Seconds(3.8f);
    EXPECT_EQ(Centred(), 101);
    Seconds(0.7f);
    EXPECT_EQ(Centred(), 103);
    // A press beside the cards holds nothing.
    Seconds(0.5f);
    // By now 5 s have passed since the release. Another 3.8 s reach 8.8 s, past the second step at
    // 8 s, so 105 is centred although the finger is still down.
    Engine::TestInput::Press({5, 5});
    Seconds(3.8f);
    EXPECT_EQ(Centred(), 105);
    Engine::TestInput::Release({5, 5});
}

TEST_F(CardsCarouselTest, TheIntervalKeepsItsFractionOfASecond) {
    InitFromSnapshot(4500);
    ASSERT_TRUE(StepUntilAutoScrolling());
    Seconds(4.3f);
    EXPECT_EQ(Centred(), 101);  // a whole-second interval would have stepped at 4 s
    // 4.3 s lie before the step at 4.5 s and 4.9 s after it.
    Seconds(0.6f);
    EXPECT_EQ(Centred(), 103);
}

TEST_F(CardsCarouselTest, ACardTapCountsItsPositionAndOpensTheStorePageBehindTheGate) {
    InitFromSnapshot(4000);
    ASSERT_TRUE(StepUntilAutoScrolling());
    // Every card of "getSnapshot" is the only card of its set: position 1.
    for (EndSessionCard* card : controller->Cards()) EXPECT_EQ(card->ScrollPosition(), 1);
    EndSessionCard* card = controller->CenteredCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->PictureUrl(), "https://pictures.example/g101_cover.png");
    const Engine::Vector2 at = CentreOf(card);
    Engine::TestInput::Press(at);
    Engine::Application::Step(1);
    Engine::TestInput::Release(at);
    Engine::Application::Step(2);
    const auto events = SnapshotEvents();
    ASSERT_EQ(events.size(), 1u);
    // A banner click of 101, the first card, not installed.
    EXPECT_EQ(events[0].data, (std::vector<std::string>{"2", "101", "1", "0"}));
    // Not installed: its store page, behind the multiplication gate.
    Engine::GameObject* gate = LumoCore::WindowManager::instance->ParentalGateMathObject();
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->activeInHierarchy());
}

TEST_F(CardsCarouselTest, DefaultCardShowsTheFeaturedGameAndOpensTheLibrary) {
    controller->InitDefault();
    controller->InitDefault();  // once only
    ASSERT_EQ(controller->Cards().size(), 1u);
    EndSessionCard* card = controller->Cards()[0];
    EXPECT_TRUE(card->IsDefaultCard());
    EXPECT_EQ(card->PictureUrl(), "https://pictures.example/g104_cover.png");
    EXPECT_FALSE(list->enabled());
    EXPECT_FALSE(dots->gameObject()->activeSelf());
    EXPECT_EQ(controller->_headline->text, "Explore Lumo");
    EXPECT_TRUE(controller->IsInitedDefault());
    Engine::Application::Step(200);
    EXPECT_FALSE(controller->IsAutoScrolling());
    const Engine::Vector2 at = CentreOf(card);
    Engine::TestInput::Press(at);
    Engine::Application::Step(1);
    Engine::TestInput::Release(at);
    Engine::Application::Step(2);
    // The games library, over this screen.
    EXPECT_TRUE(LumoCore::Library::LibraryManager::IsSceneOpen);
    EXPECT_EQ(LumoCore::Library::LibraryManager::CurrentLibraryType, LumoCore::Library::LibraryType::Regular);
    EXPECT_TRUE(SnapshotEvents().empty());
}

TEST_F(CardsCarouselTest, OneCardStandsStillAndSetsWithoutCardsLeaveTheDefaultCard) {
    InitFromSnapshot(4000, {105});
    EXPECT_EQ(controller->Cards().size(), 1u);
    EXPECT_FALSE(list->enabled());
    EXPECT_FALSE(dots->gameObject()->activeSelf());
    // As many frames as StepUntilAutoScrolling would wait, so a start it could have noticed would
    // show up here as well.
    Engine::Application::Step(300);
    EXPECT_FALSE(controller->IsAutoScrolling());
    EXPECT_EQ(Centred(), 105);

    // A card set that can show nothing (more cards than games) makes no card: the default card stands in.
    auto empty = std::make_shared<CrossPromotionData>();
    empty->numOfCards = 4;
    CrossPromotionData::Game game;
    game.gameId = 101;
    empty->games.push_back(game);
    // Init runs for the second time on this controller. The card of 105 must be gone afterwards,
    // which the count of one and the default flag prove together.
    controller->Init({CardsModel(CardsModelType::CrossPromotion, empty)});
    Engine::Application::Step(1);
    ASSERT_EQ(controller->Cards().size(), 1u);
    EXPECT_TRUE(controller->Cards()[0]->IsDefaultCard());
    EXPECT_TRUE(controller->IsInitedDefault());
    EXPECT_EQ(controller->_headline->text, "Explore Lumo");
}

}  // namespace
