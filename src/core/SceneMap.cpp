/*
 * Maps analytics screens to the game's scene names and back by searching the items in order,
 * starting from five default screens that each list their own name.
 */
#include "core/SceneMap.h"

namespace LumoCore::Analytics {

SceneMap::SceneMap() {
    for (SceneName n : {SceneName::Home, SceneName::Selection, SceneName::GamePlay, SceneName::Snapshot, SceneName::CompanySplash})
        items.push_back({n, {Engine::EnumToString(n)}});
}

std::optional<SceneName> SceneMap::GetSceneName(const std::string& gameSceneName) const {
    for (auto& item : items)
        for (auto& name : item.gameSceneNames)
            if (name == gameSceneName) return item.sceneName;
    return std::nullopt;
}

std::string SceneMap::GetFirstGameSceneName(SceneName sceneName) const {
    // The first item for the screen decides, even when its list is empty; later ones are not
    // tried.
    for (auto& item : items)
        if (item.sceneName == sceneName) return item.gameSceneNames.empty() ? std::string() : item.gameSceneNames.front();
    return {};
}

}  // namespace LumoCore::Analytics
