#pragma once
// What the games library, which sits above this layer, tells the layers below
// it. The library installs its answers at start; without them the answers are
// those of an app without a library: not open, nothing to wait for, no games
// installed, the regular library, no entry of this app.
#include <optional>
#include <string>
#include <vector>

#include "core/Installed.h"
#include "core/StoreLinks.h"

namespace Engine {
class Component;
}

namespace LumoCore {

class LibraryState : public Installed<const LibraryState> {
public:
    virtual ~LibraryState() = default;
    // Whether the games library scene is open.
    virtual bool IsSceneOpen() const { return false; }
    // Whether the library's data is ready (true while there is no library to wait for).
    virtual bool IsReady() const { return true; }
    // Ids of the maker's games installed on the device.
    virtual std::vector<int> InstalledGames() const { return {}; }
    // The name of the library screen's current library type.
    virtual std::string CurrentTypeName() const { return "Regular"; }
    // The library's data: whether its manager exists, has a document, and the document's game count.
    struct Games {
        bool hasInstance = false;
        bool hasData = false;
        int count = 0;
    };
    virtual Games GamesInfo() const { return {}; }
    // The store links of this app's own library entry, which rate-the-app rates; none without it.
    virtual std::optional<StoreLinks> CurrentGameStoreLinks() const { return std::nullopt; }
    // Where the direct rating's routine runs; null leaves the choice to the caller.
    virtual Engine::Component* RoutineHost() const { return nullptr; }
};

}  // namespace LumoCore
