/*
 * Draws an on-screen keyboard and slides it in and out as the engine reports that keyboard
 * visibility changed. Install subscribes Show to that event, and the panel is built on the first
 * request to show, then reused until the screen size changes. Key taps are queued into the
 * engine's input as text or key codes, so the keyboard needs no knowledge of the field being
 * edited. One State holds the subscription, the panel and the size it was built for.
 */
#include "android/SoftKeyboard.h"

#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/core/Screen.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKit.h"

using namespace Engine;

namespace Android {

namespace {

constexpr float SLIDE_SECONDS = 0.25f;

// The defaults describe a keyboard that is not installed, which lets Uninstall go back to the
// start by assigning a fresh State.
struct State {
    bool installed = false;
    EventToken token = 0;
    Ref<GameObject> root;
    Ref<RectTransform> panel;
    bool shown = false;
    int builtW = 0, builtH = 0;
};
State& S() {
    static State s;
    return s;
}

// A key: typed text, or a key code when `text` is empty.
void AddKey(RectTransform* row, const std::string& label, const std::string& text, KeyCode code, float x, float w,
            float h) {
    RectTransform* key = UI::NewRect(row, "Key " + label);
    key->SetAnchors({0, 0.5f}, {0, 0.5f});
    key->SetPivot({0, 0.5f});
    // The 6 pixels taken off the width and the 3 pixel shift below leave a gap between neighbours:
    // a 128 pixel slot at x = 128 draws a key from 131 to 253.
    key->SetSizeDelta({w - 6, h - 8});
    key->SetAnchoredPosition({x + 3, 0});
    auto* bg = key->gameObject()->AddComponent<Image>();
    bg->color = text.empty() ? Color{0.62f, 0.65f, 0.7f, 1} : Color{1, 1, 1, 1};
    auto* button = key->gameObject()->AddComponent<Button>();
    button->targetGraphic = Ref<Graphic>(bg);
    // Text and code are captured by value because the button outlives this call.
    button->onClick.Add([text, code] {
        if (!text.empty()) Input::QueueText(text);
        else Input::QueueKey(code);
    });
    RectTransform* labelRect = UI::NewRect(key, "Label");
    UI::Stretch(labelRect);
    auto* t = labelRect->gameObject()->AddComponent<Text>();
    t->text = label;
    t->fontSize = static_cast<int>(h * 0.42f);
    t->alignment = TextAnchor::MiddleCenter;
    t->color = {0.15f, 0.15f, 0.18f, 1};
    t->raycastTarget = false;
}

// Builds the panel in its hidden position and records it in the State; Show does the sliding.
void Build() {
    const float W = static_cast<float>(Screen::width()), H = static_cast<float>(Screen::height());
    auto* rootGo = GameObject::Create<RectTransform>("Android SoftKeyboard");
    DontDestroyOnLoad(rootGo);
    auto* canvas = rootGo->AddComponent<Canvas>();
    canvas->sortingOrder = 32000;  // above every scene's canvases, as the system's window is
    // The smaller limit wins: on 1280x720 the height is 324 pixels (45% of the screen height), on
    // 1080x1920 about 454 (42% of the width).
    const float height = std::min(H * 0.45f, W * 0.42f);
    RectTransform* panel = UI::NewRect(rootGo->transform(), "Panel");
    panel->SetAnchors({0, 0}, {1, 0});
    panel->SetPivot({0.5f, 0});
    panel->SetSizeDelta({0, height});
    // The pivot is on the bottom edge, so this puts the panel wholly below the screen, where the
    // first slide begins.
    panel->SetAnchoredPosition({0, -height});
    panel->gameObject()->AddComponent<Image>()->color = {0.82f, 0.84f, 0.87f, 1};

    const std::vector<std::string> rows{"1234567890", "qwertyuiop", "asdfghjkl@", "zxcvbnm.-_"};
    // Five equal rows: the four character rows in `rows` and the one with backspace, space and
    // return, placed at 4 * rowH.
    const float rowH = height / 5.0f;
    for (size_t r = 0; r < rows.size(); ++r) {
        RectTransform* row = UI::NewRect(panel, "Row");
        row->SetAnchors({0, 1}, {1, 1});
        row->SetPivot({0.5f, 1});
        row->SetSizeDelta({0, rowH});
        row->SetAnchoredPosition({0, -rowH * static_cast<float>(r)});
        // Assumes ten characters in a row string, as all four have; an eleventh key would start at
        // the right edge of the screen.
        const float keyW = W / 10.0f;
        for (size_t k = 0; k < rows[r].size(); ++k) {
            // Takes one byte per key, so the row strings must stay ASCII; a multi-byte character
            // would be split across several keys.
            const std::string ch(1, rows[r][k]);
            AddKey(row, ch, ch, KeyCode::None, keyW * static_cast<float>(k), keyW, rowH);
        }
    }
    RectTransform* last = UI::NewRect(panel, "Row");
    last->SetAnchors({0, 1}, {1, 1});
    last->SetPivot({0.5f, 1});
    last->SetSizeDelta({0, rowH});
    last->SetAnchoredPosition({0, -rowH * 4});
    AddKey(last, "\xE2\x8C\xAB", "", KeyCode::Backspace, 0, W * 0.2f, rowH);  // ⌫
    AddKey(last, "space", " ", KeyCode::None, W * 0.2f, W * 0.6f, rowH);
    AddKey(last, "\xE2\x86\xB5", "", KeyCode::Return, W * 0.8f, W * 0.2f, rowH);  // ↵

    S().root = Ref<GameObject>(rootGo);
    S().panel = Ref<RectTransform>(panel);
    S().builtW = Screen::width();
    S().builtH = Screen::height();
}

void Show(bool show) {
    State& s = S();
    // Laid out for the screen it first showed on: a new screen size builds it afresh.
    if (show && s.root && (s.builtW != Screen::width() || s.builtH != Screen::height())) {
        // The old keyboard is removed at once, and clearing the root makes the next line build a
        // new one, which also replaces the stored panel.
        DestroyImmediate(s.root.Get());
        s.root = {};
    }
    if (show && !s.root) Build();
    RectTransform* panel = s.panel.Get();
    // A hide request before the first show finds no panel and has nothing to do.
    if (!panel) return;
    s.shown = show;
    // Read from the panel and not from the screen, so a hide after a size change still moves it by
    // the height it was built with.
    const float height = panel->sizeDelta().y;
    // The area it covers once up, in screen pixels (overlay canvas units are pixels here).
    TouchScreenKeyboard::SetArea(show ? Rect{0, 0, static_cast<float>(Screen::width()), height} : Rect{});
    // A slide still under way is stopped first, or both would write the position. The new one
    // starts from the current position, so a reversal halfway does not jump.
    Tweens::Stop(panel);
    Tweens::Value(panel->anchoredPosition().y, show ? 0.0f : -height, SLIDE_SECONDS,
                  [ref = Ref<RectTransform>(panel)](float y) {
                      // The panel may be destroyed during the slide, hence a Ref that is tested on
                      // each update.
                      if (ref) ref->SetAnchoredPosition({0, y});
                  },
                  panel)
        .SetEase(Ease::OutQuad)
        .SetUnscaled();
}

}  // namespace

void SoftKeyboard::Install() {
    State& s = S();
    if (s.installed) return;
    s.installed = true;
    s.token = TouchScreenKeyboard::onVisibilityChanged.Add([](bool visible) { Show(visible); });
}

void SoftKeyboard::Uninstall() {
    State& s = S();
    if (!s.installed) return;
    // The stored token is needed here, so the State is reset only after the subscription is
    // removed. Afterwards Install can subscribe again.
    TouchScreenKeyboard::onVisibilityChanged.Remove(s.token);
    if (GameObject* root = s.root.Get()) Destroy(root);
    s = State{};
}

bool SoftKeyboard::IsShown() { return S().shown; }

}  // namespace Android
