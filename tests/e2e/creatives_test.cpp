// Creatives in the running app against a real local cloud (in-process, on a
// free port) that answers analytics batches with its creative documents: on
// the way into Home the cross-promotion pops up; closed without its action it
// leaves its widget in the bottom-left slot; a tap on the widget opens the
// pop-up again, whose button asks the gate before the store page. In portrait
// the pop-up is scaled down to fit. LUMO_SCREENSHOT_DIR keeps the frames.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "support/AppSteps.h"
#include "support/ForkedAppFixture.h"
#include "LocalCloud.h"
#include "app/AppMain.h"
#include "app/AppOptions.h"
#include "engine/core/Core.h"
#include "engine/http/Http.h"
#include "engine/input/TestInput.h"
#include "engine/render/Graphics.h"
#include "engine/util/Crypto.h"
#include "online/CloudEnvironments.h"
#include "presentation/windows/WindowManager.h"
#include "online/analytics/AnalyticsManager.h"
#include "promotions/creative/CreativeManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "promotions/creative/CreativePopupCrossPromotion.h"
#include "promotions/creative/CreativeTextureComponent.h"
#include "promotions/creative/CreativeView.h"
#include "promotions/creative/CreativeWidgetArea.h"
#include "promotions/creative/CreativeWidgetBase.h"

namespace fs = std::filesystem;
using namespace LumoCore;
using namespace LumoCore::Creative;

namespace {

using AppSteps::Pump;
using AppSteps::Tap;
using AppSteps::Shot;

CreativePopupCrossPromotion* ShownPopup() {
    if (!WindowManager::instance) return nullptr;
    for (auto& ref : WindowManager::instance->OpenWindows())
        if (auto* popup = dynamic_cast<CreativePopupCrossPromotion*>(ref.Get()); popup && popup->_didBecomeVisible && !popup->IsClosing())
            return popup;
    return nullptr;
}

class CreativesE2E : public AppSteps::ForkedAppTest {
protected:
    void ConfigureCloud(LocalCloudService::Options& o) override { o.creativesDir = LocalCloudService::DefaultCreativesDir(); }
    int RunApp(int width, int height, const std::function<int()>& body, bool creatives = true) {
        return RunForkedApp(
            [&](LumoApp::AppOptions& o) {
                o.width = width;
                o.height = height;
                o.creatives = creatives;
            },
            [creatives] {
                // Home, the upload's answer with Home's creatives, and their pictures.
                return !creatives ||
                       Pump([] { return Engine::SceneManager::GetActiveScene().name() == "Home" && ShownPopup(); }, 3000);
            },
            body);
    }
};

TEST_F(CreativesE2E, TheHomeCrossPromotionPopsUpLeavesItsWidgetAndItsButtonAsksTheGate) {
    int code = RunApp(1280, 720, [] {
        CreativePopupCrossPromotion* popup = ShownPopup();
        Engine::Application::StepFor(0.3);  // tweened in
        Shot("creatives_popup.png");
        Tap(popup->_closeButton->transform());
        CreativeWidgetArea* area = CreativeWidgetArea::Find({CreativeWidgetAreaType::BottomLeft, 1});
        CHECK(area != nullptr);
        CHECK(Pump([&] { return area->HasWidget() && area->Widget()->_creativeView->IsVisible(); }, 120));
        CHECK(ShownPopup() == nullptr);
        // The parents' page widget sits beside the more-games button.
        CreativeWidgetArea* beside = CreativeWidgetArea::Find({CreativeWidgetAreaType::BottomRight, 2});
        CHECK(beside != nullptr && beside->HasWidget());
        Shot("creatives_widgets.png");

        Tap(area->Widget()->transform());
        CHECK(Pump([] { return ShownPopup() != nullptr; }, 120));
        Engine::Application::StepFor(0.3);
        Tap(ShownPopup()->_ctaButton->transform());
        // The game is not installed: its store page waits behind the gate.
        CHECK(Pump([] {
            auto* gate = WindowManager::instance->ParentalGateMathObject();
            return gate && gate->activeInHierarchy();
        }, 60));
        Engine::Application::StepFor(0.3);
        Shot("creatives_gate.png");
        return 0;
    });
    EXPECT_EQ(code, 0);
}

TEST_F(CreativesE2E, WithoutTheSwitchTheAnswersCreativesAreNotStarted) {
    int code = RunApp(640, 360, [] {
        CHECK(Pump([] { return Engine::SceneManager::GetActiveScene().name() == "Home"; }, 3000));
        // Every event so far sent and answered (the answers carry Home's creatives).
        CHECK(Pump([] {
            auto* analytics = Analytics::AnalyticsManager::Instance;
            if (!analytics || analytics->IsSending() || analytics->FailureCount() != 0) return false;
            auto& queue = analytics->QueueManager();
            return queue.MemoryItems().empty() && queue.ListedFileNames().empty();
        }, 3000));
        Engine::Application::StepFor(2.0);
        CHECK(ShownPopup() == nullptr);
        CreativeWidgetArea* area = CreativeWidgetArea::Find({CreativeWidgetAreaType::BottomLeft, 1});
        CHECK(area == nullptr || !area->HasWidget());
        return 0;
    }, false);
    EXPECT_EQ(code, 0);
    EXPECT_GE(cloud.CountRows("client_events"), 1);
}

TEST_F(CreativesE2E, InPortraitThePopUpIsScaledToFit) {
    int code = RunApp(720, 1280, [] {
        CreativePopupCrossPromotion* popup = ShownPopup();
        Engine::Application::StepFor(0.3);
        CHECK(popup->_frame->transform()->localScale().x < 1.0f);
        Shot("creatives_portrait.png");
        return 0;
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
