/*
 * Keeps a chosen index in step with its caption, builds the open list anew at each Show and tears
 * it down in Hide. Blocker, list and rows are created under the root canvas, not under the
 * dropdown, and _list doubles as the open flag. A tap on a row goes through SetValue and then
 * Hide, while a tap on the blocker goes to Hide alone. Rows are made from the options as they are
 * at Show, so later changes appear at the next opening.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIKit.h"

namespace Engine {

namespace {

// The full-screen catcher behind an open list: a tap on it closes the list.
class DropdownBlocker final : public Component, public IPointerClickHandler {
public:
    ENGINE_CLONEABLE(DropdownBlocker)
    Ref<Dropdown> owner;
    void OnPointerClick(PointerEventData&) override {
        if (owner) owner->Hide();
    }
};

}  // namespace

// With no options both bounds are -1, so the result is -1. The cast comes before the subtraction
// because an unsigned 0 - 1 would wrap to a huge number.
int Dropdown::Clamp(int v) const { return std::clamp(v, -1, static_cast<int>(options.size()) - 1); }

void Dropdown::SetValueWithoutNotify(int v) {
    _value = Clamp(v);
    RefreshShownValue();
}

void Dropdown::SetValue(int v) {
    v = Clamp(v);
    // Compared after clamping: with 3 options and 2 chosen, asking for 9 gives 2 again and raises
    // nothing.
    if (v == _value) return;
    _value = v;
    RefreshShownValue();
    onValueChanged.Raise(_value);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts) options.push_back({t, nullptr});
}

void Dropdown::ClearOptions() {
    options.clear();
    _value = -1;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    // Checked again because options is public and may have shrunk since _value was clamped.
    const bool chosen = _value >= 0 && _value < static_cast<int>(options.size());
    if (Text* caption = captionText.Get()) caption->text = chosen ? options[static_cast<size_t>(_value)].text : "";
    if (Image* icon = captionImage.Get()) {
        icon->sprite = chosen ? options[static_cast<size_t>(_value)].image : nullptr;
        icon->SetEnabled(static_cast<bool>(icon->sprite));
    }
}

GameObject* Dropdown::OptionObject(int i) const {
    if (i < 0 || i >= static_cast<int>(_items.size())) return nullptr;
    return _items[static_cast<size_t>(i)].Get();
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    if (IsExpanded()) Hide();
    else Show();
}

void Dropdown::Show() {
    if (IsExpanded() || !isActiveAndEnabled() || options.empty()) return;
    Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
    auto* own = rectTransform();
    if (!canvas || !own) return;
    Canvas* root = canvas->rootCanvas();
    RectTransform* rootRect = root->rectTransform();
    if (!rootRect) return;

    // Blocker over the whole canvas, then the list above it.
    RectTransform* blocker = UI::NewRect(rootRect, name() + " Blocker");
    UI::Stretch(blocker);
    // Raycasts look for graphics, and DropdownBlocker is not one; the transparent image gives the
    // tap something to hit.
    blocker->gameObject()->AddComponent<Image>()->color = {0, 0, 0, 0};
    blocker->gameObject()->AddComponent<DropdownBlocker>()->owner = Ref<Dropdown>(this);
    _blocker = Ref<GameObject>(blocker->gameObject());

    // Under the field in the canvas's space; above it when it would leave the screen.
    Vector3 corners[4];
    own->GetWorldCorners(corners);
    const Vector2 bottomLeft = rootRect->InverseTransformPoint(corners[0]).xy();
    const Vector2 topLeft = rootRect->InverseTransformPoint(corners[1]).xy();
    const Vector2 bottomRight = rootRect->InverseTransformPoint(corners[3]).xy();
    const float width = bottomRight.x - bottomLeft.x;
    const int n = static_cast<int>(options.size());
    const int shown = std::max(1, std::min(n, maxVisibleItems));
    const float height = itemHeight * static_cast<float>(shown);
    const Rect canvasRect = rootRect->rect();
    // Going above takes both too little room below and enough above; if neither side fits, the
    // list stays below. With yMin -300, a field bottom at -150 and five rows of 40, the list would
    // reach -350, so the room above is considered.
    const bool above = bottomLeft.y - height < canvasRect.yMin() && topLeft.y + height <= canvasRect.yMax();

    RectTransform* list = UI::NewRect(rootRect, name() + " List");
    // The pivot is the corner that touches the field: the list's bottom left on the field's top
    // left when above, otherwise its top left on the field's bottom left.
    list->SetPivot({0, above ? 0.0f : 1.0f});
    list->SetSizeDelta({width, height});
    list->SetAnchoredPosition(above ? topLeft : bottomLeft);
    list->gameObject()->AddComponent<Image>()->color = listColor;
    list->gameObject()->AddComponent<RectMask2D>();
    auto* scroll = list->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    scroll->movementType = MovementType::Clamped;
    _list = Ref<GameObject>(list->gameObject());

    RectTransform* content = UI::NewRect(list, "Content");
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, itemHeight * static_cast<float>(n)});
    content->SetAnchoredPosition({0, 0});
    scroll->content = Ref<RectTransform>(content);

    _items.clear();
    Ref<Dropdown> self(this);
    for (int i = 0; i < n; ++i) {
        RectTransform* item = UI::NewRect(content, "Item " + std::to_string(i) + ": " + options[static_cast<size_t>(i)].text);
        item->SetAnchors({0, 1}, {1, 1});
        item->SetPivot({0.5f, 1});
        item->SetSizeDelta({-4, itemHeight - 2});
        // Starting 1 lower with the height cut by 2 leaves a gap of 2 between rows: at 40, row 1
        // spans -41 to -79 and row 2 starts at -81.
        item->SetAnchoredPosition({0, -itemHeight * static_cast<float>(i) - 1});
        auto* bg = item->gameObject()->AddComponent<Image>();
        bg->color = i == _value ? selectedItemColor : itemColor;
        auto* button = item->gameObject()->AddComponent<Button>();
        button->targetGraphic = Ref<Graphic>(bg);
        // The Ref lets a click notice that the dropdown is gone. Tapping the option already chosen
        // raises no event but still closes the list.
        button->onClick.Add([self, i] {
            if (!self) return;
            self->SetValue(i);
            self->Hide();
        });
        RectTransform* label = UI::NewRect(item, "Label");
        label->SetAnchors({0, 0}, {1, 1});
        label->SetSizeDelta({-20, 0});
        label->SetAnchoredPosition({0, 0});
        auto* text = label->gameObject()->AddComponent<Text>();
        text->text = options[static_cast<size_t>(i)].text;
        // The list reads in the caption's font.
        if (Text* caption = captionText.Get()) {
            text->font = caption->font;
            text->fontStyle = caption->fontStyle;
        }
        text->fontSize = itemFontSize;
        text->alignment = TextAnchor::MiddleLeft;
        text->color = itemTextColor;
        text->raycastTarget = false;
        _items.push_back(Ref<GameObject>(item->gameObject()));
    }
    // The chosen option in view.
    if (_value >= 0 && n > shown) scroll->SetVerticalNormalizedPosition(1.0f - static_cast<float>(_value) / (n - 1));
}

// Does nothing when no list is open. The references are cleared at once, so IsExpanded is false on
// return and Show can build a new list.
void Dropdown::Hide() {
    if (GameObject* list = _list.Get()) Destroy(list);
    if (GameObject* blocker = _blocker.Get()) Destroy(blocker);
    _list = {};
    _blocker = {};
    _items.clear();
}

void Dropdown::OnDeactivated() {
    Selectable::OnDeactivated();
    // List and blocker hang under the root canvas, so they would stay on screen if the dropdown
    // went inactive without closing them.
    Hide();
}

void Dropdown::OnDestroyed() { Hide(); }

}  // namespace Engine
