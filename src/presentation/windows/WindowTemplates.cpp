/*
 * Builds the message window, the toast and both parental gates in code, piece by piece.
 * RegisterWindowTemplates ties the window and gate builders to paths that are instantiated later,
 * with a flag choosing between two layouts of one builder. Such a builder stretches its root, adds
 * the component, a shade and a centred panel, then fills the component's fields and connects the
 * buttons to its methods. The toast takes another way: it is added to the canvas through
 * WindowCanvasExtensions. The label, font and sprite helpers at the end serve all the builders.
 */
#include "presentation/windows/WindowTemplates.h"

#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKit.h"
#include "engine/util/Log.h"
#include "presentation/gates/ParentalGateDate.h"
#include "presentation/gates/ParentalGateMath.h"
#include "presentation/localization/LocalizationSetup.h"
#include "presentation/localization/LocalizedText.h"
#include "presentation/windows/BottomCat.h"
#include "presentation/windows/LumoNotification.h"
#include "presentation/windows/Message.h"
#include "presentation/windows/PresentationSetup.h"
#include "presentation/windows/WindowManager.h"
#include "presentation/windows/WindowWithCat.h"

namespace LumoCore {

namespace {

using Engine::Vector2;

const Engine::Color INK{70 / 255.f, 55 / 255.f, 90 / 255.f, 1};
const Engine::Color SUBTLE{110 / 255.f, 96 / 255.f, 140 / 255.f, 1};
const Engine::Color WHITE{1, 1, 1, 1};
const Engine::Color SHADE{0.12f, 0.08f, 0.2f, 0.55f};
constexpr float SLICE_BORDER = 48;  // the generator's slice of the rounded pieces

std::shared_ptr<Engine::Sprite> Art(const std::string& name, bool sliced) {
    return LoadUISprite(std::string(WINDOW_ART_FOLDER) + name, sliced);
}

Engine::Image* AddImage(Engine::RectTransform* rect, const std::string& art, bool sliced, bool raycast = false) {
    auto* image = rect->gameObject()->AddComponent<Engine::Image>();
    image->sprite = Art(art, sliced);
    // Sliced art stretches to fill its rectangle while the corners keep their size. Simple art
    // keeps its proportions and may fill less than the rectangle.
    image->type = sliced ? Engine::ImageType::Sliced : Engine::ImageType::Simple;
    image->preserveAspect = !sliced;
    // Off unless asked for, so icons and logos do not catch taps meant for the button beneath
    // them.
    image->raycastTarget = raycast;
    return image;
}

// A label whose text comes from the framework's localization files.
Engine::Text* AddLocalizedText(Engine::Transform* parent, const std::string& name, Vector2 position, Vector2 size,
                               int fontSize, Engine::Color color, bool bold, const std::string& key) {
    return LocalizeLabel(UILabel(parent, name, position, size, fontSize, color, bold), key);
}

// A full-screen dim that also keeps taps from the scene beneath.
void AddShade(Engine::Transform* parent) {
    // Builders add the shade before the panel, because later children are drawn on top.
    Engine::GameObject* go = Engine::UI::StretchedChild(parent, "Shade")->gameObject();
    auto* image = go->AddComponent<Engine::Image>();
    image->color = SHADE;
    image->raycastTarget = true;
}

Engine::Button* AddButton(Engine::Transform* parent, const std::string& name, Vector2 position, Vector2 size,
                          const std::string& art, bool sliced) {
    Engine::RectTransform* rect = Engine::UI::Centered(parent, name, position, size);
    // The image has to be a raycast target, or taps would not reach the button on the same object.
    AddImage(rect, art, sliced, true);
    return rect->gameObject()->AddComponent<Engine::Button>();
}

Engine::RectTransform* AddPanel(Engine::Transform* parent, Vector2 position, Vector2 size) {
    // Positions inside the panel count from its centre, so a panel 620 high has its top edge at
    // 310.
    Engine::RectTransform* panel = Engine::UI::Centered(parent, "Window", position, size);
    AddImage(panel, "Panel", true, true);
    return panel;
}

// ---------------------------------------------------------------- message windows

void BuildMessage(Engine::GameObject& root, bool withLogo) {
    Engine::UI::Stretch(root);
    // The component belongs on the root object, which is where WindowManager looks for a Window
    // after making the copy.
    auto* message = root.AddComponent<Message>();
    AddShade(root.transform());
    Engine::Transform* panel = AddPanel(root.transform(), {0, -20}, {900, 620});
    // With the logo at the top, the title and text move down to make room.
    if (withLogo) AddImage(Engine::UI::Centered(panel, "Logo", {0, 235}, {360, 130}), "Logo", false);
    // The logo covers heights 170 to 300, and the lowered title covers 70 to 170, directly beneath
    // it. Without a logo the title moves up to 150 to 250.
    message->title = UILabel(panel, "Title", {0, withLogo ? 120.0f : 200.0f}, {780, 100}, 64, INK, true);
    message->text = UILabel(panel, "Text", {0, withLogo ? -25.0f : 30.0f}, {780, withLogo ? 180.0f : 220.0f}, 40, SUBTLE, false);
    // UILabel would allow shrinking to half the size, here 20; this raises the floor to 24 for
    // long messages.
    message->text->resizeTextMinSize = 24;
    Engine::Button* cta = AddButton(panel, "CtaButton", {0, -190}, {380, 130}, "ButtonGreen", true);
    message->buttonText = UILabel(cta->transform(), "Label", {0, 6}, {340, 100}, 52, WHITE, true);
    // The panel's corner is at 450, 310, so the button reaches 30 units past both the right and
    // the top edge.
    Engine::Button* close = AddButton(panel, "CloseButton", {420, 280}, {120, 120}, "CloseButton", false);
    message->_closeButton = close->gameObject();
    // The handlers live on the buttons, so they hold a reference that can be tested and do nothing
    // once the message is gone.
    Engine::Ref<Message> ref(message);
    cta->onClick.Add([ref] {
        if (ref) ref->OnCTAButtonClick();
    });
    close->onClick.Add([ref] {
        if (ref) ref->OnCloseButtonClick();
    });
    // The closing sound is left unset, which Window::CloseWindow takes as a request for the
    // default from the settings.
    message->openWindowSoundName = "Button Appears";
}

// ---------------------------------------------------------------- toast

void BuildNotification(Engine::GameObject& toast) {
    auto* rect = Engine::UI::EnsureRect(toast);
    // Anchors and pivot tie the toast to the canvas's top edge. A width delta of 0 keeps the full
    // width, and 260 is the strip's height.
    rect->SetAnchors({0, 1}, {1, 1});
    rect->SetPivot({0.5f, 1});
    rect->SetSizeDelta({0, 260});
    rect->SetAnchoredPosition({0, 0});
    // The strip's centre lies 130 below the top edge, so the panel covers the range from 75 to 225
    // below it.
    Engine::RectTransform* panel = Engine::UI::Centered(rect, "Window", {0, -20}, {880, 150});
    // Neither the panel nor its label catches taps, so they go through to whatever lies beneath
    // the toast.
    AddImage(panel, "Toast", true, false);
    auto* component = toast.AddComponent<LumoNotification>();
    component->window = panel;
    component->massage = UILabel(panel, "Massage", {0, 0}, {800, 120}, 44, WHITE, true);
}

// ---------------------------------------------------------------- birth-year gate

struct KeyPlace {
    int digit;  // -1: undo
    Vector2 position;
    Vector2 size;
};

void BuildDateGate(Engine::GameObject& root, bool landscape) {
    Engine::UI::Stretch(root);
    AddShade(root.transform());
    auto* gate = root.AddComponent<ParentalGateDate>();
    Engine::Ref<ParentalGateDate> ref(gate);
    const Vector2 panelSize = landscape ? Vector2{1240, 740} : Vector2{880, 1100};
    Engine::Transform* panel = AddPanel(root.transform(), {0, 0}, panelSize);
    gate->_window = panel;
    // Title, subtitle and digits are placed downwards from the top edge, which is at 370 in
    // landscape and 550 in portrait.
    const float top = panelSize.y / 2;
    // Taking 260 off the width leaves 130 free on each side. The close button covers 10 to 130
    // from the right edge, so the two just meet without overlapping.
    AddLocalizedText(panel, "Title", {0, top - 110}, {panelSize.x - 260, 100}, 64, INK, true, "parental_gate_title");
    AddLocalizedText(panel, "Subtitle", {0, top - 190}, {panelSize.x - 160, 70}, 40, SUBTLE, false,
                     "parental_gate_date_subtitle");

    const float digitsY = landscape ? top - 310 : top - 330;
    for (int i = 0; i < ParentalGateDate::DIGITS; ++i) {
        // Boxes 0 to 3 stand at -225, -75, 75 and 225, a row centred for four digits; another
        // digit count would need another starting point.
        Engine::RectTransform* box = Engine::UI::Centered(panel, "Digit" + std::to_string(i), {-225.0f + 150.0f * i, digitsY}, {124, 144});
        AddImage(box, "DigitBox", true);
        // Added from left to right, so an index in this list is also the digit's place on screen.
        gate->_dateDigitsTexts.push_back(UILabel(box, "Text", {0, 0}, {110, 130}, 88, INK, true));
    }

    std::vector<KeyPlace> keys;
    if (landscape) {
        // 1-6 above, 7 8 9 0 and a wide undo below.
        for (int i = 0; i < 6; ++i) keys.push_back({i + 1, {-375.0f + 150.0f * i, -90}, {136, 120}});
        // Steps 0 to 2 give the digits 7 to 9 and step 3 gives 0, beneath the first four keys of
        // the upper row.
        for (int i = 0; i < 4; ++i) keys.push_back({i == 3 ? 0 : i + 7, {-375.0f + 150.0f * i, -230}, {136, 120}});
        // Undo spans the last two columns: centred between 225 and 375, its 286 units are one key
        // of 136 plus one step of 150.
        keys.push_back({-1, {300, -230}, {286, 120}});
    } else {
        // A phone keypad: 1-9 in rows, then undo and 0.
        for (int i = 0; i < 9; ++i)
            keys.push_back({i + 1, {-230.0f + 230.0f * (i % 3), 40.0f - 150.0f * (i / 3)}, {210, 130}});
        // The rows of digits lie at 40, -110 and -260, and this one continues the step of 150. The
        // place under the 9 stays empty.
        keys.push_back({-1, {-230, -410}, {210, 130}});
        keys.push_back({0, {0, -410}, {210, 130}});
    }
    for (const KeyPlace& k : keys) {
        const std::string name = k.digit < 0 ? "Undo" : "Key" + std::to_string(k.digit);
        Engine::Button* button = AddButton(panel, name, k.position, k.size, "Key", true);
        if (k.digit < 0) {
            AddImage(Engine::UI::Centered(button->transform(), "Icon", {0, 4}, {100, 76}), "UndoIcon", false);
            button->onClick.Add([ref] {
                if (ref) ref->OnTapUndo();
            });
        } else {
            UILabel(button->transform(), "Label", {0, 5}, {k.size.x - 20, k.size.y - 20}, 64, INK, true,
                    std::to_string(k.digit));
            // Copied for the handler, because k refers to an entry of keys, and that list is gone
            // when the builder returns.
            const int digit = k.digit;
            button->onClick.Add([ref, digit] {
                if (ref) ref->OnTapNumber(digit);
            });
        }
    }
    Engine::Button* close = AddButton(panel, "CloseButton", {panelSize.x / 2 - 70, top - 70}, {120, 120}, "CloseButton", false);
    // Ends in the same call that the back key makes in WindowManager::HandleBackButton.
    close->onClick.Add([ref] {
        if (ref) ref->OnTapClose();
    });
}

// ---------------------------------------------------------------- multiplication gate

void BuildMathGate(Engine::GameObject& root, bool landscape) {
    Engine::UI::Stretch(root);
    AddShade(root.transform());
    auto* gate = root.AddComponent<ParentalGateMath>();
    Engine::Ref<ParentalGateMath> ref(gate);
    const Vector2 panelSize = landscape ? Vector2{1200, 760} : Vector2{900, 900};
    // In portrait the panel reaches from -47 up to 853, which leaves the canvas below the middle
    // almost free for the cat.
    Engine::RectTransform* panel = AddPanel(root.transform(), landscape ? Vector2{0, 40} : Vector2{0, 403}, panelSize);
    const float top = panelSize.y / 2;
    AddLocalizedText(panel, "Title", {0, top - 100}, {panelSize.x - 260, 100}, 64, INK, true, "parental_gate_title");
    AddLocalizedText(panel, "Subtitle", {0, top - 175}, {panelSize.x - 160, 70}, 40, SUBTLE, false,
                     "parental_gate_math_subtitle");
    // In portrait the cat stands below the panel and looks over its bottom edge: the
    // sum and its answers sit high enough to stay clear of it.
    gate->drill = UILabel(panel, "Drill", {0, landscape ? 70.0f : 140.0f}, {700, 160}, 130, INK, true);
    const float answersY = landscape ? -150.0f : -50.0f;
    // The spacing is wider than an answer button, which leaves gaps of 60 units in landscape and
    // 40 in portrait.
    const float spacing = landscape ? 330.0f : 280.0f;
    const Vector2 answerSize = landscape ? Vector2{270, 160} : Vector2{240, 160};
    for (int i = 0; i < ParentalGateMath::ANSWERS; ++i) {
        // The factor i - 1 centres a row of three: in landscape the buttons stand at -330, 0 and
        // 330.
        Engine::Button* button =
            AddButton(panel, "Answer" + std::to_string(i), {spacing * (i - 1), answersY}, answerSize, "ButtonYellow", true);
        // Written by index and not appended, so the container must already have room for ANSWERS
        // entries.
        gate->answersTexts[static_cast<size_t>(i)] =
            UILabel(button->transform(), "Label", {0, 6}, {answerSize.x - 30, answerSize.y - 30}, 80, INK, true);
        // The index is captured by value, so each button reports its own answer.
        button->onClick.Add([ref, i] {
            if (ref) ref->Hide(i);
        });
    }
    Engine::Button* close = AddButton(panel, "CloseButton", {panelSize.x / 2 - 70, top - 70}, {120, 120}, "CloseButton", false);
    close->onClick.Add([ref] {
        if (ref) ref->OnCloseButtonClick();
    });

    // The cat sits at the panel's bottom, in front of it.
    gate->_windowWithCat = AddBottomCat(root, root.transform(), panel, BottomCat::Type::Thinking,
                                        landscape ? Vector2{-657, -254} : Vector2{-106, -334}, landscape ? 0.571f : 1.0f);
}

}  // namespace

void AddNotification(Engine::GameObject& canvas, WindowManager& manager) {
    Engine::GameObject* toast = Engine::GameObject::Create<Engine::RectTransform>("Notification", canvas.transform());
    BuildNotification(*toast);
    // Starts hidden, because GetActiveWindow puts an active toast ahead of gates and windows for
    // the back key.
    toast->SetActive(false);
    // OpenNotification finds the toast through this field and logs an error while it is unset.
    manager.notification = toast;
}

Engine::Text* UILabel(Engine::Transform* parent, const std::string& name, Vector2 position, Vector2 size, int fontSize,
                      Engine::Color color, bool bold, const std::string& text) {
    auto* label = Engine::UI::Centered(parent, name, position, size)->gameObject()->AddComponent<Engine::Text>();
    label->text = text;
    label->fontSize = fontSize;
    UseScriptFont(label, bold);
    label->color = color;
    label->alignment = Engine::TextAnchor::MiddleCenter;
    label->resizeTextForBestFit = true;
    // Best fit may shrink the text down to half its size, so a label of 64 varies between 32 and
    // 64. An odd size rounds down: 45 gives 22.
    label->resizeTextMinSize = fontSize / 2;
    label->resizeTextMaxSize = fontSize;
    // Lets a tap on the label reach the button it lies on.
    label->raycastTarget = false;
    return label;
}

void UseScriptFont(Engine::Text* label, bool bold) {
    // The design font is bold in itself; a script without an entry in the
    // fonts settings keeps the engine's font, bold where asked.
    label->fontStyle = Engine::FontStyle::Normal;
    // Loaded at the first call and shared by all later labels; a failed load is remembered as well
    // and not tried again.
    static std::shared_ptr<Engine::Font> design = Engine::Font::Load(LABEL_FONT);
    label->font = design;
    if (LocalizationManager::instance)
        LocalizationManager::instance->ChangeFont(label, LocalizationManager::instance->currentLanguage.fontType);
    // Tested after ChangeFont, so the decision rests on the font the label ends up with.
    if (!label->font && bold) label->fontStyle = Engine::FontStyle::Bold;
}

Engine::Text* LocalizeLabel(Engine::Text* label, const std::string& key) {
    // The key stands in as text until a translation replaces it, so an untranslated label shows
    // its key and not a blank.
    label->text = key;
    auto* localized = label->gameObject()->AddComponent<LocalizedText>();
    localized->key = key;
    localized->defaultFontStyle = Engine::FontStyle::Normal;
    return label;
}

std::string LocalizedString(const std::string& key) {
    // Without a localization manager the caller gets the key itself back.
    if (!LocalizationManager::instance) return key;
    return RTLUtils::GetRTLText(LocalizationManager::instance->GetLocalizedSentence(key).sentence, nullptr, nullptr);
}

std::shared_ptr<Engine::Sprite> LoadUISprite(const std::string& path, bool sliced) {
    if (!sliced) {
        auto sprite = Engine::Resources::Load<Engine::Sprite>(path);
        if (!sprite) Engine::Log::Error("UI: no art at " + path);
        return sprite;
    }
    // Slicing needs borders, so the sprite is made here from the texture. With 48 pixels fixed on
    // each side, a texture 200 wide keeps a middle of 104 that stretches. Missing art is logged
    // and gives null, and the callers carry on with an image that has no sprite.
    auto texture = Engine::Resources::Load<Engine::Texture2D>(path);
    if (!texture) {
        Engine::Log::Error("UI: no art at " + path);
        return nullptr;
    }
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    return Engine::Sprite::Create(texture, {0, 0, w, h}, {0.5f, 0.5f}, 100.0f,
                                  {SLICE_BORDER, SLICE_BORDER, SLICE_BORDER, SLICE_BORDER});
}

void RegisterWindowTemplates() {
    Engine::Templates::Register(MESSAGE_TEMPLATE, [](Engine::GameObject& root) { BuildMessage(root, true); });
    Engine::Templates::Register(MESSAGE_NO_LOGO_TEMPLATE, [](Engine::GameObject& root) { BuildMessage(root, false); });
    Engine::Templates::Register(WindowManager::DATE_GATE_LANDSCAPE, [](Engine::GameObject& root) { BuildDateGate(root, true); });
    Engine::Templates::Register(WindowManager::DATE_GATE_PORTRAIT, [](Engine::GameObject& root) { BuildDateGate(root, false); });
    // The endings "Landscape" and "Portrait" must match those that
    // WindowManager::GetParentalGateMath appends, or the gate is not found.
    Engine::Templates::Register(std::string(WindowManager::MATH_GATE_PREFIX) + "Landscape",
                                [](Engine::GameObject& root) { BuildMathGate(root, true); });
    Engine::Templates::Register(std::string(WindowManager::MATH_GATE_PREFIX) + "Portrait",
                                [](Engine::GameObject& root) { BuildMathGate(root, false); });

    using Extension = void (*)(Engine::GameObject&, WindowManager&);
    // Makes a repeated call harmless to the list, since a second entry would add a second toast to
    // the canvas. Two std::function objects cannot be compared, so the stored function pointer is
    // read out with target, which gives null for entries of another type.
    for (const auto& extension : WindowCanvasExtensions)
        if (const Extension* f = extension.target<Extension>(); f && *f == AddNotification) return;
    WindowCanvasExtensions.push_back(AddNotification);
}

}  // namespace LumoCore
