/*
 * Fills a game's page from the current library data and opens the game, or the way to get it, from
 * the page's button. Create opens the template and Init fills it, keeping a copy of the game for
 * the click. After a successful opening the click reports to the creative's call to action and
 * closes the window.
 */
#include "promotions/creative/CreativeLibraryGameWindow.h"

#include "core/AppLifecycleListener.h"
#include "core/Utils.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "library/LibraryDataManager.h"
#include "library/LibraryGameWindow.h"
#include "promotions/creative/CreativeCTA.h"

namespace LumoCore::Creative {

using Analytics::CreativeEventType;
using Library::LibraryData;
using Library::LibraryDataManager;
using Library::LibraryGame;

CreativeLibraryGameWindow* CreativeLibraryGameWindow::Create(int gameId, std::shared_ptr<CreativeModel> model) {
    auto* window = OpenPage<CreativeLibraryGameWindow>(TEMPLATE_PATH, "window is not CreativeLibraryGameWindow!");
    if (window) window->Init(gameId, std::move(model));
    return window;
}

void CreativeLibraryGameWindow::Init(int gameId, std::shared_ptr<CreativeModel> model) {
    // Comes before the lookup, so the window knows its creative even when the game is unknown and
    // the rest stays unfilled.
    _creativeModel = std::move(model);
    LibraryData* library = CurrentLibrary();
    const LibraryGame* game = library ? library->GetGame(gameId) : nullptr;
    if (!game) {
        Utils::SystemLogError("game is null for gameId[" + std::to_string(gameId) + "]");
        return;
    }
    // Finding a game proves that both the library and LibraryDataManager::Instance exist, so
    // neither is checked again.
    SetButtonText(LibraryText(GameButtonTextKey(*library, *game, LibraryDataManager::Instance->IsGameInstalled(gameId))));

    if (_gameIcon) _gameIcon->LoadTexture(game->iconUrl);
    if (_textureItem) _textureItem->LoadTexture(game->coverPhotoUrl);
    SetTrailer(game->videoUrl);

    if (Engine::RectTransform* parent = _skillsParent.Get(); parent && _skillItemTemplate) AddSkillItems(parent, *_skillItemTemplate, *game);
    if (_skillsTitle) _skillsTitle->text = LibraryText(Library::GlobalLocalizationTextKeys::GAMEPAGE_SKILLS_TITLE);
    WidenCtaToText();
    _game = *game;
}

void CreativeLibraryGameWindow::OnCTAButtonClick() {
    if (!_game) {
        Utils::SystemLogError("_game is null!");
        return;
    }
    if (IsClosing() || !LibraryDataManager::Instance) return;
    if (_creativeModel) _creativeModel->SendAnalyticsEventIfNeeded(CreativeEventType::PopupCTAClick);
    PlayClick();
    // Read before opening, because the callback runs later and the installed state may differ by
    // then. An installed game yields only PopupCTAClick; one not installed yields PopupCTAClick
    // and, on success, PassParentalGate.
    const bool needsGate = !LibraryDataManager::Instance->IsGameInstalled(_game->id);
    Engine::Ref<CreativeLibraryGameWindow> self(this);
    LibraryDataManager::Instance->OpenGame(_game->id, true, nullptr, [self, needsGate](bool success) {
        if (!success || !self) return;
        if (needsGate && self->_creativeModel)
            self->_creativeModel->SendAnalyticsEventIfNeeded(CreativeEventType::PassParentalGate);
        // The library did the opening, not the creative's own call to action, so that object has
        // to be told afterwards.
        if (self->_creativeModel) self->_creativeModel->creativeCTA->OnCTAExecutedByOutsideBehaviour();
        // Closing waits for the next frame so the window is not taken down from within OpenGame's
        // callback. The Ref is tested again because the window may vanish in between.
        Utils::ExecuteNextFrame(self.Get(), [self] {
            if (self) self->CloseWindow();
        });
    });
}

void CreativeLibraryGameWindow::OnDestroyed() {
    if (!AppLifecycleListener::IsApplicationQuitting) Unmute();
    Window::OnDestroyed();
}

}  // namespace LumoCore::Creative
