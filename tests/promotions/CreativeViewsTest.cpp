// Creative pop-ups, widgets, their slots and small components, shown for real.
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "CreativeFixture.h"
#include "core/Utils.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Canvas.h"

using namespace CreativeTest;

#include "support/InstalledAnswers.h"

namespace {

// Shows creatives and follows their pop-ups, widgets, slots, countdown and sound from opening to
// removal. Tests mostly describe a creative as Json, hand it to Show, then open its pop-up or tap
// its widget and pump frames, since pictures and clips arrive some frames later. Pop-ups and
// widgets can go away along the way, so a test that waits for one to go holds an Engine::Ref,
// which turns false, instead of a raw pointer, which would dangle. The sound test reads the mute
// calls recorded in the mutes member that SetUp installs.
class CreativeViewsTest : public CreativeShowFixture {
protected:
    void SetUp() override {
        CreativeShowFixture::SetUp();
        CameFrom(SceneName::Home);
        // gtest makes a new fixture object for each test, so the record of mute calls starts empty
        // every time.
        LumoCore::SoundMuting::Install(&mutes);
    }
    TestAnswers::SoundMutes mutes;
};

TEST_F(CreativeViewsTest, APopUpWithoutACloseButtonPictureIsNeverShown) {
    Json data = Simple(1, true);
    data["closeButtonImageUrl"] = "";
    ModelPtr model = ParseOne("CustomUrl", data);
    Engine::Ref<CreativePopupBase> popup(CreativeUtils::OpenPopup(model));
    ASSERT_TRUE(popup);
    EXPECT_TRUE(Log().Contains("url is null or empty!"));
    // Opening still hands back a live pop-up after the error is logged; it is gone once a frame
    // has run, so the Ref is checked on both sides of this call.
    Frame();
    EXPECT_FALSE(popup);
    EXPECT_TRUE(Popups().empty());
}

TEST_F(CreativeViewsTest, APopUpStaysInvisibleUntilItsPicturesArrivedAndGivesUpAfterThreeSeconds) {
    // Showing the creative starts its downloads; the pop-up waits for them.
    ModelPtr model = Show(Json::array({Item("CustomUrl", Simple(1, true))}))[0];
    CreativePopupBase* popup = CreativeUtils::OpenPopup(model);
    ASSERT_NE(popup, nullptr);
    CreativeView* view = popup->_creativeView.Get();
    EXPECT_EQ(view->_canvsGroup->alpha, 0.0f);
    EXPECT_TRUE(view->IsLoadingInProgress());
    ASSERT_TRUE(WaitVisible(popup));
    EXPECT_EQ(view->_canvsGroup->alpha, 1.0f);
    EXPECT_EQ(model->popupView.Get(), view);
    // A picture that never comes: the pop-up removes itself after 3 s.
    Json missing = Simple(2, true);
    missing["popupFrameUrl"] = Files("no_such_picture.png");
    ModelPtr other = Show(Json::array({Item("RateUs", missing)}))[0];
    Engine::Ref<CreativePopupBase> broken(CreativeUtils::OpenPopup(other));
    ASSERT_TRUE(broken);
    // The limit has to outlast the three-second wait; with a smaller one Pump would give up first
    // and the test would fail.
    EXPECT_TRUE(Pump([&] { return !broken; }, 400));
    // An impression stands for a pop-up that was seen, and this one went without becoming visible.
    EXPECT_FALSE(other->HasSentAnalyticsEvent(CreativeEventType::PopupImpression));
}

TEST_F(CreativeViewsTest, AWidgetWaitsForItsPopUpsPicturesBeforeATapOpensIt) {
    MakeButtonsCanvas();
    Frame();
    auto models = Show(Json::array({Item("CustomUrl", Simple(1, true, "TopLeft", 1))}));
    CreativeWidgetArea* area = Area(CreativeWidgetAreaType::TopLeft, 1);
    ASSERT_TRUE(area && area->HasWidget());
    CreativeWidgetBase* widget = area->Widget();
    ASSERT_FALSE(models[0]->textureRequests.empty());
    // The tap below must land while pictures are still on their way. If they had already arrived,
    // the tap would open the pop-up and the next checks would fail for the wrong reason.
    ASSERT_TRUE(widget->_creativeView->IsLoadingInProgress());
    widget->OnClick();
    EXPECT_TRUE(Popups().empty());
    // A tap that opens nothing is not counted as a click either; the event is sent with the second
    // tap.
    EXPECT_FALSE(models[0]->HasSentAnalyticsEvent(CreativeEventType::WidgetClick));
    ASSERT_TRUE(Pump([&] { return !widget->_creativeView->IsLoadingInProgress(); }));
    // The impression is checked one frame after loading ends, which gives the widget a frame to
    // appear and report it.
    Frame();
    EXPECT_TRUE(models[0]->HasSentAnalyticsEvent(CreativeEventType::WidgetImpression));
    widget->OnClick();
    EXPECT_TRUE(models[0]->HasSentAnalyticsEvent(CreativeEventType::WidgetClick));
    ASSERT_EQ(Popups().size(), 1u);
    EXPECT_EQ(Popups()[0]->MyCreativeModel(), models[0]);
}

TEST_F(CreativeViewsTest, ClosingAnAutomaticPopUpWithoutItsActionLeavesTheWidgetInItsSlot) {
    MakeButtonsCanvas();
    Frame();
    auto models = Show(Json::array({Item("CustomUrl", AutoPop(Simple(1, true, "BottomLeft", 1)))}), 1);
    CreativeWidgetArea* area = Area(CreativeWidgetAreaType::BottomLeft, 1);
    ASSERT_EQ(Popups().size(), 1u);
    // While the automatic pop-up is open its slot stays empty; the widget arrives when the pop-up
    // is closed.
    EXPECT_FALSE(area->HasWidget());
    CreativePopupBase* popup = Popups()[0];
    ASSERT_TRUE(WaitVisible(popup));
    Engine::Ref<CreativePopupBase> ref(popup);
    popup->OnCloseButtonClick();
    ASSERT_TRUE(Pump([ref] { return !ref; }, 60));
    EXPECT_TRUE(area->HasWidget());
    // After its action the pop-up leaves nothing behind.
    Engine::Destroy(area->Widget()->gameObject());
    // The first widget has to be gone before the second half starts, so that a widget found in the
    // slot at the end could only come from the second pop-up.
    Frame();
    CreativePopupBase* again = CreativeUtils::OpenPopup(models[0]);
    ASSERT_TRUE(WaitVisible(again));
    again->OnCTAButtonClick();
    // The action button leads to a gate, which the test must answer before it can wait for the
    // pop-up to go.
    ASSERT_NE(ShownGate(), Gate::None);
    AnswerGate(true);
    Engine::Ref<CreativePopupBase> againRef(again);
    ASSERT_TRUE(Pump([againRef] { return !againRef; }, 60));
    // A widget could turn up slightly after the pop-up has gone, so the slot is checked a few
    // frames later.
    Frames(3);
    EXPECT_FALSE(area->HasWidget());
}

TEST_F(CreativeViewsTest, TheLaterOfTwoSlotsWithOneKeyIsUsed) {
    Engine::GameObject* canvas = MakeButtonsCanvas();
    Frame();
    CreativeWidgetArea* first = Area(CreativeWidgetAreaType::TopLeft, 2);
    AddWidgetArea(canvas->transform(), CreativeWidgetAreaType::TopLeft, 2, {600, -160});
    // Area looks a slot up by type and order, so the same call now gives the slot added last.
    CreativeWidgetArea* later = Area(CreativeWidgetAreaType::TopLeft, 2);
    ASSERT_NE(later, first);
    // The first slot is taken, so nothing moves the second slot's widget on.
    Show(Json::array({Item("RateUs", Simple(3, false, "TopLeft", 1)), Item("CustomUrl", Simple(1, false, "TopLeft", 2))}));
    EXPECT_TRUE(later->HasWidget());
    EXPECT_FALSE(first->HasWidget());
    // A widget already in the slot stays; the second is refused.
    Show(Json::array({Item("RateUs", Simple(2, false, "TopLeft", 2))}));
    EXPECT_TRUE(Log().Contains("There is already a widget in this area! key[(TopLeft, 2)]"));
}

TEST_F(CreativeViewsTest, InLandscapeASecondTopSlotMovesBesideTheFirst) {
    Engine::GameObject* canvas = MakeButtonsCanvas();
    // Each call sets the screen first and adds the slot second, because the slot takes its place
    // from the screen it finds. Repeated keys do no harm here: Area returns the latest slot with
    // that key.
    auto placed = [&](Engine::Vector2 size, CreativeWidgetAreaType type, int order, Engine::Vector2 at) {
        Engine::Screen::SetPhysicalSize(static_cast<int>(size.x), static_cast<int>(size.y));
        AddWidgetArea(canvas->transform(), type, order, at);
        auto* rect = dynamic_cast<Engine::RectTransform*>(Area(type, order)->transform());
        return rect->anchoredPosition();
    };
    const Engine::Vector2 landscape{1280, 720}, portrait{720, 1280};
    // Only a top slot of order 2 in landscape moves: (160, -440) becomes (440, -194), and the
    // right side mirrors x. The bottom slot, the first slot and the portrait screen keep the
    // position they were given.
    EXPECT_EQ(placed(landscape, CreativeWidgetAreaType::TopLeft, 2, {160, -440}), (Engine::Vector2{440, -194}));
    EXPECT_EQ(placed(landscape, CreativeWidgetAreaType::TopRight, 2, {-160, -440}), (Engine::Vector2{-440, -194}));
    EXPECT_EQ(placed(landscape, CreativeWidgetAreaType::BottomLeft, 2, {160, 440}), (Engine::Vector2{160, 440}));
    EXPECT_EQ(placed(landscape, CreativeWidgetAreaType::TopLeft, 1, {160, -160}), (Engine::Vector2{160, -160}));
    EXPECT_EQ(placed(portrait, CreativeWidgetAreaType::TopRight, 2, {-160, -440}), (Engine::Vector2{-160, -440}));
}

TEST_F(CreativeViewsTest, TheFrameIsScaledDownWhenItAndItsButtonsDoNotFit) {
    struct Case {
        Engine::Vector2 frame, cta, close, canvas;
        float scale;
    };
    // The first frame needs 1150 units of width with its buttons, so a canvas 1000 wide gives 1000
    // / 1150, exactly 1150 gives 1, and more room does not enlarge it. In the last case height
    // decides: 500 / 1050.
    for (const Case& c : {Case{{1000, 600}, {200, 80}, {100, 100}, {1000, 800}, 1 / 1.15f},
                          Case{{1000, 600}, {200, 80}, {100, 100}, {2000, 1000}, 1.0f},
                          Case{{1000, 600}, {200, 80}, {100, 100}, {1150, 1000}, 1.0f},
                          Case{{600, 900}, {300, 100}, {100, 100}, {800, 500}, 500.0f / 1050.0f}})
        EXPECT_NEAR(CreativePopupBase::FrameScaleToFit(c.frame, c.cta, c.close, c.canvas), c.scale, 1e-5f);
}

TEST_F(CreativeViewsTest, TheOfferCountdownShowsHoursMinutesAndSecondsAndEndsTheCreative) {
    struct Case {
        int64_t seconds;
        const char* text;
    };
    // Days appear only from 24 hours on, as a prefix with a dot: 86399 is still 23:59:59, while
    // 93605 seconds is one day, two hours and five seconds, 1.02:00:05.
    for (const Case& c : {Case{0, "00:00:00"}, Case{59, "00:00:59"}, Case{3661, "01:01:01"}, Case{86399, "23:59:59"},
                          Case{86400 + 7200 + 5, "1.02:00:05"}, Case{12 * 86400, "12.00:00:00"}})
        EXPECT_EQ(CreativeTimerComponent::FormatTimeLeft(c.seconds), c.text) << c.seconds;

    MakeButtonsCanvas();
    Frame();
    Json data = Simple(1, true, "TopLeft", 1);
    data["offerDuration"] = 3;
    auto models = Show(Json::array({Item("CustomUrl", data)}));
    ModelPtr model = models[0];
    CreativePopupBase* popup = CreativeUtils::OpenPopup(model);
    ASSERT_TRUE(WaitVisible(popup));
    Engine::Ref<CreativeWidgetBase> widget(Area(CreativeWidgetAreaType::TopLeft, 1)->Widget());
    // Both Refs are taken while the offer still runs, since its end removes the widget and the
    // pop-up.
    Engine::Ref<CreativePopupBase> popupRef(popup);
    Engine::GameObject* timerObject = Engine::GameObject::Create<Engine::RectTransform>("Timer", popup->transform());
    Engine::GameObject* textObject = Engine::GameObject::Create<Engine::RectTransform>("Text", timerObject->transform());
    auto* text = textObject->AddComponent<Engine::Text>();
    auto* timer = timerObject->AddComponent<CreativeTimerComponent>();
    // The text must be set before OnCreated, which hides it until Init supplies a model.
    timer->_timer = Engine::Ref<Engine::Text>(text);
    timer->OnCreated();
    EXPECT_FALSE(textObject->activeSelf());
    timer->Init(model);
    EXPECT_TRUE(textObject->activeSelf());
    // Compared with the model's own time left, not a fixed text, since part of the three seconds
    // may have passed while the pictures loaded.
    EXPECT_EQ(text->text, CreativeTimerComponent::FormatTimeLeft(model->GetTimeLeft()));
    ASSERT_TRUE(Pump([&] { return !popupRef; }, 400));
    Frame();
    EXPECT_FALSE(widget);
    EXPECT_FALSE(model->isRelevant);
}

TEST_F(CreativeViewsTest, APopUpsSoundMutesTheGameUntilItEndsOrThePopUpGoes) {
    Json data = Simple(1, true);
    data["audioUrl"] = Files("jingle.ogg");
    auto models = Show(Json::array({Item("LibraryScene", data)}));
    ASSERT_TRUE(Pump([&] {
        std::shared_ptr<Engine::AudioClip> clip;
        return CreativeManager::Instance->TryGetAudioClipFromUrl(Files("jingle.ogg"), clip);
    }));
    CreativePopupBase* popup = CreativeUtils::OpenPopup(models[0]);
    ASSERT_NE(popup, nullptr);
    auto* audio = popup->GetComponent<CreativeAudioComponent>();
    ASSERT_NE(audio, nullptr);
    Frames(2);
    // The record holds one entry per call, in order, so this also shows that the game is not muted
    // again on every frame.
    EXPECT_EQ(mutes.Muted(), std::vector<bool>{true});
    EXPECT_TRUE(audio->IsMutingGame());
    ASSERT_NE(popup->GetComponent<Engine::AudioSource>(), nullptr);
    // The clip lasts 0.6 s: the game's sound comes back when it ends.
    ASSERT_TRUE(Pump([&] { return !audio->IsMutingGame(); }, 120));
    EXPECT_EQ(mutes.Muted(), (std::vector<bool>{true, false}));

    // A pop-up that goes while its clip plays gives the game its sound back too.
    Engine::Destroy(popup->gameObject());
    Frame();
    // Cleared only after the first pop-up is gone, so that whatever it records on its way out does
    // not count for the second.
    mutes.sound.clear();
    CreativePopupBase* second = CreativeUtils::OpenPopup(models[0]);
    ASSERT_NE(second, nullptr);
    Frames(2);
    ASSERT_EQ(mutes.Muted(), std::vector<bool>{true});
    Engine::Destroy(second->gameObject());
    Frame();
    EXPECT_EQ(mutes.Muted(), (std::vector<bool>{true, false}));
    // A clip that failed to download plays nothing.
    Json bad = Simple(2, true);
    bad["audioUrl"] = Files("no_such_clip.ogg");
    auto failed = Show(Json::array({Item("RateUs", bad)}));
    // The lookup has to answer true for a failed download too, or this wait would run out; true
    // means the request is finished, not that there is a clip to play.
    ASSERT_TRUE(Pump([&] {
        std::shared_ptr<Engine::AudioClip> clip;
        return CreativeManager::Instance->TryGetAudioClipFromUrl(Files("no_such_clip.ogg"), clip);
    }));
    mutes.sound.clear();
    CreativeUtils::OpenPopup(failed[0]);
    Frames(3);
    EXPECT_TRUE(Log().Contains("audioClip is null!"));
    EXPECT_TRUE(mutes.sound.empty());
}

}  // namespace
