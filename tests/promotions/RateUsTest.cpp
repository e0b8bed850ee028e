// The rate-us window's faces, its close button, the heart button's tint, the
// rate flow from the button through the gate into the window, and the rate-us
// creative's call to action with what the flow reports.
#include <gtest/gtest.h>

#include "PromotionsFixture.h"
#include "android/Device.h"
#include "android/ReviewManager.h"
#include "support/InstalledAnswers.h"
#include "engine/input/TestInput.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "online/analytics/EventDataFactory.h"
#include "presentation/gates/ParentalGateMath.h"
#include "support/GateSteps.h"
#include "promotions/creative/CreativeCTA.h"
#include "promotions/creative/CreativeParser.h"
#include "presentation/windows/WindowTemplates.h"
#include "presentation/windows/WindowWithCat.h"
#include "engine/skeletal/SkeletonAnimation.h"

namespace {

using namespace PromotionsTest;
using LumoCore::RateUs;
using LumoCore::RateUsButton;

// Runs the rate-us button, window, widget and creative on a simulated device with no drawing, so
// each test moves time itself by stepping frames. SetUp builds one home canvas holding the heart
// button; a test then opens the window directly, through the maths gate, or through a creative's
// call to action. Outcomes are read from four places: the reports collected by the window's
// listener, the queued analytics events, the saved hide flag and the review sheet's state. These
// outlive a single window, so tests that loop over cases clear or re-base them at the start of
// each case.
class RateUsTest : public PromotionsFixture {
protected:
    void SetUp() override {
        PromotionsFixture::SetUp();
        Android::ReviewManager::ResetForTests();
        Android::InstalledPackage store;
        store.packageId = Android::ReviewManager::STORE_PACKAGE;
        Android::Device::MutableProfile().installedPackages.push_back(store);
        Android::Device::SaveProfile();
        Use(LibraryTest::Document({LibraryTest::SELF_ID, 101}));
        ASSERT_NE(StartAnalytics(), nullptr);
        // The flags start with inReview true, and in review the creative goes to the store's
        // review without opening the window, so the usual case has to be set here.
        gameMode.inReview = false;
        // Only the address of a fixture member is handed over. It stays valid through TearDown,
        // and the member's destructor uninstalls it if it is still the current answer.
        LumoCore::GameModeFlags::Install(&gameMode);
        Engine::GameObject* root = Engine::GameObject::Create<Engine::RectTransform>("HomeCanvas");
        MakeCanvas(*root);
        button = Engine::Instantiate("LumoCore/Templates/RateUsButton", root->transform());
        ASSERT_NE(button.Get(), nullptr);
        Engine::Application::Step(1);
        // Canvases lay themselves out as they draw; nothing is drawn here.
        root->GetComponent<Engine::Canvas>()->UpdateLayout();
    }
    void TearDown() override {
        Android::ReviewManager::ResetForTests();
        PromotionsFixture::TearDown();
    }
    TestAnswers::GameMode gameMode;
    // Adds a listener to each window it opens, so call it once per window: a second listener would
    // record every close twice. Answers null when what opened is not a RateUs.
    RateUs* Open() {
        auto* window = dynamic_cast<RateUs*>(RateUs::OpenWindow());
        if (!window) return nullptr;
        window->OnButtonClick.Add([this](bool rated) { reported.push_back(rated); });
        return window;
    }
    // Corners 0 and 2 lie diagonally, so half their sum is the centre: (100, 50) and (200, 90)
    // give (150, 70). Press and release get a frame each, so that both are seen. The cast is
    // unchecked, so the target must have a RectTransform. A null target fails the test but returns
    // only from here; the caller carries on.
    static void Tap(Engine::Transform* t) {
        ASSERT_NE(t, nullptr);
        Engine::Vector3 c[4];
        static_cast<Engine::RectTransform*>(t)->GetWorldCorners(c);
        const Engine::Vector2 p = ((c[0] + c[2]) * 0.5f).xy();
        Engine::TestInput::Press(p);
        Engine::Application::Step(1);
        Engine::TestInput::Release(p);
        Engine::Application::Step(1);
    }
    // A missing key reads as 0, so deleting it is enough to make rate-us not hidden again.
    static bool HideFlag() { return Engine::Prefs::GetInt(LumoCore::Utils::HIDE_RATE_US_FOREVER_KEY, 0) == 1; }

    Engine::Ref<Engine::GameObject> button;
    std::vector<bool> reported;
    // The rate-us analytics events queued since `rateUsFrom`: {type, extra data or "<none>"}.
    std::vector<std::pair<int, std::string>> RateUsEvents() const {
        std::vector<std::pair<int, std::string>> list;
        const auto queued = QueuedEvents(LumoCore::Analytics::EventType::RateUs);
        for (size_t i = rateUsFrom; i < queued.size(); ++i) {
            const auto& data = queued[i].data;
            list.push_back({std::stoi(data.at(0)), data.size() > 1 && data[1] != "null" ? data[1] : "<none>"});
        }
        return list;
    }
    size_t rateUsFrom = 0;
};

// All five faces run on the same canvas, so each case first undoes what the one before left: the
// hide flag, the sheet, the reports and the position in the event queue.
TEST_F(RateUsTest, EachFaceRatesOrHidesRateUsForGood) {
    struct Case {
        int emoji;
        bool review;  // the store's review sheet, else hidden for good
    };
    const Case cases[] = {{1, false}, {2, false}, {3, true}, {4, true}, {5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.emoji);
        Engine::Prefs::DeleteKey(LumoCore::Utils::HIDE_RATE_US_FOREVER_KEY);
        Android::ReviewManager::ResetForTests();
        reported.clear();
        // Earlier events stay queued, so the count so far becomes the starting index. Face 1
        // queues one event, so face 2 starts at index 1 and sees only its own.
        rateUsFrom = QueuedEvents(LumoCore::Analytics::EventType::RateUs).size();
        // The ref turns null once its object is destroyed. Faces 1 and 2 remove the button, so the
        // cases for faces 2 and 3 build it anew, after the hide flag has been deleted.
        if (!button) {
            auto* canvas = Engine::GameObject::Find("HomeCanvas");
            button = Engine::Instantiate("LumoCore/Templates/RateUsButton", canvas->transform());
            Engine::Application::Step(1);
        }
        RateUs* window = Open();
        ASSERT_NE(window, nullptr);
        Engine::Application::Step(40);  // the panel's opening
        // The frames above must come first, since a face picked while the panel is still opening
        // is ignored and the window would stay up.
        Tap(window->transform()->Find("Window/Emoji" + std::to_string(c.emoji)));
        Engine::Application::Step(60);
        EXPECT_EQ(reported, std::vector<bool>{false});  // every close reports false, a face too
        EXPECT_EQ(RateUsEvents(), (std::vector<std::pair<int, std::string>>{{2, std::to_string(c.emoji)}}));
        EXPECT_EQ(Android::ReviewManager::IsSheetShowing(), c.review);
        EXPECT_EQ(HideFlag(), !c.review);
        EXPECT_EQ(LumoCore::Utils::ShouldRateUsButtonBeVisible(), c.review);
        // Declining removes the button at once; rating keeps it.
        EXPECT_EQ(button.Get() != nullptr, c.review);
        EXPECT_TRUE(LumoCore::WindowManager::instance->OpenWindows().empty());
    }
}

// The handlers are called directly while the opening tween runs, which shows that they ignore the
// call themselves, whatever the input system would do.
TEST_F(RateUsTest, ClosingReportsNotRatedAndTapsDuringTheOpeningAreIgnored) {
    RateUs* window = Open();
    ASSERT_NE(window, nullptr);
    Engine::Application::Step(2);
    // Without this check the test could pass for the wrong reason, should the opening ever end
    // within two frames.
    ASSERT_TRUE(window->_windowWithCat->IsTweenInProgress());
    window->OnEmojiClick(1);
    window->OnCloseButtonClick();
    EXPECT_TRUE(reported.empty());
    EXPECT_FALSE(HideFlag());
    Engine::Application::Step(40);
    Tap(window->transform()->Find("Window/CloseButton"));
    Engine::Application::Step(60);
    // Exactly one report also shows that the early calls were dropped, not held back until the
    // opening ended.
    EXPECT_EQ(reported, std::vector<bool>{false});
    EXPECT_EQ(RateUsEvents(), (std::vector<std::pair<int, std::string>>{{3, "<none>"}}));
    EXPECT_FALSE(HideFlag());
    EXPECT_NE(button.Get(), nullptr);
    EXPECT_FALSE(Android::ReviewManager::IsSheetShowing());
}

TEST_F(RateUsTest, TheHeartButtonTintsWhilePressedAndOpensTheWindowBehindTheGate) {
    auto* heart = button->transform()->Find("Heart")->gameObject()->GetComponent<Engine::Image>();
    auto* control = button->GetComponent<RateUsButton>();
    Engine::Vector3 c[4];
    static_cast<Engine::RectTransform*>(button->transform())->GetWorldCorners(c);
    const Engine::Vector2 p = ((c[0] + c[2]) * 0.5f).xy();
    Engine::TestInput::Press(p);
    // The button is held long enough for the tint to reach its final colour, as the comparison is
    // with the exact pressed colour.
    Engine::Application::Step(20);
    EXPECT_EQ(heart->color, control->colors.pressedColor);
    Engine::TestInput::Release(p);
    Engine::Application::Step(20);
    EXPECT_EQ(heart->color, control->colors.normalColor);

    // The click asked the gate; the right answer opens the window.
    EXPECT_EQ(RateUsEvents(), (std::vector<std::pair<int, std::string>>{{1, "<none>"}}));
    Engine::GameObject* gate = LumoCore::WindowManager::instance->ParentalGateMathObject();
    ASSERT_NE(gate, nullptr);
    auto* math = gate->GetComponent<LumoCore::ParentalGateMath>();
    Engine::Application::Step(40);
    // The gate itself says which answer is right, so the test does not depend on the sum it shows.
    Tap(gate->transform()->Find("Window/Answer" + std::to_string(math->CorrectAnswerIndex())));
    Engine::Application::Step(40);
    ASSERT_EQ(LumoCore::WindowManager::instance->OpenWindows().size(), 1u);
    EXPECT_NE(dynamic_cast<RateUs*>(LumoCore::WindowManager::instance->OpenWindows()[0].Get()), nullptr);
}

TEST_F(RateUsTest, TheCatWidgetWavesTintsItsGraphicsAndGoesWithTheHeart) {
    auto* canvas = Engine::GameObject::Find("HomeCanvas");
    Engine::GameObject* go = Engine::GameObject::Create<Engine::RectTransform>("Widget", canvas->transform());
    auto* rect = static_cast<Engine::RectTransform*>(go->transform());
    rect->SetSizeDelta({300, 300});
    auto* background = go->AddComponent<Engine::Image>();
    Engine::GameObject* catGo = Engine::GameObject::Create<Engine::RectTransform>("Cat", go->transform());
    auto* cat = catGo->AddComponent<Engine::Skeletal::SkeletonGraphic>();
    // Leaves the background image as the widget's graphic that a press can hit, though the cat
    // lies over it.
    cat->raycastTarget = false;
    cat->instance().skeletonDataPath = LumoCore::CAT_SKELETON;
    cat->Initialize();
    auto* widget = go->AddComponent<LumoCore::RateUsWidget>();
    // The widget's fields are filled before the first frame steps, as no template sets them here.
    widget->_cat = cat;
    widget->_graphics = {Engine::Ref<Engine::Graphic>(background), Engine::Ref<Engine::Graphic>(cat)};
    Engine::Ref<Engine::GameObject> ref(go);
    Engine::Application::Step(2);
    // The widget joined the canvas after SetUp's layout, so its corners are read only after
    // another one.
    canvas->GetComponent<Engine::Canvas>()->UpdateLayout();
    auto entry = cat->AnimationState()->GetCurrent(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name(), "Button");
    EXPECT_TRUE(entry->loop);

    Engine::Vector3 c[4];
    rect->GetWorldCorners(c);
    const Engine::Vector2 p = ((c[0] + c[2]) * 0.5f).xy();
    Engine::TestInput::Press(p);
    Engine::Application::Step(20);
    EXPECT_EQ(background->color, widget->colors.pressedColor);
    EXPECT_EQ(cat->color, widget->colors.pressedColor);
    Engine::TestInput::Release(p);
    Engine::Application::Step(20);
    EXPECT_EQ(cat->color, widget->colors.normalColor);
    EXPECT_EQ(RateUsEvents(), (std::vector<std::pair<int, std::string>>{{1, "<none>"}}));

    // Declining in the window removes the widget with the heart.
    RateUs::HideRateUsForeverHandler.Raise();
    // The refs are read a frame later, which leaves time for objects whose destruction waits for
    // the frame's end.
    Engine::Application::Step(1);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(button.Get(), nullptr);
}

// Each case runs from the call to action through the birth-year gate, then to the window, straight
// to the store's review, or nowhere. Even a high face reports false, because the flow passes on
// what the window's close reports; only the in-review path reports true.
TEST_F(RateUsTest, TheRateUsCreativeReportsWhatTheFlowReportsAndHidesRateUsOnceItFinishes) {
    struct Case {
        const char* name;
        bool inReview;
        bool adult;    // the birth-year gate passed, else closed
        int emoji;     // a face picked in the window, 0 when no window opens
        bool success;  // what the call to action reports
    };
    const Case cases[] = {
        {"window, high face", false, true, 5, false},
        {"window, low face", false, true, 1, false},
        {"in review: the store's review at once", true, true, 0, true},
        {"gate failed", false, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Prefs::DeleteKey(LumoCore::Utils::HIDE_RATE_US_FOREVER_KEY);
        Android::ReviewManager::ResetForTests();
        gameMode.inReview = c.inReview;
        auto models = LumoCore::Creative::CreativeParser::Parse(
            R"({"sceneName":"Home","maxAutoPopsAmount":0,"list":[{"type":"RateUs","data":"{\"id\":1,\"hasPopup\":true}"}]})");
        ASSERT_TRUE(models.has_value());
        ASSERT_EQ(models->size(), 1u);
        auto model = (*models)[0];
        std::vector<bool> reports;
        // The callback holds a reference to this case's vector, so the flow has to finish before
        // the loop body ends.
        model->creativeCTA->Execute([&reports](bool success) { reports.push_back(success); });
        Engine::Application::Step(40);
        Engine::GameObject* gateObject = LumoCore::WindowManager::instance->ParentalGateDateObject();
        ASSERT_TRUE(gateObject && gateObject->activeSelf()) << "the birth-year gate comes first";
        GateSteps::AnswerDateGate(c.adult);
        if (c.emoji) {
            ASSERT_EQ(LumoCore::WindowManager::instance->OpenWindows().size(), 1u);
            auto* window = dynamic_cast<RateUs*>(LumoCore::WindowManager::instance->OpenWindows()[0].Get());
            ASSERT_NE(window, nullptr);
            EXPECT_TRUE(reports.empty()) << "nothing is reported while the window is up";
            Engine::Application::Step(40);
            Tap(window->transform()->Find("Window/Emoji" + std::to_string(c.emoji)));
            Engine::Application::Step(60);
        }
        EXPECT_TRUE(LumoCore::WindowManager::instance->OpenWindows().empty());
        // Comparing whole vectors also checks that the flow reported once, neither twice nor not
        // at all.
        EXPECT_EQ(reports, std::vector<bool>{c.success});
        EXPECT_EQ(model->creativeCTA->DidActionExecuted, c.success);
        // Once the flow has finished rate-us is hidden for good, whatever it reported.
        EXPECT_EQ(HideFlag(), c.adult);
        // Face 5 brings up the sheet and face 1 does not; with no face picked (0), only the
        // in-review case does.
        EXPECT_EQ(Android::ReviewManager::IsSheetShowing(), c.inReview || c.emoji > 2);
    }
}

}  // namespace
