/*
 * Turns one library section into a row of game items and sizes that row for the screen. Init does
 * the work in order: sort the ids, move the featured game back, make the items, then set icon,
 * title and size; a changed order is written back into the section. FitFor only calculates, while
 * FitToScreen and ScaleBy multiply the sizes they find, so Init is meant for a freshly made
 * scroll. FixWidthIfScaled is a later step, which LibraryManager calls once the row has its final
 * width.
 */
#include "library/LibraryGamesScroll.h"

#include <algorithm>
#include <cmath>

#include "core/Utils.h"
#include "engine/core/Instantiate.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "library/LibraryDataManager.h"
#include "library/LibraryGameItem.h"
#include "library/LibraryManager.h"

namespace LumoCore::Library {

namespace {
constexpr float ICON_FADE = 0.3f;
constexpr const char* TOP10_FALLBACK_TITLE = "Top 10";

LibraryData* CurrentData() { return LibraryDataManager::Instance ? LibraryDataManager::Instance->CurrentData() : nullptr; }

}  // namespace

void LibraryGamesScroll::OnCreated() {
    // The icon starts transparent and stays so until Init's load has succeeded and the fade raises
    // its alpha.
    if (Engine::Image* icon = _icon.Get()) icon->color.a = 0;
}

void LibraryGamesScroll::MoveFeaturedOutOfFirstPlaces(std::vector<int>& games, int featuredId) {
    auto it = std::find(games.begin(), games.end(), featuredId);
    // Indexes 0 to 3 count as first places; a featured game further back, or not in the row,
    // leaves the order alone.
    if (it == games.end() || it - games.begin() >= FEATURED_KEPT_OUT_OF_FIRST) return;
    games.erase(it);
    // The index is taken after the erase and limited to the shortened list. With ids 1 to 8 and 2
    // featured, the result is 1 3 4 5 6 7 2 8; in a row of three the game simply goes last.
    const size_t at = std::min<size_t>(FEATURED_MOVED_TO, games.size());
    games.insert(games.begin() + static_cast<std::ptrdiff_t>(at), featuredId);
}

std::vector<LibraryGame*> LibraryGamesScroll::EntriesInOrder(LibraryData& data, const std::vector<int>& games,
                                                             const std::function<bool(int)>& isBundleInstalled) {
    // Two lists keep the section's order within each kind: bundles 9 and 8 mixed with singles 5
    // and 7 as 5 9 7 8 come out as 9 8 5 7. The pointers lead to entries obtained from data and
    // are not owned here.
    std::vector<LibraryGame*> bundles, singles;
    for (int id : games) {
        LibraryGame* game = data.GetGame(id);
        if (!game) continue;
        if (game->IsGameBundle()) {
            // An empty function means that no bundle is treated as installed.
            if (isBundleInstalled && isBundleInstalled(id)) continue;
            bundles.push_back(game);
        } else {
            singles.push_back(game);
        }
    }
    bundles.insert(bundles.end(), singles.begin(), singles.end());
    return bundles;
}

std::string LibraryGamesScroll::TitleText(LibraryData& data, const LibrarySection& section) {
    std::string title = data.GetLocalizationText(section.titleTextKey);
    if (section.GetSectionType() != LibrarySection::Type::Top10) return title;
    if (data.countryLocalizedName.empty()) {
        Utils::SystemLogError("Failed to get native country name! languageCode[" + data.languageCode + "] countryCode[" +
                              data.countryCode + "]");
        return TOP10_FALLBACK_TITLE;
    }
    // Server text is never a format: only the literal "{0}" takes the name.
    const std::string placeholder = "{0}";
    // The search goes on behind the inserted name, so a name that itself held "{0}" could not loop
    // forever. In "Top 10 in {0}" the mark is at 10; with a name of six bytes the next search
    // starts at 16.
    for (size_t at = title.find(placeholder); at != std::string::npos; at = title.find(placeholder, at + data.countryLocalizedName.size())) {
        title.replace(at, placeholder.size(), data.countryLocalizedName);
    }
    return title;
}

void LibraryGamesScroll::Init(LibrarySection& section) {
    LibraryData* data = CurrentData();
    if (!data) return;
    const LibraryGame::AppearanceType appearance = section.GetGamesAppearanceType();
    // Sorting has to precede the featured move below, or it could bring the featured game back to
    // the front.
    if (!section.GetSortTypes().empty()) section.SetGames(LibraryUtils::SortGameIds(section.games, section.GetSortTypes()));

    LibraryManager* manager = LibraryManager::Instance;
    // BuildScreen makes the featured section the first child, so index 1 is the child right
    // beneath it. Top-ten rows are left out because their order is the ranking.
    if (manager && LibraryManager::CurrentLibraryType == LibraryType::Regular && transform()->GetSiblingIndex() == 1 &&
        section.GetSectionType() != LibrarySection::Type::Top10) {
        if (LibraryGame* featured = manager->GetCurrentlyShownFeaturedGame()) {
            // Working on a copy lets SetGames be called just when the order really changed.
            std::vector<int> games = section.games;
            MoveFeaturedOutOfFirstPlaces(games, featured->id);
            if (games != section.games) section.SetGames(std::move(games));
        }
    }

    Engine::ScrollRect* scroll = _scrollRect.Get();
    Engine::RectTransform* content = scroll ? scroll->content.Get() : nullptr;
    LibraryGameItem* itemTemplate = _itemTemplate.Get();
    if (content && itemTemplate) {
        auto installedBundle = [](int id) { return LibraryDataManager::Instance && LibraryDataManager::Instance->IsGameBundleInstalled(id); };
        for (LibraryGame* entry : EntriesInOrder(*data, section.games, installedBundle)) {
            LibraryGameItem* item = Engine::Instantiate(*itemTemplate, content);
            if (!item) continue;
            if (!item->gameObject()->activeSelf()) item->gameObject()->SetActive(true);
            item->Init(entry, appearance, section.id);
            if (auto* badge = item->GetComponentInChildren<LibraryGameBadge>(true)) badge->Init(entry);
        }
        // SetProperNumber is given no rank, so the numbers wait until every item of the row has
        // been made.
        if (LibraryGameAppearanceTypeExtensionMethods::IsNumbered(appearance))
            for (Engine::Transform* child : content->children())
                if (auto* number = child->gameObject()->GetComponentInChildren<LibraryNumberedComponent>(true)) number->SetProperNumber();
    } else {
        Utils::SystemLogError("LibraryGamesScroll: no content or item template! section.Id[" + std::to_string(section.id) + "]");
    }

    // With no icon to stand beside, the title moves 60 to the left.
    if (section.iconUrl.empty()) {
        if (Engine::RectTransform* title = _title ? _title->rectTransform() : nullptr)
            title->SetAnchoredPosition(title->anchoredPosition() - Engine::Vector2{NO_ICON_TITLE_SHIFT, 0});
    } else if (manager && _icon) {
        // The picture may arrive after this scroll is gone, so the callback holds a checked
        // handle. It also copies id and url instead of keeping a reference to the section.
        Engine::Ref<LibraryGamesScroll> self(this);
        const int id = section.id;
        const std::string url = section.iconUrl;
        manager->AssignTextureToImage(_icon.Get(), url, [self, id, url](bool success) {
            if (!self) return;
            if (!success) {
                Utils::SystemLogError("LibraryGamesScroll icon Error info: section.Id[" + std::to_string(id) + "] section.iconUrl[" + url + "]");
                return;
            }
            Engine::Image* icon = self->_icon.Get();
            if (!icon) return;
            icon->SetNativeSize();
            // The tween runs on for 0.3 seconds and checks its own handle at each step, as the
            // icon can be destroyed during the fade.
            Engine::Ref<Engine::Image> iconRef(icon);
            Engine::Tweens::Value(0.0f, 1.0f, ICON_FADE, [iconRef](float a) { if (iconRef) iconRef->color.a = a; }, icon)
                .SetEase(Engine::Ease::Linear);
        });
    }

    if (Engine::Text* title = _title.Get()) title->text = TitleText(*data, section);
    FitToScreen(appearance);
}

// Works from its arguments alone. FitToScreen applies both results to the row's height, so a
// Regular row on a portrait screen ends at 1.1 * 0.85 = 0.935 of its former height.
LibraryGamesScroll::Fit LibraryGamesScroll::FitFor(ScreenType type, float a, LibraryGame::AppearanceType appearance) {
    using A = LibraryGame::AppearanceType;
    Fit fit;
    const bool portrait = type == ScreenType::PortraitTablet || type == ScreenType::Tall || type == ScreenType::VeryTall;
    if (portrait) {
        if (appearance == A::Regular || appearance == A::Round || appearance == A::Numbered) fit.heightFactor = 1.1f;
        else if (appearance == A::RoundBig) fit.heightFactor = 1.05f;
        fit.scale = 0.85f;
        return fit;
    }
    if (appearance == A::Regular || appearance == A::Round || appearance == A::Numbered || appearance == A::RoundBig)
        fit.heightFactor = 1.05f;
    // Factors per appearance: Regular/Numbered, Round, RegularBig/NumberedBig, RoundBig.
    auto pick = [appearance](float regular, float round, float big, float roundBig) {
        switch (appearance) {
            case A::Regular:
            case A::Numbered: return regular;
            case A::Round: return round;
            case A::RegularBig:
            case A::NumberedBig: return big;
            case A::RoundBig: return roundBig;
        }
        // Reached just by a value outside the enum, which then leaves the size to the base alone.
        return 1.0f;
    };
    float base = 1, factor = 1;
    switch (type) {
        case ScreenType::LandscapeTablet:
            // Capped at 1, so a wider aspect does not enlarge the row further. At 1.25 the base is
            // 0.9375, which gives a Regular row a scale of about 1.109.
            base = std::min(a / 1.3333334f, 1.0f);
            factor = pick(1.183f, 1.485f, 1.215732f, 1.04992f);
            break;
        case ScreenType::Wide:
            // Not capped, unlike the tablet case: the scale grows and shrinks in step with the
            // aspect.
            base = a / 1.7777778f;
            factor = pick(1.1141f, 1.1341f, 1.1282f, 0.9735f);
            break;
        case ScreenType::VeryWide:
            // The base peaks at 1 for an aspect of 2.164251 and falls off on both sides: about
            // 0.924 at 2.0 and 0.925 at 2.34.
            base = a < 2.164251f ? a / 2.164251f : 2.164251f / a;
            factor = pick(1.35f, 1.383f, 1.0747f, 1.17216f);
            break;
        default: break;
    }
    fit.scale = base * factor;
    return fit;
}

void LibraryGamesScroll::FitToScreen(LibraryGame::AppearanceType appearance) {
    const ScreenType type = Utils::GetScreenType();
    const Fit fit = FitFor(type, Utils::GetScreenAspectRatio(), appearance);
    if (Engine::RectTransform* rect = rectTransform()) {
        const Engine::Vector2 size = rect->sizeDelta();
        rect->SetSizeDelta({size.x, size.y * fit.heightFactor});
    }
    if (type == ScreenType::LandscapeTablet) {
        if (Engine::Text* title = _title.Get()) {
            // The cast cuts off the fraction, so size 25 becomes 37. Overflow then lets the larger
            // letters exceed the height of the text box.
            title->fontSize = static_cast<int>(1.5f * static_cast<float>(title->fontSize));
            title->verticalOverflow = Engine::VerticalWrapMode::Overflow;
        }
    }
    ScaleBy(fit.scale);
}

void LibraryGamesScroll::ScaleBy(float s) {
    Engine::ScrollRect* scroll = _scrollRect.Get();
    Engine::RectTransform* viewport = scroll ? scroll->viewRect() : nullptr;
    if (viewport) {
        const Engine::Vector3 scale = viewport->localScale();
        viewport->SetLocalScale({scale.x * s, scale.y * s, scale.z});
        // The height must be read before the offset and the row change. If row and viewport are
        // both 200 high and the viewport stretches with the row, s = 0.85 lowers the bottom offset
        // by 30 and the row shrinks to 170. The viewport then stays 200 in its own units and is
        // drawn 170 high, just filling the row.
        const float height = viewport->rect().height;
        const Engine::Vector2 min = viewport->offsetMin();
        viewport->SetOffsetMin({min.x, min.y + (s - 1) * height});
    }
    if (Engine::RectTransform* rect = rectTransform()) {
        const Engine::Vector2 size = rect->sizeDelta();
        rect->SetSizeDelta({size.x, size.y * s});
    }
}

void LibraryGamesScroll::FixWidthIfScaled() {
    Engine::ScrollRect* scroll = _scrollRect.Get();
    Engine::RectTransform* viewport = scroll ? scroll->viewRect() : nullptr;
    if (!viewport) return;
    const float scale = viewport->localScale().x;
    // A scale of 1 needs no correction, and 0 would divide by zero below.
    if (scale == 1.0f || scale == 0.0f) return;
    const float width = viewport->rect().width;
    const Engine::Vector2 max = viewport->offsetMax();
    // Moves the right edge until the drawn width equals the width before scaling. At scale 1.25
    // and width 1000 the edge moves in by 250 / 1.25 = 200, and 800 * 1.25 is 1000 again. A second
    // call would start from 800 and narrow the row once more, so call this once per row.
    viewport->SetOffsetMax({max.x - (scale * width - width) / scale, max.y});
}

}  // namespace LumoCore::Library
