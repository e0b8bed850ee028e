/*
 * Runs what is common to the library's pages: a show puts up the cover and starts the trailer, and
 * a close reports itself, tells the library and hides the page. A serial number ties each pending
 * trailer to the show that asked for it.
 */
#include "library/LibraryScenePage.h"

#include "engine/core/Core.h"
#include "library/LibraryManager.h"
#include "library/LibraryPageMedia.h"
#include "library/LibraryTextureComponent.h"
#include "library/LibraryVideoComponent.h"
#include "online/analytics/EventDataFactory.h"

namespace LumoCore::Library {

bool LibraryScenePage::IsShown() const { return gameObject() && gameObject()->activeSelf(); }

void LibraryScenePage::ShowCoverAndTrailer(const std::string& coverUrl, const std::string& videoUrl) {
    const uint64_t serial = ++_showSerial;
    LibraryPageMedia::ShowPicture(_textureItem.Get(), coverUrl);
    Engine::Ref<LibraryScenePage> self(this);
    // The trailer may be ready late, so the check wants the page alive, the same show and still
    // open.
    LibraryPageMedia::ShowVideo(_videoItem.Get(), _textureItem.Get(), videoUrl,
                                [self, serial] { return self && self->_showSerial == serial && self->IsShown(); });
}

void LibraryScenePage::Close() {
    Analytics::LibraryEventDataFactory::CreateGamePageClose();
    if (LibraryManager::Instance) {
        LibraryManager::Instance->PlaySound(LibraryManager::BUTTON_CLICK_SOUND);
        LibraryManager::Instance->OnGameWindowClose();
    }
    gameObject()->SetActive(false);
    LibraryPageMedia::HideMedia(_videoItem.Get(), _textureItem.Get());
}

}  // namespace LumoCore::Library
