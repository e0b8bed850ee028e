/*
 * Builds the pop-up pages for a single game and for a game bundle as object trees in code, and
 * registers each under a portrait and a landscape key. Both page builders take their measurements
 * from one table, attach the page component to the root, and let a shared routine build the common
 * part: shade, panel, trailer with cover, action button and close button. Each then adds its own
 * icon, title and item row to the returned panel and stores references to them in the page
 * component. Item templates are found by key while a page is built, so registration has to provide
 * them as well as the pages.
 */
#include "promotions/creative/CreativePageTemplates.h"

#include "engine/core/Core.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKit.h"
#include "engine/video/VideoPlayer.h"
#include "library/LibraryPageTemplates.h"
#include "presentation/windows/WindowTemplates.h"
#include "promotions/creative/CreativeLibraryGameBundleGameItem.h"
#include "promotions/creative/CreativeLibraryGameBundleWindow.h"
#include "promotions/creative/CreativeLibraryGameWindow.h"

namespace LumoCore::Creative {

namespace {

using Engine::Vector2;
const Engine::Color INK{70 / 255.f, 55 / 255.f, 90 / 255.f, 1};
const Engine::Color WHITE{1, 1, 1, 1};
// The alpha lets the scene show through darkened: a white pixel behind it keeps 0.45 of its light
// and gains 0.55 of this colour, so its red channel ends near 0.52.
const Engine::Color SHADE{0.12f, 0.08f, 0.2f, 0.55f};
const Engine::Color PLACEHOLDER{0.86f, 0.84f, 0.92f, 1};
const Engine::Color VIDEO_BACK{0.16f, 0.13f, 0.25f, 1};

// Positions are offsets of an element's centre from the panel's centre. ShapeFor fills the fields
// by position, so reordering them here without reordering its values would still compile and
// misplace elements.
struct Shape {
    Vector2 panel, media, mediaPosition;
    float icon;
    Vector2 iconPosition, ctaPosition, titlePosition, rowPosition;
    float rowWidth, itemScale;
};

// Landscape puts the media on the left and the rest in a right-hand column: the media spans x -760
// to 120, and a 600-wide title at 460 spans 160 to 760, inside the panel's half width of 800.
// Portrait stacks everything on x = 0, from the media at y = 300 down to the row at -320.
Shape ShapeFor(bool landscape) {
    if (landscape) return {{1600, 880}, {880, 495}, {-320, 40}, 190, {460, 250}, {460, 70}, {460, -110}, {460, -250}, 600, 0.75f};
    return {{560, 1000}, {520, 292}, {0, 300}, 140, {0, 60}, {0, -70}, {0, -190}, {0, -320}, 520, 0.6f};
}

// Sliced art keeps its borders undistorted when stretched to the rect, which suits panels and
// buttons of differing sizes. Other art is fitted inside the rect at its own proportions.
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
    // Integer division sets the floor for shrinking long text: size 52 can drop to 17 and size 44
    // to 14.
    label->resizeTextMinSize = fontSize / 3;
    label->resizeTextMaxSize = fontSize;
    // Lets taps on the words reach the graphic beneath, such as the button's image.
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

// A template because the two page classes are wired through members of the same names. Any other
// Page must offer those fields plus OnCTAButtonClick and OnCloseButtonClick.
template <class Page>
Engine::RectTransform* Frame(Engine::GameObject& root, Page* page, const Shape& s) {
    Engine::UI::Stretch(root);
    Engine::RectTransform* shade = Engine::UI::StretchedChild(root.transform(), "Shade");
    auto* shadeImage = shade->gameObject()->AddComponent<Engine::Image>();
    shadeImage->color = SHADE;
    // Catches taps outside the panel so they don't reach the UI behind the page.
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
    // Later siblings draw on top, so the cover has to be created after the video to hide it.
    page->_textureItem = Engine::Ref<MediaGeneric::TextureComponent>(Picture(media, "Cover", {0, 0}, s.media));

    Engine::RectTransform* cta = Engine::UI::Centered(panel, "CtaButton", s.ctaPosition, {360, 120});
    page->_ctaImage = Engine::Ref<Engine::Image>(Art(cta, "ButtonGreen", true));
    // The button gets its taps through this image, since the label on it ignores them.
    page->_ctaImage->raycastTarget = true;
    auto* ctaButton = cta->gameObject()->AddComponent<Engine::Button>();
    page->_buttonText = Engine::Ref<Engine::Text>(Label(cta, "Text", {0, 6}, {320, 90}, 52, WHITE));
    page->_buttonText->rectTransform()->SetAnchors({0, 0}, {1, 1});
    // With stretched anchors the size is relative to the button: 360 - 40 gives 320 wide and 120 -
    // 30 gives 90 high. The text now follows the button if that is resized.
    page->_buttonText->rectTransform()->SetSizeDelta({-40, -30});

    // Centred 20 units in from the top right corner, so the 120-unit button sticks out 40 units
    // past both edges. In portrait the centre is at (260, 480).
    Engine::RectTransform* close = Engine::UI::Centered(panel, "CloseButton", {s.panel.x / 2 - 20, s.panel.y / 2 - 20}, {120, 120});
    Art(close, "CloseButton", false)->raycastTarget = true;
    auto* closeButton = close->gameObject()->AddComponent<Engine::Button>();

    // The handlers hold this reference by value and test it on each click, so a click without a
    // live page does nothing.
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

// The scale shrinks the row together with its children and spacing: 600 wide at 0.75 covers 450
// panel units in landscape, and 520 at 0.6 covers 312 in portrait.
Engine::RectTransform* Row(Engine::Transform* panel, const std::string& name, const Shape& s) {
    Engine::RectTransform* row = Engine::UI::Centered(panel, name, s.rowPosition, {s.rowWidth, 200});
    auto* group = row->gameObject()->AddComponent<Engine::HorizontalLayoutGroup>();
    group->childAlignment = Engine::TextAnchor::MiddleCenter;
    group->spacing = 8;
    // Children keep the size their own template gives them and stay packed around the centre
    // instead of being stretched or spread over the row.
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
    // The row doesn't size its children, so this is the item's real footprint; the 170-unit
    // picture leaves a margin of 5 on each side.
    rect->SetSizeDelta({180, 180});
    auto* item = root.AddComponent<CreativeLibraryGameBundleGameItem>();
    item->_textureComponent = Engine::Ref<MediaGeneric::TextureComponent>(Picture(rect, "Icon", {0, 0}, {170, 170}));
}

constexpr const char* BUNDLE_GAME_ITEM = "LumoCore/Creative/CreativeLibraryGameBundleGameItem";

// Each inner list holds the offsets for one icon count, from one to five, and is symmetric about x
// = 0. With three icons the middle one sits at y = 14 and the outer two at -16, which makes the
// arc.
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
    // Placed at the section's own centre, so moving the section moves the title with it.
    page->_gamesTitle = Engine::Ref<Engine::Text>(Label(section, "Title", {0, 0}, {s.rowWidth, 70}, 44, INK));
    page->_gamesParent = Engine::Ref<Engine::RectTransform>(Row(panel, "Games", s));
    page->_gameItemTemplate = Engine::Templates::Find(BUNDLE_GAME_ITEM);
    page->_iconsLayouts = IconsLayoutsFor(s);
}

}  // namespace

// The library templates and the bundle item are registered ahead of the pages whose builders look
// them up. The landscape keys are the portrait path plus "_Landscape", so a caller choosing by
// orientation must use that exact suffix.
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
