// Opening the game and bundle pages from the library screen, and closing them.
#include "core/Utils.h"
#include "engine/core/Instantiate.h"
#include "engine/ui/Canvas.h"
#include "library/LibraryFeaturedSection.h"
#include "library/LibraryGame.h"
#include "library/LibraryGameBundleWindow.h"
#include "library/LibraryGameWindow.h"
#include "library/LibraryManager.h"
#include "library/LibraryPageTemplates.h"
#include "library/LibraryVideoComponent.h"

namespace LumoCore::Library {

namespace {
// Makes the page of a kind on first use, under the screen's canvas (above everything else).
template <class Page>
Page* EnsurePage(Engine::Ref<Page>& page, Engine::Canvas* canvas, const std::string& name) {
    if (page) return page.Get();
    const std::string path = LibraryPageTemplates::PathFor(name, Utils::GetScreenType());
    const Engine::Template* pageTemplate = LibraryManager::LoadTemplate(path);
    if (!pageTemplate) return nullptr;
    Engine::GameObject* go = Engine::Instantiate(*pageTemplate, canvas ? canvas->transform() : nullptr);
    Page* component = go ? go->GetComponent<Page>() : nullptr;
    if (!component) {
        Utils::SystemLogError("No " + name + " on the template at path[" + path + "]");
        if (go) Engine::Destroy(go);
        return nullptr;
    }
    LibraryPageTemplates::FillParent(go->rectTransform());
    page = Engine::Ref<Page>(component);
    return component;
}
}  // namespace

void LibraryManager::ShowGameWindow(int gameId, int referrerSectionId) {
    _lastShownPage = {gameId, referrerSectionId};
    bool shown = false;
    if (LibraryGame::IsGameBundle(gameId)) {
        if (auto* page = EnsurePage(_gameBundleWindow, _canvas.Get(), LibraryPageTemplates::BUNDLE_WINDOW))
            shown = page->Show(gameId, referrerSectionId);
    } else {
        if (auto* page = EnsurePage(_gameWindow, _canvas.Get(), LibraryPageTemplates::GAME_WINDOW))
            shown = page->Show(gameId, referrerSectionId);
    }
    // The featured trailer holds only behind a page that is really shown.
    if (!shown) return;
    if (_featuredSection)
        if (LibraryVideoComponent* video = _featuredSection->VideoComponent.Get()) video->PauseVideo();
}

}  // namespace LumoCore::Library
