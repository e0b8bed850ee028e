// The creative pop-up and widget templates, one per kind, and the widget slots
// of the scenes' corner-button canvases. Their pictures come from the server;
// the templates only place them.
#include "promotions/creative/CreativeTemplates.h"

#include "engine/core/Core.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKit.h"
#include "presentation/windows/WindowTemplates.h"
#include "promotions/creative/CreativePopupBundleCrossPromotion.h"
#include "promotions/creative/CreativePopupCrossPromotion.h"
#include "promotions/creative/CreativePopupGeneric.h"
#include "promotions/creative/CreativePopupRateUs.h"
#include "promotions/creative/CreativeTextureComponent.h"
#include "promotions/creative/CreativeUtils.h"
#include "promotions/creative/CreativeView.h"
#include "promotions/creative/CreativeWidgetArea.h"
#include "promotions/creative/CreativeWidgetBundleCrossPromotion.h"
#include "promotions/creative/CreativeWidgetCrossPromotion.h"
#include "promotions/creative/CreativeWidgetGeneric.h"
#include "promotions/creative/CreativeWidgetRateUs.h"

namespace LumoCore::Creative {

namespace {

using Engine::Vector2;
const Engine::Color WHITE{1, 1, 1, 1};
// Channels are written on the 0 to 255 scale; the f suffix matters, since 70 / 255 in integers
// would be 0 instead of about 0.27.
const Engine::Color INK{70 / 255.f, 55 / 255.f, 90 / 255.f, 1};
const Engine::Color SHADE{0.12f, 0.08f, 0.2f, 0.55f};
constexpr const char* LOADING_CIRCLE_ART = "LumoCore/Creative/LoadingCircle";

// A picture filled from the server.
CreativeTextureComponent* Picture(Engine::Transform* parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                                  bool clickable) {
    Engine::RectTransform* rect = Engine::UI::Child(parent, name, anchor, position, size);
    auto* image = rect->gameObject()->AddComponent<Engine::Image>();
    image->preserveAspect = true;
    // Pictures that are not clickable let taps through to what lies behind them, as the badge and
    // the widget frame do.
    image->raycastTarget = clickable;
    return rect->gameObject()->AddComponent<CreativeTextureComponent>();
}

// The text shrinks to fit its box, from fontSize down to a third of it in whole numbers: 54 may go
// down to 18, 34 to 11. It takes no taps, so a label on a button does not block it.
Engine::Text* Label(Engine::Transform* parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size, int fontSize,
                    Engine::Color color) {
    auto* label = Engine::UI::Child(parent, name, anchor, position, size)->gameObject()->AddComponent<Engine::Text>();
    label->fontSize = fontSize;
    UseScriptFont(label, true);
    label->color = color;
    label->alignment = Engine::TextAnchor::MiddleCenter;
    label->resizeTextForBestFit = true;
    label->resizeTextMinSize = fontSize / 3;
    label->resizeTextMaxSize = fontSize;
    label->raycastTarget = false;
    return label;
}

// Returns the bare transform because AddView stores only that. The circle takes no taps.
Engine::Transform* LoadingCircle(Engine::Transform* parent, float size) {
    Engine::RectTransform* rect = Engine::UI::Child(parent, "LoadingCircle", {0.5f, 0.5f}, {0, 0}, {size, size});
    auto* image = rect->gameObject()->AddComponent<Engine::Image>();
    image->sprite = Engine::Resources::Load<Engine::Sprite>(LOADING_CIRCLE_ART);
    image->raycastTarget = false;
    return rect;
}

// The view must sit on the root itself: CreativePopupBase::Init and BuildWidget look it up there
// with GetComponent. The group is added first so that the view can be given its reference.
CreativeView* AddView(Engine::GameObject& root, Engine::Transform* loadingCircle) {
    auto* group = root.AddComponent<Engine::CanvasGroup>();
    auto* view = root.AddComponent<CreativeView>();
    view->_canvsGroup = Engine::Ref<Engine::CanvasGroup>(group);
    view->_loadingCircle = Engine::Ref<Engine::Transform>(loadingCircle);
    return view;
}

// Builds the object tree for a pop-up and stores references to its parts in the component; Init
// later fills them with content. withBadge and withPopupText only have an effect for the class
// that owns the matching field. _creativeView is not set here, since Init finds the view itself.
template <class Popup>
void BuildPopup(Engine::GameObject& root, bool withBadge, bool withPopupText) {
    Engine::UI::Stretch(root);
    auto* popup = root.AddComponent<Popup>();
    popup->openWindowSoundName = "Button Appears";

    // Covers the whole root and takes taps, so they do not reach the scene behind. It has no click
    // handler: tapping beside the window does not close it.
    Engine::RectTransform* shade = Engine::UI::StretchedChild(root.transform(), "Shade");
    auto* shadeImage = shade->gameObject()->AddComponent<Engine::Image>();
    shadeImage->color = SHADE;
    shadeImage->raycastTarget = true;

    // The panel that tweens; the frame inside it takes the picture's size, its buttons ride on its edges.
    Engine::RectTransform* panel = Engine::UI::Child(root.transform(), "Window", {0.5f, 0.5f}, {0, 0}, {100, 100});
    // The tweens scale this panel while FitPopupFrameToSreen scales the frame inside it. Keeping
    // the two apart stops the opening tween from overwriting the fitted scale.
    popup->_window = Engine::Ref<Engine::RectTransform>(panel);
    CreativeTextureComponent* frame = Picture(panel, "Frame", {0.5f, 0.5f}, {0, 0}, {1000, 600}, true);
    popup->_frame = Engine::Ref<CreativeTextureComponent>(frame);
    Engine::Transform* frameT = frame->transform();

    // Anchored to the middle of the frame's bottom edge, so half of it hangs below;
    // FrameScaleToFit counts that half as cta.y / 2.
    CreativeTextureComponent* cta = Picture(frameT, "CtaButton", {0.5f, 0}, {0, 0}, {360, 130}, true);
    auto* ctaButton = cta->gameObject()->AddComponent<Engine::Button>();
    popup->_ctaButton = Engine::Ref<CreativeTextureComponent>(cta);
    Engine::Text* ctaText = Label(cta->transform(), "CtaText", {0.5f, 0.5f}, {0, 6}, {300, 90}, 54, WHITE);
    // Stretches the label over the button with a margin, replacing the fixed size given above: on
    // a 360 x 130 button it becomes 310 x 100, and it follows the button if that is resized.
    ctaText->rectTransform()->SetAnchors({0, 0}, {1, 1});
    ctaText->rectTransform()->SetSizeDelta({-50, -30});
    popup->_ctaText = Engine::Ref<Engine::Text>(ctaText);

    // Centred on the top right corner, so it sticks out above and to the side, which is why
    // FrameScaleToFit allows for both directions.
    CreativeTextureComponent* close = Picture(frameT, "CloseButton", {1, 1}, {0, 0}, {110, 110}, true);
    auto* closeButton = close->gameObject()->AddComponent<Engine::Button>();
    popup->_closeButton = Engine::Ref<CreativeTextureComponent>(close);

    // This has to be if constexpr: the other pop-up classes have no _badge, and an ordinary if
    // would not compile for them. The same holds for _popupText below.
    if constexpr (std::is_same_v<Popup, CreativePopupCrossPromotion>) {
        if (withBadge)
            popup->_badge = Engine::Ref<CreativeTextureComponent>(Picture(frameT, "Badge", {0, 1}, {40, -40}, {160, 160}, false));
    }
    if constexpr (std::is_same_v<Popup, CreativePopupRateUs>) {
        if (withPopupText) {
            Engine::Text* text = Label(frameT, "PopupText", {0.5f, 0.5f}, {170, 40}, {580, 260}, 64, INK);
            popup->_popupText = Engine::Ref<Engine::Text>(text);
        }
    }
    // The circle hangs on the panel, not on the frame, so fitting the frame to the screen leaves
    // its size alone.
    AddView(root, LoadingCircle(panel, 140));

    // The handlers capture a Ref, which tests false once the pop-up is destroyed, so a late click
    // does nothing.
    Engine::Ref<Popup> ref(popup);
    ctaButton->onClick.Add([ref] {
        if (ref) ref->OnCTAButtonClick();
    });
    closeButton->onClick.Add([ref] {
        if (ref) ref->OnCloseButtonClick();
    });
}

// Builds the parts widgets share and returns the component, so that callers can add their own. The
// transform is replaced first because the slot's size and the children depend on the new one.
template <class Widget>
Widget* BuildWidget(Engine::GameObject& root) {
    auto* rect = root.ReplaceTransform<Engine::RectTransform>();
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetSizeDelta({WIDGET_SIZE, WIDGET_SIZE});
    // The whole slot takes taps; the frame draws over it.
    auto* hit = root.AddComponent<Engine::Image>();
    // Fully transparent: this image is there to catch taps over the square, not to be seen.
    hit->color = Engine::Color{1, 1, 1, 0};
    hit->raycastTarget = true;
    root.AddComponent<Engine::Button>();
    CreativeTextureComponent* frame = Picture(rect, "Frame", {0.5f, 0.5f}, {0, 0}, {WIDGET_SIZE, WIDGET_SIZE}, false);
    // Anchors in opposite corners with a zero size delta keep the frame exactly as large as the
    // slot, whatever size that takes.
    frame->GetComponent<Engine::Image>()->rectTransform()->SetAnchors({0, 0}, {1, 1});
    frame->GetComponent<Engine::Image>()->rectTransform()->SetSizeDelta({0, 0});
    auto* widget = root.AddComponent<Widget>();
    widget->_frame = Engine::Ref<CreativeTextureComponent>(frame);
    AddView(root, LoadingCircle(rect, 110));
    // Must come after AddView, which is what puts the view on the root.
    widget->_creativeView = Engine::Ref<CreativeView>(root.GetComponent<CreativeView>());
    return widget;
}

template <class Widget>
void BuildCrossWidget(Engine::GameObject& root) {
    Widget* widget = BuildWidget<Widget>(root);
    // The "new game" tag over the corner of the frame.
    Engine::RectTransform* logo = Engine::UI::Child(root.transform(), "Logo", {1, 1}, {-30, -22}, {130, 56});
    auto* tag = logo->gameObject()->AddComponent<Engine::Image>();
    tag->color = Engine::Color{0.96f, 0.36f, 0.42f, 1};
    tag->raycastTarget = false;
    Engine::Text* text = Label(logo, "Text", {0.5f, 0.5f}, {0, 2}, {120, 50}, 34, WHITE);
    LocalizeLabel(text, "badge_new");
    // The tag starts hidden; _logo gives the widget the handle it needs to switch it on.
    logo->gameObject()->SetActive(false);
    widget->_logo = Engine::Ref<Engine::GameObject>(logo->gameObject());
}

void BuildRateUsWidget(Engine::GameObject& root) {
    CreativeWidgetRateUs* widget = BuildWidget<CreativeWidgetRateUs>(root);
    // Centred 30 above the bottom edge with a height of 60, so the text fills the lowest strip of
    // the slot.
    Engine::Text* text = Label(root.transform(), "Text", {0.5f, 0}, {0, 30}, {WIDGET_SIZE, 60}, 40, WHITE);
    widget->_text = Engine::Ref<Engine::Text>(text);
}

}  // namespace

// Creates one widget slot tied to a corner of the canvas. The position counts from that corner, so
// slots on the right need a negative x and slots at the top a negative y to lie inside the canvas.
void AddWidgetArea(Engine::Transform* canvas, CreativeWidgetAreaType type, int order, Vector2 anchoredPosition) {
    Vector2 anchor{0, 0};
    switch (type) {
        case CreativeWidgetAreaType::BottomLeft: anchor = {0, 0}; break;
        case CreativeWidgetAreaType::TopLeft: anchor = {0, 1}; break;
        case CreativeWidgetAreaType::TopRight: anchor = {1, 1}; break;
        case CreativeWidgetAreaType::BottomRight: anchor = {1, 0}; break;
    }
    Engine::RectTransform* rect =
        Engine::UI::Child(canvas, "CreativeWidgetArea_" + Engine::EnumToString(type) + "_" + std::to_string(order), anchor, anchoredPosition,
              {WIDGET_SIZE, WIDGET_SIZE});
    // The slot registers itself when it comes alive: its key must be set by then.
    const bool active = rect->gameObject()->activeSelf();
    rect->gameObject()->SetActive(false);
    auto* area = rect->gameObject()->AddComponent<CreativeWidgetArea>();
    area->_type = type;
    area->_order = order;
    // Puts back the state the object had before, instead of forcing it on.
    rect->gameObject()->SetActive(active);
}

void AddSceneWidgetAreas(Engine::Transform* canvas) {
    // Order 1 sits in the corner, order 2 beside it. The top corners hold the rate-us and
    // language buttons, so the slots are at the bottom; a widget in the bottom-right slot
    // takes the more-games button's corner.
    const float c = WIDGET_MARGIN + WIDGET_SIZE / 2;
    // c is the centre of a corner slot, so the margin stays free on both sides. With a margin of
    // 20 and a size of 200, for example, c is 120 and the first slot spans 20 to 220; the second
    // is centred on 340 and spans 240 to 440, again 20 apart.
    AddWidgetArea(canvas, CreativeWidgetAreaType::BottomLeft, 1, {c, c});
    AddWidgetArea(canvas, CreativeWidgetAreaType::BottomLeft, 2, {c + WIDGET_SIZE + WIDGET_MARGIN, c});
    // The same distances mirrored: x is negative because the anchor lies on the right edge.
    AddWidgetArea(canvas, CreativeWidgetAreaType::BottomRight, 1, {-c, c});
    AddWidgetArea(canvas, CreativeWidgetAreaType::BottomRight, 2, {-(c + WIDGET_SIZE + WIDGET_MARGIN), c});
}

// Registers a builder under each path, made of a prefix and a kind name. Paths are plain strings,
// so a name changed here must also change wherever the template is asked for. A new kind needs a
// pop-up entry and a widget entry.
void RegisterCreativeTemplates() {
    const std::string popup = CreativeUtils::POPUP_PATH_PREFIX;
    const std::string widget = CreativeUtils::WIDGET_PATH_PREFIX;
    // The two flags ask for the badge and the message text, in that order.
    Engine::Templates::Register(popup + "CrossPromotion",
                                [](Engine::GameObject& root) { BuildPopup<CreativePopupCrossPromotion>(root, true, false); });
    Engine::Templates::Register(popup + "BundleCrossPromotion",
                                [](Engine::GameObject& root) { BuildPopup<CreativePopupBundleCrossPromotion>(root, false, false); });
    Engine::Templates::Register(popup + "RateUs", [](Engine::GameObject& root) { BuildPopup<CreativePopupRateUs>(root, false, true); });
    // LibraryScene and Generic build the same pop-up class with the same parts; only the path
    // differs, and the widgets below follow the same pattern.
    Engine::Templates::Register(popup + "LibraryScene",
                                [](Engine::GameObject& root) { BuildPopup<CreativePopupGeneric>(root, false, false); });
    Engine::Templates::Register(popup + "Generic", [](Engine::GameObject& root) { BuildPopup<CreativePopupGeneric>(root, false, false); });
    Engine::Templates::Register(widget + "CrossPromotion", BuildCrossWidget<CreativeWidgetCrossPromotion>);
    Engine::Templates::Register(widget + "BundleCrossPromotion", BuildCrossWidget<CreativeWidgetBundleCrossPromotion>);
    Engine::Templates::Register(widget + "RateUs", BuildRateUsWidget);
    Engine::Templates::Register(widget + "LibraryScene", [](Engine::GameObject& root) { BuildWidget<CreativeWidgetGeneric>(root); });
    Engine::Templates::Register(widget + "Generic", [](Engine::GameObject& root) { BuildWidget<CreativeWidgetGeneric>(root); });
}

}  // namespace LumoCore::Creative
