#pragma once
// The gates live on the persistent window canvas and outlast a change of
// language, so each opening shows their texts in the language chosen now.
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "presentation/localization/LocalizationManager.h"
#include "presentation/localization/LocalizedText.h"

namespace LumoCore {

inline void RefreshGateTexts(Engine::GameObject& gate) {
    if (!LocalizationManager::instance) return;
    for (LocalizedText* text : gate.GetComponentsInChildren<LocalizedText>(true))
        text->ChangeText(LocalizationManager::instance->GetLocalizedSentence(text->key));
    // Digits and sums take the script's font too.
    for (Engine::Text* label : gate.GetComponentsInChildren<Engine::Text>(true)) {
        if (label->GetComponent<LocalizedText>()) continue;
        label->fontStyle = Engine::FontStyle::Normal;
        LocalizationManager::instance->ChangeFont(label, LocalizationManager::instance->currentLanguage.fontType);
    }
}

}  // namespace LumoCore
