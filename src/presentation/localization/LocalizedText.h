#pragma once
// A UI text bound to a localization key: shows the key's sentence in the
// chosen language when it is created, in the font of that language's script,
// right-to-left texts rewritten into visual order. Texts on screen do not
// follow a later change of language (the picker reloads the scene).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Font.h"
#include "presentation/localization/LocalizationManager.h"
#include "presentation/localization/RTLUtils.h"

namespace Engine {
class Text;
}

namespace LumoCore {

class LocalizedText : public Engine::Component {
public:
    using FontType = LocalizationManager::FontType;

    std::string key;
    bool ignoreRTL = false;
    RTLUtils::RTLData rtlData;
    Engine::Ref<Engine::Text> text;
    Engine::FontStyle defaultFontStyle = Engine::FontStyle::Normal;
    FontType fontType = FontType::English;  // the font type now applied

    void OnCreated() override;
    void ChangeText(const LocalizationManager::LocalizedSentence& sentence);
    void ChangeText(const std::string& txt, FontType requestFontType);
    ENGINE_CLONEABLE(LocalizedText)
};

// The rich-text label kind's binding. This app has no such labels; it is
// kept so templates made for it load, and it does nothing.
class LocalizedRichText : public Engine::Component {
public:
    std::string key;
    bool ignoreRTL = false;
    std::vector<std::string> formats;
    RTLUtils::RTLData rtlData;
    bool changeFontToLangauge = false;
    bool isInputField = false;
    bool ignoreCurrentFont = false;

    void OnCreated() override {}
    void ChangeText(const LocalizationManager::LocalizedSentence&) {}
    void ChangeText(const std::string&, LocalizationManager::FontType) {}
    ENGINE_CLONEABLE(LocalizedRichText)
};

// Per child of a FlipLayout without a layout group: what the mirroring leaves alone.
class FlipParams : public Engine::Component {
public:
    struct FlipParam {
        bool dontFlip = false;
        bool dontChangeAnchor = false;
        bool dontChangePivot = false;
        bool dontChangePosition = false;
    };
    FlipParam param;
    ENGINE_CLONEABLE(FlipParams)
};

// Mirrors a layout once, at creation, when the chosen language reads right to left.
class FlipLayout : public Engine::Component {
public:
    bool gridChildAlignment = false;  // a grid mirrors its child alignment too

    void OnCreated() override;
    void Flip();
    ENGINE_CLONEABLE(FlipLayout)
};

}  // namespace LumoCore
