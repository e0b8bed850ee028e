// Templates of the end-session cards: the canvas, one carousel per screen
// shape, the card, and the (empty) holder of the older layout's widget areas.
#include <string>

#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/render/Font.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CircularScrollList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKit.h"
#include "engine/util/Log.h"
#include "presentation/localization/LocalizationSetup.h"
#include "presentation/media/TextureComponent.h"
#include "promotions/EndSessionCards.h"
#include "promotions/EndSessionLayout.h"
#include "promotions/PromotionsArt.h"

namespace LumoCore::EndSession {

namespace {

// BuildController gives this name to the carousel and RegisterEndSessionTemplates registers it, so
// both go through the one constant.
constexpr const char* CARD_TEMPLATE = "LumoCore/EndSession/EndSessionCard";
constexpr const char* WIDGETS_AREA_TEMPLATE = "LumoCore/EndSession/CreativeWidgetsArea";
// Above the end-of-play screen's own canvas (40), below windows and gates.
constexpr int CANVAS_SORTING_ORDER = 45;
constexpr float CARD_INSET = 14;

void BuildCanvas(Engine::GameObject& root) {
    auto* rect = Engine::UI::EnsureRect(root);
    // Anchored to the parent's corners with no extra size, so the canvas root fills its parent.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    auto* canvas = root.AddComponent<Engine::Canvas>();
    canvas->renderMode = Engine::RenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = CANVAS_SORTING_ORDER;
    auto* scaler = root.AddComponent<Engine::CanvasScaler>();
    scaler->uiScaleMode = Engine::ScaleMode::ScaleWithScreenSize;
    // Authored for portrait; landscape shapes exchange width and height.
    scaler->referenceResolution = {1024, 2048};
    auto* endSession = root.AddComponent<EndSessionCanvas>();
    // EndSessionCanvas::OnCreated looks the holder up by this name, in the older layout alone.
    endSession->_creativeWidgetsAreaTemplate = WIDGETS_AREA_TEMPLATE;
}

void BuildCard(Engine::GameObject& root) {
    auto* rect = Engine::UI::EnsureRect(root);
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // BuildController computes its card size from the same product; change both together or the
    // list spacing no longer fits the card.
    rect->SetSizeDelta({EndSessionCard::BASE_WIDTH * EndSessionCard::SCALE, EndSessionCard::BASE_HEIGHT * EndSessionCard::SCALE});
    auto* frame = root.AddComponent<Engine::Image>();
    frame->sprite = PromotionsArt::Sliced("CardFrame");
    frame->type = Engine::ImageType::Sliced;
    frame->raycastTarget = true;
    auto* button = root.AddComponent<Engine::Button>();
    button->targetGraphic = frame;

    // The picture inside the frame; the texture component fades it in once loaded.
    Engine::GameObject* picture = Engine::GameObject::Create<Engine::RectTransform>("Picture", root.transform());
    auto* pictureRect = picture->rectTransform();
    pictureRect->SetAnchors({0, 0}, {1, 1});
    // With stretched anchors the size is relative to the frame: -28 in all leaves a margin of 14
    // on each side.
    pictureRect->SetSizeDelta({-2 * CARD_INSET, -2 * CARD_INSET});
    auto* image = picture->AddComponent<Engine::Image>();
    // The picture lies over the frame, so it must let presses through to the frame, which is the
    // button's target.
    image->raycastTarget = false;
    // The component sits on the card's root but drives the child's image, so the frame is not
    // faded with the picture.
    auto* texture = root.AddComponent<MediaGeneric::TextureComponent>();
    texture->_image = image;
    auto* card = root.AddComponent<EndSessionCard>();
    card->_textureComponent = texture;
}

struct ControllerShape {
    float scale;           // of the whole carousel on the canvas
    float bottom;          // canvas units from the bottom edge
    int headlineFontSize;  // the template's size (tablets keep it for languages the table lacks)
};

// Gives the measures for a screen shape. Landscape shapes take a smaller scale (0.55 to 0.6) than
// portrait ones (0.8 to 0.95). A new shape needs a case here and an entry in
// RegisterEndSessionTemplates.
ControllerShape ShapeOf(ScreenType type) {
    switch (type) {
        case ScreenType::LandscapeTablet: return {0.6f, 24, 70};
        case ScreenType::Wide: return {0.55f, 16, 70};
        case ScreenType::VeryWide: return {0.55f, 16, 70};
        case ScreenType::PortraitTablet: return {0.8f, 60, 70};
        case ScreenType::Tall: return {0.95f, 90, 70};
        case ScreenType::VeryTall: return {0.95f, 140, 70};
    }
    // Reached by a value outside the listed shapes: full size, resting on the bottom edge.
    return {1, 0, 70};
}

void BuildController(Engine::GameObject& root, ScreenType type) {
    const ControllerShape shape = ShapeOf(type);
    // The very tall shape changes the card's own size on top of the carousel's scale, so the
    // spacing and the headline's height follow it.
    const float cardScale = type == ScreenType::VeryTall ? EndSessionCard::VERY_TALL_SCALE : 1.0f;
    const Engine::Vector2 cardSize{EndSessionCard::BASE_WIDTH * EndSessionCard::SCALE * cardScale,
                                   EndSessionCard::BASE_HEIGHT * EndSessionCard::SCALE * cardScale};
    // Heights are stacked from the bottom, before scaling. For a card 600 high the dots are
    // centred at 40, the cards at 410 and the headline at 790, which is 80 above the card's top
    // edge at 710.
    const float dotsY = 40, cardsY = 110 + cardSize.y / 2, headlineY = cardsY + cardSize.y / 2 + 80;

    auto* rect = Engine::UI::EnsureRect(root);
    rect->SetAnchors({0.5f, 0}, {0.5f, 0});
    // With the pivot on the bottom edge, scaling shrinks the carousel towards that edge and the
    // bottom margin stays as given.
    rect->SetPivot({0.5f, 0});
    // For the same 600-high card this gives a height of 870, enough for the band, which is 130
    // high and centred at 790.
    rect->SetSizeDelta({cardSize.x + 200, headlineY + 80});
    rect->SetAnchoredPosition({0, shape.bottom});
    rect->SetLocalScale({shape.scale, shape.scale, 1});

    // The headline on its band.
    Engine::RectTransform* band = Engine::UI::Child(root.transform(), "HeadlineBand", {0.5f, 0}, {0, headlineY}, {760, 130});
    auto* bandImage = band->gameObject()->AddComponent<Engine::Image>();
    bandImage->sprite = PromotionsArt::Sliced("HeadlineBand");
    bandImage->type = Engine::ImageType::Sliced;
    bandImage->raycastTarget = false;
    Engine::RectTransform* headlineRect = Engine::UI::Child(band, "Headline", {0.5f, 0.5f}, {0, 4}, {720, 120});
    auto* headline = headlineRect->gameObject()->AddComponent<Engine::Text>();
    headline->font = Engine::Font::Load(LABEL_FONT);
    headline->fontSize = shape.headlineFontSize;
    headline->color = Engine::Color::white();
    headline->alignment = Engine::TextAnchor::MiddleCenter;
    // Lets long translations shrink to 30 and short ones grow to 80, beyond the template's own
    // size.
    headline->resizeTextForBestFit = true;
    headline->resizeTextMinSize = 30;
    headline->resizeTextMaxSize = 80;
    headline->raycastTarget = false;

    // The cards' list; the nearer a card to the centre, the larger it is.
    Engine::RectTransform* listRect = Engine::UI::Child(root.transform(), "CircularList", {0.5f, 0}, {0, cardsY}, cardSize);
    auto* list = listRect->gameObject()->AddComponent<Engine::CircularScrollList>();
    list->boxSpacing = cardSize.x * 0.92f;
    // Chosen together with the spacing. For a card 500 wide the neighbour's centre is 460 away and
    // its half width is 195, so its inner edge lies at 265, just clear of the centre card's edge
    // at 250.
    list->sideScale = 0.78f;
    // The next card waits on the right.
    list->rightToLeft = true;

    Engine::RectTransform* dotsRect = Engine::UI::Child(root.transform(), "Dots", {0.5f, 0}, {0, dotsY}, {600, 48});
    auto* dots = dotsRect->gameObject()->AddComponent<EndSessionCardsDots>();
    Engine::RectTransform* dot = Engine::UI::Child(dotsRect, "Dot", {0.5f, 0.5f}, {0, 0}, {40, 40});
    auto* dotImage = dot->gameObject()->AddComponent<Engine::Image>();
    dotImage->sprite = PromotionsArt::Sprite("Dot");
    dotImage->raycastTarget = false;
    // A child of the dot and slightly larger (44 against 40), so it covers the plain dot when
    // shown.
    Engine::RectTransform* mark = Engine::UI::Child(dot, "Selected", {0.5f, 0.5f}, {0, 0}, {44, 44});
    auto* markImage = mark->gameObject()->AddComponent<Engine::Image>();
    markImage->sprite = PromotionsArt::Sprite("DotSelected");
    markImage->raycastTarget = false;
    dots->_spacing = 64;

    // Added last, since it is handed the list, dots and headline built above.
    auto* controller = root.AddComponent<EndSessionCardsController>();
    controller->_circularList = list;
    controller->_dots = dots;
    controller->_cardTemplate = CARD_TEMPLATE;
    controller->_headline = headline;
    // The same place as the rect's own position above; keep the two equal.
    controller->_anchoredPlace = Engine::Vector2{0, shape.bottom};
}

}  // namespace

// Must run before an end-session layout starts, because the layout, canvas and carousel find their
// parts by these names.
void RegisterEndSessionTemplates() {
    Engine::Templates::Register(EndSessionLayout::CANVAS_TEMPLATE, BuildCanvas);
    Engine::Templates::Register(CARD_TEMPLATE, BuildCard);
    // The older layout's widget areas belong to the creatives; the holder starts empty.
    Engine::Templates::Register(WIDGETS_AREA_TEMPLATE, [](Engine::GameObject& root) { Engine::UI::EnsureRect(root); });
    // One carousel per shape under the key CreateCardsController asks for; a shape left out would
    // get no carousel. The builder runs after this loop has ended, so it holds its own copy of the
    // shape.
    for (ScreenType type : {ScreenType::LandscapeTablet, ScreenType::Wide, ScreenType::VeryWide, ScreenType::PortraitTablet,
                            ScreenType::Tall, ScreenType::VeryTall})
        Engine::Templates::Register(EndSessionCanvas::CONTROLLER_TEMPLATE_PREFIX + Engine::EnumToString(type),
                                    [type](Engine::GameObject& root) { BuildController(root, type); });
}

}  // namespace LumoCore::EndSession
