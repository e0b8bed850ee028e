/*
 * Picks and fits the text of a page's call to action and fills its row of skills.
 * GameButtonTextKey answers a key, LibraryText turns a key into words, and SetButtonText writes
 * words on the label. WidenCtaToText fits the image to the label as it stands, so the text has to
 * be set first.
 */
#include "library/LibraryPage.h"

#include "core/Utils.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "library/LibraryData.h"
#include "library/LibraryDataManager.h"
#include "library/LibraryGameWindow.h"

namespace LumoCore::Library {

std::string LibraryPage::LibraryText(const std::string& key, const std::optional<std::string>& fallback) {
    LibraryData* library = LibraryDataManager::Instance ? LibraryDataManager::Instance->CurrentData() : nullptr;
    if (!library) return fallback.value_or(key);
    return library->GetLocalizationText(key, fallback);
}

std::string LibraryPage::GameButtonTextKey(const LibraryData& data, const LibraryGame& game, bool installed) {
    const auto& structure = data.regularStructure;
    const auto* texts = structure && structure->gameWindow ? &*structure->gameWindow : nullptr;
    // Installed is tested first, so an installed game that is also coming soon gets the play key.
    // Without a gameWindow entry the play and get keys are empty; the coming soon key needs no
    // entry.
    if (installed) return texts ? texts->buttonPlayTextKey : "";
    if (game.IsComingSoon()) return GlobalLocalizationTextKeys::COMING_SOON_CTA;
    return texts ? texts->buttonTextKey : "";
}

void LibraryPage::SetButtonText(const std::string& text) {
    if (Engine::Text* label = _buttonText.Get()) label->text = text;
}

void LibraryPage::WidenCtaToText() {
    if (_ctaImage && _buttonText) Utils::FitRectTransfromWidthToText(_ctaImage->rectTransform(), _buttonText.Get(), 100, 650, false);
}

void LibraryPage::AddSkillItems(Engine::Transform* parent, const Engine::Template& itemTemplate, const LibraryGame& game) {
    for (int skill : game.skills) {
        Engine::GameObject* go = Engine::Instantiate(itemTemplate, parent);
        if (auto* item = go ? go->GetComponent<LibrarySkillItem>() : nullptr) item->SetSkillType(static_cast<GameSkillType>(skill));
    }
}

}  // namespace LumoCore::Library
