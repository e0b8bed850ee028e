// Hooks other screens reach the library screen through, and its templates.
#include "library/LibraryManager.h"
#include "library/LibraryTemplates.h"
#include "presentation/media/TextureComponent.h"
#include "presentation/windows/WindowManager.h"

namespace LumoCore::Library {

void RegisterLibraryScreen() {
    // Pictures the media component shows are the library's shared ones: counted as used outside the scene.
    MediaGeneric::TextureComponent::IncrementTextureOutsideOfSceneRefCount = LibraryManager::IncrementTextureOutsideOfSceneRefCount;
    MediaGeneric::TextureComponent::DecrementTextureOutsideOfSceneRefCount = LibraryManager::DecrementTextureOutsideOfSceneRefCount;
    WindowManager::hooks.isLibrarySceneOpen = [] { return LibraryManager::IsSceneOpen; };
    RegisterLibraryTemplates();
}

}  // namespace LumoCore::Library
