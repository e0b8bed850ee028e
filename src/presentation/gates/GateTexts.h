#pragma once
// The gates live on the persistent window canvas and outlast a change of
// language, so each opening shows their texts in the language chosen now.
#include "engine/core/GameObject.h"
#include "presentation/localization/LocalizationManager.h"
#include "presentation/localization/LocalizedText.h"

namespace LumoCore {

inline void RefreshGateTexts(Engine::GameObject& gate) {
    if (!LocalizationManager::instance) return;
    for (LocalizedText* text : gate.GetComponentsInChildren<LocalizedText>(true))
        text->ChangeText(LocalizationManager::instance->GetLocalizedSentence(text->key));
}

}  // namespace LumoCore
