#pragma once
// The localization part of the configuration (GameExtraSettings): the font of
// each font type, named as the font loader takes it, and the rich-text fonts.
#include <optional>
#include <string>
#include <vector>

#include "engine/util/RecordFields.h"

namespace LumoCore {

struct GameLocalizationFontsSettings {
    struct LocalizationFont {
        int key = 0;              // a LocalizationManager::FontType
        std::string defaultFont;  // a DejaVu family, a font file's name in the system's fonts, or a path
        int defaultFontStyle = 0; // an Engine::FontStyle
        LUMO_RECORD_FIELDS(key, defaultFont, defaultFontStyle)
    };
    std::vector<LocalizationFont> localizationFonts;
    LUMO_RECORD_FIELDS(localizationFonts)
};

struct GameLocalizationRichTextFontsSettings {
    std::vector<std::string> fonts;  // nothing reads these
    LUMO_RECORD_FIELDS(fonts)
};

struct GameLocalizationSettings {
    // Without it the localization manager keeps the fonts it has.
    std::optional<GameLocalizationFontsSettings> localizationFontsSettings;
    GameLocalizationRichTextFontsSettings localizationRichTextFontsSettings;
    LUMO_RECORD_FIELDS(localizationFontsSettings, localizationRichTextFontsSettings)
};

}  // namespace LumoCore
