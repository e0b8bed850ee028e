#pragma once
// One section of the library screen: a horizontal scroll of game items under
// a title and an optional icon, in the section's order (bundles first, the
// featured game kept out of the first places beside the featured section),
// scaled for the screen's shape.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "core/Utils.h"
#include "library/LibraryData.h"

namespace Engine {
class Image;
class ScrollRect;
class Text;
}  // namespace Engine

namespace LumoCore::Library {

class LibraryGameItem;

class LibraryGamesScroll final : public Engine::Component {
public:
    ENGINE_CLONEABLE(LibraryGamesScroll)
    static constexpr int FEATURED_KEPT_OUT_OF_FIRST = 4;
    static constexpr int FEATURED_MOVED_TO = 6;
    static constexpr float NO_ICON_TITLE_SHIFT = 60;

    Engine::Ref<Engine::ScrollRect> _scrollRect;
    Engine::Ref<LibraryGameItem> _itemTemplate;
    Engine::Ref<Engine::Image> _icon;
    Engine::Ref<Engine::Text> _title;

    void Init(LibrarySection& section);
    void FixWidthIfScaled();

    // The rules of a row, on plain ids (the scroll applies them to its section).
    static void MoveFeaturedOutOfFirstPlaces(std::vector<int>& games, int featuredId);
    // Known entries, installed bundles left out, bundles before single games.
    static std::vector<LibraryGame*> EntriesInOrder(LibraryData& data, const std::vector<int>& games,
                                                    const std::function<bool(int)>& isBundleInstalled);
    // The title of a section; a top-ten title takes the country's name for "{0}".
    static std::string TitleText(LibraryData& data, const LibrarySection& section);
    // Scale and height factor of a scroll of `appearance` on a screen of `type` with aspect `aspect`.
    struct Fit {
        float heightFactor = 1;
        float scale = 1;
    };
    static Fit FitFor(ScreenType type, float aspect, LibraryGame::AppearanceType appearance);

    void OnCreated() override;

private:
    void FitToScreen(LibraryGame::AppearanceType appearance);
    void ScaleBy(float s);
};

}  // namespace LumoCore::Library
