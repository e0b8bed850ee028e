#pragma once
// Analytics screen names and the table from them to the game's own scene names.
#include <optional>
#include <string>
#include <vector>

#include "engine/util/EnumNames.h"
#include "engine/util/RecordFields.h"

namespace LumoCore::Analytics {

enum class SceneName : int {
    None = -1,
    Home = 0,
    Selection = 1,
    GamePlay = 2,
    Snapshot = 3,
    Library = 5,
    ForParents = 6,
    CompanySplash = 8,
    Feed = 11,
};

// Which screens are the framework's own and what promotions they may carry.
struct SceneNameExtensionMethods {
    static bool IsCoreScene(SceneName scene) {
        return scene == SceneName::Library || scene == SceneName::ForParents || scene == SceneName::Feed;
    }
    static bool IsLibraryScene(SceneName scene) { return scene == SceneName::Library; }
    static bool CanHaveCreative(SceneName) { return true; }
    static bool CanHaveCreativeWidgets(SceneName scene) { return scene == SceneName::Home || scene == SceneName::Snapshot; }
};

class SceneMap {
public:
    struct Item {
        SceneName sceneName = SceneName::None;
        std::vector<std::string> gameSceneNames;
        LUMO_RECORD_FIELDS(sceneName, gameSceneNames)
    };

    // A new map: one item per non-core value, each listing its own name.
    SceneMap();

    std::optional<SceneName> GetSceneName(const std::string& gameSceneName) const;
    // The first name of the first item for `sceneName`; "" when there is none.
    std::string GetFirstGameSceneName(SceneName sceneName) const;

    std::vector<Item> items;
    LUMO_RECORD_FIELDS(items)
};

}  // namespace LumoCore::Analytics

LUMO_ENUM_NAMES(LumoCore::Analytics::SceneName, {LumoCore::Analytics::SceneName::None, "None"},
                {LumoCore::Analytics::SceneName::Home, "Home"}, {LumoCore::Analytics::SceneName::Selection, "Selection"},
                {LumoCore::Analytics::SceneName::GamePlay, "GamePlay"}, {LumoCore::Analytics::SceneName::Snapshot, "Snapshot"},
                {LumoCore::Analytics::SceneName::Library, "Library"}, {LumoCore::Analytics::SceneName::ForParents, "ForParents"},
                {LumoCore::Analytics::SceneName::CompanySplash, "CompanySplash"}, {LumoCore::Analytics::SceneName::Feed, "Feed"})
