// The library's game pages in the running app against a real local cloud
// (in-process, on a free port), landscape and portrait: the more-games button
// opens the library, a tap on the game with a trailer opens its page where
// the trailer replaces the cover, the call to action asks the parental gate
// before the store page opens (a wrong answer opens nothing), and the back
// key on the page closes the whole library and Home returns. Each run of the app is a child
// process of its own, as on a device. LUMO_SCREENSHOT_DIR keeps the frames.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/AppSteps.h"
#include "support/ForkedAppFixture.h"
#include "LocalCloud.h"
#include "android/Intent.h"
#include "app/AppMain.h"
#include "app/AppOptions.h"
#include "engine/core/Core.h"
#include "engine/http/Http.h"
#include "engine/input/TestInput.h"
#include "engine/render/Graphics.h"
#include "engine/core/Screen.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/util/Crypto.h"
#include "engine/video/VideoPlayer.h"
#include "library/LibraryDataManager.h"
#include "library/LibraryGameItem.h"
#include "library/LibraryGameWindow.h"
#include "library/LibraryManager.h"
#include "library/LibraryTextureComponent.h"
#include "library/LibraryVideoComponent.h"
#include "library/MoreGamesButton.h"
#include "online/CloudEnvironments.h"
#include "presentation/buttons/HomeButtonsCanvas.h"
#include "presentation/buttons/HomeLayout.h"
#include "presentation/gates/ParentalGateMath.h"
#include "presentation/windows/WindowManager.h"

namespace fs = std::filesystem;
using namespace LumoCore;
using LumoCore::Library::LibraryDataManager;
using LumoCore::Library::LibraryGameItem;
using LumoCore::Library::LibraryGameWindow;
using LumoCore::Library::LibraryManager;

namespace {

using AppSteps::Pump;
using AppSteps::TapAt;
using AppSteps::Shot;

// Walks the running app through the library's game page with synthetic taps and back keys, each
// window size in its own run. Objects are turned into screen points by the helpers, tapped, and
// then frames are stepped until the app has caught up, because nothing changes between steps. The
// scenario body returns 0 at its end and the line of the failed check otherwise, which the parent
// turns into the test result. The library and the windows are reached through their global
// instances, so the scene must be built before the helpers that use them are called.
constexpr int TRAILER_GAME = 107;  // Lumo Space, the document's game with a trailer
constexpr const char* TRAILER_PACKAGE = "com.lumo.space";

// The middle of the part of the rect that is on screen.
Engine::Vector2 VisibleMiddle(Engine::Transform* t) {
    // A transform without a rectangle has no corners to clip, so its own position has to do.
    auto* rect = dynamic_cast<Engine::RectTransform*>(t);
    if (!rect) return {t->position().x, t->position().y};
    Engine::Vector3 c[4];
    rect->GetWorldCorners(c);
    const float w = static_cast<float>(Engine::Screen::width()), h = static_cast<float>(Engine::Screen::height());
    // Corners 0 and 2 are diagonal opposites, and min and max make their order irrelevant.
    // Clamping keeps the tap on the screen: in a 1280 wide window a card from x 1200 to 1500
    // becomes 1200 to 1280 and is tapped at 1240, while its true middle, 1350, would miss. A
    // rectangle wholly outside collapses onto the screen's border.
    const float x0 = std::clamp(std::min(c[0].x, c[2].x), 0.0f, w), x1 = std::clamp(std::max(c[0].x, c[2].x), 0.0f, w);
    const float y0 = std::clamp(std::min(c[0].y, c[2].y), 0.0f, h), y1 = std::clamp(std::max(c[0].y, c[2].y), 0.0f, h);
    return {(x0 + x1) / 2, (y0 + y1) / 2};
}

void Tap(Engine::Transform* t) { TapAt(VisibleMiddle(t)); }

MoreGamesButton* WaitForMoreGamesButton() {
    auto* layout = HomeLayout::Instance();
    // The button arrives in stages, so each is waited for in turn: layout, canvas, object, icon. A
    // stage that doesn't come gives null, which the caller checks.
    if (!layout || !Pump([&] { return layout->homeButtonsCanvas() != nullptr; }, 400)) return nullptr;
    Engine::GameObject* go = nullptr;
    // The condition also stores the object it finds. The wait's result can be ignored, since go
    // stays null on a timeout and the next line copes with that.
    Pump([&] { return (go = layout->homeButtonsCanvas()->moreGamesButton()) != nullptr; }, 100);
    auto* button = go ? go->GetComponent<MoreGamesButton>() : nullptr;
    // The button can exist before it has an icon; a texture name tells that one was chosen.
    if (!button || !Pump([&] { return !button->usedTextureName().empty(); }, 600)) return nullptr;
    Engine::Application::StepFor(1.0);  // slid in
    return button;
}

// The trailer game's item that shows most of itself on screen (scrolled into view when none does).
LibraryGameItem* TrailerItem() {
    auto* scroll = LibraryManager::Instance->_scrollRect.Get();
    // Position 1 is the top of the list and 0 its end, so the search goes downwards and stops at
    // the first good item.
    for (float position : {1.0f, 0.8f, 0.6f, 0.4f}) {
        scroll->SetVerticalNormalizedPosition(position);
        Engine::Application::StepFor(0.3);
        for (auto* item : scroll->content->GetComponentsInChildren<LibraryGameItem>()) {
            if (item->gameId() != TRAILER_GAME) continue;
            Engine::Vector3 c[4];
            dynamic_cast<Engine::RectTransform*>(item->transform())->GetWorldCorners(c);
            const Engine::Vector2 middle = VisibleMiddle(item->transform());
            // The visible middle moves away from the true middle by half of what is cut off: 100
            // hidden pixels at the bottom shift it by 50 and pass, 160 shift it by 80 and fail.
            // Sideways it must lie more than 10 pixels inside the item. An item from x 1300 to
            // 1500 on a 1280 wide screen clamps to 1280 and is skipped.
            if (middle.x > c[0].x + 10 && middle.x < c[2].x - 10 && std::abs(middle.y - (c[0].y + c[2].y) / 2) < 80) return item;
        }
    }
    return nullptr;
}

Engine::Transform* AnswerButton(bool right) {
    auto* gate = WindowManager::instance->ParentalGateMathObject()->GetComponent<ParentalGateMath>();
    const int correct = gate->CorrectAnswerIndex();
    // A wrong answer is the one after the correct one, wrapping from the last index to 0, so it
    // stays in range and differs from the correct one as long as there are at least two answers.
    const int index = right ? correct : (correct + 1) % ParentalGateMath::ANSWERS;
    // The array holds the labels; the tap is aimed at the object around the label.
    return gate->answersTexts[index]->transform()->parent();
}

bool GateShown() {
    // A missing window manager or a gate that doesn't exist yet both count as not shown.
    Engine::GameObject* go = WindowManager::instance ? WindowManager::instance->ParentalGateMathObject() : nullptr;
    return go && go->activeSelf();
}

class LibraryPagesE2E : public AppSteps::LibraryAppTest {};

TEST_F(LibraryPagesE2E, ATrailerPlaysOnTheGamePageTheStoreAsksTheGateAndTheBackKeyOnThePageClosesTheLibrary) {
    for (const auto& [w, h] : {std::pair<int, int>{1280, 720}, std::pair<int, int>{720, 1280}}) {
        const std::string shape = std::to_string(w) + "x" + std::to_string(h);
        int code = RunApp(w, h, [shape] {
            MoreGamesButton* button = WaitForMoreGamesButton();
            CHECK(button != nullptr);
            Tap(button->transform()->Find("Ring"));
            CHECK(Pump([] { return LibraryManager::Instance && LibraryManager::Instance->IsBuilt(); }, 30));
            Engine::Application::StepFor(0.8);

            LibraryGameItem* item = TrailerItem();
            CHECK(item != nullptr);
            Tap(item->transform());
            LibraryGameWindow* page = LibraryManager::Instance->_gameWindow.Get();
            CHECK(page && page->IsShown() && page->game()->id == TRAILER_GAME);
            Engine::VideoPlayer* player = page->_videoItem->_videoPlayer.Get();
            Engine::GameObject* cover = page->_textureItem->gameObject();
            CHECK(Pump([&] { return player->isPlaying() && !cover->activeSelf(); }, 600));
            const int64_t frameBefore = player->frame();
            Engine::Application::StepFor(0.5);
            CHECK(player->frame() > frameBefore);  // the trailer moves on
            CHECK(page->_buttonText->text == "Get it");
            Shot("page_trailer_" + shape + ".png");

            // The store page opens behind the gate only.
            Android::Intents::ClearStartedForTests();
            Tap(page->_ctaImage->transform());
            Engine::Application::StepFor(0.7);
            CHECK(GateShown());
            CHECK(Android::Intents::Started().empty());
            Shot("page_store_gate_" + shape + ".png");
            Tap(AnswerButton(false));
            Engine::Application::StepFor(0.8);
            CHECK(!GateShown());
            CHECK(Android::Intents::Started().empty());
            Tap(page->_ctaImage->transform());
            Engine::Application::StepFor(0.7);
            CHECK(GateShown());
            Tap(AnswerButton(true));
            Engine::Application::StepFor(0.8);
            CHECK(Android::Intents::Started().size() == 1);
            CHECK(Android::Intents::Started()[0].data.find(TRAILER_PACKAGE) != std::string::npos);
            CHECK(page->IsShown());

            // Back on the page: the whole library goes and Home returns.
            Engine::TestInput::BackKey();
            Engine::Application::Step(1);
            CHECK(!LibraryManager::IsSceneOpen);
            CHECK(Pump([] { return LibraryManager::Instance == nullptr; }, 240));
            CHECK(Engine::SceneManager::GetActiveScene().name() == "Home");
            Shot("library_closed_" + shape + ".png");
            return 0;
        });
        EXPECT_EQ(code, 0) << shape << ": failed check at line " << code;
    }
}

}  // namespace

namespace {

TEST_F(LibraryPagesE2E, EveryScreenShapeShowsItsPageOverTheWholeScreen) {
    // From 4:3 to 20:9, each lying and standing, so both the squarest and the longest layouts are
    // measured.
    const std::pair<int, int> shapes[] = {{1024, 768}, {768, 1024}, {2400, 1080}, {540, 1200}};
    for (const auto& [w, h] : shapes) {
        // Before C++20 a lambda can't capture structured bindings, so plain copies carry the size
        // into the body.
        const int width = w, height = h;
        int code = RunApp(width, height, [width, height] {
            // Opened directly, without the home button and its wait for an icon, since just the
            // layout matters here.
            LibraryManager::OpenScene(Library::LibraryType::Regular, Engine::LoadSceneMode::Additive);
            CHECK(Pump([] { return LibraryManager::Instance && LibraryManager::Instance->IsBuilt(); }, 30));
            // The game with skills, so every part of the page is there.
            LibraryManager::Instance->ShowGameWindow(105, -1);
            LibraryGameWindow* page = LibraryManager::Instance->_gameWindow.Get();
            CHECK(page && page->IsShown());
            Engine::Application::StepFor(0.6);
            Engine::Vector3 c[4];
            dynamic_cast<Engine::RectTransform*>(page->transform())->GetWorldCorners(c);
            // The page's width and height must match the window within one pixel. The height is
            // taken as an absolute value, so the corners' vertical order doesn't matter.
            CHECK(std::abs(c[2].x - c[0].x - width) < 1 && std::abs(std::abs(c[2].y - c[0].y) - height) < 1);
            // Button, skills and cover lie on screen.
            for (Engine::Transform* part : {page->_ctaImage->transform(), page->_skillsSection->transform(),
                                            page->_textureItem->transform(), page->_skillsCat->transform()}) {
                // The position is a single point, the part's pivot, and that point has to be
                // strictly inside the window.
                const Engine::Vector3 p = part->position();
                CHECK(p.x > 0 && p.x < width && p.y > 0 && p.y < height);
            }
            CHECK(page->_skillsParent->childCount() == 2);
            Shot("page_" + std::to_string(width) + "x" + std::to_string(height) + ".png");
            return 0;
        });
        EXPECT_EQ(code, 0) << width << "x" << height << ": failed check at line " << code;
    }
}

}  // namespace
