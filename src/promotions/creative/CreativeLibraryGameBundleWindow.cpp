/*
 * Fills a bundle's page from the current library data and leads its button through the parental
 * gate to the bundle's store page. Create opens the template and passes the id and model to Init,
 * which builds the page and keeps a copy of the bundle as its last step. The button works from
 * that copy, so a later change of library data does not affect it. Destroying the window gives the
 * game its sound back.
 */
#include "promotions/creative/CreativeLibraryGameBundleWindow.h"

#include "core/AppLifecycleListener.h"
#include "core/Utils.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "library/LibraryDataManager.h"
#include "presentation/windows/WindowManager.h"
#include "promotions/creative/CreativeLibraryGameBundleGameItem.h"

namespace LumoCore::Creative {

using Analytics::CreativeEventType;
using Library::LibraryData;
using Library::LibraryDataManager;
using Library::LibraryGame;

CreativeLibraryGameBundleWindow* CreativeLibraryGameBundleWindow::Create(int gameBundleId, std::shared_ptr<CreativeModel> model) {
    auto* window = OpenPage<CreativeLibraryGameBundleWindow>(TEMPLATE_PATH, "window is not CreativeLibraryGameBundleWindow!");
    if (window) window->Init(gameBundleId, std::move(model));
    return window;
}

void CreativeLibraryGameBundleWindow::Init(int gameBundleId, std::shared_ptr<CreativeModel> model) {
    // Stored before the checks, so that even a page whose bundle is not found reports its events
    // and can be matched to its creative when it is destroyed.
    _creativeModel = std::move(model);
    if (!LibraryGame::IsGameBundle(gameBundleId)) {
        Utils::SystemLogError("This is not a gameBundleId[" + std::to_string(gameBundleId) + "]");
        return;
    }
    LibraryData* library = CurrentLibrary();
    const LibraryGame* bundle = library ? library->GetGame(gameBundleId) : nullptr;
    if (!bundle) {
        Utils::SystemLogError("gameBundle is null for gameBundleId[" + std::to_string(gameBundleId) + "]");
        return;
    }
    // A bundle was found, so library cannot be null here. The structure itself may be absent, in
    // which case the button text is looked up with an empty key.
    const auto& structure = library->regularStructure;
    SetButtonText(LibraryText(structure ? structure->gameBundleWindow.buttonTextKey : std::string()));
    if (_gameBundleIcon) _gameBundleIcon->LoadTexture(bundle->iconUrl);
    if (_textureItem) _textureItem->LoadTexture(bundle->coverPhotoUrl);
    SetTrailer(bundle->videoUrl);

    if (Engine::RectTransform* parent = _gamesParent.Get(); parent && _gameItemTemplate)
        AddMemberItems<CreativeLibraryGameBundleGameItem>(parent, *_gameItemTemplate, *bundle);
    ApplyIconsLayout();
    if (_gamesTitle) _gamesTitle->text = LibraryText(Library::GlobalLocalizationTextKeys::GAMEBUNDLEPAGE_GAMES_TITLE, "Games");
    WidenCtaToText();
    // Set last: its presence tells OnCTAButtonClick that the page was filled.
    _gameBundle = *bundle;
}

void CreativeLibraryGameBundleWindow::ApplyIconsLayout() {
    Library::LibraryGameBundleWindow::ApplyIconsLayout(_iconsLayouts, _gamesParent.Get(), _gamesSection.Get());
}

void CreativeLibraryGameBundleWindow::OnCTAButtonClick() {
    if (!_gameBundle) {
        Utils::SystemLogError("_gameBundle is null!");
        return;
    }
    if (IsClosing() || !WindowManager::instance) return;
    PlayClick();
    if (_creativeModel) _creativeModel->SendAnalyticsEventIfNeeded(CreativeEventType::PopupCTAClick);
    // The gate is answered later, when the window may already be gone. The callback therefore
    // holds a Ref and tests it before touching any member.
    Engine::Ref<CreativeLibraryGameBundleWindow> self(this);
    WindowManager::instance->OpenPerentalControlWithAction(
        [self] {
            if (!self || !self->_gameBundle) return;
            // Sent only from the gate's success action, so a player who gives up there leaves a
            // click event without this one.
            if (self->_creativeModel) self->_creativeModel->SendAnalyticsEventIfNeeded(CreativeEventType::PassParentalGate);
            self->_gameBundle->OpenBundleAppStore();
        },
        nullptr, true);
}

void CreativeLibraryGameBundleWindow::OnDestroyed() {
    Window::OnDestroyed();
    // Covers windows that go away without the close button, for example on a scene change. On
    // quitting, no sound needs restoring.
    if (!AppLifecycleListener::IsApplicationQuitting) Unmute();
}

}  // namespace LumoCore::Creative
