#pragma once
// Fits the language picker to the screen's shape: in landscape the tiles stand
// four to a row under the title; on a portrait screen the title drops below the
// corner buttons and the tiles take the column count that draws them largest,
// scaled down as far as they must to stay on screen. Applied again whenever the
// tiles change or the screen turns.
#include "engine/core/Component.h"
#include "engine/core/Screen.h"
#include "engine/math/Vector.h"

namespace Engine {
class CanvasScaler;
class GridLayoutGroup;
class RectTransform;
class Text;
class Transform;
}  // namespace Engine

namespace LumoCore {

class LanguagesLayout final : public Engine::Component {
public:
    ENGINE_CLONEABLE(LanguagesLayout)
    static constexpr Engine::Vector2 CELL_SIZE{340, 300};
    static constexpr float SPACING = 48;
    static constexpr int MAX_COLUMNS = 4;
    static constexpr float TITLE_FONT_SIZE = 104;

    Engine::Ref<Engine::CanvasScaler> scaler;
    Engine::Ref<Engine::RectTransform> frame;  // parent of the tiles' container: its scale fits them
    Engine::Ref<Engine::GridLayoutGroup> grid;
    Engine::Ref<Engine::Text> title;

    // Columns and scale for `tiles` tiles in a free area of the given size (layout units).
    struct Fit {
        int columns = MAX_COLUMNS;
        float scale = 1;
    };
    static Fit FitTiles(int tiles, Engine::Vector2 area);

    void Apply();
    void OnStarted() override;
    void OnDestroyed() override { _screenHandler.Reset(); }

private:
    Engine::ScreenSizeHandler _screenHandler;
};

}  // namespace LumoCore
