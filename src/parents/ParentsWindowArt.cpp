/*
 * Assembles the pieces of the parents' windows from code, so that every window shares one look.
 * Backgrounds go through Picture, which loads its art from the common window folder, and texts go
 * through Label. A translated text is made in two steps: an empty label first, then LocalizeLabel
 * with the text's key. The helpers keep no state and attach no click handlers; callers get the
 * component back and wire it themselves.
 */
#include "parents/ParentsWindowArt.h"

#include "presentation/windows/WindowTemplates.h"
#include "engine/core/Core.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKit.h"
#include "engine/util/Log.h"
#include "presentation/localization/LocalizationManager.h"
#include "presentation/localization/RTLUtils.h"

namespace LumoCore::ParentsArt {

const Engine::Color INK{70 / 255.f, 55 / 255.f, 90 / 255.f, 1};
const Engine::Color SUBTLE{110 / 255.f, 96 / 255.f, 140 / 255.f, 1};
const Engine::Color WHITE{1, 1, 1, 1};
namespace {
// Partly transparent, so what lies behind the window stays visible but dimmed.
const Engine::Color SHADE{0.12f, 0.08f, 0.2f, 0.55f};
}  // namespace

// Call this before Panel, as the support windows do: the shade is a child of the same root and has
// to lie beneath the panel.
Engine::RectTransform* StretchWithShade(Engine::GameObject& root) {
    Engine::RectTransform* rect = Engine::UI::Stretch(root);
    auto* image = Engine::UI::StretchedChild(root.transform(), "Shade")->gameObject()->AddComponent<Engine::Image>();
    image->color = SHADE;
    image->raycastTarget = true;
    return rect;
}

// The flag decides three things together: how the sprite is loaded, how it is drawn and whether it
// keeps its proportions. Sliced art may fill a rectangle of any shape, while a simple picture
// would be distorted by that and so preserves its aspect.
Engine::Image* Picture(Engine::RectTransform* rect, const std::string& art, bool sliced) {
    auto* image = rect->gameObject()->AddComponent<Engine::Image>();
    image->sprite = LoadUISprite(std::string(WINDOW_ART_FOLDER) + art, sliced);
    image->type = sliced ? Engine::ImageType::Sliced : Engine::ImageType::Simple;
    image->preserveAspect = !sliced;
    return image;
}

Engine::RectTransform* Panel(Engine::Transform* parent, Engine::Vector2 position, Engine::Vector2 size) {
    Engine::RectTransform* panel = Engine::UI::Centered(parent, "Window", position, size);
    Picture(panel, "Panel", true)->raycastTarget = true;
    return panel;
}

Engine::Text* Label(Engine::Transform* parent, const std::string& name, Engine::Vector2 position, Engine::Vector2 size,
                    int fontSize, Engine::Color color, bool bold, const std::string& value) {
    return UILabel(parent, name, position, size, fontSize, color, bold, value);
}

// The label argument is a localization key, not the text to show. An empty key leaves out the text
// child altogether. The text box is smaller than the button and sits 6 units above its centre: a
// 420 x 130 button gets a 380 x 100 box. Yellow art gets dark text, other art white.
Engine::Button* Button(Engine::Transform* parent, const std::string& name, Engine::Vector2 position, Engine::Vector2 size,
                       const std::string& art, const std::string& label) {
    Engine::RectTransform* rect = Engine::UI::Centered(parent, name, position, size);
    Picture(rect, art, true)->raycastTarget = true;
    auto* button = rect->gameObject()->AddComponent<Engine::Button>();
    if (!label.empty())
        LocalizeLabel(Label(rect, "Label", {0, 6}, {size.x - 40, size.y - 30}, 52, art == "ButtonYellow" ? INK : WHITE, true, ""), label);
    return button;
}

Engine::Button* CloseButton(Engine::Transform* parent, Engine::Vector2 position) {
    Engine::RectTransform* rect = Engine::UI::Centered(parent, "CloseButton", position, {120, 120});
    Picture(rect, "CloseButton", false)->raycastTarget = true;
    return rect->gameObject()->AddComponent<Engine::Button>();
}

// Builds a text field from a background, the typed text and a hint, where the placeholder argument
// is again a localization key. Text and hint use the same box, so the hint stands where typing
// will begin: an 800 x 110 field leaves 750 x 86 for them.
Engine::InputField* Field(Engine::Transform* parent, const std::string& name, Engine::Vector2 position, Engine::Vector2 size,
                          const std::string& placeholder, bool multiLine) {
    Engine::RectTransform* rect = Engine::UI::Centered(parent, name, position, size);
    Picture(rect, "DigitBox", true)->raycastTarget = true;
    auto* field = rect->gameObject()->AddComponent<Engine::InputField>();
    Engine::Text* text = Label(rect, "Text", {0, 0}, {size.x - 50, size.y - 24}, 40, INK, false, "");
    // Best fit is off for both texts, so a long entry keeps its font size instead of shrinking as
    // the user types.
    text->resizeTextForBestFit = false;
    text->alignment = multiLine ? Engine::TextAnchor::UpperLeft : Engine::TextAnchor::MiddleLeft;
    Engine::Text* hint = LocalizeLabel(Label(rect, "Placeholder", {0, 0}, {size.x - 50, size.y - 24}, 40, SUBTLE, false, ""), placeholder);
    hint->resizeTextForBestFit = false;
    // A right-to-left language starts its lines at the field's right edge.
    if (LocalizationManager::instance && LocalizationManager::instance->IsCurrentLanguageRTL())
        text->alignment = RTLUtils::MirroredAlignment(text->alignment, false);
    // Copied only after the possible mirroring above, so that hint and typed text start at the
    // same edge.
    hint->alignment = text->alignment;
    // Changes the alpha only; the hint keeps its colour but looks fainter than typed text.
    hint->color.a = 0.6f;
    field->textComponent = text;
    field->placeholder = hint;
    field->lineType = multiLine ? Engine::LineType::MultiLineNewline : Engine::LineType::SingleLine;
    return field;
}

}  // namespace LumoCore::ParentsArt
