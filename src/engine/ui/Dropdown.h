#pragma once
// A drop-down list: a tap opens the options under it (above it when there is
// no room below; a scroll view past maxVisibleItems), a tap on an option
// chooses it and closes the list, a tap elsewhere (or the back key's owner
// calling Hide) closes it unchanged. value is the chosen index, -1 for none.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace Engine {

struct OptionData {
    std::string text;
    std::shared_ptr<Sprite> image;
};

class Dropdown final : public Selectable, public IPointerClickHandler {
public:
    ENGINE_CLONEABLE(Dropdown)

    Ref<Text> captionText;
    Ref<Image> captionImage;
    std::vector<OptionData> options;
    Event<int> onValueChanged;

    // Look of the list.
    float itemHeight = 40;
    int maxVisibleItems = 5;
    int itemFontSize = 20;
    Color listColor{1, 1, 1, 1};
    Color itemColor{0.97f, 0.97f, 0.97f, 1};
    Color selectedItemColor{0.8f, 0.9f, 1, 1};
    Color itemTextColor{0.15f, 0.15f, 0.15f, 1};

    int value() const { return _value; }
    // Clamped to -1 .. options - 1; raises onValueChanged when it changes.
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    void RefreshShownValue();

    void Show();
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(_list); }
    // The option object of index i while the list is open (for tests and layout).
    GameObject* OptionObject(int i) const;

    void OnPointerClick(PointerEventData& e) override;
    void OnDeactivated() override;
    void OnDestroyed() override;

private:
    int Clamp(int v) const;
    Ref<GameObject> _list;
    Ref<GameObject> _blocker;
    std::vector<Ref<GameObject>> _items;
    int _value = -1;
};

}  // namespace Engine
