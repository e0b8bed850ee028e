// The creative manager and the call to action, with real pop-ups and widgets
// filled from the local cloud's creative pictures.
#include <gtest/gtest.h>

#include "CreativeFixture.h"
#include "core/Utils.h"
#include "engine/ui/Selectable.h"
#include "presentation/buttons/HomeLayout.h"
#include "presentation/buttons/SceneButtonsCanvasBase.h"

using namespace CreativeTest;

namespace {

// Feeds small documents to the creative manager and watches what follows on the simulated device:
// which pop-ups open, which slots hold widgets, which analytics events the models record and which
// activities start. Most tests go through Show, which parses the items and hands the models to
// ShowCreatives; the call-to-action test runs parsed models directly, without showing them.
// Pop-ups and gates open and close over frames, so tests pump frames between a click and its
// effect. SetUp puts Home before the current screen, because AutoPop lists Home as the only source
// that a creative may pop up from.
class CreativeManagerTest : public CreativeShowFixture {
protected:
    void SetUp() override {
        CreativeShowFixture::SetUp();
        // This needs the analytics manager that the base SetUp creates. It sends Home and then
        // GamePlay, so Home ends up as the previous screen, matching autoPopSources.
        CameFrom(SceneName::Home);
    }
    // Closes a pop-up with its close button and waits for it to go.
    void CloseWithoutAction(CreativePopupBase* popup) {
        // The reference is taken before the click because the window is destroyed during the wait;
        // it turns false then, where the raw pointer would dangle.
        Engine::Ref<CreativePopupBase> ref(popup);
        popup->OnCloseButtonClick();
        ASSERT_TRUE(Pump([ref] { return !ref; }, 60));
        Frame();
    }
};

// Three creatives are due with a limit of 2: the first opens at once, the second after the first
// is closed, and closing the second opens nothing more.
TEST_F(CreativeManagerTest, AtMostTheServersNumberOfPopUpsOpenByThemselvesOneAfterTheOther) {
    auto models = Show(Json::array({Item("CustomUrl", AutoPop(Simple(1, true))), Item("RateUs", AutoPop(Simple(2, true))),
                                    Item("LibraryScene", AutoPop(Simple(3, true)))}),
                       2);
    ASSERT_EQ(Popups().size(), 1u);
    EXPECT_EQ(Popups()[0]->MyCreativeModel(), models[0]);
    // The head stays queued while its pop-up is open, and the third is queued although the limit
    // of 2 keeps it from opening. The limit is applied when opening, not when filling the queue.
    EXPECT_EQ(CreativeManager::Instance->AutoPopsQueue().size(), 3u);
    // The impression is checked only once the pop-up has become visible, not merely opened.
    ASSERT_TRUE(WaitVisible(Popups()[0]));
    EXPECT_TRUE(models[0]->HasSentAnalyticsEvent(CreativeEventType::PopupImpression));
    CloseWithoutAction(Popups()[0]);
    EXPECT_TRUE(models[0]->HasSentAnalyticsEvent(CreativeEventType::PopupCloseClick));
    ASSERT_EQ(Popups().size(), 1u);
    EXPECT_EQ(Popups()[0]->MyCreativeModel(), models[1]);
    ASSERT_TRUE(WaitVisible(Popups()[0]));
    CloseWithoutAction(Popups()[0]);
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(CreativeManager::Instance->AutoPopsCounter(), 2);
    // The show time is kept: the same creatives are not due again within their cooldown.
    Json again = AutoPop(Simple(1, true));
    // This model is parsed afresh with id 1, so the cooldown of 600 has to be judged by a show
    // time kept outside the model that popped up.
    again["autoPopCooldown"] = 600;
    EXPECT_FALSE(ParseOne("CustomUrl", again)->data->ShouldShowAutoPopNow());
}

// The second creative is due and the limit of 2 would allow it, so only the executed action can
// account for its not opening. Compare the test above, where a plain close lets the next one open.
TEST_F(CreativeManagerTest, AnExecutedCallToActionEndsTheAutomaticPopUpsOfThisShowing) {
    auto models = Show(Json::array({Item("CustomUrl", AutoPop(Simple(1, true))), Item("CustomUrl", AutoPop(Simple(2, true)))}), 2);
    ASSERT_EQ(Popups().size(), 1u);
    CreativePopupBase* first = Popups()[0];
    ASSERT_TRUE(WaitVisible(first));
    first->OnCTAButtonClick();
    ASSERT_EQ(ShownGate(), Gate::Date);
    AnswerGate(true);
    EXPECT_TRUE(models[0]->creativeCTA->DidActionExecuted);
    EXPECT_TRUE(models[0]->HasSentAnalyticsEvent(CreativeEventType::PassParentalGate));
    EXPECT_TRUE(CreativeManager::Instance->AutoPopsQueue().empty());
    ASSERT_FALSE(Android::Intents::Started().empty());
    EXPECT_EQ(Android::Intents::Started().back().data, "https://lumo.example/parents");
    Engine::Ref<CreativePopupBase> ref(first);
    ASSERT_TRUE(Pump([ref] { return !ref; }, 60));
    // A few more frames after the pop-up has gone would reveal a successor that opens late.
    Frames(3);
    EXPECT_TRUE(Popups().empty());
}

TEST_F(CreativeManagerTest, WithAWindowOnScreenDueCreativesShowTheirWidgetsAndNothingPops) {
    MakeButtonsCanvas();
    Frame();
    // A plain Window is not a CreativePopupBase, so Popups() skips it and an empty list means that
    // no creative popped up.
    Engine::Templates::Register("Test/SomeWindow", [](Engine::GameObject& root) { root.AddComponent<LumoCore::Window>(); });
    ASSERT_NE(LumoCore::WindowManager::instance->OpenWindowFromPath("Test/SomeWindow"), nullptr);
    auto models = Show(Json::array({Item("CustomUrl", AutoPop(Simple(1, true, "TopLeft", 1)))}), 2);
    EXPECT_TRUE(Popups().empty());
    // The due creative is not even queued, so it does not wait for the window to close; its widget
    // is shown all the same.
    EXPECT_TRUE(CreativeManager::Instance->AutoPopsQueue().empty());
    ASSERT_NE(Area(CreativeWidgetAreaType::TopLeft, 1), nullptr);
    EXPECT_TRUE(Area(CreativeWidgetAreaType::TopLeft, 1)->HasWidget());
    EXPECT_EQ(CreativeManager::Instance->AutoPopsCounter(), 0);
}

TEST_F(CreativeManagerTest, AHeadThatOpensNoPopUpIsDroppedAndTheNextOneOpens) {
    // A bundle creative whose bundle cannot be chosen opens nothing; the next due creative pops up instead.
    Json bundle = AutoPop(Simple(1, true));
    bundle["bundles"] = Json::array({{{"bundleId", 0}}});
    auto models = Show(Json::array({Item("BundleCrossPromotion", bundle), Item("CustomUrl", AutoPop(Simple(2, true)))}), 1);
    EXPECT_TRUE(Log().Contains("gameBundleId == 0"));
    ASSERT_EQ(Popups().size(), 1u);
    EXPECT_EQ(Popups()[0]->MyCreativeModel(), models[1]);
    // With a limit of 1 the second creative still opens, so a head that opened nothing does not
    // use up the limit.
    EXPECT_EQ(CreativeManager::Instance->AutoPopsCounter(), 1);
}

TEST_F(CreativeManagerTest, APopUpTemplateOfAnotherClassIsClosedAgain) {
    // Replaces the pop-up template that the CustomUrl creative opens. The rate-us creative uses a
    // different template and still gets a proper pop-up.
    Engine::Templates::Register(std::string(CreativeUtils::POPUP_PATH_PREFIX) + "Generic",
                                [](Engine::GameObject& root) { root.AddComponent<LumoCore::Window>(); });
    auto models = Show(Json::array({Item("CustomUrl", AutoPop(Simple(1, true))), Item("RateUs", AutoPop(Simple(2, true)))}), 1);
    EXPECT_TRUE(Log().Contains("window is not of type LumoCore::Creative::CreativePopupBase"));
    Frame();
    // The stray window is gone, and the queue went on to the rate-us pop-up.
    ASSERT_EQ(LumoCore::WindowManager::instance->OpenWindows().size(), 1u);
    // One open window and one creative pop-up together show that the stray window has left the
    // list, rather than merely being filtered out by Popups().
    ASSERT_EQ(Popups().size(), 1u);
    EXPECT_EQ(Popups()[0]->MyCreativeModel(), models[1]);
}

TEST_F(CreativeManagerTest, TheCallToActionOfEachKindWithTheGatePassedAndFailed) {
    Use(LibraryTest::Document({101, 102, 1000001}));
    InstallGame(101);
    // The document is used a second time so that the library is built with game 101 already
    // installed.
    Use(LibraryTest::Document({101, 102, 1000001}));
    struct Case {
        std::string name, type;
        Json data;
        bool gate;           // a birth-year gate comes first
        bool passed;         // the gate's answer
        bool success;        // what the action reports
        size_t intents;      // activities started
    };
    Json installed = Simple(1, false);
    installed["games"] = CrossGames({101});
    installed["ctaType"] = "Popup";
    Json bundleStore = Simple(2, false);
    bundleStore["bundles"] = Json::array({{{"bundleId", 1000001}}});
    bundleStore["ctaType"] = "Popup";
    Json unknownBundle = bundleStore;
    // This bundle id is not in the library document, so the gate is passed and the action then
    // fails for lack of a bundle.
    unknownBundle["bundles"] = Json::array({{{"bundleId", 1000009}}});
    Json emptyUrl = Simple(3, false);
    emptyUrl["url"] = "";
    Json script = Simple(4, false);
    script["url"] = "javascript:alert(1)";
    Json file = Simple(5, false);
    file["url"] = "file:///etc/passwd";
    // An address another app on the device would take: the store app takes its own links.
    Android::InstalledPackage store;
    store.packageId = "com.android.vending";
    DeviceTest::Install(store);
    Json storeLink = Simple(7, false);
    storeLink["url"] = "market://details?id=com.other.app";
    // For example, the script address shows a gate, which is passed, yet the action reports false
    // and starts 0 activities; the installed game shows no gate, reports true and starts 1.
    const std::vector<Case> cases = {
        {"web page, gate passed", "CustomUrl", Simple(6, false), true, true, true, 1},
        {"web page, gate failed", "CustomUrl", Simple(6, false), true, false, false, 0},
        {"empty address", "CustomUrl", emptyUrl, true, true, false, 0},
        {"script address", "CustomUrl", script, true, true, false, 0},
        {"file address", "CustomUrl", file, true, true, false, 0},
        {"another app's address", "CustomUrl", storeLink, true, true, false, 0},
        {"installed game", "CrossPromotion", installed, false, false, true, 1},
        {"unknown bundle", "BundleCrossPromotion", unknownBundle, true, true, false, 0},
        {"bundle store, gate failed", "BundleCrossPromotion", bundleStore, true, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Log and started activities are shared by the whole loop, so they are emptied for each
        // case; the model is parsed anew so that its events and executed flag start unset.
        Log().Clear();
        Android::Intents::ClearStartedForTests();
        ModelPtr model = ParseOne(c.type, c.data);
        std::vector<bool> reports;
        model->creativeCTA->Execute([&reports](bool success) { reports.push_back(success); });
        ASSERT_EQ(ShownGate() != Gate::None, c.gate);
        if (c.gate) AnswerGate(c.passed);
        // Comparing whole lists also checks that the callback ran exactly once. Without a gate no
        // frame runs in between, so the report must come from within Execute.
        EXPECT_EQ(reports, std::vector<bool>{c.success});
        EXPECT_EQ(Android::Intents::Started().size(), c.intents);
        EXPECT_EQ(model->creativeCTA->DidActionExecuted, c.success);
        // The event records the gate's answer, not the outcome: a refused address with a passed
        // gate still has it, while an installed game, which meets no gate, does not.
        EXPECT_EQ(model->HasSentAnalyticsEvent(CreativeEventType::PassParentalGate), c.gate && c.passed);
        if (c.name == "unknown bundle") {
            EXPECT_TRUE(Log().Contains("gameBundle is null!"));
        }
        if (c.name == "empty address") {
            EXPECT_TRUE(Log().Contains("data.url is null or empty!"));
        }
    }
}

TEST_F(CreativeManagerTest, CustomAddressesWithoutAWebSchemeAreRefused) {
    // The scheme is matched without regard to case, so the upper-case address is accepted.
    for (const char* url : {"https://lumo.example/a", "http://lumo.example/", "HTTPS://LUMO.EXAMPLE/"})
        EXPECT_TRUE(CreativeCTA::IsAllowedCustomUrl(url)) << url;
    for (const char* url : {"", "lumo.example", "javascript:alert(1)", "file:///etc/passwd", "intent://x#Intent;end", "market://details?id=x",
                            "https://", "content://com.lumo/x"})
        EXPECT_FALSE(CreativeCTA::IsAllowedCustomUrl(url)) << url;
}

TEST_F(CreativeManagerTest, AWidgetOnTheHomeScreenTakesTheCornerOfItsButton) {
    Engine::GameObject* home = Engine::SceneManager::GetActiveScene().CreateGameObject("HomeLayout");
    auto* layout = home->AddComponent<LumoCore::HomeLayout>();
    // MakeButtonsCanvas adds only top-left slots, so the two bottom slots used below come with the
    // canvas template.
    MakeButtonsCanvas();
    Frame();
    Show(Json::array({Item("CustomUrl", Simple(1, false, "BottomLeft", 1)), Item("RateUs", Simple(2, false, "BottomRight", 1))}));
    EXPECT_TRUE(layout->IsClearBottomLeftCalled());
    EXPECT_TRUE(layout->IsClearBottomRightCalled());
    // A slot that the scene does not have frees nothing.
    Engine::Destroy(home);
    Frame();
}

TEST_F(CreativeManagerTest, AnEmptiedFirstSlotTakesTheSecondSlotsWidgetUnlessAButtonHoldsTheCorner) {
    Engine::GameObject* canvas = MakeButtonsCanvas();
    Frame();
    // A corner button of the scene at the bottom left.
    Engine::GameObject* button = Engine::GameObject::Create<Engine::RectTransform>("CornerButton", canvas->transform());
    button->transform()->SetLocalPosition({-400, -300, 0});
    auto models = Show(Json::array({Item("CustomUrl", Simple(1, false, "TopLeft", 1)), Item("CustomUrl", Simple(2, false, "TopLeft", 2)),
                                    Item("CustomUrl", Simple(3, false, "BottomLeft", 2))}));
    CreativeWidgetArea* first = Area(CreativeWidgetAreaType::TopLeft, 1);
    CreativeWidgetArea* second = Area(CreativeWidgetAreaType::TopLeft, 2);
    ASSERT_TRUE(first && second && first->HasWidget() && second->HasWidget());
    // Kept to check later that the same widget object moved, instead of a new one being built in
    // the first slot.
    CreativeWidgetBase* moving = second->Widget();
    Engine::Destroy(first->Widget()->gameObject());
    Frame();
    EXPECT_FALSE(first->HasWidget());
    Frames(1);
    EXPECT_TRUE(second->HasWidget());  // not yet: 0.1 s later
    Pump([&] { return first->HasWidget(); }, 20);
    EXPECT_EQ(first->Widget(), moving);
    EXPECT_FALSE(second->HasWidget());
    // The model follows its widget: it was shown under {TopLeft, 2} and now carries {TopLeft, 1}.
    EXPECT_EQ(models[1]->WidgetAreaKey, (WidgetAreaKeyType{CreativeWidgetAreaType::TopLeft, 1}));
    // The bottom-left corner is held by the scene's button: its second widget stays where it is.
    CreativeManager::Instance->FixWidgetsAreasIfNeeded();
    EXPECT_TRUE(Area(CreativeWidgetAreaType::BottomLeft, 2)->HasWidget());
    EXPECT_FALSE(Area(CreativeWidgetAreaType::BottomLeft, 1)->HasWidget());
}

TEST_F(CreativeManagerTest, EverySceneLoadClearsTheCreatives) {
    MakeButtonsCanvas();
    Frame();
    auto models = Show(Json::array({Item("CustomUrl", AutoPop(Simple(1, true))), Item("RateUs", Simple(2, false, "TopLeft", 1))}), 2);
    ASSERT_EQ(Popups().size(), 1u);
    ASSERT_TRUE(Area(CreativeWidgetAreaType::TopLeft, 1)->HasWidget());
    Engine::SceneList::Register(1, "Other", [](Engine::Scene&) {});
    // An additive load keeps the current scene and its slots, so the emptied slot below is the
    // manager's doing and not a side effect of the scene being unloaded.
    Engine::SceneManager::LoadScene("Other", Engine::LoadSceneMode::Additive);
    Frames(2);
    EXPECT_TRUE(Popups().empty());
    EXPECT_FALSE(Area(CreativeWidgetAreaType::TopLeft, 1)->HasWidget());
    // Both models lose their relevance, the one with an open pop-up and the one with only a
    // widget.
    EXPECT_FALSE(models[0]->isRelevant);
    EXPECT_FALSE(models[1]->isRelevant);
    EXPECT_TRUE(CreativeManager::Instance->AutoPopsQueue().empty());
    EXPECT_EQ(CreativeManager::Instance->AutoPopsCounter(), 0);
    EXPECT_TRUE(CreativeManager::Instance->CreativeViews().empty());
}

TEST_F(CreativeManagerTest, RequestValuesNameTheDeviceAndTheBaseData) {
    Json info = CreativeManager::Instance->GetLocalInfoForAnalytics();
    for (const char* key : {"installed_games", "device_model", "language_code", "country_code", "screen_width", "screen_height"})
        EXPECT_TRUE(info.contains(key)) << key;
    // Values that do not apply are left out altogether, not sent as empty or "0".
    EXPECT_FALSE(info.contains("did_user_change_settings"));
    EXPECT_FALSE(info.contains("base_data_date_modified"));
    // The stored last request and the base data below both name "xx", a language other than the
    // device's, which makes the settings count as changed.
    Engine::Prefs::SetString(CreativeManager::Keys::LAST_LANGUAGE_CODE_REQUEST, "xx");
    auto base = std::make_shared<CreativeBaseData>();
    base->dateModified = "2026-12-24";
    base->requestedLanguageCode = "xx";
    CreativeManager::Instance->SetBaseData(base);
    info = CreativeManager::Instance->GetLocalInfoForAnalytics();
    EXPECT_EQ(info["did_user_change_settings"], "1");
    EXPECT_EQ(info["base_data_date_modified"], "2026-12-24");
}

}  // namespace
