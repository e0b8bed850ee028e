/*
 * Fills the top of the library screen from the document's featured game and opens that game's page
 * on a tap. Init has to run first: it finds the media components, stores the game's id, hands out
 * the picture and video addresses and picks the button text. When the video starts playing, the
 * cover fades out and is destroyed. A tap looks the game up again by the stored id, in whatever
 * document is current then.
 */
#include "library/LibraryFeaturedSection.h"

#include "core/Utils.h"
#include "engine/core/Instantiate.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "library/LibraryDataManager.h"
#include "library/LibraryManager.h"
#include "library/LibraryTextureComponent.h"
#include "library/LibraryVideoComponent.h"

namespace LumoCore::Library {

namespace {
constexpr float BUTTON_MIN_DELTA = 100;
// The bundle page passes the same 100 and 650 when it fits its own button.
constexpr float BUTTON_MAX_WIDTH = 650;
LibraryData* CurrentData() { return LibraryDataManager::Instance ? LibraryDataManager::Instance->CurrentData() : nullptr; }
}  // namespace

// A component assigned beforehand is kept; the lookup only fills an empty reference. A missing one
// is logged and setup goes on, so later code tests the reference again.
void LibraryFeaturedSectionBase::Init() {
    if (!VideoComponent) VideoComponent = GetComponent<LibraryVideoComponent>();
    if (!VideoComponent) Utils::SystemLogError("VideoComponent is null!");
}

// _hasGame keeps the default _gameId of 0 from being looked up before Init has found a game.
LibraryGame* LibraryRegularFeaturedSection::MyGame() const {
    LibraryData* data = CurrentData();
    return _hasGame && data ? data->GetGame(_gameId) : nullptr;
}

void LibraryRegularFeaturedSection::Init() {
    LibraryFeaturedSectionBase::Init();
    if (!_textureComponent) _textureComponent = GetComponent<LibraryTextureComponent>();
    if (!_textureComponent) Utils::SystemLogError("_textureItem is null!");
    LibraryData* data = CurrentData();
    LibraryGame* game = data ? data->GetFeaturedGame() : nullptr;
    if (!game) {
        Utils::SystemLogError("FeaturedSection: _game is null!");
        return;
    }
    _gameId = game->id;
    _hasGame = true;
    if (LibraryTextureComponent* cover = _textureComponent.Get()) cover->SetTexture(game->coverPhotoUrl);
    if (LibraryTextureComponent* icon = _gameIcon.Get()) icon->SetTexture(game->iconUrl);

    LibraryVideoComponent* video = VideoComponent.Get();
    if (video && !game->videoUrl.empty()) {
        Engine::Ref<LibraryRegularFeaturedSection> self(this);
        // Installed before SetVideo, so the start event cannot come ahead of its handler.
        video->OnVideoStartPlayingAction = [self] {
            if (!self || self->_coverGone) return;
            // Set before the fade begins, so a repeated start event returns early instead of
            // fading a second time.
            self->_coverGone = true;
            LibraryTextureComponent* cover = self->_textureComponent.Get();
            if (!cover) return;
            Engine::Ref<LibraryTextureComponent> coverRef(cover);
            cover->FadeOut([coverRef] {
                if (coverRef) Engine::Destroy(coverRef->gameObject());
            });
        };
        video->OnVideoLoopPointReachedAction = nullptr;
        video->SetVideo(game->videoUrl);
    }

    std::string key;
    LibraryDataManager* manager = LibraryDataManager::Instance;
    // An installed game gets the play text even when its store record says coming soon. If the
    // document has no gameWindow part, the choice falls through to the two texts below.
    if (manager && manager->IsGameInstalled(game->id) && data->regularStructure && data->regularStructure->gameWindow)
        key = data->regularStructure->gameWindow->buttonPlayTextKey;
    else if (game->IsComingSoon())
        key = GlobalLocalizationTextKeys::COMING_SOON_CTA;
    else if (data->regularStructure)
        key = data->regularStructure->featured.buttonTextKey;
    if (Engine::Text* text = _buttonText.Get()) {
        text->text = data->GetLocalizationText(key);
        if (Engine::Image* button = _buttonImage.Get())
            Utils::FitRectTransfromWidthToText(button->rectTransform(), text, BUTTON_MIN_DELTA, BUTTON_MAX_WIDTH, false);
    }
}

void LibraryRegularFeaturedSection::OnPlayButtonClick() {
    LibraryGame* game = MyGame();
    if (!game) {
        Utils::SystemLogError("_game is null!");
        return;
    }
    LibraryManager* manager = LibraryManager::Instance;
    if (!manager) return;
    manager->PlaySound(LibraryManager::BUTTON_CLICK_SOUND);
    manager->ShowGameWindow(game->id, -1);
}

}  // namespace LumoCore::Library
