#pragma once
// What every game and bundle page shares, the library's own (components in the
// library scene) and a creative's (pop-up windows): the call to action with its
// text and its width fitted to the text, the game page's button text, and the
// rows of skills and member icons made from the entry.
#include <optional>
#include <string>

#include "engine/core/Core.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Object.h"
#include "library/LibraryGame.h"

namespace Engine {
class Image;
class Template;
class Transform;
class Text;
}  // namespace Engine

namespace LumoCore::Library {

class LibraryData;

class LibraryPage {
public:
    Engine::Ref<Engine::Text> _buttonText;
    Engine::Ref<Engine::Image> _ctaImage;

    virtual ~LibraryPage() = default;
    virtual void OnCTAButtonClick() = 0;

protected:
    // The text of `key` in the library document in use; without one, the fallback or the key.
    static std::string LibraryText(const std::string& key, const std::optional<std::string>& fallback = std::nullopt);
    // The game page's button: the play text for an installed game, "coming soon", else the get text.
    static std::string GameButtonTextKey(const LibraryData& data, const LibraryGame& game, bool installed);
    void SetButtonText(const std::string& text);
    // Widens the call to action to its text (100 to 650 wide).
    void WidenCtaToText();
    // One row per skill of the game, made from itemTemplate under parent (both present).
    static void AddSkillItems(Engine::Transform* parent, const Engine::Template& itemTemplate, const LibraryGame& game);
    // One icon per member of the bundle, made from itemTemplate under parent (both present).
    template <class Item>
    static void AddMemberItems(Engine::Transform* parent, const Engine::Template& itemTemplate, const LibraryGame& bundle);
};

template <class Item>
void LibraryPage::AddMemberItems(Engine::Transform* parent, const Engine::Template& itemTemplate, const LibraryGame& bundle) {
    for (int id : bundle.games) {
        Engine::GameObject* go = Engine::Instantiate(itemTemplate, parent);
        if (auto* item = go ? go->GetComponent<Item>() : nullptr) item->SetGame(id);
    }
}

}  // namespace LumoCore::Library
