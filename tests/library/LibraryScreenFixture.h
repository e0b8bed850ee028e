#pragma once
// The library screen's pieces on a simulated device: the file stores, the
// remote picture cache fed by the local cloud's library pictures, and helpers
// to put pictures on screen inside a clipping viewport.
#include <string>

#include "LibraryFixture.h"
#include "core/FileManager.h"
#include "core/RemoteTexturesManager.h"
#include "engine/core/Time.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "library/LibraryManager.h"
#include "library/LibraryTextureComponent.h"

namespace LibraryTest {

using LumoCore::Library::LibraryManager;
using LumoCore::Library::LibraryTextureComponent;

class LibraryScreenFixture : public LibraryFixture {
protected:
    void SetUp() override {
        LibraryFixture::SetUp();
        Engine::Graphics::RegisterImageLoaders();
        Engine::MaskClipping::Install();
        LumoCore::RemoteTexturesManager::AllowDownloads = true;
        CreateFileStores();
        LumoCore::RegisterRemoteTextures();
        Create(LumoCore::RemoteTexturesManager::TEMPLATE_PATH);
    }
    void TearDown() override {
        Engine::MaskClipping::Uninstall();
        LibraryFixture::TearDown();
    }
    std::string PictureUrl(const std::string& file) const { return cloud.BaseUrl() + "library/" + file; }
    bool Pump(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames && !done(); ++i) {
            if (Engine::Http::InFlight() > 0) Engine::Http::WaitForActivity(std::chrono::milliseconds(20));
            StepWithLibrary(1);
        }
        return done();
    }
    // Downloads the picture into the shared store, as the library service does at start.
    std::string Download(const std::string& file) {
        auto* cache = LumoCore::RemoteTexturesManager::Instance;
        const std::string name = cache->DownloadTextureIfNeeded(PictureUrl(file), nullptr);
        EXPECT_TRUE(Pump([&] { return cache->Succeeded(name); })) << file;
        return name;
    }
    static bool InMemory(const std::string& textureName) {
        return LumoCore::FileManager::instance->IsSharedTextureInMemory(textureName);
    }
    // A screen canvas with a controller (as the scene makes it) and a clipping viewport in its middle.
    LibraryManager* StartController() {
        LibraryManager::IsSceneOpen = true;
        Engine::GameObject* canvasGo = Engine::GameObject::Create<Engine::RectTransform>("LibraryCanvas");
        auto* canvas = canvasGo->AddComponent<Engine::Canvas>();
        canvas->renderMode = Engine::RenderMode::ScreenSpaceOverlay;
        Engine::GameObject* view = Engine::GameObject::Create<Engine::RectTransform>("Viewport", canvasGo->transform());
        viewport = dynamic_cast<Engine::RectTransform*>(view->transform());
        viewport->SetSizeDelta({400, 400});
        view->AddComponent<Engine::RectMask2D>();
        auto* manager = canvasGo->AddComponent<LibraryManager>();
        manager->_canvas = canvas;
        Engine::Application::Step(1);
        // The viewport is the area where pictures load at once.
        Engine::Vector3 corners[4];
        viewport->GetWorldCorners(corners);
        manager->_loadingTexturesAreaBounds.center = (corners[0] + corners[2]) * 0.5f;
        manager->_loadingTexturesAreaBounds.size = corners[2] - corners[0];
        return manager;
    }
    // A picture item inside the viewport, at `position` from its centre.
    LibraryTextureComponent* Item(const std::string& url, Engine::Vector2 position = {0, 0}) {
        Engine::GameObject* go = Engine::GameObject::Create<Engine::RectTransform>("Item", viewport);
        auto* rect = dynamic_cast<Engine::RectTransform*>(go->transform());
        rect->SetSizeDelta({100, 100});
        rect->SetAnchoredPosition(position);
        auto* image = go->AddComponent<Engine::Image>();
        auto* picture = go->AddComponent<LibraryTextureComponent>();
        picture->_image = image;
        picture->OnCreated();  // fields are set after the component was created
        picture->SetTexture(url);
        return picture;
    }
    static void MoveTo(LibraryTextureComponent* picture, Engine::Vector2 position) {
        dynamic_cast<Engine::RectTransform*>(picture->transform())->SetAnchoredPosition(position);
    }
    static void StepSeconds(double seconds) { Engine::Application::StepFor(seconds); }

    Engine::RectTransform* viewport = nullptr;
};

}  // namespace LibraryTest
