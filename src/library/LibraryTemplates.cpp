// The library scene and its templates: the screen canvas with its vertical
// scroll, the featured section per screen shape, one section scroll per item
// appearance with its item, badge and rank digit, the tablet spacer, and the
// more-games buttons of the app's own screens.
#include <memory>
#include <string>

#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/render/Font.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKit.h"
#include "engine/util/Log.h"
#include "engine/video/VideoPlayer.h"
#include "library/LibraryButtons.h"
#include "library/LibraryFeaturedSection.h"
#include "library/LibraryGameItem.h"
#include "library/LibraryGamesScroll.h"
#include "library/LibraryManager.h"
#include "library/LibraryTemplates.h"
#include "library/LibraryTextureComponent.h"
#include "library/LibraryVideoComponent.h"
#include "library/MoreGamesButton.h"
#include "presentation/layout/InnerScrollRect.h"
#include "presentation/layout/ScreenShapeLayout.h"
#include "presentation/media/MediaControls.h"

namespace LumoCore::Library {

namespace {

using Engine::Vector2;
using A = LibraryGame::AppearanceType;

const Engine::Color INK{0.20f, 0.18f, 0.36f, 1};
const Engine::Color WHITE{1, 1, 1, 1};
// Border, in texture pixels, that the sliced card art keeps unstretched on its four sides, so
// rounded corners hold their shape at any card size.
constexpr float CARD_SLICE = 40;

// Loaded on the first call and kept for the life of the program, so the labels built here share
// one font.
std::shared_ptr<Engine::Font> Font() {
    static std::shared_ptr<Engine::Font> font = Engine::Font::Load("Quicksand-Bold");
    return font;
}

// Without a slice the ready sprite is loaded as it is; with one, a new sprite is cut from the
// texture on each call. Art that is not found is logged and gives null, and the builders carry on
// with an image that has no sprite.
std::shared_ptr<Engine::Sprite> Art(const std::string& path, float slice = 0) {
    if (slice <= 0) {
        auto sprite = Engine::Resources::Load<Engine::Sprite>(path);
        if (!sprite) Engine::Log::Error("Library: no art at " + path);
        return sprite;
    }
    // The border is given when a sprite is created, so the sliced case starts from the texture.
    auto texture = Engine::Resources::Load<Engine::Texture2D>(path);
    if (!texture) {
        Engine::Log::Error("Library: no art at " + path);
        return nullptr;
    }
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    // The whole texture, pivot in the middle, 100 pixels per unit, and the same border on all four
    // sides.
    return Engine::Sprite::Create(texture, {0, 0, w, h}, {0.5f, 0.5f}, 100.0f, {slice, slice, slice, slice});
}

// Taps pass through unless raycast is asked for, so decoration laid over a button or a scroll does
// not swallow them. An empty art name leaves the sprite unset, either for a component to fill
// later or for an invisible touch area.
Engine::Image* AddImage(Engine::RectTransform* rect, const std::string& art, float slice = 0, bool raycast = false) {
    auto* image = rect->gameObject()->AddComponent<Engine::Image>();
    if (!art.empty()) image->sprite = Art(art, slice);
    image->type = slice > 0 ? Engine::ImageType::Sliced : Engine::ImageType::Simple;
    image->raycastTarget = raycast;
    return image;
}

// Labels never take taps, which leaves them to the button underneath. A long line runs past its
// rect instead of wrapping; a caller that needs it kept inside, as the badge does, sets wrapping
// itself.
Engine::Text* AddText(Engine::RectTransform* rect, int size, Engine::TextAnchor alignment, Engine::Color color) {
    auto* text = rect->gameObject()->AddComponent<Engine::Text>();
    text->font = Font();
    text->fontSize = size;
    text->fontStyle = Engine::FontStyle::Bold;
    text->alignment = alignment;
    text->color = color;
    text->raycastTarget = false;
    text->horizontalOverflow = Engine::HorizontalWrapMode::Overflow;
    return text;
}

// The moving shine shown while a picture is on its way.
TextureLoading* AddPlaceholder(Engine::RectTransform* parent) {
    Engine::GameObject* go = Engine::GameObject::Create<Engine::RectTransform>("TextureLoading", parent);
    auto* rect = Engine::UI::Stretch(*go);
    AddImage(rect, "LumoCore/Library/Art/Card", CARD_SLICE)->color = {0.86f, 0.88f, 0.96f, 1};
    // Clips the shine to the card while it travels across.
    go->AddComponent<Engine::RectMask2D>();
    // The shine is 35% of the parent's width, 87.5 on a 250 wide picture. The size is read now, so
    // the parent must already have its final size when this is called.
    Engine::RectTransform* shine = Engine::UI::Child(rect, "Shine", {0.5f, 0.5f}, {0, 0}, {parent->rect().width * 0.35f, parent->rect().height});
    AddImage(shine, "LumoCore/Library/Art/Shine");
    auto* loading = go->AddComponent<TextureLoading>();
    loading->_shine = shine;
    // Starts hidden; whoever holds the returned component turns it on while loading.
    go->SetActive(false);
    return loading;
}

// A lazily loaded picture filling `rect`.
LibraryTextureComponent* AddPicture(Engine::RectTransform* rect, bool withPlaceholder) {
    // No sprite yet: the texture component gets this image to put the loaded picture on. The
    // picture is stretched to the rect, whatever its own proportions.
    auto* image = AddImage(rect, "");
    image->preserveAspect = false;
    auto* picture = rect->gameObject()->AddComponent<LibraryTextureComponent>();
    picture->_image = image;
    if (withPlaceholder) {
        // The placeholder sits beside the picture so that the picture's fade does not hide it.
        Engine::RectTransform* holder = Engine::UI::Child(rect->parentRect(), rect->gameObject()->name + "Loading", rect->anchorMin(),
                                              rect->anchoredPosition(), rect->sizeDelta(), rect->pivot());
        // Taking the picture's place in the order pushes the picture one step later, so the
        // placeholder is drawn right behind it and a loaded picture covers it.
        holder->transform()->SetSiblingIndex(rect->GetSiblingIndex());
        picture->_textureLoading = AddPlaceholder(holder);
    }
    return picture;
}

// The button sits on `go`, but the graphic that shows its state may belong to a child, as with the
// ring of the more-games button.
Engine::Button* MakeButton(Engine::GameObject& go, Engine::Graphic* target) {
    auto* button = go.AddComponent<Engine::Button>();
    button->targetGraphic = target;
    return button;
}

// ---------------------------------------------------------------- featured section

struct FeaturedShape {
    // Height of the whole section; its width is set to 1080 for all shapes.
    float height;
    Vector2 coverPosition, coverSize;  // from the top-left corner of the section
    Vector2 iconPosition;
    float iconSize;
    Vector2 buttonPosition;  // anchored at the section's top-left
    // Landscape: the icon and the button stand centred (x of their positions ignored) in the
    // column between the cover and the section's right edge, however wide the screen is.
    bool besideCover = false;
};

// Builds the section from back to front, since later siblings are drawn over earlier ones: card,
// video, cover, icon frame, icon, button. Positions count from the top-left corner with y pointing
// up, so anything inside the section has a negative y.
void BuildFeatured(Engine::GameObject& root, const FeaturedShape& s) {
    auto* rect = Engine::UI::EnsureRect(root);
    rect->SetAnchors({0, 1}, {0, 1});
    rect->SetPivot({0.5f, 1});
    rect->SetSizeDelta({1080, s.height});
    auto* section = root.AddComponent<LibraryRegularFeaturedSection>();

    // The card shows as a 16 unit rim around the cover. In portrait the cover at (60, -30) sized
    // 960 by 540 gives a card at (44, -14) sized 992 by 572.
    Engine::RectTransform* card = Engine::UI::Child(rect, "Card", {0, 1}, s.coverPosition - Vector2{16, -16}, s.coverSize + Vector2{32, 32}, {0, 1});
    AddImage(card, "LumoCore/Library/Art/Card", CARD_SLICE)->color = {1, 1, 1, 0.9f};

    // Video and cover share one rect. The cover is made later and so lies on top, which hides the
    // video for as long as the cover is visible.
    Engine::RectTransform* videoRect = Engine::UI::Child(rect, "Video", {0, 1}, s.coverPosition, s.coverSize, {0, 1});
    auto* raw = videoRect->gameObject()->AddComponent<Engine::RawImage>();
    raw->raycastTarget = false;
    auto* player = videoRect->gameObject()->AddComponent<Engine::VideoPlayer>();
    player->isLooping = true;
    auto* video = videoRect->gameObject()->AddComponent<LibraryVideoComponent>();
    video->_videoImage = raw;
    video->_videoPlayer = player;
    section->VideoComponent = video;

    Engine::RectTransform* coverRect = Engine::UI::Child(rect, "Cover", {0, 1}, s.coverPosition, s.coverSize, {0, 1});
    section->_textureComponent = AddPicture(coverRect, true);

    // In portrait the icon and button hang directly from the section's corner and use their
    // positions in full.
    Engine::RectTransform* side = rect;
    Vector2 sideAnchor{0, 1}, iconPosition = s.iconPosition, buttonPosition = s.buttonPosition;
    if (s.besideCover) {
        Engine::GameObject* sideGo = Engine::GameObject::Create<Engine::RectTransform>("Side", rect);
        side = Engine::UI::Stretch(*sideGo);
        // The column starts where the cover ends, 80 + 960 = 1040 in landscape, and reaches the
        // section's right edge. If the section is 1920 wide, the column is 880 wide and its middle
        // lies at 1480.
        side->SetOffsetMin({s.coverPosition.x + s.coverSize.x, 0});
        sideAnchor = {0.5f, 1};
        // With the anchor at the column's top centre, an x of 0 means centred; the y values still
        // count down from the top.
        iconPosition.x = buttonPosition.x = 0;
    }
    // 20 units larger than the icon at the same position, which leaves a rim of 10 on each side.
    // It must be made before the icon to stay behind it.
    Engine::RectTransform* frame = Engine::UI::Child(side, "IconFrame", sideAnchor, iconPosition, {s.iconSize + 20, s.iconSize + 20});
    AddImage(frame, "LumoCore/Library/Art/Card", CARD_SLICE);
    Engine::RectTransform* iconRect = Engine::UI::Child(side, "Icon", sideAnchor, iconPosition, {s.iconSize, s.iconSize});
    // The icon gets no placeholder; its frame is what shows until the picture arrives.
    section->_gameIcon = AddPicture(iconRect, false);

    Engine::RectTransform* buttonRect = Engine::UI::Child(side, "PlayButton", sideAnchor, buttonPosition, {360, 130});
    // The one graphic in the section that takes taps. Its border is 48, wider than the card's, so
    // the slice is passed explicitly.
    auto* buttonImage = AddImage(buttonRect, "Art/UI/Windows/ButtonGreen", 48, true);
    MakeButton(*buttonRect->gameObject(), buttonImage);
    buttonRect->gameObject()->AddComponent<LibraryFeaturedButton>();
    Engine::GameObject* labelGo = Engine::GameObject::Create<Engine::RectTransform>("Text", buttonRect);
    auto* label = AddText(Engine::UI::Stretch(*labelGo), 56, Engine::TextAnchor::MiddleCenter, WHITE);
    section->_buttonImage = buttonImage;
    section->_buttonText = label;
}

// Portrait: the cover across the top, the icon and the button under it.
void BuildFeaturedPortrait(Engine::GameObject& root) {
    // The cover ends 570 below the top of a 760 high section, which leaves 190 beneath it for the
    // button and most of the icon.
    BuildFeatured(root, {760, {60, -30}, {960, 540}, {170, -590}, 150, {760, -660}});
}
// Landscape: a wide cover on the left, the icon and the button to its right.
void BuildFeaturedLandscape(Engine::GameObject& root) {
    // The x of 1250 for the icon and the button has no effect here, because the last argument puts
    // them in the column beside the cover.
    BuildFeatured(root, {600, {80, -30}, {960, 540}, {1250, -200}, 200, {1250, -420}, true});
}
void BuildFeaturedLandscapeTablet(Engine::GameObject& root) {
    // The same arrangement as landscape with a smaller cover of the same 16:9 proportions; the
    // column starts at 60 + 880 = 940.
    BuildFeatured(root, {560, {60, -30}, {880, 495}, {1140, -180}, 190, {1140, -390}, true});
}

// An empty rect without graphics: it adds a gap of 40 units and neither draws nor takes taps.
void BuildSpacer(Engine::GameObject& root) {
    auto* rect = Engine::UI::EnsureRect(root);
    rect->SetAnchors({0, 1}, {0, 1});
    rect->SetPivot({0.5f, 1});
    rect->SetSizeDelta({1080, 40});
}

// ---------------------------------------------------------------- section scrolls

struct ItemShape {
    Vector2 picture;    // size of the picture
    bool round;         // round pictures, a ring instead of a card
    bool numbered;      // a rank digit left of the picture
};

// The big variants differ from the plain ones in picture size alone. The switch has no default
// case, so a compiler can warn when an appearance is added without a shape.
ItemShape ShapeOf(A appearance) {
    switch (appearance) {
        case A::Regular: return {{250, 250}, false, false};
        case A::Round: return {{220, 220}, true, false};
        case A::Numbered: return {{250, 250}, false, true};
        case A::RegularBig: return {{380, 380}, false, false};
        case A::RoundBig: return {{320, 320}, true, false};
        case A::NumberedBig: return {{380, 380}, false, true};
    }
    // Reached for a value outside the enum, which then looks like a regular section.
    return {{250, 250}, false, false};
}

// The title strip above the row; the viewport starts right below it.
constexpr float TITLE_HEIGHT = 90;
constexpr float ROW_PADDING = 30;
constexpr float DIGIT_WIDTH = 90;

// Builds the item that a section keeps as its pattern, back to front: touch area, digit, shadow
// and card or ring, picture, play mark, badge. A numbered item is wider by the digit column:
// NumberedBig is 380 + 90 = 470 wide, with its picture centred at (280, -190).
LibraryGameItem* BuildItemTemplate(Engine::Transform* parent, const ItemShape& s) {
    const float width = s.picture.x + (s.numbered ? DIGIT_WIDTH : 0);
    Engine::RectTransform* root = Engine::UI::Child(parent, "GameItem", {0, 1}, {0, 0}, {width, s.picture.y}, {0, 1});
    // Taps land on the whole item, drawn or not.
    auto* hit = AddImage(root, "", 0, true);
    hit->color = {1, 1, 1, 0};
    // The button's graphic is fully transparent, so a pressed or disabled look on it would not be
    // seen.
    MakeButton(*root->gameObject(), hit)->transition = Engine::Transition::None;
    auto* item = root->gameObject()->AddComponent<LibraryGameItem>();
    const float x0 = s.numbered ? DIGIT_WIDTH : 0;
    const Vector2 center{x0 + s.picture.x / 2, -s.picture.y / 2};

    if (s.numbered) {
        // Centred at x = 55 and 90 wide, the digit reaches 10 units past its column, under the
        // card and picture that are made after it. On a 250 high picture it stands 155 below the
        // top.
        Engine::RectTransform* digit = Engine::UI::Child(root, "Number", {0, 1}, {DIGIT_WIDTH / 2 + 10, -s.picture.y * 0.62f}, {90, 120});
        auto* number = root->gameObject()->AddComponent<LibraryNumberedComponent>();
        // The digit has no sprite yet; the component on the item's root holds the image that will
        // show it.
        number->_number = AddImage(digit, "");
    }
    if (!s.round) {
        // Reaches 20 units beyond the picture on each side and sits 10 lower, so more of it shows
        // beneath. Round items have no shadow and leave the item's field unset.
        Engine::RectTransform* shadow = Engine::UI::Child(root, "Shadow", {0, 1}, center + Vector2{0, -10}, s.picture + Vector2{40, 40});
        AddImage(shadow, "LumoCore/Library/Art/Shadow", 40);
        item->_shadow = shadow->gameObject();
        Engine::RectTransform* card = Engine::UI::Child(root, "Card", {0, 1}, center, s.picture + Vector2{16, 16});
        AddImage(card, "LumoCore/Library/Art/Card", CARD_SLICE);
    } else {
        // The ring stands 10 units outside the picture on each side and, being made first, is
        // drawn behind it.
        Engine::RectTransform* ring = Engine::UI::Child(root, "Ring", {0, 1}, center, s.picture + Vector2{20, 20});
        AddImage(ring, "LumoCore/Library/Art/MoreGamesRing");
    }
    Engine::RectTransform* pictureRect = Engine::UI::Child(root, "Picture", {0, 1}, center, s.picture);
    item->_item = AddPicture(pictureRect, true);

    // Lower right of the picture, scaled with it: on a 250 picture the mark is 80 wide and lies 90
    // right of and below the centre, reaching 5 past the edge. It starts hidden, and the item
    // holds the object to show it.
    Engine::RectTransform* play = Engine::UI::Child(root, "Play", {0, 1}, center + Vector2{s.picture.x * 0.36f, -s.picture.y * 0.36f},
                                        {s.picture.x * 0.32f, s.picture.x * 0.32f});
    AddImage(play, "Art/UI/Buttons/Play");
    item->_playButton = play->gameObject();
    play->gameObject()->SetActive(false);

    // The badge hangs over the picture's top-left corner; its picture stays hidden until one is earned.
    Engine::RectTransform* badgeRoot = Engine::UI::Child(root, "Badge", {0, 1}, {x0 + 40, -40}, {130, 130});
    // The component sits on an object that stays active, and the image is a child that is switched
    // on and off. The text hangs under the image and so disappears with it.
    auto* badge = badgeRoot->gameObject()->AddComponent<LibraryGameBadge>();
    Engine::RectTransform* badgeImage = Engine::UI::Child(badgeRoot, "Image", {0.5f, 0.5f}, {0, 0}, {130, 130});
    badge->_image = AddImage(badgeImage, "");
    Engine::RectTransform* badgeText = Engine::UI::Child(badgeImage, "Text", {0.5f, 0.5f}, {0, 0}, {103, 50});
    badge->_text = AddText(badgeText, 26, Engine::TextAnchor::MiddleCenter, WHITE);
    // The text shrinks from 26 down to 14 to fit its 103 by 50 box. This needs wrapping: with the
    // overflow set by AddText the width would not limit it.
    badge->_text->resizeTextForBestFit = true;
    badge->_text->resizeTextMinSize = 14;
    badge->_text->resizeTextMaxSize = 26;
    badge->_text->horizontalOverflow = Engine::HorizontalWrapMode::Wrap;
    badgeImage->gameObject()->SetActive(false);

    // The pattern itself must not appear as an item, so it is left inactive, and a copy of it has
    // to be activated to be seen.
    root->gameObject()->SetActive(false);
    return item;
}

// Height is the title strip, the picture and the padding above and below: 90 + 250 + 60 = 400 for
// Regular and 530 for RegularBig. The two constants are used again below for the viewport and the
// row, so a change to either keeps the parts in step.
void BuildGamesScroll(Engine::GameObject& root, A appearance) {
    const ItemShape shape = ShapeOf(appearance);
    const float height = TITLE_HEIGHT + shape.picture.y + 2 * ROW_PADDING;
    auto* rect = Engine::UI::EnsureRect(root);
    rect->SetAnchors({0, 1}, {0, 1});
    rect->SetPivot({0.5f, 1});
    rect->SetSizeDelta({1080, height});
    auto* scroll = root.AddComponent<LibraryGamesScroll>();

    // 64 wide around x = 92, so the icon's left edge is at 60, in line with the first item of the
    // row.
    Engine::RectTransform* icon = Engine::UI::Child(rect, "Icon", {0, 1}, {92, -TITLE_HEIGHT / 2}, {64, 64});
    scroll->_icon = AddImage(icon, "");
    // The pivot is on the left edge, so 130 is where the text begins, 6 units after the icon.
    Engine::RectTransform* title = Engine::UI::Child(rect, "Title", {0, 1}, {130, -TITLE_HEIGHT / 2}, {900, 70}, {0, 0.5f});
    scroll->_title = AddText(title, 50, Engine::TextAnchor::MiddleLeft, INK);

    Engine::GameObject* viewGo = Engine::GameObject::Create<Engine::RectTransform>("Viewport", rect);
    auto* view = viewGo->rectTransform();
    view->SetAnchors({0, 0}, {1, 1});
    view->SetPivot({0, 1});
    view->SetOffsetMin({0, 0});
    // Fills the section except for the title strip, so items scrolled sideways are clipped below
    // the title and at the section's edges.
    view->SetOffsetMax({0, -TITLE_HEIGHT});
    viewGo->AddComponent<Engine::RectMask2D>();
    // Invisible but touchable, so a drag that starts in a gap between items still moves the row.
    AddImage(view, "", 0, true)->color = {1, 1, 1, 0};
    auto* inner = viewGo->AddComponent<InnerScrollRect>();
    // Sideways only; moving up and down belongs to the screen's own scroll view.
    inner->horizontal = true;
    inner->vertical = false;
    inner->viewport = view;

    Engine::GameObject* contentGo = Engine::GameObject::Create<Engine::RectTransform>("Content", view);
    auto* content = contentGo->rectTransform();
    // Pinned to the left edge at full viewport height. The width is left at zero here and comes
    // from the fitter.
    content->SetAnchors({0, 0}, {0, 1});
    content->SetPivot({0, 1});
    content->SetOffsetMin({0, 0});
    content->SetOffsetMax({0, 0});
    auto* row = contentGo->AddComponent<Engine::HorizontalLayoutGroup>();
    row->padding = {60, 60, static_cast<int>(ROW_PADDING), static_cast<int>(ROW_PADDING)};
    row->spacing = 40;
    row->childAlignment = Engine::TextAnchor::UpperLeft;
    // Items keep the size they were built with; the group only places them. The fitter then widens
    // the content to match: three Regular items take 60 + 3 * 250 + 2 * 40 + 60 = 950.
    row->childControlWidth = row->childControlHeight = false;
    row->childForceExpandWidth = row->childForceExpandHeight = false;
    auto* fitter = contentGo->AddComponent<Engine::ContentSizeFitter>();
    fitter->horizontalFit = Engine::ContentSizeFitter::FitMode::PreferredSize;
    inner->content = content;
    scroll->_scrollRect = inner;
    // Kept under the section and not under the content, so the pattern is not one of the row's
    // children.
    scroll->_itemTemplate = BuildItemTemplate(rect, shape);
}

// ---------------------------------------------------------------- more-games button

void BuildMoreGamesButton(Engine::GameObject& root, Vector2 anchor, Vector2 landscape, Vector2 portrait, Vector2 slideFrom) {
    // A fixed-size button pinned to the given anchor point: the ring fills the upper 200 units and
    // the logo the strip below. `slideFrom` is an offset from the resting place, not a position.
    auto* rect = Engine::UI::EnsureRect(root);
    rect->SetAnchors(anchor, anchor);
    rect->SetSizeDelta({230, 260});
    // Placed once it sits in its canvas, for the screen's shape; the slide-in starts from there.
    auto* place = root.AddComponent<UniversalRectTransfromToScreen>();
    // Three landscape ratios share one position and three portrait ratios the other.
    place->_positionLandscape = place->_positionWide = place->_positionVeryWide = landscape;
    place->_positionPortrait = place->_positionTall = place->_positionVeryTall = portrait;
    root.AddComponent<Engine::CanvasGroup>();
    Engine::RectTransform* ringRect = Engine::UI::Child(rect, "Ring", {0.5f, 1}, {0, -100}, {200, 200});
    auto* ring = AddImage(ringRect, "LumoCore/Library/Art/MoreGamesRing", 0, true);
    // The button is on the root while the ring is the graphic that takes the taps; icon,
    // placeholder and logo let them through.
    MakeButton(root, ring);
    Engine::RectTransform* iconRect = Engine::UI::Child(rect, "Icon", {0.5f, 1}, {0, -100}, {168, 168});
    auto* icon = AddImage(iconRect, "");
    // Switched off while it has no picture, so that an empty image does not cover the ring.
    icon->SetEnabled(false);
    Engine::RectTransform* loadingRect = Engine::UI::Child(rect, "Loading", {0.5f, 1}, {0, -100}, {150, 150});
    // The holder already has its 150 by 150 size, which the placeholder reads for its shine. It
    // fits inside the 168 wide icon area.
    TextureLoading* loading = AddPlaceholder(loadingRect);
    Engine::RectTransform* logoRect = Engine::UI::Child(rect, "Logo", {0.5f, 0}, {0, 34}, {230, 57});
    auto* logo = AddImage(logoRect, "LumoCore/Library/Art/MoreGamesLogo");
    auto* button = root.AddComponent<MoreGamesButton>();
    button->type = MoreGamesButton::Type::AdditiveScene;
    button->moreGamesImage = icon;
    button->textureLoading = loading;
    button->animateInOffset = slideFrom;
    button->_logo = logo;
    // Keeps the sprite the logo starts with, so it stays at hand if the logo image is given
    // another one. It is null if the art was not found.
    button->_moreGamesLogo = logo->sprite;
}

}  // namespace

// ---------------------------------------------------------------- the scene

void BuildLibraryScene(Engine::Scene& scene) {
    // Builds the screen from back to front: background, scroll view, header logo, back button. The
    // sections are not made here; the content starts empty.
    Engine::GameObject* root = scene.CreateGameObject("LibraryCanvas");
    auto* rect = Engine::UI::Stretch(*root);
    auto* canvas = root->AddComponent<Engine::Canvas>();
    canvas->renderMode = Engine::RenderMode::ScreenSpaceOverlay;
    // Above the scene it opens over, beneath the windows and gates.
    canvas->sortingOrder = 500;
    auto* scaler = root->AddComponent<Engine::CanvasScaler>();
    scaler->uiScaleMode = Engine::ScaleMode::ScaleWithScreenSize;
    // Authored for portrait; landscape screens swap it when the screen opens.
    scaler->referenceResolution = {1080, 1920};
    // Zero matches the width alone: the canvas is always 1080 units wide and its height follows
    // the screen. On 1170 by 2532 pixels the scale is about 1.083 and the canvas about 2337 units
    // high.
    scaler->matchWidthOrHeight = 0;

    Engine::GameObject* backgroundGo = Engine::GameObject::Create<Engine::RectTransform>("Background", rect);
    // Takes every tap the screen does not use, so the scene beneath gets none.
    AddImage(Engine::UI::Stretch(*backgroundGo), "LumoCore/Library/Art/Background", 0, true);

    // Height of the strip kept free at the top. The logo and the back button are centred in it at
    // half this height, 85 below the edge.
    constexpr float HEADER = 170;
    Engine::GameObject* scrollGo = Engine::GameObject::Create<Engine::RectTransform>("Scroll", rect);
    auto* scrollRect = Engine::UI::Stretch(*scrollGo);
    // Lowers the top edge of the scroll area below the header; the mask then cuts off sections
    // that scroll up towards it.
    scrollRect->SetOffsetMax({0, -HEADER});
    scrollGo->AddComponent<Engine::RectMask2D>();
    // Drags that start between the sections still reach the scroll view.
    AddImage(scrollRect, "", 0, true)->color = {1, 1, 1, 0};
    auto* scroll = scrollGo->AddComponent<Engine::ScrollRect>();
    scroll->horizontal = false;
    scroll->vertical = true;
    Engine::GameObject* contentGo = Engine::GameObject::Create<Engine::RectTransform>("Content", scrollRect);
    auto* content = contentGo->rectTransform();
    // As wide as the scroll area and pinned to its top. With the pivot on the top edge, the
    // content grows downwards as sections are added.
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 0});
    content->SetAnchoredPosition({0, 0});
    LibraryManager::AddContentLayout(*contentGo);
    scroll->content = content;

    Engine::RectTransform* header = Engine::UI::Child(rect, "Header", {0.5f, 1}, {0, -HEADER / 2}, {600, 110});
    // The logo is fitted into the 600 by 110 box without distortion.
    AddImage(header, "LumoCore/Library/Art/MoreGamesLogo")->preserveAspect = true;
    Engine::RectTransform* back = Engine::UI::Child(rect, "BackButton", {0, 1}, {100, -HEADER / 2}, {130, 130});
    auto* backImage = AddImage(back, "LumoCore/Art/Languages/Back", 0, true);
    MakeButton(*back->gameObject(), backImage);
    back->gameObject()->AddComponent<LibraryBackButton>();

    // Added once the canvas and the scroll view exist, as it is handed both of them.
    auto* manager = root->AddComponent<LibraryManager>();
    manager->_canvas = canvas;
    manager->_scrollRect = scroll;
}

// Ties template names to builder functions; nothing is built by this function itself. The names
// are put together from the manager's folder constants, so the lookups must use those same
// constants and suffixes.
void RegisterLibraryTemplates() {
    const std::string featured = std::string(LibraryManager::FEATURED_TEMPLATES_FOLDER) + "RegularFeaturedSection";
    Engine::Templates::Register(featured, BuildFeaturedPortrait);
    Engine::Templates::Register(featured + "_Landscape", BuildFeaturedLandscape);
    Engine::Templates::Register(featured + "_LandscapeIPad", BuildFeaturedLandscapeTablet);
    Engine::Templates::Register(LibraryManager::SECTION_SPACING_TEMPLATE, BuildSpacer);
    // An appearance missing from this table would have no scroll template, so a new enum value
    // needs a row here as well as a case in ShapeOf.
    const std::pair<A, const char*> scrolls[] = {{A::Regular, "RegularGamesScroll"},       {A::Round, "RoundGamesScroll"},
                                                 {A::Numbered, "NumberedGamesScroll"},     {A::RegularBig, "RegularBigGamesScroll"},
                                                 {A::RoundBig, "RoundBigGamesScroll"},     {A::NumberedBig, "NumberedBigGamesScroll"}};
    for (const auto& [appearance, name] : scrolls) {
        // A plain copy, because C++17 does not let a lambda capture a structured binding. It is
        // captured by value since the builder outlives the loop.
        const A a = appearance;
        Engine::Templates::Register(std::string(LibraryManager::SECTIONS_TEMPLATES_FOLDER) + name,
                                    [a](Engine::GameObject& root) { BuildGamesScroll(root, a); });
    }
    // The home screen's corner button slides in from the right; the end-of-play screen's from the left.
    Engine::Templates::Register(MORE_GAMES_BUTTON_TEMPLATE, [](Engine::GameObject& root) {
        // Anchored to the bottom-right corner, 160 in from the side. The slide starts 300 further
        // right, at 140 beyond the edge, which is more than half the button's width of 230, so it
        // begins out of sight.
        BuildMoreGamesButton(root, {1, 0}, {-160, 170}, {-160, 200}, {300, 0});
    });
    Engine::Templates::Register(MORE_GAMES_BUTTON_BOTTOM_LEFT_TEMPLATE, [](Engine::GameObject& root) {
        // The mirror image for the bottom-left corner: x and the slide change sign, the heights
        // stay the same.
        BuildMoreGamesButton(root, {0, 0}, {160, 170}, {160, 200}, {-300, 0});
    });
}

}  // namespace LumoCore::Library
