/*
 * Looks up one app in the current library data and loads its icon into the item's texture
 * component.
 */
#include "promotions/creative/CreativeLibraryGameBundleGameItem.h"

#include <string>

#include "core/Utils.h"
#include "library/LibraryDataManager.h"
#include "promotions/creative/CreativeLibraryWindowBase.h"

namespace LumoCore::Creative {

using Library::LibraryData;
using Library::LibraryGame;

void CreativeLibraryGameBundleGameItem::SetGame(int gameId) {
    // Before the library is read there is no data, which ends like an unknown id: game is null and
    // the texture is left untouched.
    LibraryData* library = CreativeLibraryWindowBase::CurrentLibrary();
    const LibraryGame* game = library ? library->GetGame(gameId) : nullptr;
    if (!game) return;  // an unknown member leaves its icon empty
    if (game->iconUrl.empty()) {
        Utils::SystemLogError("iconUrl is null or empty for gameId[" + std::to_string(gameId) + "]");
        return;
    }
    if (_textureComponent) _textureComponent->LoadTexture(game->iconUrl);
}

}  // namespace LumoCore::Creative
