#pragma once
// What the Android store links of one of the maker's games are made from: the
// bundle and store ids of each store (empty where the game has no record there).
#include <string>

namespace LumoCore {

struct StoreLinks {
    int gameId = 0;
    std::string googlePlayBundleId;
    std::string amazonBundleId;
    std::string appGalleryBundleId;
    std::string appGalleryStoreId;
};

}  // namespace LumoCore
