#pragma once
// A text input: a tap focuses it (the device's on-screen keyboard rises),
// typed text (the window's text input events) goes in at the caret, replacing
// the selection; the arrows, Home and End move the caret (with shift they
// extend the selection), Backspace and Delete remove, Ctrl+A selects all.
// Return ends a single-line edit or breaks a multi-line one; Escape, the back
// key or a tap elsewhere ends the edit. Characters are filtered by the
// content type. Positions count code points.
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace Engine {

// Rectangles behind the selected characters (one per line), in the text's space.
class SelectionHighlight final : public Graphic {
public:
    ENGINE_CLONEABLE(SelectionHighlight)
    Ref<Text> text;
    std::vector<Rect> rects;
    void Populate(DrawContext& ctx, Color tint) override;
    bool Raycast(Vector2) const override { return false; }
};

enum class ContentType { Standard, Autocorrected, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password };
enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };

// The on-screen keyboard: text fields ask for it, the device shows it.
class TouchScreenKeyboard {
public:
    static bool visible() { return _visible; }
    static ContentType contentType() { return _type; }
    static void Open(ContentType type);
    static void Hide();
    // The screen rectangle (bottom-left origin) the shown keyboard covers:
    // presses there type instead of ending the edit.
    static Rect area() { return _area; }
    static void SetArea(Rect screen) { _area = screen; }
    static inline Event<bool> onVisibilityChanged;
    static void ResetForTests();

private:
    static inline bool _visible = false;
    static inline Rect _area;
    static inline ContentType _type = ContentType::Standard;
};

class InputField final : public Selectable, public IPointerClickHandler, public IBeginDragHandler, public IDragHandler {
public:
    ENGINE_CLONEABLE(InputField)

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    int characterLimit = 0;  // 0: no limit
    bool readOnly = false;
    Color caretColor{0.2f, 0.2f, 0.2f, 1};
    Color selectionColor{0.66f, 0.81f, 1.0f, 0.75f};
    float caretBlinkRate = 0.85f;  // blinks per second
    float caretWidth = 2;

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return _text; }
    // Filtered like typed text, cut to the limit; the caret goes to the end.
    void SetText(const std::string& value);
    bool multiLine() const { return lineType != LineType::SingleLine; }
    bool isFocused() const { return _focused; }
    void ActivateInputField();
    void DeactivateInputField();

    int caretPosition() const { return _focus; }
    int selectionAnchorPosition() const { return _anchor; }
    int selectionFocusPosition() const { return _focus; }
    void SetSelection(int anchor, int focus);
    void SelectAll() { SetSelection(0, Length()); }
    std::string selectedText() const;

    // Whether a character may go in at `position` of the current text.
    bool Accepts(char32_t c, int position) const;

    void OnPointerClick(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnCreated() override;
    void OnStarted() override;
    void OnFrame() override;
    void OnDeactivated() override;
    void OnDestroyed() override;

    // The character index nearest a screen point (bottom-left origin).
    int IndexAtScreenPoint(Vector2 screen) const;

private:
    int Length() const { return static_cast<int>(_chars.size()); }
    void Insert(const std::u32string& typed);
    void DeleteSelection();
    void Commit(bool changed);
    void UpdateVisuals();
    // Caret's local rectangle in the text's space for index i.
    Rect CaretRect(int i) const;
    void EnsureVisualChildren();

    std::string _text;
    std::u32string _chars;
    int _anchor = 0, _focus = 0;
    bool _focused = false;
    bool _activatedThisFrame = false;
    float _blinkStart = 0;
    Ref<Image> _caret;
    Ref<class SelectionHighlight> _selection;
};

}  // namespace Engine
