/*
 * Builds the game page and the bundle page in code and registers the builders as templates, one
 * per screen layout. When a page is built, ShapeFor gives the numbers for its layout, AddFrame
 * lays the background, and the media, icon, button and section go on top of it. The builders store
 * references to these parts in the page component, which is how the page's own code reaches them
 * later. Register has to run before a page is first asked for, and PathFor must name a template
 * the same way at registration and at lookup.
 */
#include "library/LibraryPageTemplates.h"

#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/Font.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKit.h"
#include "engine/util/Log.h"
#include "engine/video/VideoPlayer.h"
#include "library/LibraryGameBundleWindow.h"
#include "library/LibraryGameWindow.h"
#include "library/LibraryTextureComponent.h"
#include "library/LibraryVideoComponent.h"
#include "presentation/media/MediaControls.h"
#include "presentation/windows/WindowTemplates.h"

namespace LumoCore::Library::LibraryPageTemplates {

namespace {

using Engine::Vector2;

// Translucent, so the page's background shows through the band.
const Engine::Color BAND{1, 1, 1, 0.35f};
const Engine::Color INK{0.20f, 0.18f, 0.36f, 1};
const Engine::Color WHITE{1, 1, 1, 1};
const Engine::Color PLACEHOLDER{0.86f, 0.84f, 0.92f, 1};
const Engine::Color SHINE{1, 1, 1, 0.45f};
const Engine::Color VIDEO_BACK{0.16f, 0.13f, 0.25f, 1};
// The library screen's own background and font.
constexpr const char* BACKGROUND = "LumoCore/Library/Art/Background";

// The font is loaded at the first call and then shared by the labels made here. The static is set
// just once, so a load that answers null is not tried again.
std::shared_ptr<Engine::Font> Font() {
    static std::shared_ptr<Engine::Font> font = Engine::Font::Load("Quicksand-Bold");
    return font;
}

// Where the parts of a page go on one screen shape (canvas units).
struct Shape {
    // Also decides what the positions below are measured from; the portrait cases of ShapeFor
    // leave it false.
    bool landscape = false;
    // The canvas the page is laid out on; the library stretches it over its real canvas.
    Vector2 designSize;
    // Close to 16:9 on each shape, such as 1040 x 585 or 1000 x 562.
    Vector2 mediaSize;
    Vector2 mediaPosition;  // landscape: from the left edge's middle; portrait: from the top's middle
    float iconSize = 200;
    // Landscape: a column at the right edge holding icon, button and section.
    Vector2 columnSize;
    // The gap between the column's right edge and the page's, given as a positive number; InfoArea
    // turns it into a negative offset.
    float columnRight = 0;
    // Centres: in the column (landscape) or from the top's middle (portrait).
    Vector2 iconPosition, ctaPosition, sectionPosition;
    Vector2 sectionSize;
    Vector2 catPosition;  // from the bottom-left (landscape) or the bottom's middle (portrait)
    float catScale = 1;
    float membersScale = 1;
};

// Wide and VeryWide get the same numbers, and so do Tall and VeryTall. Register relies on this, as
// it builds one template for each pair; numbers that differed within a pair would be ignored for
// one of the two.
Shape ShapeFor(ScreenType type) {
    Shape s;
    switch (type) {
        case ScreenType::Wide:
        case ScreenType::VeryWide:
            s.landscape = true;
            s.designSize = {1920, 1080};
            s.mediaSize = {1040, 585};
            s.mediaPosition = {150, 10};
            s.columnSize = {660, 1000};
            // The column begins where the media ends: the media runs from 150 to 150 + 1040 =
            // 1190, and the column's left edge is at 1920 - 70 - 660 = 1190. Change one of these
            // numbers and the others have to follow.
            s.columnRight = 70;
            s.iconPosition = {0, 330};
            s.ctaPosition = {0, 150};
            s.sectionPosition = {0, -190};
            s.sectionSize = {660, 400};
            s.catPosition = {170, 8};
            s.catScale = 0.85f;
            s.membersScale = 0.75f;
            break;
        case ScreenType::LandscapeTablet:
            s.landscape = true;
            s.designSize = {1780, 1335};
            s.mediaSize = {940, 529};
            s.mediaPosition = {110, 60};
            s.columnSize = {640, 1160};
            // Here 30 units stay free between the two: the media ends at 110 + 940 = 1050 and the
            // column starts at 1780 - 60 - 640 = 1080. The white frame around the media takes 18
            // of them.
            s.columnRight = 60;
            s.iconPosition = {0, 380};
            s.ctaPosition = {0, 190};
            s.sectionPosition = {0, -170};
            s.sectionSize = {640, 440};
            s.catPosition = {140, 30};
            s.membersScale = 0.72f;
            break;
        case ScreenType::PortraitTablet:
            s.designSize = {1080, 1440};
            s.mediaSize = {840, 473};
            s.mediaPosition = {0, -215};
            s.iconSize = 180;
            // Measured from the page's top, the icon covers 645 to 825 and the media 215 to 688,
            // so the icon overlaps the media's lower edge by 43 units. It is added after the media
            // and is drawn over it.
            s.iconPosition = {0, -735};
            s.ctaPosition = {0, -190};  // below the icon
            s.sectionPosition = {0, -1190};
            s.sectionSize = {960, 380};
            s.catPosition = {380, 20};
            s.catScale = 0.8f;
            s.membersScale = 0.9f;
            break;
        case ScreenType::Tall:
        case ScreenType::VeryTall:
            s.designSize = {1080, 1920};
            s.mediaSize = {1000, 562};
            s.mediaPosition = {0, -200};
            s.iconPosition = {0, -800};
            s.ctaPosition = {0, -200};  // below the icon
            // The section is 420 high around this centre, so it covers 1190 to 1610 below the top.
            // The button above it ends at 1070.
            s.sectionPosition = {0, -1400};
            s.sectionSize = {1000, 420};
            s.catPosition = {0, 70};
            break;
    }
    return s;
}

std::shared_ptr<Engine::Sprite> Art(const std::string& path, bool sliced) { return LoadUISprite(path, sliced); }

Engine::Image* AddImage(Engine::RectTransform* rect, std::shared_ptr<Engine::Sprite> sprite, bool sliced, bool raycast) {
    auto* image = rect->gameObject()->AddComponent<Engine::Image>();
    image->sprite = std::move(sprite);
    image->type = sliced ? Engine::ImageType::Sliced : Engine::ImageType::Simple;
    // Reads image->sprite because the parameter was moved from above and is empty by now. A sliced
    // image stretches to its rect, and one without a sprite has no proportions to keep, so both
    // leave this off.
    image->preserveAspect = !sliced && image->sprite;
    image->raycastTarget = raycast;
    return image;
}

// An image without a sprite, drawn as a plain rectangle of the colour. It lets taps through unless
// the caller asks otherwise.
Engine::Image* AddColor(Engine::RectTransform* rect, Engine::Color color, bool raycast = false) {
    auto* image = rect->gameObject()->AddComponent<Engine::Image>();
    image->color = color;
    image->raycastTarget = raycast;
    return image;
}

Engine::Text* AddText(Engine::Transform* parent, const std::string& name, Vector2 position, Vector2 size, int fontSize,
                      Engine::Color color) {
    Engine::RectTransform* rect = Engine::UI::Centered(parent, name, position, size);
    auto* label = rect->gameObject()->AddComponent<Engine::Text>();
    label->font = Font();
    label->fontSize = fontSize;
    label->fontStyle = Engine::FontStyle::Bold;
    label->color = color;
    label->alignment = Engine::TextAnchor::MiddleCenter;
    label->resizeTextForBestFit = true;
    // Best fit may shrink the label to half its size but no further: a title of 52 goes down to 26
    // at the least.
    label->resizeTextMinSize = fontSize / 2;
    label->resizeTextMaxSize = fontSize;
    label->horizontalOverflow = Engine::HorizontalWrapMode::Overflow;
    label->raycastTarget = false;
    return label;
}

// A remote picture with its loading shine, filling `rect`.
LibraryTextureComponent* AddPicture(Engine::RectTransform* rect) {
    // Starts without a sprite; the picture arrives later through the LibraryTextureComponent that
    // gets this image.
    Engine::Image* image = AddImage(rect, nullptr, false, false);
    image->preserveAspect = false;
    auto* picture = rect->gameObject()->AddComponent<LibraryTextureComponent>();
    picture->_image = Engine::Ref<Engine::Image>(image);

    Engine::GameObject* loadingGo = Engine::GameObject::Create<Engine::RectTransform>("Loading", rect);
    Engine::UI::Stretch(loadingGo->rectTransform());
    AddColor(loadingGo->rectTransform(), PLACEHOLDER);
    // Clips the shine to the picture's rect, so it does not show beyond the edges.
    loadingGo->AddComponent<Engine::RectMask2D>();
    Engine::RectTransform* shine = Engine::UI::Child(loadingGo->transform(), "Shine", {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Anchored to the bottom and the top at the middle, so with a height delta of 0 the shine is
    // as high as the picture, whatever that is.
    shine->SetAnchors({0.5f, 0}, {0.5f, 1});
    // A quarter of the picture's width but at least 60: a cover 1040 wide gets 260, an icon
    // picture 172 wide would get 43 and takes 60. The width is read once, here, so the caller must
    // have sized `rect` before.
    shine->SetSizeDelta({std::max(60.0f, rect->rect().width * 0.25f), 0});
    AddColor(shine, SHINE);
    auto* loading = loadingGo->AddComponent<TextureLoading>();
    loading->_shine = Engine::Ref<Engine::RectTransform>(shine);
    // Starts hidden, so a picture that has not been asked to load shows no placeholder.
    loadingGo->SetActive(false);
    picture->_textureLoading = Engine::Ref<TextureLoading>(loading);
    return picture;
}

// The page's back button, at the top-left corner.
template <class Page>
void AddBackButton(Engine::Transform* root, Page* page) {
    // The centre lies 110 units in from the corner and the button is 140 wide, which leaves 40
    // units free to the left and above.
    Engine::RectTransform* rect = Engine::UI::Child(root, "BackButton", {0, 1}, {110, -110}, {140, 140});
    AddImage(rect, Art(std::string(ART_FOLDER) + "BackButton", false), false, true);
    auto* button = rect->gameObject()->AddComponent<Engine::Button>();
    Engine::Ref<Page> ref(page);
    // The handler holds a reference and tests it at each click, rather than a bare pointer that
    // could outlive the page.
    button->onClick.Add([ref] {
        if (ref) ref->Close();
    });
}

// Background, top band and back button; answers the root rect. The parts are
// placed on the design size: a rect's children keep their anchored places when
// it is stretched over the canvas later (FillParent), not when it is reparented.
template <class Page>
Engine::RectTransform* AddFrame(Engine::GameObject& root, Page* page, Vector2 designSize) {
    Engine::RectTransform* rect = Engine::UI::EnsureRect(root);
    // With both anchors in the centre, the size delta is the page's actual size. Parts that read a
    // width while the page is being built, as the shine does, need that.
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetSizeDelta(designSize);
    rect->SetAnchoredPosition({0, 0});
    // The page covers the screen and takes every tap meant for the library beneath.
    Engine::Image* background = AddImage(rect, Art(BACKGROUND, false), false, true);
    // AddImage switches this on for a simple sprite. Left on, the background would keep its own
    // proportions and could leave strips of the library visible at the sides.
    background->preserveAspect = false;
    Engine::RectTransform* band = Engine::UI::Child(rect, "Band", {0.5f, 1}, {0, 0}, {0, 0});
    // Anchored along the whole top edge: a width delta of 0 keeps the band as wide as the page,
    // also after FillParent has stretched it, and the pivot at the top lets it hang down 200
    // units.
    band->SetAnchors({0, 1}, {1, 1});
    band->SetPivot({0.5f, 1});
    band->SetSizeDelta({0, 200});
    band->SetAnchoredPosition({0, 0});
    AddColor(band, BAND);
    // Added after the band, so the button is drawn above it.
    AddBackButton(rect, page);
    return rect;
}

struct Media {
    LibraryVideoComponent* video = nullptr;
    LibraryTextureComponent* cover = nullptr;
};

// The cover over the trailer's picture, in a white frame.
Media AddMedia(Engine::RectTransform* root, const Shape& s) {
    Engine::RectTransform* rect;
    if (s.landscape) {
        rect = Engine::UI::Child(root, "Media", {0, 0.5f}, {0, 0}, s.mediaSize);
        // The pivot moves to the left edge so that mediaPosition.x is the gap to the page's edge.
        // With a centred pivot, 150 would put the left edge of a picture 1040 wide at 150 - 520 =
        // -370, off the page.
        rect->SetPivot({0, 0.5f});
        rect->SetAnchoredPosition(s.mediaPosition);
    } else {
        rect = Engine::UI::Child(root, "Media", {0.5f, 1}, {0, 0}, s.mediaSize);
        rect->SetPivot({0.5f, 1});
        rect->SetAnchoredPosition(s.mediaPosition);
    }
    // Larger by 36 in both directions, so 18 units of white show on each side. It is made before
    // the trailer and the cover and therefore lies under them.
    Engine::RectTransform* frame = Engine::UI::Centered(rect, "Frame", {0, 0}, s.mediaSize + Vector2{36, 36});
    AddImage(frame, Art(std::string(WINDOW_ART_FOLDER) + "Panel", true), true, false);

    Media media;
    Engine::GameObject* videoGo = Engine::GameObject::Create<Engine::RectTransform>("Video", rect);
    Engine::UI::Stretch(videoGo->rectTransform());
    auto* raw = videoGo->AddComponent<Engine::RawImage>();
    raw->color = WHITE;
    raw->raycastTarget = false;
    Engine::GameObject* backGo = Engine::GameObject::Create<Engine::RectTransform>("VideoBack", rect);
    // Behind the trailer's picture: a dark screen until its first picture arrives.
    backGo->transform()->SetSiblingIndex(videoGo->transform()->GetSiblingIndex());
    Engine::UI::Stretch(backGo->rectTransform());
    AddColor(backGo->rectTransform(), VIDEO_BACK);
    auto* player = videoGo->AddComponent<Engine::VideoPlayer>();
    // The trailer repeats until it is paused or stopped.
    player->isLooping = true;
    media.video = videoGo->AddComponent<LibraryVideoComponent>();
    // LibraryPageMedia::ShowVideo goes through these two references to stop the previous trailer
    // and clear its last picture. It passes over a missing one in silence, so an unset reference
    // would leave the old trailer running.
    media.video->_videoImage = Engine::Ref<Engine::RawImage>(raw);
    media.video->_videoPlayer = Engine::Ref<Engine::VideoPlayer>(player);

    // Made last, so it is drawn over the trailer. From the bottom up the order is frame, dark
    // back, trailer, cover, and the trailer comes into view when the cover fades out.
    Engine::GameObject* coverGo = Engine::GameObject::Create<Engine::RectTransform>("Cover", rect);
    media.cover = AddPicture(Engine::UI::Stretch(coverGo->rectTransform()));
    return media;
}

// The entry's icon in a white rounded frame.
LibraryTextureComponent* AddIcon(Engine::Transform* parent, Vector2 position, float size) {
    Engine::RectTransform* frame = Engine::UI::Centered(parent, "Icon", position, {size, size});
    AddImage(frame, Art(std::string(ART_FOLDER) + "IconFrame", true), true, false);
    // Smaller than the frame by 28 and raised by 4, which leaves a thicker rim below: for a size
    // of 200 the picture is 172, with 10 units of frame above it, 18 below and 14 at each side.
    Engine::RectTransform* inner = Engine::UI::Centered(frame, "Picture", {0, 4}, {size - 28, size - 28});
    return AddPicture(inner);
}

// The green call to action; its image widens to the text.
template <class Page>
void AddCta(Engine::Transform* parent, Vector2 position, Page* page) {
    // The width of 420 is a starting value that WidenCtaToText replaces through _ctaImage.
    Engine::RectTransform* rect = Engine::UI::Centered(parent, "CtaButton", position, {420, 140});
    page->_ctaImage = Engine::Ref<Engine::Image>(AddImage(rect, Art(std::string(WINDOW_ART_FOLDER) + "ButtonGreen", true), true, true));
    auto* button = rect->gameObject()->AddComponent<Engine::Button>();
    Engine::RectTransform* label = Engine::UI::StretchedChild(rect, "Text");
    // The label is stretched over the button, so it follows when the button widens. The negative
    // delta is the margin: on 420 x 140 the label gets 380 x 110.
    label->SetSizeDelta({-40, -30});
    label->SetAnchoredPosition({0, 6});
    auto* text = label->gameObject()->AddComponent<Engine::Text>();
    text->font = Font();
    // A fixed size without best fit, unlike AddText: here the button adapts to the text, and a
    // label that shrank as well would work against that.
    text->fontSize = 58;
    text->fontStyle = Engine::FontStyle::Bold;
    text->color = WHITE;
    text->alignment = Engine::TextAnchor::MiddleCenter;
    text->horizontalOverflow = Engine::HorizontalWrapMode::Overflow;
    text->raycastTarget = false;
    // SetButtonText and WidenCtaToText do nothing while this reference is unset, so a page built
    // without it would show an empty button.
    page->_buttonText = Engine::Ref<Engine::Text>(text);
    Engine::Ref<Page> ref(page);
    button->onClick.Add([ref] {
        if (ref) ref->OnCTAButtonClick();
    });
}

// The container of icon, button and section: a column at the right (landscape) or the page itself.
Engine::Transform* InfoArea(Engine::RectTransform* root, const Shape& s) {
    // In portrait the parts are placed straight on the page, so callers can treat the answer alike
    // in both layouts.
    if (!s.landscape) return root;
    Engine::RectTransform* column = Engine::UI::Child(root, "Column", {1, 0.5f}, {0, 0}, s.columnSize);
    column->SetPivot({1, 0.5f});
    // The pivot is on the right edge, so a negative x moves the column inwards.
    column->SetAnchoredPosition({-s.columnRight, 0});
    return column;
}

// Places a part of the info area: centred in the column, or from the top's middle in portrait.
Engine::RectTransform* InfoPart(Engine::Transform* area, const Shape& s, const std::string& name, Vector2 position, Vector2 size) {
    // The same field therefore reads differently by layout: {0, 330} is 330 above the column's
    // centre, {0, -800} is 800 below the page's top.
    return s.landscape ? Engine::UI::Centered(area, name, position, size) : Engine::UI::Child(area, name, {0.5f, 1}, position, size);
}

Engine::HorizontalLayoutGroup* AddRow(Engine::RectTransform* rect, float spacing) {
    auto* row = rect->gameObject()->AddComponent<Engine::HorizontalLayoutGroup>();
    row->childAlignment = Engine::TextAnchor::MiddleCenter;
    row->spacing = spacing;
    // The row places its items but leaves their sizes alone, so an item template has to set its
    // own. Four skill items of 210 with a spacing of 16 take 4 x 210 + 3 x 16 = 888 units.
    row->childControlWidth = row->childControlHeight = false;
    row->childForceExpandWidth = row->childForceExpandHeight = false;
    return row;
}

// ---------------------------------------------------------------- game page

void BuildSkillItem(Engine::GameObject& root) {
    Engine::RectTransform* rect = Engine::UI::EnsureRect(root);
    rect->SetSizeDelta({210, 220});
    // AddSkillItems looks for this component on each item it makes; without it the row would hold
    // items with neither picture nor text.
    auto* item = root.AddComponent<LibrarySkillItem>();
    // The picture covers 2 to 130 units below the item's top. The text starts right there: its
    // centre is 110 + 62 = 172 below the top and it is 84 high, so it covers 130 to 214.
    Engine::RectTransform* picture = Engine::UI::Child(rect, "Picture", {0.5f, 1}, {0, -66}, {128, 128});
    item->_image = Engine::Ref<Engine::Image>(AddImage(picture, nullptr, false, false));
    // Two short lines at most: "Problem solving" breaks rather than shrinks.
    Engine::Text* text = AddText(rect, "Text", {0, -62}, {210, 84}, 32, INK);
    text->horizontalOverflow = Engine::HorizontalWrapMode::Wrap;
    // Replaces the 16 that AddText derives from a size of 32, so a long name wraps to a second
    // line before it gets too small to read.
    text->resizeTextMinSize = 22;
    text->lineSpacing = 0.9f;
    item->_text = Engine::Ref<Engine::Text>(text);
}

void BuildGameWindow(Engine::GameObject& root, ScreenType type) {
    const Shape s = ShapeFor(type);
    // The component comes first because the back button and the call to action keep a reference to
    // it.
    auto* page = root.AddComponent<LibraryGameWindow>();
    Engine::RectTransform* rect = AddFrame(root, page, s.designSize);
    Media media = AddMedia(rect, s);
    page->_videoItem = Engine::Ref<LibraryVideoComponent>(media.video);
    page->_textureItem = Engine::Ref<LibraryTextureComponent>(media.cover);

    Engine::Transform* area = InfoArea(rect, s);
    // In portrait this area also carries the button, so ctaPosition counts from the icon's centre
    // there. On Tall the button's centre is 800 + 200 = 1000 below the page's top; it covers 930
    // to 1070, and the icon ends at 900.
    Engine::RectTransform* iconArea = InfoPart(area, s, "IconArea", s.iconPosition, {s.iconSize, s.iconSize});
    page->_gameIcon = Engine::Ref<LibraryTextureComponent>(AddIcon(iconArea, {0, 0}, s.iconSize));
    if (s.landscape)
        AddCta(area, s.ctaPosition, page);
    else
        AddCta(iconArea, s.ctaPosition, page);

    Engine::RectTransform* section = InfoPart(area, s, "SkillsSection", s.sectionPosition, s.sectionSize);
    page->_skillsSection = Engine::Ref<Engine::RectTransform>(section);
    // The title's centre is 45 below the section's top edge, whatever the section's height: 400 /
    // 2 - 45 = 155 above its middle, for instance.
    page->_skillsTitle = Engine::Ref<Engine::Text>(AddText(section, "Title", {0, s.sectionSize.y / 2 - 45}, {s.sectionSize.x, 80}, 52, INK));
    Engine::RectTransform* skills = Engine::UI::Centered(section, "Skills", {0, -30}, {s.sectionSize.x, 220});
    AddRow(skills, 16);
    page->_skillsParent = Engine::Ref<Engine::RectTransform>(skills);
    // Looked up while the page is being built, so the item must be registered by then.
    // AddSkillItems takes the template by reference and cannot do without it.
    page->_skillItemTemplate = Engine::Templates::Find(SKILL_ITEM);

    // A child of the page and not of the column, so it keeps to the bottom edge in both layouts.
    Engine::RectTransform* cat = s.landscape ? Engine::UI::Child(rect, "SkillsCat", {0, 0}, {0, 0}, {220, 180})
                                             : Engine::UI::Child(rect, "SkillsCat", {0.5f, 0}, {0, 0}, {220, 180});
    // The pivot matches the anchor, so scaling shrinks the cat towards that point and its offset
    // stays true. At 0.85 its 220 x 180 become 187 x 153.
    cat->SetPivot({s.landscape ? 0.0f : 0.5f, 0});
    cat->SetAnchoredPosition(s.catPosition);
    cat->SetLocalScale({s.catScale, s.catScale, 1});
    AddImage(cat, Art(std::string(ART_FOLDER) + "SkillsCat", false), false, false);
    page->_skillsCat = Engine::Ref<Engine::RectTransform>(cat);
    // Made hidden: the library shows it for an entry.
    root.SetActive(false);
}

// ---------------------------------------------------------------- bundle page

void BuildBundleGameItem(Engine::GameObject& root) {
    Engine::RectTransform* rect = Engine::UI::EnsureRect(root);
    rect->SetSizeDelta({200, 200});
    // AddMemberItems asks each new item for its component and hands it the member's id, so this
    // has to sit on the root.
    auto* item = root.AddComponent<LibraryGameBundleGameItem>();
    AddImage(rect, Art(std::string(ART_FOLDER) + "IconFrame", true), true, false);
    // The same proportions as in AddIcon for a size of 200; here the root itself is the frame.
    Engine::RectTransform* inner = Engine::UI::Centered(rect, "Picture", {0, 4}, {172, 172});
    item->_textureComponent = Engine::Ref<LibraryTextureComponent>(AddPicture(inner));
}

// Fans of member icons for 1 to 5 members.
std::vector<LibraryGameBundleWindow::IconsLayout> IconsLayoutsFor(const Shape& s) {
    // One list of places per number of members, from one to five, each running from left to right.
    // With three members the outer icons stand 230 to either side and 18 down, the middle one 16
    // up.
    return LibraryGameBundleWindow::FanLayouts({{{0, 0}},
                                                {{-125, 0}, {125, 0}},
                                                {{-230, -18}, {0, 16}, {230, -18}},
                                                {{-330, -26}, {-112, 10}, {112, 10}, {330, -26}},
                                                {{-400, -40}, {-205, 0}, {0, 20}, {205, 0}, {400, -40}}},
                                               s.sectionPosition.y, {0, -40}, s.membersScale);
}

void BuildBundleWindow(Engine::GameObject& root, ScreenType type) {
    const Shape s = ShapeFor(type);
    auto* page = root.AddComponent<LibraryGameBundleWindow>();
    Engine::RectTransform* rect = AddFrame(root, page, s.designSize);
    Media media = AddMedia(rect, s);
    page->_videoItem = Engine::Ref<LibraryVideoComponent>(media.video);
    page->_textureItem = Engine::Ref<LibraryTextureComponent>(media.cover);

    Engine::Transform* area = InfoArea(rect, s);
    Engine::RectTransform* iconParent = InfoPart(area, s, "IconParent", s.iconPosition, {s.iconSize, s.iconSize});
    // The page gets the parent as well as the icon; in portrait, moving the parent takes the
    // button along.
    page->_gameBundleIconParent = Engine::Ref<Engine::RectTransform>(iconParent);
    page->_gameBundleIcon = Engine::Ref<LibraryTextureComponent>(AddIcon(iconParent, {0, 0}, s.iconSize));
    if (s.landscape)
        AddCta(area, s.ctaPosition, page);
    else
        AddCta(iconParent, s.ctaPosition, page);

    // In portrait the section's anchored place is set by the layout of its member count.
    Engine::RectTransform* section = s.landscape ? Engine::UI::Centered(area, "GamesSection", s.sectionPosition, s.sectionSize)
                                                 : Engine::UI::Child(area, "GamesSection", {0.5f, 1}, s.sectionPosition, s.sectionSize);
    page->_gamesSection = Engine::Ref<Engine::RectTransform>(section);
    page->_gamesTitle = Engine::Ref<Engine::Text>(AddText(section, "Title", {0, s.sectionSize.y / 2 - 45}, {s.sectionSize.x, 80}, 52, INK));
    Engine::RectTransform* games = Engine::UI::Centered(section, "Games", {0, -40}, {s.sectionSize.x, 220});
    AddRow(games, 12);
    page->_gamesParent = Engine::Ref<Engine::RectTransform>(games);
    // The same condition as for the skill item: BUNDLE_GAME_ITEM has to be registered before a
    // bundle page is built.
    page->_gameItemTemplate = Engine::Templates::Find(BUNDLE_GAME_ITEM);
    // The lists depend on the shape through sectionPosition and membersScale, so each template
    // carries its own.
    page->_iconsLayouts = IconsLayoutsFor(s);
    // Inactive like the game page, so making it puts nothing on the screen yet.
    root.SetActive(false);
}

}  // namespace

// Types that share a suffix share a template. A type given a suffix of its own also needs an entry
// in Register's list, or EnsurePage finds no template for it and the page does not open.
std::string SuffixFor(ScreenType type) {
    switch (type) {
        case ScreenType::Wide:
        case ScreenType::VeryWide: return "_Landscape";
        case ScreenType::LandscapeTablet: return "_LandscapeIPad";
        case ScreenType::PortraitTablet: return "IPad";
        case ScreenType::Tall:
        case ScreenType::VeryTall: return "";
    }
    return "";
}

// Register and EnsurePage both take their paths from here, so the two cannot drift apart. VeryWide
// gives the same path as Wide, ending in "_Landscape".
std::string PathFor(const std::string& windowName, ScreenType type) { return std::string(FOLDER) + windowName + SuffixFor(type); }

void FillParent(Engine::RectTransform* page) {
    if (!page) return;
    // Parts keep their distance to the edge they are anchored to. On a canvas 2340 wide, a page
    // designed for 1920 still has its column 70 from the right and its media 150 from the left,
    // and the 420 extra units open up between them.
    Engine::UI::Stretch(page);
}

void Register() {
    // The item templates go in ahead of the pages, whose builders look them up by name.
    Engine::Templates::Register(SKILL_ITEM, BuildSkillItem);
    Engine::Templates::Register(BUNDLE_GAME_ITEM, BuildBundleGameItem);
    // One template per suffix; the shapes that share a suffix share its template.
    for (ScreenType type : {ScreenType::Wide, ScreenType::LandscapeTablet, ScreenType::PortraitTablet, ScreenType::Tall}) {
        // The type is captured by value, because the builder is kept and can run after the loop
        // has ended.
        Engine::Templates::Register(PathFor(GAME_WINDOW, type), [type](Engine::GameObject& root) { BuildGameWindow(root, type); });
        Engine::Templates::Register(PathFor(BUNDLE_WINDOW, type), [type](Engine::GameObject& root) { BuildBundleWindow(root, type); });
    }
}

}  // namespace LumoCore::Library::LibraryPageTemplates
