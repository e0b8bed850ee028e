/*
 * Holds the records that JSON text is read into, together with the small answers worked out from
 * them. The creatives form a chain: scheduling fields in the base, art and texts in the next
 * class, and the specifics of one kind in the final classes, each visitor walking its base's
 * fields before its own. Members outside a visitor list belong to the running game and are neither
 * read nor written with the record. The manager tells the final classes apart by dynamic_cast,
 * then asks them what to show and whether a pop-up is due.
 */
#pragma once
// The creative document a scene's promotions come in, and the rules each
// creative carries: which app or bundle it shows (rotating on an interval),
// when its pop-up may open by itself, and the states of both kept in the
// saved settings under the creative's id and timestamp.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/SceneMap.h"
#include "engine/math/Vector.h"
#include "engine/util/RecordFields.h"
#include "promotions/creative/CreativeTypes.h"

// A record whose fields follow those of its base record.
#define LUMO_CREATIVE_FIELDS(Base, ...)                              \
    template <class LumoVisitorT>                                    \
    void LumoVisitFields(LumoVisitorT& lumoVisitor) {                \
        Base::LumoVisitFields(lumoVisitor);                          \
        LUMO_JSON_FOR_EACH(LUMO_JSON_VISIT_MEMBER, __VA_ARGS__)      \
    }

namespace LumoCore::Creative::Serializable {

struct Vector2Data {
    float x = 0;
    float y = 0;
    LUMO_RECORD_FIELDS(x, y)
    Engine::Vector2 ToVector() const { return {x, y}; }
};

struct LocalizationText {
    std::string key;
    std::string value;
    LUMO_RECORD_FIELDS(key, value)
};

struct ConversionPeriod {
    std::string creativeType;
    int64_t period = 0;
    LUMO_RECORD_FIELDS(creativeType, period)
};

class CreativeBaseData {
public:
    static constexpr int64_t DEFAULT_CONVERSION_PERIOD = 300;

    int creativeVersion = 0;
    std::string dateModified;
    std::optional<std::vector<LocalizationText>> localizationTexts;
    std::string languageCode;
    // SetBaseData also saves this under a settings key of its own, and GetLocalInfoForAnalytics
    // later compares that copy with the current language to notice that the player has changed it.
    std::string requestedLanguageCode;
    std::optional<std::vector<ConversionPeriod>> conversionPeriods;
    LUMO_RECORD_FIELDS(creativeVersion, dateModified, localizationTexts, languageCode, requestedLanguageCode, conversionPeriods)

    std::string GetLocalizationText(const std::string& key, const std::optional<std::string>& fallBackText = std::nullopt);
    int64_t GetConversionPeriod(CreativeType creativeType);

private:
    // Keyed counterparts of the two lists above. They are outside the field list, so the JSON that
    // SetBaseData writes to the settings does not contain them.
    std::optional<std::map<std::string, std::string>> _localizationTexts;
    std::optional<std::map<CreativeType, int64_t>> _conversionPeriods;
};

struct CreativeDataItem {
    std::string type;
    std::string data;
    LUMO_RECORD_FIELDS(type, data)
};

struct CreativeResponseData {
    std::string sceneName;
    // A null entry of the list stays null here (and is logged by the parser).
    std::optional<std::vector<std::optional<CreativeDataItem>>> list;
    std::optional<CreativeBaseData> baseData;
    int maxAutoPopsAmount = 0;
    LUMO_RECORD_FIELDS(sceneName, list, baseData, maxAutoPopsAmount)
};

class CreativeDataBase {
public:
    static constexpr const char* PREFS_KEY_PREFIX = "LumoCore_Creative_Base_Status_";

    struct State {
        int64_t autoPopLastShowTime = 0;
        LUMO_RECORD_FIELDS(autoPopLastShowTime)
    };

    // The virtual destructor also makes the hierarchy polymorphic, which the manager's
    // dynamic_cast and typeid on a base pointer depend on.
    virtual ~CreativeDataBase() = default;

    int id = 0;
    int64_t timestamp = 0;
    int64_t offerDuration = 0;
    std::string widgetAreaType;
    int widgetAreaTypeOrder = 0;
    bool hasWidget = false;
    bool hasPopup = false;
    bool showPopupFirst = false;
    std::vector<std::string> autoPopSources;
    int64_t autoPopCooldown = 0;
    int64_t startDate = 0;
    int64_t endDate = 0;
    // A new member has to be added here to be read from the document. ExtraDataForTracking stays
    // out because it is a result of choosing, not part of the input.
    LUMO_RECORD_FIELDS(id, timestamp, offerDuration, widgetAreaType, widgetAreaTypeOrder, hasWidget, hasPopup, showPopupFirst,
                       autoPopSources, autoPopCooldown, startDate, endDate)

    // The id of the game or bundle chosen to show, as text.
    std::string ExtraDataForTracking;

    // Looks at the raw names, so it is true even if a name matches no known scene.
    // GetAutoPopSources gives the same list as scene values.
    bool HasAutoPopSources() const { return !autoPopSources.empty(); }
    const std::set<Analytics::SceneName>& GetAutoPopSources();
    const std::string& GetPrefsKey();
    // The two calls belong together: the manager asks this before queueing a creative and calls
    // OnShowAutoPop only after something has opened, so a failed opening is not recorded as shown.
    bool ShouldShowAutoPopNow();
    void OnShowAutoPop();

protected:
    // Unix seconds.
    static int64_t Now();

private:
    std::optional<std::set<Analytics::SceneName>> _autoPopSources;
    std::string _prefsKey;
};

// Creatives without a rotation take their main pictures from widgetFrameUrl and popupFrameUrl. The
// two cross-promotions use the chosen entry's assets for these instead, but share the button
// pictures.
class CreativeDataSimpleBase : public CreativeDataBase {
public:
    std::string widgetFrameUrl;
    std::string popupFrameUrl;
    std::string ctaButtonImageUrl;
    std::string closeButtonImageUrl;
    std::string widgetTextKey;
    std::string widgetTextFallback;
    std::string popupTextKey;
    std::string popupTextFallback;
    std::string popupCTATextKey;
    std::string popupCTATextFallback;
    Vector2Data ctaButtonOffset;
    Vector2Data closeButtonOffset;
    std::string audioUrl;
    LUMO_CREATIVE_FIELDS(CreativeDataBase, widgetFrameUrl, popupFrameUrl, ctaButtonImageUrl, closeButtonImageUrl, widgetTextKey,
                         widgetTextFallback, popupTextKey, popupTextFallback, popupCTATextKey, popupCTATextFallback,
                         ctaButtonOffset, closeButtonOffset, audioUrl)
};

class RateUsData final : public CreativeDataSimpleBase {
public:
    template <class LumoVisitorT>
    void LumoVisitFields(LumoVisitorT& v) {
        CreativeDataSimpleBase::LumoVisitFields(v);
    }
};

// The class itself carries the meaning, as it adds no field: ShowAutoPop recognises it and opens
// the library scene where other kinds open a window.
class LibrarySceneData final : public CreativeDataSimpleBase {
public:
    template <class LumoVisitorT>
    void LumoVisitFields(LumoVisitorT& v) {
        CreativeDataSimpleBase::LumoVisitFields(v);
    }
};

class CustomUrlData final : public CreativeDataSimpleBase {
public:
    std::string url;
    LUMO_CREATIVE_FIELDS(CreativeDataSimpleBase, url)
};

// Picture addresses of one rotation entry. Empty ones are passed over when the manager collects
// the textures to keep, yet the chosen entry's are requested as required wherever the creative has
// a widget or pop-up.
struct CreativeAssets {
    std::string widget;
    std::string popup;
    LUMO_RECORD_FIELDS(widget, popup)
};

class CrossPromotionData final : public CreativeDataSimpleBase {
public:
    // A prefix of its own keeps the rotation state from overwriting the pop-up state of the same
    // creative. GetPrefsKey below hides the base's function and does not override it, since that
    // one is not virtual, so the static type of the caller decides which key is returned.
    static constexpr const char* PREFS_KEY_PREFIX = "LumoCore_Creative_CrossPromotion_Status_";
    static constexpr const char* ORDER_BY_DOWNLOADS = "Downloads";
    static constexpr const char* FILTER_INSTALLED = "Installed";
    static constexpr const char* FILTER_UNINSTALLED = "Uninstalled";

    struct Game {
        int gameId = 0;
        CreativeAssets assets;
        LUMO_RECORD_FIELDS(gameId, assets)
    };
    struct State {
        int lastGameIndex = 0;
        int64_t lastGameSetTime = 0;
        LUMO_RECORD_FIELDS(lastGameIndex, lastGameSetTime)
    };

    std::vector<Game> games;
    int64_t rotationInterval = 0;
    std::string ctaType;
    std::string badgeUrl;
    bool showLogo = false;
    std::string orderBy;
    std::string filter;
    LUMO_CREATIVE_FIELDS(CreativeDataSimpleBase, games, rotationInterval, ctaType, badgeUrl, showLogo, orderBy, filter)

    const std::string& GetPrefsKey();
    // Null makes the manager leave the creative out altogether. It is asked again when the page
    // opens, and the answer has to be the game whose pictures were requested earlier.
    const Game* GetGameToShow();
    CTAType GetCTAType() const;

private:
    std::string _prefsKey;
    std::optional<Game> _gameToShow;
    // Needed beside _gameToShow, because an empty optional alone cannot tell "not chosen yet" from
    // "tried, and no game fits".
    bool _didTryToChooseGame = false;
};

class BundleCrossPromotionData final : public CreativeDataSimpleBase {
public:
    static constexpr const char* PREFS_KEY_PREFIX = "LumoCore_Creative_BundleCrossPromotion_Status_";

    struct GameBundle {
        // Zero stands for no bundle: ShowAutoPop logs it and opens no page.
        int bundleId = 0;
        CreativeAssets assets;
        LUMO_RECORD_FIELDS(bundleId, assets)
    };
    struct State {
        int lastBundleIndex = 0;
        int64_t lastBundleSetTime = 0;
        LUMO_RECORD_FIELDS(lastBundleIndex, lastBundleSetTime)
    };

    std::vector<GameBundle> bundles;
    int64_t rotationInterval = 0;
    std::string ctaType;
    bool showLogo = false;
    std::string filter;
    LUMO_CREATIVE_FIELDS(CreativeDataSimpleBase, bundles, rotationInterval, ctaType, showLogo, filter)

    const std::string& GetPrefsKey();
    // Follows the same contract as GetGameToShow: null drops the creative, and repeated calls are
    // expected to agree.
    const GameBundle* GetGameBundleToShow();
    CTAType GetCTAType() const;

private:
    std::string _prefsKey;
    std::optional<GameBundle> _gameBundleToShow;
    bool _didTryToChooseGameBundle = false;
};

// A fixed sample document for development; nothing calls it.
struct Creative_TEMP_TEST_DATA {
    static std::string Get();
};

}  // namespace LumoCore::Creative::Serializable
