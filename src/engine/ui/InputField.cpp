/*
 * Edits a line or block of text held as code points, with a selection between a fixed end
 * (_anchor) and a moving end (_focus); equal ends mean a plain caret. Keys arrive through OnFrame
 * and presses through the pointer handlers. Typing and deleting change the code points first, then
 * Commit refreshes the UTF-8 copy, tells listeners and redraws. One caret measurement serves
 * drawing, highlighting and finding the index under a finger, so these agree. A focused field also
 * holds shared state, the text-editing flag and the on-screen keyboard, which every way out of
 * focus must release.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/TestReset.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Font.h"
#include "engine/ui/Canvas.h"

namespace Engine {

// ---- on-screen keyboard

void TouchScreenKeyboard::Open(ContentType type) {
    // Stored even when the keyboard is already up, so a field that takes over brings its own type
    // without a second visibility event.
    _type = type;
    if (_visible) return;
    _visible = true;
    onVisibilityChanged.Raise(true);
}

void TouchScreenKeyboard::Hide() {
    if (!_visible) return;
    _visible = false;
    onVisibilityChanged.Raise(false);
}

void TouchScreenKeyboard::ResetForTests() {
    // Resets directly instead of through Hide, so no listener is called before the list is
    // cleared.
    _visible = false;
    _area = {};
    _type = ContentType::Standard;
    onVisibilityChanged.Clear();
}

// ---- selection highlight

void SelectionHighlight::Populate(DrawContext& ctx, Color tint) {
    Text* t = text.Get();
    if (!t) return;
    // The rects are in the text's local space, so the text's matrix places them, not the
    // highlight's own.
    const Matrix4x4& m = t->transform()->localToWorldMatrix();
    for (const Rect& r : rects) {
        Vector3 c[4] = {{r.xMin(), r.yMin(), 0}, {r.xMin(), r.yMax(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMax(), r.yMin(), 0}};
        Vector2 w[4];
        for (int i = 0; i < 4; ++i) w[i] = m.MultiplyPoint3x4(c[i]).xy();
        ctx.DrawQuad(w, {0, 0, 1, 1}, nullptr, tint, nullptr);
    }
}

// ---- input field

namespace {

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Letters of any script count as letters (names in Hebrew, Cyrillic, ...).
bool IsLetter(char32_t c) { return IsAsciiLetter(c) || c >= 0xC0; }

}  // namespace

// `position` is where the character would go; the rules also look at what _chars holds now, so
// callers must keep it current between characters. Line breaks are settled before the content
// type: a multi-line number field takes them too.
bool InputField::Accepts(char32_t c, int position) const {
    if (c == '\n' || c == '\r') return lineType == LineType::MultiLineNewline && c == '\n';
    if (c < 0x20 || c == 0x7F) return false;  // control characters never go in
    switch (contentType) {
    case ContentType::Standard:
    case ContentType::Autocorrected:
    case ContentType::Password:
        return true;
    case ContentType::IntegerNumber:
        // A minus goes in only at the front and only once: "5" can become "-5", but "-5" takes no
        // second one.
        return IsDigit(c) || (c == '-' && position == 0 && (_chars.empty() || _chars[0] != '-'));
    case ContentType::DecimalNumber:
        if (IsDigit(c)) return true;
        if (c == '-') return position == 0 && (_chars.empty() || _chars[0] != '-');
        // One decimal point at most, at any position; a comma is refused.
        return c == '.' && std::find(_chars.begin(), _chars.end(), U'.') == _chars.end();
    case ContentType::Alphanumeric:
        return IsDigit(c) || IsLetter(c);
    case ContentType::Name:
        return IsLetter(c) || c == ' ' || c == '\'' || c == '-';
    case ContentType::EmailAddress: {
        if (IsDigit(c) || IsAsciiLetter(c)) return true;
        if (c == '@') return std::find(_chars.begin(), _chars.end(), U'@') == _chars.end();
        static const std::u32string allowed = U"!#$%&'*+-/=?^_`{|}~.";
        return allowed.find(c) != std::u32string::npos;
    }
    }
    return false;
}

void InputField::OnCreated() {
    Selectable::OnCreated();
    EnsureVisualChildren();
}

void InputField::OnStarted() { UpdateVisuals(); }

// Can be called again at any time: each child is made only while its reference is empty.
// Activation repeats the call, so a text component assigned after creation still gets its caret
// and highlight.
void InputField::EnsureVisualChildren() {
    Text* t = textComponent.Get();
    if (!t) return;
    Transform* parent = t->transform()->parent();
    if (!parent) return;
    if (!_selection) {
        auto* go = GameObject::Create<RectTransform>(name() + " Selection", parent);
        // Taking the text's index pushes the text one place later, and later siblings draw on top.
        go->transform()->SetSiblingIndex(t->transform()->GetSiblingIndex());  // behind the text
        auto* h = go->AddComponent<SelectionHighlight>();
        h->text = textComponent;
        h->raycastTarget = false;
        h->color = selectionColor;
        _selection = Ref<SelectionHighlight>(h);
        go->SetActive(false);
    }
    if (!_caret) {
        // As a child of the text, the caret draws over it and moves with it.
        auto* go = GameObject::Create<RectTransform>(name() + " Caret", t->transform());
        auto* img = go->AddComponent<Image>();
        img->raycastTarget = false;
        img->color = caretColor;
        _caret = Ref<Image>(img);
        go->SetActive(false);
    }
}

void InputField::SetText(const std::string& value) {
    std::u32string in = DecodeUtf8(value);
    _chars.clear();
    for (char32_t c : in) {
        // The limit counts accepted code points, not bytes, and refused characters use none of it.
        // In an integer field with limit 3, "1a234" becomes "123".
        if (characterLimit > 0 && Length() >= characterLimit) break;
        if (Accepts(c, Length())) _chars.push_back(c);
    }
    const std::string before = _text;
    _text = EncodeUtf8(_chars);
    // Both ends move before the event, so a listener never meets indices beyond the new text.
    _anchor = _focus = Length();
    // Raised only on a real change, so a listener that sets the same text again does not loop.
    if (_text != before) onValueChanged.Raise(_text);
    UpdateVisuals();
}

void InputField::SetSelection(int anchor, int focus) {
    _anchor = std::clamp(anchor, 0, Length());
    _focus = std::clamp(focus, 0, Length());
    // Restarts the blink, so the caret is lit right after it moves.
    _blinkStart = Time::unscaledTime();
    UpdateVisuals();
}

std::string InputField::selectedText() const {
    // A selection may run backwards: anchor 5 and focus 2 give characters 2 to 4.
    const int a = std::min(_anchor, _focus), b = std::max(_anchor, _focus);
    return EncodeUtf8(_chars.substr(static_cast<size_t>(a), static_cast<size_t>(b - a)));
}

void InputField::ActivateInputField() {
    if (_focused || !IsInteractable() || !isActiveAndEnabled()) return;
    _focused = true;
    // Lets OnFrame skip its outside-press test once; otherwise the press that led to this
    // activation, say on a button elsewhere, could end the edit at once.
    _activatedThisFrame = true;
    _blinkStart = Time::unscaledTime();
    Input::textEditing = true;
    if (!readOnly) TouchScreenKeyboard::Open(contentType);
    EnsureVisualChildren();
    UpdateVisuals();
}

void InputField::DeactivateInputField() {
    if (!_focused) return;
    // Cleared before anything is raised, so a keyboard listener that calls back in here returns at
    // the check above. onEndEdit comes last, when the field is fully closed and may be focused
    // again.
    _focused = false;
    _anchor = _focus;
    Input::textEditing = false;
    TouchScreenKeyboard::Hide();
    UpdateVisuals();
    onEndEdit.Raise(_text);
}

void InputField::OnDeactivated() {
    Selectable::OnDeactivated();
    DeactivateInputField();
}

void InputField::OnDestroyed() {
    // Only gives back the shared state; a field being destroyed raises no onEndEdit and redraws
    // nothing.
    if (_focused) {
        Input::textEditing = false;
        TouchScreenKeyboard::Hide();
    }
}

void InputField::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    // Read before activation, which sets _focused and would make each tap look like a later one.
    const bool wasFocused = _focused;
    ActivateInputField();
    const int i = IndexAtScreenPoint(e.position);
    // The first tap focuses and puts the caret at the end; later taps place it.
    if (wasFocused) SetSelection(i, i);
    else SetSelection(Length(), Length());
}

void InputField::OnPointerClick(PointerEventData&) {}

void InputField::OnBeginDrag(PointerEventData& e) {
    // Anchors at the press point, not at the caret, because a first tap has put the caret at the
    // end.
    if (_focused) SetSelection(IndexAtScreenPoint(e.pressPosition), IndexAtScreenPoint(e.position));
}

void InputField::OnDrag(PointerEventData& e) {
    if (_focused) SetSelection(_anchor, IndexAtScreenPoint(e.position));
}

// Changes only the code points and the caret; the caller must Commit afterwards. With nothing
// selected it erases nothing.
void InputField::DeleteSelection() {
    const int a = std::min(_anchor, _focus), b = std::max(_anchor, _focus);
    _chars.erase(static_cast<size_t>(a), static_cast<size_t>(b - a));
    _anchor = _focus = a;
}

void InputField::Insert(const std::u32string& typed) {
    bool changed = false;
    for (char32_t c : typed) {
        if (c == '\r') c = '\n';
        // The first accepted character replaces the selection; if all are refused, the selected
        // text stays.
        if (_anchor != _focus && Accepts(c, std::min(_anchor, _focus))) {
            DeleteSelection();
            changed = true;
        }
        // Checked after the deletion, so a full field can still be overtyped: with limit 5 and
        // "hello" selected, "x" leaves "x".
        if (characterLimit > 0 && Length() >= characterLimit) break;
        if (!Accepts(c, _focus)) continue;
        _chars.insert(_chars.begin() + _focus, c);
        _anchor = ++_focus;
        changed = true;
    }
    // One commit for the whole string, so pasted or fast typing raises a single change event.
    Commit(changed);
}

void InputField::Commit(bool changed) {
    // Runs for caret moves too (changed is false): they restart the blink and redraw but raise
    // nothing.
    _blinkStart = Time::unscaledTime();
    if (changed) {
        _text = EncodeUtf8(_chars);
        onValueChanged.Raise(_text);
    }
    UpdateVisuals();
}

void InputField::OnFrame() {
    if (!_focused) return;
    if (_activatedThisFrame) {
        _activatedThisFrame = false;
    } else {
        // A press anywhere else ends the edit.
        for (const Touch& t : Input::touches()) {
            if (t.phase != TouchPhase::Began) continue;
            // A touch on the on-screen keyboard is typing, not a press outside the field.
            if (TouchScreenKeyboard::visible() && TouchScreenKeyboard::area().Contains(t.position)) continue;
            if (IndexAtScreenPoint(t.position) < 0) {
                DeactivateInputField();
                return;
            }
        }
    }
    if (Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::AndroidBack)) {
        // The key that closes the keyboard goes no further (no window closes with it).
        Input::ConsumeKey(KeyCode::Escape);
        Input::ConsumeKey(KeyCode::AndroidBack);
        DeactivateInputField();
        return;
    }
    const bool shift = Input::shiftHeld();
    // Shift leaves the anchor where it is, so the selection grows or shrinks; without it both ends
    // move together.
    auto moveTo = [&](int i) {
        _focus = std::clamp(i, 0, Length());
        if (!shift) _anchor = _focus;
        Commit(false);
    };
    if (Input::GetKeyDown(KeyCode::SelectAll)) SelectAll();
    if (Input::GetKeyDown(KeyCode::LeftArrow)) {
        // Without shift an arrow first collapses a selection to its edge: with 2 to 6 selected,
        // left goes to 2 and right to 6, not one step further.
        if (!shift && _anchor != _focus) moveTo(std::min(_anchor, _focus));
        else moveTo(_focus - 1);
    }
    if (Input::GetKeyDown(KeyCode::RightArrow)) {
        if (!shift && _anchor != _focus) moveTo(std::max(_anchor, _focus));
        else moveTo(_focus + 1);
    }
    if (Input::GetKeyDown(KeyCode::Home)) moveTo(0);
    if (Input::GetKeyDown(KeyCode::End)) moveTo(Length());
    // Moving the caret and selecting work in a read-only field; the edits below do not.
    if (readOnly) return;
    if (Input::GetKeyDown(KeyCode::Backspace)) {
        if (_anchor != _focus) DeleteSelection();
        else if (_focus > 0) {
            _chars.erase(static_cast<size_t>(_focus - 1), 1);
            _anchor = --_focus;
        } else {
            return Commit(false);
        }
        Commit(true);
    }
    if (Input::GetKeyDown(KeyCode::Delete)) {
        // The caret index stays the same, as the text after it moves up.
        if (_anchor != _focus) DeleteSelection();
        else if (_focus < Length()) _chars.erase(static_cast<size_t>(_focus), 1);
        else return Commit(false);
        Commit(true);
    }
    // Typed characters go in before Return is handled, so text that arrives in the same frame is
    // part of what onEndEdit reports.
    if (!Input::inputString().empty()) Insert(DecodeUtf8(Input::inputString()));
    if (Input::GetKeyDown(KeyCode::Return)) {
        if (lineType == LineType::MultiLineNewline) Insert(U"\n");
        else DeactivateInputField();
    }
    // Blink on unscaled time: a paused game beneath does not freeze the caret.
    if (Image* caret = _caret.Get(); caret && caretBlinkRate > 0) {
        // Lit for the first half of each period: a rate of 2 gives 0.25 s on and 0.25 s off. A
        // rate of 0 skips this and the caret stays steady.
        const float period = 1.0f / caretBlinkRate;
        const bool on = std::fmod(Time::unscaledTime() - _blinkStart, period) < period / 2;
        if (caret->gameObject()->activeSelf() != (on && _anchor == _focus)) caret->gameObject()->SetActive(on && _anchor == _focus);
    }
}

// Box of a caret standing before character `index`, in the text's local space; Length() gives the
// place after the last one. Its x is the left edge, its y the bottom, and y grows upwards.
Rect InputField::CaretRect(int index) const {
    Text* t = textComponent.Get();
    if (!t || !t->rectTransform()) return {};
    Font* f = t->activeFont();
    const Rect r = t->rectTransform()->rect();
    // The fitted size, not the set one, so carets line up with text that was shrunk to fit.
    const int size = t->ComputeFittedFontSize();
    const float lineH = f ? f->LineHeight(size, t->fontStyle) * t->lineSpacing : static_cast<float>(size);
    // One star per code point keeps indices the same while widths are those of the stars shown.
    const std::u32string shown = contentType == ContentType::Password ? std::u32string(_chars.size(), U'*') : _chars;
    // Lines break at '\n' only: multi-line fields lay their text out without wrapping.
    std::vector<std::u32string> lines(1);
    for (char32_t c : shown) {
        if (c == '\n') lines.emplace_back();
        else lines.back().push_back(c);
    }
    int line = 0, col = index;
    while (line + 1 < static_cast<int>(lines.size()) && col > static_cast<int>(lines[line].size())) {
        col -= static_cast<int>(lines[line].size()) + 1;
        ++line;
    }
    auto width = [&](const std::u32string& s, size_t n) {
        float w = 0;
        for (size_t i = 0; i < n && i < s.size(); ++i) w += f ? f->GetAdvance(s[i], size, t->fontStyle) : size * 0.5f;
        return w;
    };
    // The alignment counts row by row, three columns each: value 5 is column 2 (right) in row 1
    // (middle).
    const int alignCol = static_cast<int>(t->alignment) % 3, alignRow = static_cast<int>(t->alignment) / 3;
    const float total = static_cast<float>(lines.size()) * lineH;
    // Upper edge of the whole block. With yMax 50, height 100 and two lines of 20, the middle row
    // gives 50 - 30 = 20.
    const float top = alignRow == 0 ? r.yMax() : alignRow == 1 ? r.yMax() - (r.height - total) / 2 : r.yMin() + total;
    const auto& l = lines[static_cast<size_t>(line)];
    // Each line is aligned by its own width, so the start x differs from line to line.
    const float lw = width(l, l.size());
    const float x0 = alignCol == 0 ? r.xMin() : alignCol == 1 ? r.xMin() + (r.width - lw) / 2 : r.xMax() - lw;
    const float x = x0 + width(l, static_cast<size_t>(std::max(0, col)));
    const float lineTop = top - static_cast<float>(line) * lineH;
    return {x, lineTop - lineH, caretWidth, lineH};
}

// Index of the caret place nearest to the point, or -1 when it is outside the field or the canvas
// or text is missing. OnFrame takes -1 as a press elsewhere.
int InputField::IndexAtScreenPoint(Vector2 screen) const {
    Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
    auto* own = rectTransform();
    Text* t = textComponent.Get();
    if (!canvas || !own || !t) return -1;
    const Vector2 world = canvas->ScreenToWorld(screen);
    if (!own->ContainsWorldPoint(world)) return -1;
    const Vector2 local = t->transform()->InverseTransformPoint({world.x, world.y, 0}).xy();
    int best = 0;
    float bestDistance = 1e30f;
    for (int i = 0; i <= Length(); ++i) {
        const Rect c = CaretRect(i);
        const float dy = local.y < c.yMin() ? c.yMin() - local.y : (local.y > c.yMax() ? local.y - c.yMax() : 0);
        // The weight of 1000 picks the line first and the column second: a caret 30 units aside on
        // the touched line scores 30, one straight above but 1 unit off scores 1000. On a tie the
        // lower index wins.
        const float d = dy * 1000 + std::fabs(local.x - c.x);
        if (d < bestDistance) bestDistance = d, best = i;
    }
    return best;
}

void InputField::UpdateVisuals() {
    Text* t = textComponent.Get();
    if (t) {
        t->text = contentType == ContentType::Password ? std::string(_chars.size(), '*') : _text;
        // Wrapped lines would not match CaretRect, which starts a new line at '\n' only.
        if (multiLine()) t->horizontalOverflow = HorizontalWrapMode::Overflow;
    }
    // The placeholder depends on the content alone, so it stays visible in a focused field until
    // something is entered.
    if (Graphic* p = placeholder.Get()) p->gameObject()->SetActive(_chars.empty());
    if (Image* caret = _caret.Get()) {
        const Rect c = CaretRect(_focus);
        auto* rt = caret->rectTransform();
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetSizeDelta({c.width, c.height});
        // The caret is a child of the text, anchored at the middle of its rect.
        const Vector2 middle = t ? t->rectTransform()->rect().center() : Vector2{};
        // Turns the caret's local centre into an offset from the text's middle: x 30 with width 2
        // in a rect centred at 100 gives 31 - 100 = -69.
        rt->SetAnchoredPosition(Vector2{c.x + c.width / 2, c.y + c.height / 2} - middle);
        caret->color = caretColor;
        caret->gameObject()->SetActive(_focused && _anchor == _focus);
    }
    if (SelectionHighlight* h = _selection.Get()) {
        h->rects.clear();
        // From here the range is half open, a to b - 1. In "ab\ncd" a selection of 1 to 5 gives
        // two rects: 1 to 2 on the first line, 3 to 5 on the second.
        const int a = std::min(_anchor, _focus), b = std::max(_anchor, _focus);
        for (int i = a; i < b;) {
            // One rectangle per line of the selection.
            const Rect start = CaretRect(i);
            int j = i;
            while (j < b && _chars[static_cast<size_t>(j)] != '\n') ++j;
            // j stands on the line break or at the selection's end, and both still measure on the
            // line where i started.
            const Rect end = CaretRect(j);
            h->rects.push_back({start.x, start.y, end.x - start.x, start.height});
            // Steps over the line break, so the next rect starts on the following line.
            i = j + 1;
        }
        h->color = selectionColor;
        h->gameObject()->SetActive(_focused && !h->rects.empty());
    }
}

// The keyboard's state is static and outlives any field, so it has to be reset between tests.
LUMO_TEST_RESET(Engine, TouchScreenKeyboard::ResetForTests);

}  // namespace Engine
