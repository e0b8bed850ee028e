/*
 * Shows Android-style dialogs as UI objects built in code. A Builder collects the parameters,
 * create() copies them into a dialog, and show() builds its canvas and adds it to a shared list of
 * showing dialogs. Button taps, scrim taps and the back key all end in Remove, which destroys the
 * canvas and takes the dialog off that list. The list is ordered oldest first, and its last entry
 * is the one the back key acts on.
 */
#include "android/AlertDialog.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Application.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKit.h"
#include "engine/util/Log.h"

using namespace Engine;

namespace Android {

namespace {

// Above the app's canvases, below the on-screen keyboard.
constexpr int DIALOG_SORTING_ORDER = 31000;

// The list shares ownership, so a dialog on screen stays alive even when the caller has dropped
// its own pointer.
struct State {
    std::vector<std::shared_ptr<AlertDialog>> showing;
    bool systemInstalled = false;
};
State& S() {
    static State s;
    return s;
}

// Changes ASCII letters only. Bytes from 0x80 up belong to multi-byte UTF-8 characters and pass
// through untouched, and the unsigned cast keeps toupper from getting a negative value.
std::string Upper(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x80) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The system window sees the back key before the app does.
void InstallBackKeySystem() {
    // Registers once however many dialogs are shown; a second registration would let one key press
    // be handled twice.
    if (S().systemInstalled) return;
    S().systemInstalled = true;
    Application::RegisterSystem(FramePhase::Input, 100, [] {
        AlertDialog::Showing();  // drops dialogs whose window went with the world
        if (S().showing.empty() || !Input::backKeyDown()) return;
        for (KeyCode key : {KeyCode::Escape, KeyCode::Backspace, KeyCode::AndroidBack}) Input::ConsumeKey(key);
        std::shared_ptr<AlertDialog> top = S().showing.back();
        if (top->cancelable()) top->cancel();
    });
}

}  // namespace

struct AlertDialog::View {
    Ref<GameObject> root;
};

AlertDialog::Builder& AlertDialog::Builder::setTitle(const std::string& title) {
    _params.title = title;
    return *this;
}
AlertDialog::Builder& AlertDialog::Builder::setMessage(const std::string& message) {
    _params.message = message;
    return *this;
}
AlertDialog::Builder& AlertDialog::Builder::setCancelable(bool cancelable) {
    _params.cancelable = cancelable;
    return *this;
}
AlertDialog::Builder& AlertDialog::Builder::setPositiveButton(const std::string& text, std::shared_ptr<OnClickListener> listener) {
    _params.positiveText = text;
    _params.positive = std::move(listener);
    return *this;
}
AlertDialog::Builder& AlertDialog::Builder::setNegativeButton(const std::string& text, std::shared_ptr<OnClickListener> listener) {
    _params.negativeText = text;
    _params.negative = std::move(listener);
    return *this;
}
// Each create() is a dialog of its own, as on the device.
std::shared_ptr<AlertDialog> AlertDialog::Builder::create() const { return std::shared_ptr<AlertDialog>(new AlertDialog(_params)); }

AlertDialog::AlertDialog(AlertDialogParams params) : _p(std::move(params)) {}

// Remove and Showing clear _view, so this acts only on a dialog that still has its window when it
// dies.
AlertDialog::~AlertDialog() {
    if (_view && _view->root) {
        if (GameObject* root = _view->root.Get()) Destroy(root);
    }
}

// Showing a dialog twice does nothing the second time. Build runs before the dialog joins the list
// because it takes the sorting order from the list's size: the first dialog gets 31000, one opened
// over it 31001.
void AlertDialog::show() {
    if (_showing) return;
    InstallBackKeySystem();
    Build();
    _showing = true;
    S().showing.push_back(shared_from_this());
    Log::Info("Android: AlertDialog shown title[" + _p.title + "]");
}

// The flag is cleared first, so a repeated call returns at once.
void AlertDialog::Remove() {
    if (!_showing) return;
    _showing = false;
    if (_view) {
        if (GameObject* root = _view->root.Get()) Destroy(root);
        _view.reset();
    }
    auto& list = S().showing;
    // Keep this alive until the caller's frame of the call is done with it.
    std::shared_ptr<AlertDialog> self = shared_from_this();
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
}

void AlertDialog::dismiss() { Remove(); }

void AlertDialog::cancel() { Remove(); }

// The self pointer keeps the dialog alive while the listener runs, even if the listener dismisses
// it; the dismiss at the end then finds it not showing and does nothing. A button without a
// listener just closes the dialog.
void AlertDialog::performClick(int which) {
    if (!_showing) return;
    std::shared_ptr<AlertDialog> self = shared_from_this();
    std::shared_ptr<OnClickListener> listener = which == BUTTON_POSITIVE ? _p.positive : which == BUTTON_NEGATIVE ? _p.negative : nullptr;
    // The system closes the dialog after a button's listener has run.
    if (listener) listener->onClick(*this, which);
    dismiss();
}

// Drops dialogs whose window was destroyed from outside, then returns a copy of what is left. They
// are gathered first and erased in a second pass, since erasing during the first loop would
// invalidate its iterators.
std::vector<std::shared_ptr<AlertDialog>> AlertDialog::Showing() {
    auto& list = S().showing;
    std::vector<std::shared_ptr<AlertDialog>> gone;
    for (auto& dialog : list)
        if (!dialog->_view || !dialog->_view->root) gone.push_back(dialog);
    for (auto& dialog : gone) {
        dialog->_showing = false;
        dialog->_view.reset();
        list.erase(std::remove(list.begin(), list.end(), dialog), list.end());
    }
    return list;
}

void AlertDialog::DismissAll() {
    // Works on a copy because each dismiss erases from the shared list.
    auto list = S().showing;
    for (auto& dialog : list) dialog->dismiss();
}

void AlertDialog::Build() {
    const float W = static_cast<float>(Screen::width()), H = static_cast<float>(Screen::height());
    // Density-independent pixels of a phone-sized layout on this screen.
    const float dp = std::clamp(std::min(W, H) / 360.0f, 1.0f, 4.0f);

    auto* rootGo = GameObject::Create<RectTransform>("Android AlertDialog");
    // Keeps the dialog on screen across a scene load.
    DontDestroyOnLoad(rootGo);
    auto* canvas = rootGo->AddComponent<Canvas>();
    canvas->sortingOrder = DIALOG_SORTING_ORDER + static_cast<int>(S().showing.size());
    canvas->UpdateLayout();  // placed for this screen at once, before its first frame
    // The button handlers hold the dialog weakly, so the window's own objects don't keep it alive;
    // a handler that fires after it is gone does nothing.
    std::weak_ptr<AlertDialog> weak = weak_from_this();

    // The dimmed screen behind the card takes every touch; a tap there cancels.
    RectTransform* scrim = UI::NewRect(rootGo->transform(), "Scrim");
    scrim->SetAnchors({0, 0}, {1, 1});
    scrim->SetSizeDelta({0, 0});
    auto* scrimImage = scrim->gameObject()->AddComponent<Image>();
    scrimImage->color = {0, 0, 0, 0.6f};
    auto* scrimButton = scrim->gameObject()->AddComponent<Button>();
    scrimButton->transition = Transition::None;
    scrimButton->onClick.Add([weak] {
        if (auto dialog = weak.lock(); dialog && dialog->_p.cancelable) dialog->cancel();
    });

    // At 1280x720 dp is 720 / 360 = 2, so the card is min(1152, 640) = 640 wide, with 48 of
    // padding and 544 left for text.
    const float cardW = std::min(W * 0.9f, 320 * dp);
    const float pad = 24 * dp;
    const float innerW = cardW - 2 * pad;

    RectTransform* card = UI::NewRect(rootGo->transform(), "Card");
    auto* cardImage = card->gameObject()->AddComponent<Image>();
    cardImage->color = {0.98f, 0.98f, 0.98f, 1};
    // The card swallows its own taps so they do not reach the scrim.
    card->gameObject()->AddComponent<Button>()->transition = Transition::None;

    // Runs down from the card's top as parts are added, and ends as the card's height. Positions
    // use -y because the parts are anchored to the top edge.
    float y = pad;
    auto addText = [&](const std::string& name, const std::string& value, int size, FontStyle style, Color color) {
        RectTransform* rect = UI::NewRect(card, name);
        rect->SetAnchors({0, 1}, {0, 1});
        rect->SetPivot({0, 1});
        // The width has to be set before preferredHeight is read, as wrapped text gets its height
        // from it; the height of 10 is a placeholder replaced below.
        rect->SetSizeDelta({innerW, 10});
        auto* t = rect->gameObject()->AddComponent<Text>();
        t->text = value;
        t->fontSize = size;
        t->fontStyle = style;
        t->color = color;
        t->raycastTarget = false;
        const float h = std::max(t->preferredHeight(), static_cast<float>(size));
        rect->SetSizeDelta({innerW, h + 2});
        rect->SetAnchoredPosition({pad, -y});
        y += h + 2;
    };
    if (!_p.title.empty()) {
        addText("Title", _p.title, static_cast<int>(20 * dp), FontStyle::Bold, {0.13f, 0.13f, 0.13f, 1});
        y += 14 * dp;
    }
    if (!_p.message.empty()) addText("Message", _p.message, static_cast<int>(16 * dp), FontStyle::Normal, {0.38f, 0.38f, 0.38f, 1});
    y += 20 * dp;

    // Buttons sit in a row at the bottom right: the negative one left of the positive one.
    const float buttonH = 36 * dp;
    // Right edge of the next button, moving left after each one. With dp 2 it starts at 624, and a
    // button of the least width, 128, moves it to 480. An empty label returns before the move, so
    // a lone negative button takes the corner.
    float right = cardW - 8 * dp;
    auto addButton = [&](const std::string& name, const std::string& label, int which) {
        if (label.empty()) return;
        RectTransform* rect = UI::NewRect(card, name);
        rect->SetAnchors({0, 1}, {0, 1});
        rect->SetPivot({1, 1});
        RectTransform* labelRect = UI::NewRect(rect, "Label");
        auto* t0 = labelRect->gameObject()->AddComponent<Text>();
        t0->text = Upper(label);
        t0->fontSize = static_cast<int>(15 * dp);
        t0->fontStyle = FontStyle::Bold;
        t0->color = {0.0f, 0.53f, 0.48f, 1};
        t0->alignment = TextAnchor::MiddleCenter;
        t0->horizontalOverflow = HorizontalWrapMode::Overflow;
        t0->raycastTarget = false;
        const float w = std::max(64 * dp, t0->preferredWidth() + 16 * dp);
        rect->SetSizeDelta({w, buttonH});
        rect->SetAnchoredPosition({right, -y});
        labelRect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        labelRect->SetPivot({0.5f, 0.5f});
        labelRect->SetSizeDelta({w, buttonH});
        labelRect->SetAnchoredPosition({0, 0});
        auto* bg = rect->gameObject()->AddComponent<Image>();
        bg->color = {0.98f, 0.98f, 0.98f, 1};
        auto* button = rect->gameObject()->AddComponent<Button>();
        button->targetGraphic = Ref<Graphic>(bg);
        button->onClick.Add([weak, which] {
            if (auto dialog = weak.lock()) dialog->performClick(which);
        });
        right -= w + 8 * dp;
    };
    addButton("PositiveButton", _p.positiveText, BUTTON_POSITIVE);
    addButton("NegativeButton", _p.negativeText, BUTTON_NEGATIVE);
    y += buttonH + 8 * dp;

    card->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    card->SetPivot({0.5f, 0.5f});
    // The card can be sized only now that y holds the sum of all its parts.
    card->SetSizeDelta({cardW, y});
    card->SetAnchoredPosition({0, 0});

    _view = std::make_unique<View>();
    _view->root = Ref<GameObject>(rootGo);
}

}  // namespace Android
