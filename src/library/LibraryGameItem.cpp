#include "library/LibraryGameItem.h"

#include "core/Utils.h"
#include "core/UtilsJson.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "library/LibraryDataManager.h"
#include "library/LibraryManager.h"
#include "library/LibraryTextureComponent.h"

namespace LumoCore::Library {

namespace {
LibraryData* CurrentData() { return LibraryDataManager::Instance ? LibraryDataManager::Instance->CurrentData() : nullptr; }
}  // namespace

// ---------------------------------------------------------------- item

// Copies of an item point at their own parts.
void LibraryGameItem::OnCloned(const Engine::CloneMap& map) {
    map.Remap(_playButton);
    map.Remap(_shadow);
    map.Remap(_item);
}

void LibraryGameBadge::OnCloned(const Engine::CloneMap& map) {
    map.Remap(_image);
    map.Remap(_text);
}

void LibraryNumberedComponent::OnCloned(const Engine::CloneMap& map) { map.Remap(_number); }

LibraryGame* LibraryGameItem::game() const {
    LibraryData* data = CurrentData();
    // _hasGame tells an item that was not filled yet from one whose game id is 0.
    return _hasGame && data ? data->GetGame(_gameId) : nullptr;
}

void LibraryGameItem::Init(LibraryGame* game, LibraryGame::AppearanceType appearanceType, int sectionId) {
    if (!game) {
        Utils::SystemLogError("game is null!");
        return;
    }
    // An unset _item falls back to the component on this same object, and the one found is then
    // kept in _item.
    LibraryTextureComponent* picture = _item ? _item.Get() : GetComponent<LibraryTextureComponent>();
    if (!picture) {
        Utils::SystemLogError("No LibraryItem found!");
        return;
    }
    _item = picture;
    _gameId = game->id;
    _hasGame = true;
    _sectionId = sectionId;
    const std::string url = game->GetScrollItemTextureUrl(appearanceType);
    if (!url.empty()) picture->SetTexture(url);
    LibraryDataManager* manager = LibraryDataManager::Instance;
    if (Engine::GameObject* play = _playButton.Get()) play->SetActive(manager && manager->IsGameInstalled(game->id));
    // Nothing here turns the shadow back on, so Init counts on a freshly made item.
    if (game->IsGameBundle())
        if (Engine::GameObject* shadow = _shadow.Get()) shadow->SetActive(false);
}

void LibraryGameItem::OnClick() {
    LibraryGame* entry = game();
    if (!entry) {
        Utils::SystemLogError("game is null!");
        return;
    }
    LibraryManager* manager = LibraryManager::Instance;
    if (!manager) return;
    manager->PlaySound(LibraryManager::BUTTON_CLICK_SOUND);
    manager->ShowGameWindow(entry->id, _sectionId);
}

// ---------------------------------------------------------------- badge

std::string LibraryGameBadge::BadgeKeyFor(const LibraryGame& game, const LibraryStructureBase* structure) {
    // The first match wins: a new game that is also an editor's choice gets badge_new. A null
    // structure just rules out the top-ten badge.
    if (game.isNew) return "badge_new";
    if (game.isEditorChoice) return "badge_choice";
    if (structure && structure->GetGameSectionTypes(game.id).count(LibrarySection::Type::Top10)) return "badge_top10";
    return "";
}

void LibraryGameBadge::Init(LibraryGame* game) {
    if (!game) {
        Utils::SystemLogError("game is null!");
        return;
    }
    LibraryData* data = CurrentData();
    const LibraryStructureBase* structure = data ? data->GetStructure(static_cast<int>(LibraryManager::CurrentLibraryType)) : nullptr;
    const std::string key = BadgeKeyFor(*game, structure);
    if (key.empty()) return;
    Engine::Text* text = _text.Get();
    if (text) {
        auto* rect = text->rectTransform();
        if (key == "badge_new") {
            text->transform()->SetLocalPosition({0, 0, 0});
            text->transform()->SetLocalEulerAngles({0, 0, -20});
            if (rect) rect->SetSizeDelta({89, 50});
        } else {
            text->transform()->SetLocalPosition({0, key == "badge_choice" ? 45.0f : 33.0f, 0});
            text->transform()->SetLocalEulerAngles({0, 0, 0});
            if (rect) rect->SetSizeDelta({103, 50});
        }
    }
    auto sprite = Engine::Resources::Load<Engine::Sprite>(std::string(BADGES_FOLDER) + key);
    Engine::Image* image = _image.Get();
    if (!sprite || !image) return;
    image->sprite = sprite;
    image->SetNativeSize();
    if (text && data) text->text = data->GetLocalizationText(key);
    image->gameObject()->SetActive(true);
}

// ---------------------------------------------------------------- rank digit

void LibraryNumberedComponent::SetProperNumber() {
    Engine::Image* number = _number.Get();
    if (!number) return;
    // The rank is the item's place among the scroll's items.
    auto* item = GetComponentInParent<LibraryGameItem>(true);
    // Sibling indices start at 0, so the first item loads the sprite named "1". Without an item
    // above it, the component's own place counts.
    const int rank = (item ? item->transform() : transform())->GetSiblingIndex() + 1;
    auto sprite = Utils::LoadFromResources<Engine::Sprite>(std::string(NUMBERS_FOLDER) + std::to_string(rank));
    if (!sprite) return;
    number->sprite = sprite;
    number->SetNativeSize();
}

}  // namespace LumoCore::Library
