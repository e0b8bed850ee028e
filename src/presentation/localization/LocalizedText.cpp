/*
 * Puts sentences into UI labels and mirrors layouts for right-to-left languages. LocalizedText
 * looks its key up in the LocalizationManager, switches the label's font when the font type
 * changes, and passes the string through RTLUtils unless ignoreRTL is set. FlipLayout works
 * separately, on the layout group or the direct children of its own object. Both read the
 * manager's language in OnCreated, so it has to be chosen before they are created.
 */
#include "presentation/localization/LocalizedText.h"

#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace LumoCore {

namespace {
// Without a manager the key itself is shown, as English.
LocalizationManager::LocalizedSentence SentenceFor(const std::string& key) {
    if (LocalizationManager::instance) return LocalizationManager::instance->GetLocalizedSentence(key);
    return {key, LocalizationManager::FontType::English};
}
bool ChosenLanguageIsRTL() { return LocalizationManager::instance && LocalizationManager::instance->currentLanguage.isRTL; }
}  // namespace

void LocalizedText::OnCreated() {
    text = GetComponent<Engine::Text>();
    ChangeText(SentenceFor(key));
}

void LocalizedText::ChangeText(const LocalizationManager::LocalizedSentence& sentence) { ChangeText(sentence.sentence, sentence.fontType); }

void LocalizedText::ChangeText(const std::string& txt, FontType requestFontType) {
    if (!text) {
        text = GetComponent<Engine::Text>();
        if (text) defaultFontStyle = text->fontStyle;
    }
    Engine::Text* label = text.Get();
    if (!label) return;
    // The font is touched only when the type changes. The field starts as English, so an English
    // label keeps the font it was designed with.
    if (requestFontType != fontType) {
        label->fontStyle = defaultFontStyle;
        fontType = requestFontType;
        if (LocalizationManager::instance) LocalizationManager::instance->ChangeFont(label, fontType);
    }
    if (!ignoreRTL) {
        // With rtlData.align set the rewrite aligns the label too, hence the return. An empty text
        // leaves the alignment as it was.
        label->text = RTLUtils::GetRTLText(txt, &rtlData, label);
        return;
    }
    label->text = txt;
    // A text that skips the rewrite has no anchor, so the alignment follows the chosen language.
    if (rtlData.align) {
        int number = LocalizationManager::instance ? LocalizationManager::instance->currentLanguage.systemLanguage : 42;
        bool ltr = number != LocalizationManager::HEBREW && number != LocalizationManager::ARABIC;
        RTLUtils::Aligned(ltr, label);
    }
}

void FlipLayout::OnCreated() {
    if (ChosenLanguageIsRTL()) Flip();
}

// A second call mirrors everything back, so call it once per layout.
void FlipLayout::Flip() {
    using A = Engine::TextAnchor;
    Engine::LayoutGroup* group = GetComponent<Engine::LayoutGroup>();
    if (group) {
        auto* grid = dynamic_cast<Engine::GridLayoutGroup*>(group);
        if (grid) {
            using C = Engine::GridLayoutGroup::Corner;
            switch (grid->startCorner) {
                case C::UpperLeft: grid->startCorner = C::UpperRight; break;
                case C::UpperRight: grid->startCorner = C::UpperLeft; break;
                case C::LowerLeft: grid->startCorner = C::LowerRight; break;
                case C::LowerRight: grid->startCorner = C::LowerLeft; break;
            }
        } else if (dynamic_cast<Engine::HorizontalLayoutGroup*>(group)) {
            Engine::Transform* t = transform();
            const int n = t->childCount();
            // The last child moves to index i each time: A B C becomes C A B, then C B A.
            for (int i = 0; i < n; ++i) t->GetChild(n - 1)->SetSiblingIndex(i);
        }
        if (!grid || gridChildAlignment) {
            switch (group->childAlignment) {
                case A::UpperLeft: group->childAlignment = A::UpperRight; break;
                case A::UpperRight: group->childAlignment = A::UpperLeft; break;
                case A::MiddleLeft: group->childAlignment = A::MiddleRight; break;
                case A::MiddleRight: group->childAlignment = A::MiddleLeft; break;
                case A::LowerLeft: group->childAlignment = A::LowerRight; break;
                case A::LowerRight: group->childAlignment = A::LowerLeft; break;
                default: break;
            }
        }
        return;
    }
    for (Engine::Transform* child : transform()->children()) {
        auto* rect = child->rectTransform();
        if (!rect) continue;
        FlipParams::FlipParam param;
        if (auto* p = child->gameObject()->GetComponent<FlipParams>()) param = p->param;
        if (param.dontFlip) continue;
        // Read before anchors and pivot change, so the result derives from the designed position:
        // left anchor, pivot 0.25 and x 20 become right anchor, pivot 0.75 and x -20.
        const Engine::Vector2 position = rect->anchoredPosition();
        if (!param.dontChangeAnchor) {
            // Only anchors with both ends on the same edge switch sides; stretched (0 to 1) and
            // centred ones are already symmetric.
            Engine::Vector2 min = rect->anchorMin(), max = rect->anchorMax();
            if (min.x == 0 && max.x == 0)
                min.x = max.x = 1;
            else if (min.x == 1 && max.x == 1)
                min.x = max.x = 0;
            rect->SetAnchors(min, max);
        }
        if (!param.dontChangePivot) rect->SetPivot({1 - rect->pivot().x, rect->pivot().y});
        if (!param.dontChangePosition) rect->SetAnchoredPosition({-position.x, position.y});
    }
}

}  // namespace LumoCore
