#include "library/LibraryGameBundleWindow.h"

#include "core/Utils.h"
#include "engine/core/Instantiate.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "library/LibraryAnalyticsHelper.h"
#include "library/LibraryDataManager.h"
#include "library/LibraryManager.h"
#include "library/LibraryPageMedia.h"
#include "library/LibraryTextureComponent.h"
#include "library/LibraryVideoComponent.h"
#include "online/analytics/EventDataFactory.h"
#include "presentation/windows/WindowManager.h"

namespace LumoCore::Library {

// ---------------------------------------------------------------- member icon

void LibraryGameBundleGameItem::SetGame(int gameId) {
    LibraryData* data = LibraryPageMedia::CurrentData();
    const LibraryGame* game = data ? data->GetGame(gameId) : nullptr;
    if (!game) return;  // the lookup logged
    if (game->iconUrl.empty()) {
        Utils::SystemLogError("iconUrl is null or empty for gameId[" + std::to_string(gameId) + "]");
        return;
    }
    LibraryTextureComponent* picture = _textureComponent.Get();
    if (!picture) return;
    // Member icons load at once, without waiting for visibility.
    picture->SetTexture(game->iconUrl);
    // The address has to be set first, since this call takes none itself.
    picture->LoadTextureIfNeeded();
}

// ---------------------------------------------------------------- bundle page

void LibraryGameBundleWindow::OnStarted() {
    // Other screen types keep the positions that the template gave these two objects.
    if (Utils::GetScreenType() != ScreenType::Tall) return;
    if (_ctaImage) _ctaImage->rectTransform()->SetAnchoredPosition(TALL_CTA_POSITION);
    if (Engine::RectTransform* parent = _gameBundleIconParent.Get()) parent->SetAnchoredPosition(TALL_ICON_PARENT_POSITION);
}

bool LibraryGameBundleWindow::Show(int gameBundleId, int referrerSectionId) {
    if (!LibraryGame::IsGameBundle(gameBundleId)) {
        Utils::SystemLogError("This is not a gameBundleId[" + std::to_string(gameBundleId) + "]");
        return false;
    }
    // The entry first: an unknown one leaves the page as it was instead of showing it half filled.
    LibraryData* data = LibraryPageMedia::CurrentData();
    LibraryGame* entry = data ? data->GetGame(gameBundleId) : nullptr;
    if (!entry) {
        Utils::SystemLogError("gameBundle is null for gameBundleId[" + std::to_string(gameBundleId) + "]");
        return false;
    }
    gameObject()->SetActive(true);
    _gameBundle = *entry;
    const LibraryGame& bundle = *_gameBundle;

    SetButtonText(data->GetLocalizationText(data->regularStructure ? data->regularStructure->gameBundleWindow.buttonTextKey : ""));

    if (_gameBundleIcon) LibraryPageMedia::ShowPicture(_gameBundleIcon.Get(), bundle.iconUrl);
    ShowCoverAndTrailer(bundle.coverPhotoUrl, bundle.videoUrl);

    LibraryPageMedia::ClearChildren(_gamesParent.Get());
    if (_gameItemTemplate && _gamesParent) {
        AddMemberItems<LibraryGameBundleGameItem>(_gamesParent.Get(), *_gameItemTemplate, bundle);
    } else if (!bundle.games.empty()) {
        Utils::SystemLogError("_gameItemTemplate or _gamesParent is null!");
    }
    ApplyIconsLayout();

    if (Engine::Text* title = _gamesTitle.Get())
        title->text = data->GetLocalizationText(GlobalLocalizationTextKeys::GAMEBUNDLEPAGE_GAMES_TITLE, "Games");

    WidenCtaToText();

    LibraryAnalyticsHelper::AddGamePageOpenEventToAnalytics(bundle, referrerSectionId, false);
    return true;
}

void LibraryGameBundleWindow::ApplyIconsLayout() { ApplyIconsLayout(_iconsLayouts, _gamesParent.Get(), _gamesSection.Get()); }

void LibraryGameBundleWindow::ApplyIconsLayout(const std::vector<IconsLayout>& layouts, Engine::RectTransform* gamesParent,
                                               Engine::RectTransform* gamesSection) {
    Engine::RectTransform* parent = gamesParent;
    if (!parent) return;
    const auto& children = parent->children();
    const int amount = static_cast<int>(children.size());
    const IconsLayout* layout = nullptr;
    for (const IconsLayout& l : layouts)
        if (l.amount == amount) {
            layout = &l;
            break;
        }
    // The container's own layout places the icons when no preset fits; a preset replaces it.
    auto* group = parent->gameObject()->GetComponent<Engine::LayoutGroup>();
    if (!layout) {
        Utils::SystemLogError("layout is null! amount[" + std::to_string(amount) + "]");
        if (group) group->SetEnabled(true);
        return;
    }
    const size_t n = static_cast<size_t>(amount);
    if (layout->positions.size() < n || layout->scales.size() < n || layout->rotations.size() < n) {
        // A preset shorter than its amount would place icons from nothing.
        Utils::SystemLogError("layout has fewer entries than amount[" + std::to_string(amount) + "]");
        if (group) group->SetEnabled(true);
        return;
    }
    if (group) group->SetEnabled(false);
    for (size_t i = 0; i < n; ++i) {
        Engine::Transform* icon = children[i];
        icon->SetLocalPosition({layout->positions[i].x, layout->positions[i].y, 0});
        icon->SetLocalScale({layout->scales[i], layout->scales[i], 1});
        icon->SetLocalEulerAngles({0, 0, layout->rotations[i]});
    }
    // The member area keeps its place across; only its height comes from the layout.
    if (Engine::RectTransform* section = gamesSection)
        section->SetAnchoredPosition({section->anchoredPosition().x, layout->sectionYAnchoredPosition});
    parent->SetLocalPosition({layout->parentPosition.x, layout->parentPosition.y, 0});
    parent->SetLocalScale({layout->parentScale, layout->parentScale, 1});
}

std::vector<LibraryGameBundleWindow::IconsLayout> LibraryGameBundleWindow::FanLayouts(
    const std::vector<std::vector<Engine::Vector2>>& positions, float sectionY, Engine::Vector2 parentPosition, float parentScale) {
    // Larger in the middle, turned outwards at the edges.
    static const std::vector<std::vector<float>> SCALES = {
        {1.15f}, {1, 1}, {0.92f, 1.1f, 0.92f}, {0.86f, 1, 1, 0.86f}, {0.78f, 0.9f, 1, 0.9f, 0.78f}};
    static const std::vector<std::vector<float>> ROTATIONS = {{0}, {6, -6}, {9, 0, -9}, {11, 4, -4, -11}, {13, 6, 0, -6, -13}};
    std::vector<IconsLayout> layouts;
    for (size_t k = 0; k < positions.size() && k < SCALES.size(); ++k) {
        IconsLayout l;
        l.amount = static_cast<int32_t>(positions[k].size());
        l.positions = positions[k];
        l.scales = SCALES[k];
        l.rotations = ROTATIONS[k];
        l.sectionYAnchoredPosition = sectionY;
        l.parentPosition = parentPosition;
        l.parentScale = parentScale;
        layouts.push_back(std::move(l));
    }
    return layouts;
}

void LibraryGameBundleWindow::OnCTAButtonClick() {
    if (!_gameBundle) {
        Utils::SystemLogError("_gameBundle is null!");
        return;
    }
    if (LibraryManager::Instance) LibraryManager::Instance->PlaySound(LibraryManager::BUTTON_CLICK_SOUND);
    // Recorded before the gate opens, so it counts taps, whether or not the gate is passed.
    Analytics::LibraryEventDataFactory::CreateGamePageCTAClick();
    if (!WindowManager::instance) {
        Utils::SystemLogError("WindowManager.instance is null!");
        return;
    }
    // The entry as tapped: the gate's answer comes later, maybe after the page shows another.
    const LibraryGame bundle = *_gameBundle;
    WindowManager::instance->OpenPerentalControlWithAction([bundle] { bundle.OpenBundleAppStore(); }, nullptr, false);
}

}  // namespace LumoCore::Library
