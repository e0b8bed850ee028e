/*
 * Fills the page for one game and carries out its buttons. Show looks the entry up, copies it into
 * _game and takes a new serial before it requests any media, so a late video answer can be matched
 * to the entry on screen. The button's text depends on whether the game is installed or coming
 * soon, while its action depends on the id in _game. Close tells the library manager, switches the
 * page off and then hides the media.
 */
#include "library/LibraryGameWindow.h"

#include "core/SettingsManager.h"
#include "core/Utils.h"
#include "engine/core/Instantiate.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/util/EnumNames.h"
#include "library/LibraryAnalyticsHelper.h"
#include "library/LibraryDataManager.h"
#include "library/LibraryManager.h"
#include "library/LibraryPageMedia.h"
#include "library/LibraryTextureComponent.h"
#include "library/LibraryVideoComponent.h"
#include "online/analytics/EventDataFactory.h"

namespace LumoCore::Library {

// ---------------------------------------------------------------- skill row

void LibrarySkillItem::SetSkillType(GameSkillType gameSkillType) {
    // The enum's name serves twice: as the sprite's file name and, converted, as the tail of the
    // text key. A new skill needs both resources under that name.
    const std::string name = Engine::EnumToString(gameSkillType);
    auto sprite = Utils::LoadFromResources<Engine::Sprite>(std::string(SKILLS_FOLDER) + name);
    // A missing sprite ends the call before the text too, so the row stays as the template made
    // it.
    if (!sprite) return;
    if (Engine::Image* image = _image.Get()) {
        image->sprite = sprite;
        image->SetNativeSize();
    }
    LibraryData* data = LibraryPageMedia::CurrentData();
    if (Engine::Text* text = _text.Get(); text && data)
        text->text = data->GetLocalizationText("skill_" + Utils::ConvertCamelCaseToUnderscoreCase(name));
}

// ---------------------------------------------------------------- game page

void LibraryGameWindow::OnStarted() {
    // The shift is added to the current positions, 60 up for the section and 60 down for the cat,
    // so a second run would move them again.
    if (!Utils::IsVeryTallScreen()) return;
    if (Engine::RectTransform* section = _skillsSection.Get())
        section->SetAnchoredPosition(section->anchoredPosition() + Engine::Vector2{0, VERY_TALL_SKILLS_SHIFT});
    if (Engine::RectTransform* cat = _skillsCat.Get())
        cat->SetAnchoredPosition(cat->anchoredPosition() - Engine::Vector2{0, VERY_TALL_SKILLS_SHIFT});
}

// Looks at the object's own flag; an inactive parent does not make the page count as closed.
bool LibraryGameWindow::IsShown() const { return gameObject() && gameObject()->activeSelf(); }

bool LibraryGameWindow::Show(int gameId, int referrerSectionId) {
    // The entry first: an unknown one leaves the page as it was instead of showing it half filled.
    LibraryData* data = LibraryPageMedia::CurrentData();
    LibraryGame* entry = data ? data->GetGame(gameId) : nullptr;
    if (!entry) {
        Utils::SystemLogError("game is null for gameId[" + std::to_string(gameId) + "]");
        return false;
    }
    gameObject()->SetActive(true);
    _game = *entry;
    const uint64_t serial = ++_showSerial;
    // Refers to the copy in _game, which the button handler reads later, not to the entry inside
    // the document.
    const LibraryGame& game = *_game;

    const bool installed = LibraryDataManager::Instance->IsGameInstalled(game.id);
    // One branch is a temporary, so the whole expression yields a copy, and the reference keeps it
    // alive until Show returns.
    const auto& window = data->regularStructure && data->regularStructure->gameWindow
                             ? *data->regularStructure->gameWindow
                             : LibraryRegularStructure::GameWindow{};
    // Installed is tested first: an installed game that is also marked as coming soon gets the
    // play text.
    const std::string key = installed            ? window.buttonPlayTextKey
                            : game.IsComingSoon() ? std::string(GlobalLocalizationTextKeys::COMING_SOON_CTA)
                                                  : window.buttonTextKey;
    if (Engine::Text* text = _buttonText.Get()) text->text = data->GetLocalizationText(key);

    if (_gameIcon) LibraryPageMedia::ShowPicture(_gameIcon.Get(), game.iconUrl);
    LibraryPageMedia::ShowPicture(_textureItem.Get(), game.coverPhotoUrl);
    Engine::Ref<LibraryGameWindow> self(this);
    // With game A shown as serial 1 and game B as serial 2, a late answer for A compares 1 with 2
    // and is turned down. Close does not change the serial, which is why IsShown is tested too.
    LibraryPageMedia::ShowVideo(_videoItem.Get(), _textureItem.Get(), game.videoUrl,
                                [self, serial] { return self && self->_showSerial == serial && self->IsShown(); });

    // Rows of the game shown before must go first, or the skills of both would stand together.
    LibraryPageMedia::ClearChildren(_skillsParent.Get());
    if (_skillItemTemplate && _skillsParent) {
        for (int skill : game.skills) {
            Engine::GameObject* go = Engine::Instantiate(*_skillItemTemplate, _skillsParent.Get());
            if (auto* item = go ? go->GetComponent<LibrarySkillItem>() : nullptr)
                item->SetSkillType(static_cast<GameSkillType>(skill));
        }
    } else if (!game.skills.empty()) {
        Utils::SystemLogError("_skillItemTemplate or _skillsParent is null!");
    }
    if (Engine::Text* title = _skillsTitle.Get())
        title->text = data->GetLocalizationText(GlobalLocalizationTextKeys::GAMEPAGE_SKILLS_TITLE);
    // A title over no skills would read as a gap.
    if (Engine::RectTransform* section = _skillsSection.Get()) section->gameObject()->SetActive(!game.skills.empty());

    // The width follows the text, so this has to come after the button text is set.
    if (_ctaImage && _buttonText)
        Utils::FitRectTransfromWidthToText(_ctaImage->rectTransform(), _buttonText.Get(), 100, 650, false);

    LibraryAnalyticsHelper::AddGamePageOpenEventToAnalytics(game, referrerSectionId, installed);
    return true;
}

void LibraryGameWindow::OnCTAButtonClick() {
    if (!_game) {
        Utils::SystemLogError("_game is null!");
        return;
    }
    if (LibraryManager::Instance) LibraryManager::Instance->PlaySound(LibraryManager::BUTTON_CLICK_SOUND);
    Analytics::LibraryEventDataFactory::CreateGamePageCTAClick();
    const int selfId = SettingsManager::instance ? SettingsManager::instance->MainSettings().gameId : 0;
    // Without settings selfId is 0, and a game with another id goes on to OpenGame.
    if (_game->id == selfId) {
        // This app itself: back to its own screens.
        if (LibraryManager::Instance) LibraryManager::Instance->CloseScene();
        return;
    }
    if (!LibraryDataManager::Instance) {
        Utils::SystemLogError("LibraryDataManager.Instance is null!");
        return;
    }
    LibraryDataManager::Instance->OpenGame(_game->id, true, nullptr, nullptr);
}

void LibraryGameWindow::Close() {
    Analytics::LibraryEventDataFactory::CreateGamePageClose();
    if (LibraryManager::Instance) {
        LibraryManager::Instance->PlaySound(LibraryManager::BUTTON_CLICK_SOUND);
        LibraryManager::Instance->OnGameWindowClose();
    }
    gameObject()->SetActive(false);
    LibraryPageMedia::HideMedia(_videoItem.Get(), _textureItem.Get());
}

}  // namespace LumoCore::Library
