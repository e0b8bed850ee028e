#pragma once
// Creatives on a simulated device: the library (its documents built in the
// test), the creative manager as the loader makes it, the previous analytics
// screen set by the test, and documents written as the server writes them.
#include <memory>
#include <string>
#include <vector>

#include "../library/LibraryFixture.h"
#include "android/Intent.h"
#include "android/LibraryWorker.h"
#include "core/RemoteTexturesManager.h"
#include "engine/http/Http.h"
#include "presentation/windows/PresentationSetup.h"
#include "presentation/windows/Window.h"
#include "presentation/windows/WindowManager.h"
#include "promotions/creative/CreativeTemplates.h"
#include "engine/prefs/Prefs.h"
#include "online/analytics/AnalyticsManager.h"
#include "promotions/creative/CreativeCTA.h"
#include "promotions/creative/CreativeManager.h"
#include "promotions/creative/CreativeParser.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "promotions/creative/CreativeAudioComponent.h"
#include "promotions/creative/CreativePopupBase.h"
#include "promotions/creative/CreativeTimerComponent.h"
#include "promotions/creative/CreativeUtils.h"
#include "promotions/creative/CreativeView.h"
#include "promotions/creative/CreativeWidgetArea.h"
#include "promotions/creative/CreativeWidgetBase.h"
#include "support/GateSteps.h"

namespace CreativeTest {

using namespace LumoCore::Creative;
using namespace LumoCore::Creative::Serializable;
using LumoCore::Analytics::CreativeEventType;
using LumoCore::Analytics::SceneName;
using Json = Engine::Json::Value;
using ModelPtr = std::shared_ptr<CreativeModel>;

// One creative of a document: its type name and its data record (sent as text).
inline Json Item(const std::string& type, const Json& data) { return Json{{"type", type}, {"data", data.dump()}}; }

inline Json Document(const Json& items, int maxAutoPopsAmount = 0, const std::string& sceneName = "Home") {
    return Json{{"sceneName", sceneName}, {"list", items}, {"maxAutoPopsAmount", maxAutoPopsAmount}};
}

inline Json CrossGames(const std::vector<int>& ids) {
    // Made as an array from the start, so that an empty id list is sent as an empty array and not
    // as null. The ids keep their order, on which rotation depends.
    Json games = Json::array();
    for (int id : ids)
        games.push_back({{"gameId", id},
                         {"assets",
                          {{"widget", "https://pictures.example/w" + std::to_string(id) + ".png"},
                           {"popup", "https://pictures.example/p" + std::to_string(id) + ".png"}}}});
    return games;
}

class CreativeFixture : public LibraryTest::LibraryFixture {
protected:
    void SetUp() override {
        LibraryTest::LibraryFixture::SetUp();
        LumoCore::Analytics::RegisterAnalyticsManager();
        Create(LumoCore::Analytics::AnalyticsManager::TEMPLATE_PATH);
        RegisterCreatives();
    }
    void TearDown() override {
        LumoCore::Analytics::AnalyticsManager::ResetForTests();
        LibraryTest::LibraryFixture::TearDown();
    }
    CreativeManager* StartCreatives() {
        Create(CreativeManager::TEMPLATE_PATH);
        return CreativeManager::Instance;
    }
    static CreativeParser::Models Parse(const Json& document) {
        auto models = CreativeParser::Parse(document.dump());
        EXPECT_TRUE(models.has_value());
        return models.value_or(CreativeParser::Models{});
    }
    static ModelPtr ParseOne(const std::string& type, const Json& data) {
        auto models = Parse(Document(Json::array({Item(type, data)})));
        EXPECT_EQ(models.size(), 1u);
        return models.empty() ? nullptr : models[0];
    }
    template <class T>
    static T* DataOf(const ModelPtr& model) {
        return model ? dynamic_cast<T*>(model->data.get()) : nullptr;
    }

    // The analytics screens: `previous`, then `current`.
    static void CameFrom(SceneName previous, SceneName current = SceneName::GamePlay) {
        auto* analytics = LumoCore::Analytics::AnalyticsManager::Instance;
        ASSERT_NE(analytics, nullptr);
        // Two openings are needed: the second one turns the first into the previous screen, which
        // is what the pop-up sources are compared with.
        analytics->SendSceneOpenEvent(previous, "");
        analytics->SendSceneOpenEvent(current, "");
    }
};

// Creatives shown for real: pictures from the local cloud's creatives folder,
// the file stores and the image cache, the window canvas, and parental gates
// that the test answers (the gates themselves are tested with the windows).
class CreativeShowFixture : public CreativeFixture {
protected:
    void ConfigureCloud(LocalCloudService::Options& options) override { options.creativesDir = LocalCloudService::DefaultCreativesDir(); }
    void SetUp() override {
        CreativeFixture::SetUp();
        LumoCore::RemoteTexturesManager::AllowDownloads = true;
        CreateFileStores();
        LumoCore::RegisterRemoteTextures();
        Create(LumoCore::RemoteTexturesManager::TEMPLATE_PATH);
        Android::Intents::ClearStartedForTests();
        StartCreatives();
    }
    void TearDown() override { CreativeFixture::TearDown(); }
    std::string Files(const std::string& name) const { return cloud.BaseUrl() + "creatives/" + name; }
    // Frames, with the network and the shared folder's worker caught up before each.
    bool Pump(const std::function<bool()>& done, int maxFrames = 900) {
        for (int i = 0; i < maxFrames && !done(); ++i) Frame();
        return done();
    }
    void Frame() {
        if (Engine::Http::InFlight() > 0) Engine::Http::WaitForActivity(std::chrono::milliseconds(20));
        Android::LibraryWorker::Drain();
        Engine::Application::Step(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // The home screen's corner-button canvas with its widget slots, and two top-left slots of a test scene.
    Engine::GameObject* MakeButtonsCanvas() {
        Engine::GameObject* canvas = Create(LumoCore::HOME_BUTTONS_CANVAS_TEMPLATE);
        AddWidgetArea(canvas->transform(), CreativeWidgetAreaType::TopLeft, 1, {160, -160});
        AddWidgetArea(canvas->transform(), CreativeWidgetAreaType::TopLeft, 2, {160, -440});
        return canvas;
    }
    // A creative with its pop-up (and its widget, when `widget` names a slot).
    Json Simple(int id, bool popup, const std::string& widgetArea = "", int order = 1) const {
        Json d{{"id", id},
               {"timestamp", 10},
               {"hasPopup", popup},
               {"hasWidget", !widgetArea.empty()},
               {"widgetAreaType", widgetArea},
               {"widgetAreaTypeOrder", order},
               {"widgetFrameUrl", Files("web_widget.png")},
               {"popupFrameUrl", Files("web_popup.png")},
               {"ctaButtonImageUrl", Files("cta_button.png")},
               {"closeButtonImageUrl", Files("close_button.png")},
               {"popupCTATextFallback", "Open"},
               {"url", "https://lumo.example/parents"}};
        return d;
    }
    static Json AutoPop(Json d) {
        d["showPopupFirst"] = true;
        d["autoPopSources"] = {"Home"};
        return d;
    }
    CreativeParser::Models Show(const Json& items, int maxAutoPops = 0) {
        auto models = Parse(Document(items, maxAutoPops));
        CreativeManager::Instance->ShowCreatives(models);
        return models;
    }
    // The open creative pop-ups, in opening order.
    static std::vector<CreativePopupBase*> Popups() {
        std::vector<CreativePopupBase*> list;
        for (auto& ref : LumoCore::WindowManager::instance->OpenWindows())
            if (auto* p = dynamic_cast<CreativePopupBase*>(ref.Get())) list.push_back(p);
        return list;
    }
    bool WaitVisible(CreativePopupBase* popup) {
        Engine::Ref<CreativePopupBase> ref(popup);
        return Pump([ref] { return !ref || ref->_didBecomeVisible; }) && ref;
    }
    static CreativeWidgetArea* Area(CreativeWidgetAreaType type, int order) { return CreativeWidgetArea::Find({type, order}); }

    enum class Gate { None, Date, Math };
    // The parental gate on screen.
    static Gate ShownGate() {
        auto* wm = LumoCore::WindowManager::instance;
        if (auto* gate = wm->ParentalGateDateObject(); gate && gate->activeSelf()) return Gate::Date;
        if (auto* gate = wm->ParentalGateMathObject(); gate && gate->activeSelf()) return Gate::Math;
        return Gate::None;
    }
    // Answers the gate on screen as a parent (right) or a child walking away (wrong) would,
    // and waits until it has gone and run its answer.
    void AnswerGate(bool right) {
        auto* wm = LumoCore::WindowManager::instance;
        const Gate shown = ShownGate();
        ASSERT_NE(shown, Gate::None);
        Engine::Ref<Engine::GameObject> gate = shown == Gate::Date ? wm->ParentalGateDateObject() : wm->ParentalGateMathObject();
        if (shown == Gate::Date)
            GateSteps::TapDateAnswer(right);
        else
            GateSteps::TapMathAnswer(right);
        ASSERT_TRUE(Pump([gate] { return !gate || !gate->activeSelf(); }));
    }
};

}  // namespace CreativeTest
