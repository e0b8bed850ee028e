#include "presentation/localization/LanguagesLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace LumoCore {

namespace {
// Layout units of the picker's canvas (height matched to 1536).
constexpr float MARGIN = 40;
constexpr float CORNER_BUTTONS_BOTTOM = 40 + 190;  // the close and back buttons' row
constexpr float LANDSCAPE_TITLE_TOP = 60;
constexpr float PORTRAIT_TITLE_TOP = CORNER_BUTTONS_BOTTOM + 20;
constexpr float TITLE_HEIGHT = 170;
constexpr float TITLE_WIDTH = 1300;
constexpr float LANDSCAPE_TILES_Y = -90;  // the tiles' centre below the screen's centre

float Extent(int count, float cell) { return count * cell + (count - 1) * LanguagesLayout::SPACING; }
}  // namespace

LanguagesLayout::Fit LanguagesLayout::FitTiles(int tiles, Engine::Vector2 area) {
    Fit best{1, 0};
    const int most = std::clamp(tiles, 1, MAX_COLUMNS);
    for (int columns = 1; columns <= most; ++columns) {
        const int rows = (std::max(tiles, 1) + columns - 1) / columns;
        const float scale = std::min({1.0f, area.x / Extent(columns, CELL_SIZE.x), area.y / Extent(rows, CELL_SIZE.y)});
        // On a tie the wider grid wins: fewer rows read more easily.
        if (scale >= best.scale) best = {columns, scale};
    }
    return best;
}

void LanguagesLayout::OnStarted() {
    Apply();
    Engine::Ref<LanguagesLayout> self(this);
    _screenHandler.Set([self] {
        if (self) self->Apply();
    });
}

void LanguagesLayout::Apply() {
    if (!scaler || !frame || !grid) return;
    const float w = static_cast<float>(Engine::Screen::width());
    const float h = static_cast<float>(Engine::Screen::height());
    const float factor = scaler->ComputeScaleFactor(w, h, Engine::Screen::dpi());
    if (!(factor > 0) || w <= 0 || h <= 0) return;
    const Engine::Vector2 canvas{w / factor, h / factor};

    int tiles = 0;
    for (Engine::Transform* child : grid->transform()->children())
        if (child->gameObject()->activeSelf()) ++tiles;

    const bool landscape = canvas.x >= canvas.y;
    const float titleTop = landscape ? LANDSCAPE_TITLE_TOP : PORTRAIT_TITLE_TOP;
    if (title) {
        if (auto* rect = title->rectTransform()) {
            const float width = std::min(TITLE_WIDTH, canvas.x - 2 * MARGIN);
            rect->SetSizeDelta({width, TITLE_HEIGHT});
            rect->SetAnchoredPosition({0, -titleTop - TITLE_HEIGHT / 2});
        }
        // A narrow screen may not hold the title at full size.
        title->resizeTextForBestFit = !landscape;
        title->resizeTextMinSize = 40;
        title->resizeTextMaxSize = static_cast<int>(TITLE_FONT_SIZE);
    }

    const float areaTop = titleTop + TITLE_HEIGHT + 20;
    const Engine::Vector2 area{canvas.x - 2 * MARGIN, canvas.y - areaTop - MARGIN};
    Fit fit = FitTiles(tiles, area);
    float y = -(areaTop + area.y / 2 - canvas.y / 2);
    if (landscape && fit.scale >= 1) {
        // Room for the grid at full size: four to a row, as the picker was drawn.
        fit = {MAX_COLUMNS, 1};
        y = LANDSCAPE_TILES_Y;
    }
    grid->constraintCount = fit.columns;
    frame->SetLocalScale({fit.scale, fit.scale, 1});
    frame->SetAnchoredPosition({0, y});
}

}  // namespace LumoCore
