// The games library in the running app against a real local cloud (in-process,
// on a free port): the home screen's more-games button shows the featured
// game's icon and opens the library over Home with the cloud's document;
// pictures still on their way show the loading shine, then fade in; the back
// key closes the library and Home is there again with the button's icon kept.
// Each run of the app is a child process of its own, as on a device.
// LUMO_SCREENSHOT_DIR keeps the frames for a look.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/AppSteps.h"
#include "support/ForkedAppFixture.h"
#include "LocalCloud.h"
#include "app/AppMain.h"
#include "app/AppOptions.h"
#include "core/FileManager.h"
#include "core/RemoteTexturesManager.h"
#include "engine/core/Core.h"
#include "engine/http/Http.h"
#include "engine/input/TestInput.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/util/Crypto.h"
#include "engine/video/VideoPlayer.h"
#include "library/LibraryDataManager.h"
#include "library/LibraryFeaturedSection.h"
#include "library/LibraryManager.h"
#include "library/LibraryTextureComponent.h"
#include "library/LibraryVideoComponent.h"
#include "library/MoreGamesButton.h"
#include "online/CloudEnvironments.h"
#include "online/User.h"
#include "presentation/buttons/HomeButtonsCanvas.h"
#include "presentation/buttons/HomeLayout.h"
#include "presentation/media/MediaControls.h"
#include "presentation/windows/WindowManager.h"

namespace fs = std::filesystem;
using namespace LumoCore;
using LumoCore::Library::LibraryDataManager;
using LumoCore::Library::LibraryManager;
using LumoCore::Library::LibraryTextureComponent;

namespace {

using AppSteps::Pump;
using AppSteps::Tap;
using AppSteps::Shot;

std::vector<std::string> LoadedScenes() {
    std::vector<std::string> names;
    for (int i = 0; i < Engine::SceneManager::sceneCount(); ++i) names.push_back(Engine::SceneManager::GetSceneAt(i).name());
    return names;
}

// Pictures of the screen whose items the build found in view (the featured
// cover makes way for its trailer, so it is left out).
std::vector<LibraryTextureComponent*> PicturesInView() {
    std::vector<LibraryTextureComponent*> out;
    auto* content = LibraryManager::Instance->_scrollRect->content.Get();
    auto* featured = dynamic_cast<Library::LibraryRegularFeaturedSection*>(LibraryManager::Instance->_featuredSection.Get());
    for (auto* p : content->GetComponentsInChildren<LibraryTextureComponent>())
        if (p->isInsideLoadingTexturesArea() && !p->textureUrl().empty() && (!featured || featured->_textureComponent.Get() != p))
            out.push_back(p);
    return out;
}

MoreGamesButton* WaitForMoreGamesButton() {
    auto* layout = HomeLayout::Instance();
    if (!layout || !Pump([&] { return layout->homeButtonsCanvas() != nullptr; }, 400)) return nullptr;
    Engine::GameObject* go = nullptr;
    Pump([&] { return (go = layout->homeButtonsCanvas()->moreGamesButton()) != nullptr; }, 100);
    auto* button = go ? go->GetComponent<MoreGamesButton>() : nullptr;
    if (!button || !Pump([&] { return !button->usedTextureName().empty(); }, 600)) return nullptr;
    Engine::Application::StepFor(1.0);  // slid in
    return button;
}

class LibraryScreenE2E : public AppSteps::LibraryAppTest {};

TEST_F(LibraryScreenE2E, MoreGamesOpensTheLibraryOverHomeWhosePicturesFadeInAndTheBackKeyClosesIt) {
    int code = RunApp(1280, 720, [] {
        MoreGamesButton* button = WaitForMoreGamesButton();
        CHECK(button != nullptr);
        const std::string icon = button->usedTextureName();
        CHECK(LibraryManager::TextureOutsideOfSceneRefCount(icon) == 1);
        Shot("library_home_button.png");

        // The pictures are on their way again (as on a first start): the shine shows meanwhile.
        auto* cache = RemoteTexturesManager::Instance;
        RemoteTexturesManager::AllowDownloads = false;
        for (const auto& game : *LibraryDataManager::Instance->CurrentData()->games)
            for (const std::string* url : {&game.coverPhotoUrl, &game.regularUrl, &game.roundUrl, &game.iconUrl}) {
                const std::string name = cache->GetTextureNameForUrl(*url);
                if (name == icon) continue;
                cache->RemoveTextureNameFromSuccededCollection(name);
                cache->DownloadTextureIfNeeded(*url, nullptr);
            }

        // The home screen may pop a promotion up over the button at any time: it is closed first.
        for (int tries = 0; tries < 5 && !LibraryManager::IsSceneOpen; ++tries) {
            for (int i = 0; i < 5 && WindowManager::instance->AreThereAnyVisibleWindows(); ++i) {
                Engine::TestInput::BackKey();
                Engine::Application::StepFor(0.5);
            }
            Tap(button->transform()->Find("Ring")->gameObject());
        }
        CHECK(Pump([] { return LibraryManager::Instance && LibraryManager::Instance->IsBuilt(); }, 30));
        CHECK(LoadedScenes() == (std::vector<std::string>{"Home", "Library"}));
        CHECK(LibraryManager::PreviousSceneName() == "Home");
        std::vector<LibraryTextureComponent*> pictures = PicturesInView();
        CHECK(pictures.size() >= 3);
        Engine::Application::StepFor(0.2);
        int shining = 0, withShine = 0;
        for (auto* p : pictures) {
            CHECK(p->_image->sprite == nullptr && p->GetAlpha() == 0.0f);
            if (!p->_textureLoading) continue;
            ++withShine;
            shining += p->_textureLoading->gameObject()->activeSelf();
        }
        CHECK(withShine >= 2 && shining == withShine);
        Shot("library_loading.png");

        RemoteTexturesManager::AllowDownloads = true;
        CHECK(Pump([&] {
            for (auto* p : pictures)
                if (!p->_image->sprite) return false;
            return true;
        }, 600));
        // The picture that came last is still fading in.
        bool fading = false;
        for (auto* p : pictures) fading = fading || p->GetAlpha() < 1.0f;
        CHECK(fading);
        Engine::Application::StepFor(0.4);
        for (auto* p : pictures) {
            CHECK(p->GetAlpha() == 1.0f);
            CHECK(!p->_textureLoading || !p->_textureLoading->gameObject()->activeSelf());
        }
        // Every featured candidate has a trailer: it plays in the cover's place.
        auto* featured = dynamic_cast<Library::LibraryRegularFeaturedSection*>(LibraryManager::Instance->_featuredSection.Get());
        CHECK(featured != nullptr && featured->VideoComponent);
        Engine::VideoPlayer* player = featured->VideoComponent->_videoPlayer.Get();
        CHECK(Pump([&] { return player->isPlaying() && !featured->_textureComponent; }, 300));
        Shot("library_landscape.png");

        Engine::TestInput::BackKey();
        CHECK(Pump([] { return LibraryManager::Instance == nullptr; }, 30));
        CHECK(LoadedScenes() == std::vector<std::string>{"Home"});
        CHECK(!LibraryManager::IsSceneOpen);
        // The home button's icon is still shown and still in memory.
        CHECK(button->moreGamesImage->sprite != nullptr);
        CHECK(FileManager::instance->IsSharedTextureInMemory(icon));
        CHECK(FileManager::instance->SharedTexturesInMemory() == 1);
        Shot("library_closed.png");
        return 0;
    });
    EXPECT_EQ(code, 0) << "failed check at line " << code;
}

TEST_F(LibraryScreenE2E, EveryScreenShapeBuildsTheScreenWithItsFeaturedSectionAndSections) {
    const std::pair<int, int> shapes[] = {{720, 1280}, {1024, 768}, {768, 1024}, {2400, 1080}};
    for (const auto& [w, h] : shapes) {
        const int width = w, height = h;
        int code = RunApp(width, height, [width, height] {
            LibraryManager::OpenScene(Library::LibraryType::Regular, Engine::LoadSceneMode::Additive);
            CHECK(Pump([] { return LibraryManager::Instance && LibraryManager::Instance->IsBuilt(); }, 30));
            CHECK(LibraryManager::Instance->GetCurrentlyShownFeaturedGame() != nullptr);
            auto* content = LibraryManager::Instance->_scrollRect->content.Get();
            CHECK(content->childCount() >= 5);
            Engine::Application::StepFor(0.6);
            Shot("library_" + std::to_string(width) + "x" + std::to_string(height) + ".png");
            // Flung down to the end and back: every section comes by.
            auto* scroll = LibraryManager::Instance->_scrollRect.Get();
            scroll->SetVerticalNormalizedPosition(0);
            Engine::Application::StepFor(0.6);
            Shot("library_" + std::to_string(width) + "x" + std::to_string(height) + "_end.png");
            return 0;
        });
        EXPECT_EQ(code, 0) << width << "x" << height << ": failed check at line " << code;
    }
}

}  // namespace
