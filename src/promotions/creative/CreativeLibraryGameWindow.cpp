#include "promotions/creative/CreativeLibraryGameWindow.h"

#include <cmath>

#include "presentation/windows/WindowTemplates.h"
#include "core/AppLifecycleListener.h"
#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKit.h"
#include "engine/video/VideoPlayer.h"
#include "library/LibraryDataManager.h"
#include "library/LibraryGameWindow.h"
#include "library/LibraryPageTemplates.h"
#include "presentation/media/MediaControls.h"
#include "presentation/scenes/ScreenTypeExtensionMethods.h"
#include "presentation/sound/SoundManager.h"
#include "presentation/windows/WindowManager.h"
#include "promotions/creative/CreativeCTA.h"
#include "promotions/creative/CreativeManager.h"

namespace LumoCore::Creative {

using Analytics::CreativeEventType;
using Library::LibraryData;
using Library::LibraryDataManager;
using Library::LibraryGame;

namespace {
constexpr const char* BUTTON_CLICK_SOUND = "Library_ButtonClick";

LibraryData* CurrentLibrary() { return LibraryDataManager::Instance ? LibraryDataManager::Instance->CurrentData() : nullptr; }

std::string PathFor(const char* templatePath) { return std::string(templatePath) + (Utils::IsLandscape() ? "_Landscape" : ""); }

template <class W>
W* OpenPage(const char* templatePath, const char* wrongClassMessage) {
    if (!WindowManager::instance) {
        Utils::SystemLogError("window is null!");
        return nullptr;
    }
    Window* window = WindowManager::instance->OpenWindowFromPath(PathFor(templatePath), false);
    if (!window) {
        Utils::SystemLogError("window is null!");
        return nullptr;
    }
    auto* page = dynamic_cast<W*>(window);
    if (!page) {
        Utils::SystemLogError(wrongClassMessage);
        // Left open, a window of another class would have nothing to close it by.
        Engine::Destroy(window->gameObject());
        return nullptr;
    }
    return page;
}

void PlayClick() {
    if (SoundManager::instance) SoundManager::instance->Play(BUTTON_CLICK_SOUND, 1, 1, CreativeLibraryWindowBase::SOUND_CHANNEL);
}
}  // namespace

// ---------------------------------------------------------------- both pages

void CreativeLibraryWindowBase::OnCreated() {
    const ScreenType type = Utils::GetScreenType();
    if (Engine::RectTransform* panel = _window.Get(); panel && IsPortrait(type) && !ScreenTypeExtensionMethods::IsTablet(type))
        panel->SetLocalScale(panel->localScale() * PORTRAIT_PHONE_SCALE);
    TweenIn();
}

void CreativeLibraryWindowBase::OnStarted() {
    if (_creativeModel) _creativeModel->SendAnalyticsEventIfNeeded(CreativeEventType::PopupImpression);
}

void CreativeLibraryWindowBase::TweenIn() {
    Engine::RectTransform* panel = _window.Get();
    if (!panel) return;
    if (!_baseScale) _baseScale = panel->localScale();
    panel->SetLocalScale(*_baseScale * 0.5f);
    Engine::Tweens::Scale(panel, *_baseScale, 0.1f).SetEase(Engine::Ease::OutBack);
}

void CreativeLibraryWindowBase::TweenOut(std::function<void()> onFinish) {
    Engine::RectTransform* panel = _window.Get();
    if (!panel) {
        if (onFinish) onFinish();
        return;
    }
    Engine::Tweens::Scale(panel, panel->localScale() * 0.5f, 0.2f).SetEase(Engine::Ease::InBack).OnComplete(std::move(onFinish));
}

void CreativeLibraryWindowBase::SetTrailer(const std::string& videoUrl) {
    MediaGeneric::VideoComponent* video = _videoItem.Get();
    if (videoUrl.empty() || !video) return;
    Engine::Ref<CreativeLibraryWindowBase> self(this);
    video->OnVideoStartPlayingAction = [self] {
        if (!self) return;
        auto muteAndHide = [self] {
            if (!self) return;
            // Only the trailer and the window's own sounds stay audible.
            Utils::SetGameSoundMute(true, {SOUND_CHANNEL});
            self->_mutedGame = true;
            if (self->_textureItem) self->_textureItem->gameObject()->SetActive(false);
        };
        if (MediaGeneric::TextureComponent* cover = self->_textureItem.Get())
            cover->FadeOut(muteAndHide);
        else
            muteAndHide();
    };
    video->SetVideo(videoUrl);
}

void CreativeLibraryWindowBase::Unmute() {
    Utils::SetGameSoundMute(false);
    _mutedGame = false;
}

void CreativeLibraryWindowBase::OnCloseButtonClick() {
    if (IsClosing()) return;
    Unmute();
    if (_creativeModel) _creativeModel->SendAnalyticsEventIfNeeded(CreativeEventType::PopupCloseClick);
    CloseWindow();
}

void CreativeLibraryWindowBase::CloseWindow() {
    if (IsClosing()) return;
    Window::CloseWindow();
    Engine::Ref<CreativeLibraryWindowBase> self(this);
    TweenOut([self] {
        if (self) self->CloseWindowEnd();
    });
}

// ---------------------------------------------------------------- game page

CreativeLibraryGameWindow* CreativeLibraryGameWindow::Create(int gameId, std::shared_ptr<CreativeModel> model) {
    auto* window = OpenPage<CreativeLibraryGameWindow>(TEMPLATE_PATH, "window is not CreativeLibraryGameWindow!");
    if (window) window->Init(gameId, std::move(model));
    return window;
}

void CreativeLibraryGameWindow::Init(int gameId, std::shared_ptr<CreativeModel> model) {
    _creativeModel = std::move(model);
    LibraryData* library = CurrentLibrary();
    const LibraryGame* game = library ? library->GetGame(gameId) : nullptr;
    if (!game) {
        Utils::SystemLogError("game is null for gameId[" + std::to_string(gameId) + "]");
        return;
    }
    SetButtonText(LibraryText(GameButtonTextKey(*library, *game, LibraryDataManager::Instance->IsGameInstalled(gameId))));

    if (_gameIcon) _gameIcon->LoadTexture(game->iconUrl);
    if (_textureItem) _textureItem->LoadTexture(game->coverPhotoUrl);
    SetTrailer(game->videoUrl);

    if (Engine::RectTransform* parent = _skillsParent.Get(); parent && _skillItemTemplate) AddSkillItems(parent, *_skillItemTemplate, *game);
    if (_skillsTitle) _skillsTitle->text = LibraryText(Library::GlobalLocalizationTextKeys::GAMEPAGE_SKILLS_TITLE);
    WidenCtaToText();
    _game = *game;
}

void CreativeLibraryGameWindow::OnCTAButtonClick() {
    if (!_game) {
        Utils::SystemLogError("_game is null!");
        return;
    }
    if (IsClosing() || !LibraryDataManager::Instance) return;
    if (_creativeModel) _creativeModel->SendAnalyticsEventIfNeeded(CreativeEventType::PopupCTAClick);
    PlayClick();
    const bool needsGate = !LibraryDataManager::Instance->IsGameInstalled(_game->id);
    Engine::Ref<CreativeLibraryGameWindow> self(this);
    LibraryDataManager::Instance->OpenGame(_game->id, true, nullptr, [self, needsGate](bool success) {
        if (!success || !self) return;
        if (needsGate && self->_creativeModel)
            self->_creativeModel->SendAnalyticsEventIfNeeded(CreativeEventType::PassParentalGate);
        if (self->_creativeModel) self->_creativeModel->creativeCTA->OnCTAExecutedByOutsideBehaviour();
        Utils::ExecuteNextFrame(self.Get(), [self] {
            if (self) self->CloseWindow();
        });
    });
}

void CreativeLibraryGameWindow::OnDestroyed() {
    if (!AppLifecycleListener::IsApplicationQuitting) Unmute();
    Window::OnDestroyed();
}

// ---------------------------------------------------------------- bundle page

void CreativeLibraryGameBundleGameItem::SetGame(int gameId) {
    LibraryData* library = CurrentLibrary();
    const LibraryGame* game = library ? library->GetGame(gameId) : nullptr;
    if (!game) return;  // an unknown member leaves its icon empty
    if (game->iconUrl.empty()) {
        Utils::SystemLogError("iconUrl is null or empty for gameId[" + std::to_string(gameId) + "]");
        return;
    }
    if (_textureComponent) _textureComponent->LoadTexture(game->iconUrl);
}

CreativeLibraryGameBundleWindow* CreativeLibraryGameBundleWindow::Create(int gameBundleId, std::shared_ptr<CreativeModel> model) {
    auto* window = OpenPage<CreativeLibraryGameBundleWindow>(TEMPLATE_PATH, "window is not CreativeLibraryGameBundleWindow!");
    if (window) window->Init(gameBundleId, std::move(model));
    return window;
}

void CreativeLibraryGameBundleWindow::Init(int gameBundleId, std::shared_ptr<CreativeModel> model) {
    _creativeModel = std::move(model);
    if (!LibraryGame::IsGameBundle(gameBundleId)) {
        Utils::SystemLogError("This is not a gameBundleId[" + std::to_string(gameBundleId) + "]");
        return;
    }
    LibraryData* library = CurrentLibrary();
    const LibraryGame* bundle = library ? library->GetGame(gameBundleId) : nullptr;
    if (!bundle) {
        Utils::SystemLogError("gameBundle is null for gameBundleId[" + std::to_string(gameBundleId) + "]");
        return;
    }
    const auto& structure = library->regularStructure;
    SetButtonText(LibraryText(structure ? structure->gameBundleWindow.buttonTextKey : std::string()));
    if (_gameBundleIcon) _gameBundleIcon->LoadTexture(bundle->iconUrl);
    if (_textureItem) _textureItem->LoadTexture(bundle->coverPhotoUrl);
    SetTrailer(bundle->videoUrl);

    if (Engine::RectTransform* parent = _gamesParent.Get(); parent && _gameItemTemplate)
        AddMemberItems<CreativeLibraryGameBundleGameItem>(parent, *_gameItemTemplate, *bundle);
    ApplyIconsLayout();
    if (_gamesTitle) _gamesTitle->text = LibraryText(Library::GlobalLocalizationTextKeys::GAMEBUNDLEPAGE_GAMES_TITLE, "Games");
    WidenCtaToText();
    _gameBundle = *bundle;
}

void CreativeLibraryGameBundleWindow::ApplyIconsLayout() {
    Library::LibraryGameBundleWindow::ApplyIconsLayout(_iconsLayouts, _gamesParent.Get(), _gamesSection.Get());
}

void CreativeLibraryGameBundleWindow::OnCTAButtonClick() {
    if (!_gameBundle) {
        Utils::SystemLogError("_gameBundle is null!");
        return;
    }
    if (IsClosing() || !WindowManager::instance) return;
    PlayClick();
    if (_creativeModel) _creativeModel->SendAnalyticsEventIfNeeded(CreativeEventType::PopupCTAClick);
    Engine::Ref<CreativeLibraryGameBundleWindow> self(this);
    WindowManager::instance->OpenPerentalControlWithAction(
        [self] {
            if (!self || !self->_gameBundle) return;
            if (self->_creativeModel) self->_creativeModel->SendAnalyticsEventIfNeeded(CreativeEventType::PassParentalGate);
            self->_gameBundle->OpenBundleAppStore();
        },
        nullptr, true);
}

void CreativeLibraryGameBundleWindow::OnDestroyed() {
    Window::OnDestroyed();
    if (!AppLifecycleListener::IsApplicationQuitting) Unmute();
}

// ---------------------------------------------------------------- templates

namespace {

using Engine::Vector2;
const Engine::Color INK{70 / 255.f, 55 / 255.f, 90 / 255.f, 1};
const Engine::Color WHITE{1, 1, 1, 1};
const Engine::Color SHADE{0.12f, 0.08f, 0.2f, 0.55f};
const Engine::Color PLACEHOLDER{0.86f, 0.84f, 0.92f, 1};
const Engine::Color VIDEO_BACK{0.16f, 0.13f, 0.25f, 1};

struct Shape {
    Vector2 panel, media, mediaPosition;
    float icon;
    Vector2 iconPosition, ctaPosition, titlePosition, rowPosition;
    float rowWidth, itemScale;
};

Shape ShapeFor(bool landscape) {
    if (landscape) return {{1600, 880}, {880, 495}, {-320, 40}, 190, {460, 250}, {460, 70}, {460, -110}, {460, -250}, 600, 0.75f};
    return {{560, 1000}, {520, 292}, {0, 300}, 140, {0, 60}, {0, -70}, {0, -190}, {0, -320}, 520, 0.6f};
}

Engine::Image* Art(Engine::RectTransform* rect, const std::string& art, bool sliced) {
    auto* image = rect->gameObject()->AddComponent<Engine::Image>();
    image->sprite = LoadUISprite(std::string(WINDOW_ART_FOLDER) + art, sliced);
    if (sliced) {
        image->type = Engine::ImageType::Sliced;
    } else {
        image->preserveAspect = true;
    }
    return image;
}

Engine::Text* Label(Engine::Transform* parent, const std::string& name, Vector2 position, Vector2 size, int fontSize, Engine::Color color) {
    auto* label = Engine::UI::Centered(parent, name, position, size)->gameObject()->AddComponent<Engine::Text>();
    label->fontSize = fontSize;
    label->fontStyle = Engine::FontStyle::Bold;
    label->color = color;
    label->alignment = Engine::TextAnchor::MiddleCenter;
    label->resizeTextForBestFit = true;
    label->resizeTextMinSize = fontSize / 3;
    label->resizeTextMaxSize = fontSize;
    label->raycastTarget = false;
    return label;
}

// A picture from an address, on a placeholder colour.
MediaGeneric::TextureComponent* Picture(Engine::Transform* parent, const std::string& name, Vector2 position, Vector2 size) {
    Engine::RectTransform* rect = Engine::UI::Centered(parent, name, position, size);
    auto* image = rect->gameObject()->AddComponent<Engine::Image>();
    image->color = PLACEHOLDER;
    image->raycastTarget = false;
    auto* texture = rect->gameObject()->AddComponent<MediaGeneric::TextureComponent>();
    texture->_image = Engine::Ref<Engine::Image>(image);
    return texture;
}

template <class Page>
Engine::RectTransform* Frame(Engine::GameObject& root, Page* page, const Shape& s) {
    Engine::UI::Stretch(root);
    Engine::RectTransform* shade = Engine::UI::StretchedChild(root.transform(), "Shade");
    auto* shadeImage = shade->gameObject()->AddComponent<Engine::Image>();
    shadeImage->color = SHADE;
    shadeImage->raycastTarget = true;

    Engine::RectTransform* panel = Engine::UI::Centered(root.transform(), "Window", {0, 0}, s.panel);
    Art(panel, "Panel", true)->raycastTarget = true;
    page->_window = Engine::Ref<Engine::RectTransform>(panel);

    // The trailer under the cover; the cover fades out when the trailer plays.
    Engine::RectTransform* media = Engine::UI::Centered(panel, "Media", s.mediaPosition, s.media);
    auto* back = media->gameObject()->AddComponent<Engine::Image>();
    back->color = VIDEO_BACK;
    back->raycastTarget = false;
    Engine::RectTransform* videoRect = Engine::UI::Centered(media, "Video", {0, 0}, s.media);
    auto* raw = videoRect->gameObject()->AddComponent<Engine::RawImage>();
    raw->raycastTarget = false;
    auto* player = videoRect->gameObject()->AddComponent<Engine::VideoPlayer>();
    player->isLooping = true;
    auto* video = videoRect->gameObject()->AddComponent<MediaGeneric::VideoComponent>();
    video->_videoImage = Engine::Ref<Engine::RawImage>(raw);
    video->_videoPlayer = Engine::Ref<Engine::VideoPlayer>(player);
    page->_videoItem = Engine::Ref<MediaGeneric::VideoComponent>(video);
    page->_textureItem = Engine::Ref<MediaGeneric::TextureComponent>(Picture(media, "Cover", {0, 0}, s.media));

    Engine::RectTransform* cta = Engine::UI::Centered(panel, "CtaButton", s.ctaPosition, {360, 120});
    page->_ctaImage = Engine::Ref<Engine::Image>(Art(cta, "ButtonGreen", true));
    page->_ctaImage->raycastTarget = true;
    auto* ctaButton = cta->gameObject()->AddComponent<Engine::Button>();
    page->_buttonText = Engine::Ref<Engine::Text>(Label(cta, "Text", {0, 6}, {320, 90}, 52, WHITE));
    page->_buttonText->rectTransform()->SetAnchors({0, 0}, {1, 1});
    page->_buttonText->rectTransform()->SetSizeDelta({-40, -30});

    Engine::RectTransform* close = Engine::UI::Centered(panel, "CloseButton", {s.panel.x / 2 - 20, s.panel.y / 2 - 20}, {120, 120});
    Art(close, "CloseButton", false)->raycastTarget = true;
    auto* closeButton = close->gameObject()->AddComponent<Engine::Button>();

    Engine::Ref<Page> ref(page);
    ctaButton->onClick.Add([ref] {
        if (ref) ref->OnCTAButtonClick();
    });
    closeButton->onClick.Add([ref] {
        if (ref) ref->OnCloseButtonClick();
    });
    page->openWindowSoundName = "Button Appears";
    return panel;
}

Engine::RectTransform* Row(Engine::Transform* panel, const std::string& name, const Shape& s) {
    Engine::RectTransform* row = Engine::UI::Centered(panel, name, s.rowPosition, {s.rowWidth, 200});
    auto* group = row->gameObject()->AddComponent<Engine::HorizontalLayoutGroup>();
    group->childAlignment = Engine::TextAnchor::MiddleCenter;
    group->spacing = 8;
    group->childControlWidth = group->childControlHeight = false;
    group->childForceExpandWidth = group->childForceExpandHeight = false;
    row->SetLocalScale({s.itemScale, s.itemScale, 1});
    return row;
}

void BuildGamePage(Engine::GameObject& root, bool landscape) {
    const Shape s = ShapeFor(landscape);
    auto* page = root.AddComponent<CreativeLibraryGameWindow>();
    Engine::RectTransform* panel = Frame(root, page, s);
    page->_gameIcon = Engine::Ref<MediaGeneric::TextureComponent>(Picture(panel, "Icon", s.iconPosition, {s.icon, s.icon}));
    page->_skillsTitle = Engine::Ref<Engine::Text>(Label(panel, "SkillsTitle", s.titlePosition, {s.rowWidth, 70}, 44, INK));
    page->_skillsParent = Engine::Ref<Engine::RectTransform>(Row(panel, "Skills", s));
    page->_skillItemTemplate = Engine::Templates::Find(Library::LibraryPageTemplates::SKILL_ITEM);
}

void BuildBundleGameItem(Engine::GameObject& root) {
    auto* rect = root.ReplaceTransform<Engine::RectTransform>();
    rect->SetSizeDelta({180, 180});
    auto* item = root.AddComponent<CreativeLibraryGameBundleGameItem>();
    item->_textureComponent = Engine::Ref<MediaGeneric::TextureComponent>(Picture(rect, "Icon", {0, 0}, {170, 170}));
}

constexpr const char* BUNDLE_GAME_ITEM = "LumoCore/Creative/CreativeLibraryGameBundleGameItem";

std::vector<Library::LibraryGameBundleWindow::IconsLayout> IconsLayoutsFor(const Shape& s) {
    return Library::LibraryGameBundleWindow::FanLayouts({{{0, 0}},
                                                         {{-110, 0}, {110, 0}},
                                                         {{-210, -16}, {0, 14}, {210, -16}},
                                                         {{-300, -24}, {-100, 10}, {100, 10}, {300, -24}},
                                                         {{-360, -36}, {-185, 0}, {0, 18}, {185, 0}, {360, -36}}},
                                                        s.titlePosition.y, s.rowPosition, s.itemScale);
}

void BuildBundlePage(Engine::GameObject& root, bool landscape) {
    const Shape s = ShapeFor(landscape);
    auto* page = root.AddComponent<CreativeLibraryGameBundleWindow>();
    Engine::RectTransform* panel = Frame(root, page, s);
    page->_gameBundleIcon = Engine::Ref<MediaGeneric::TextureComponent>(Picture(panel, "Icon", s.iconPosition, {s.icon, s.icon}));
    Engine::RectTransform* section = Engine::UI::Centered(panel, "GamesSection", {s.titlePosition.x, s.titlePosition.y}, {s.rowWidth, 70});
    page->_gamesSection = Engine::Ref<Engine::RectTransform>(section);
    page->_gamesTitle = Engine::Ref<Engine::Text>(Label(section, "Title", {0, 0}, {s.rowWidth, 70}, 44, INK));
    page->_gamesParent = Engine::Ref<Engine::RectTransform>(Row(panel, "Games", s));
    page->_gameItemTemplate = Engine::Templates::Find(BUNDLE_GAME_ITEM);
    page->_iconsLayouts = IconsLayoutsFor(s);
}

}  // namespace

void RegisterCreativePages() {
    Library::LibraryPageTemplates::Register();
    Engine::Templates::Register(BUNDLE_GAME_ITEM, BuildBundleGameItem);
    Engine::Templates::Register(CreativeLibraryGameWindow::TEMPLATE_PATH, [](Engine::GameObject& root) { BuildGamePage(root, false); });
    Engine::Templates::Register(std::string(CreativeLibraryGameWindow::TEMPLATE_PATH) + "_Landscape",
                                [](Engine::GameObject& root) { BuildGamePage(root, true); });
    Engine::Templates::Register(CreativeLibraryGameBundleWindow::TEMPLATE_PATH,
                                [](Engine::GameObject& root) { BuildBundlePage(root, false); });
    Engine::Templates::Register(std::string(CreativeLibraryGameBundleWindow::TEMPLATE_PATH) + "_Landscape",
                                [](Engine::GameObject& root) { BuildBundlePage(root, true); });
}

}  // namespace LumoCore::Creative
