// Hooks other screens reach the library screen through, and its templates.
#include "core/Utils.h"
#include "engine/util/EnumNames.h"
#include "library/LibraryDataManager.h"
#include "library/LibraryManager.h"
#include "library/LibraryTemplates.h"
#include "presentation/media/OutsideSceneTextureRefs.h"
#include "core/LibraryState.h"

namespace LumoCore::Library {

namespace {
// The library's answers to the layers below it.
class TheLibraryState final : public LibraryState {
public:
    bool IsSceneOpen() const override { return LibraryManager::IsSceneOpen; }
    bool IsReady() const override { return !LibraryDataManager::Instance || LibraryDataManager::Instance->IsReady(); }
    std::vector<int> InstalledGames() const override {
        return LibraryDataManager::Instance ? LibraryDataManager::Instance->GetInstalledGames() : std::vector<int>{};
    }
    std::string CurrentTypeName() const override { return Engine::EnumToString(LibraryManager::CurrentLibraryType); }
    Games GamesInfo() const override {
        Games info;
        const LibraryDataManager* data = LibraryDataManager::Instance;
        info.hasInstance = data != nullptr;
        info.hasData = data && data->CurrentData();
        if (info.hasData && data->CurrentData()->games) info.count = static_cast<int>(data->CurrentData()->games->size());
        return info;
    }
    // Rate-the-app rates this app's own entry and runs its direct rating on the data manager.
    std::optional<StoreLinks> CurrentGameStoreLinks() const override {
        const LibraryGame* game = LibraryDataManager::Instance ? LibraryDataManager::Instance->GetCurrentGame() : nullptr;
        if (!game) return std::nullopt;
        return game->GetStoreLinks();
    }
    Engine::Component* RoutineHost() const override { return LibraryDataManager::Instance; }
};
const TheLibraryState theLibraryState;

class LibraryTextureRefs final : public MediaGeneric::OutsideSceneTextureRefs {
public:
    void Increment(const std::string& textureName) override { LibraryManager::IncrementTextureOutsideOfSceneRefCount(textureName); }
    void Decrement(const std::string& textureName) override { LibraryManager::DecrementTextureOutsideOfSceneRefCount(textureName); }
};
}  // namespace

void RegisterLibraryScreen() {
    // Pictures the media component shows are the library's shared ones: counted as used outside the scene.
    static LibraryTextureRefs textureRefs;
    MediaGeneric::OutsideSceneTextureRefs::Install(&textureRefs);
    LibraryState::Install(&theLibraryState);
    RegisterLibraryTemplates();
}

}  // namespace LumoCore::Library
