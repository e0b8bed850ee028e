/*
 * Looks a game up by id, fills the page's button, picture, skill rows and title from it, and
 * answers the call to action. The click works on the entry copy that a successful Show left in
 * _game, so before that it just logs and returns. Localized texts come from the current library
 * data, while starting the game goes through LibraryDataManager.
 */
#include "library/LibraryGameWindow.h"

#include "core/SettingsManager.h"
#include "core/Utils.h"
#include "core/UtilsJson.h"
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
    // The enum name serves twice: unchanged as the file name of the sprite, and in underscore case
    // behind "skill_" as the key of the text.
    const std::string name = Engine::EnumToString(gameSkillType);
    auto sprite = Utils::LoadFromResources<Engine::Sprite>(std::string(SKILLS_FOLDER) + name);
    // Leaving here keeps picture and text as they were, so a new name never stands beside an old
    // picture.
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
    // Both moves below add to the current position, so they must run once per page: the section's
    // y grows by 60 and the cat's y drops by 60.
    if (!Utils::IsVeryTallScreen()) return;
    if (Engine::RectTransform* section = _skillsSection.Get())
        section->SetAnchoredPosition(section->anchoredPosition() + Engine::Vector2{0, VERY_TALL_SKILLS_SHIFT});
    if (Engine::RectTransform* cat = _skillsCat.Get())
        cat->SetAnchoredPosition(cat->anchoredPosition() - Engine::Vector2{0, VERY_TALL_SKILLS_SHIFT});
}

bool LibraryGameWindow::Show(int gameId, int referrerSectionId) {
    // The entry first: an unknown one leaves the page as it was instead of showing it half filled.
    LibraryData* data = LibraryPageMedia::CurrentData();
    LibraryGame* entry = data ? data->GetGame(gameId) : nullptr;
    if (!entry) {
        Utils::SystemLogError("game is null for gameId[" + std::to_string(gameId) + "]");
        return false;
    }
    gameObject()->SetActive(true);
    // From here on everything reads the copy, which is also what a later click uses.
    _game = *entry;
    const LibraryGame& game = *_game;

    const bool installed = LibraryDataManager::Instance->IsGameInstalled(game.id);
    SetButtonText(data->GetLocalizationText(GameButtonTextKey(*data, game, installed)));

    if (_gameIcon) LibraryPageMedia::ShowPicture(_gameIcon.Get(), game.iconUrl);
    ShowCoverAndTrailer(game.coverPhotoUrl, game.videoUrl);

    LibraryPageMedia::ClearChildren(_skillsParent.Get());
    if (_skillItemTemplate && _skillsParent) {
        // A game without skills needs neither template nor parent, so their absence is logged just
        // when there are rows to make.
        AddSkillItems(_skillsParent.Get(), *_skillItemTemplate, game);
    } else if (!game.skills.empty()) {
        Utils::SystemLogError("_skillItemTemplate or _skillsParent is null!");
    }
    if (Engine::Text* title = _skillsTitle.Get())
        title->text = data->GetLocalizationText(GlobalLocalizationTextKeys::GAMEPAGE_SKILLS_TITLE);
    // A title over no skills would read as a gap.
    if (Engine::RectTransform* section = _skillsSection.Get()) section->gameObject()->SetActive(!game.skills.empty());

    WidenCtaToText();

    // The event gets the same installed value that chose the button text, so both describe the
    // same moment.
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
    // Without settings the id compared is 0, and a game with any other id goes on to OpenGame.
    const int selfId = SettingsManager::instance ? SettingsManager::instance->MainSettings().gameId : 0;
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

}  // namespace LumoCore::Library
