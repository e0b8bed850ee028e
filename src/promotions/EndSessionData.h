#pragma once
// Records of the end-of-session cards: card sets (models) and their data, the
// richer end-session reply with its server texts, and the rotation of a card
// set's games over time.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/util/EnumNames.h"
#include "engine/util/RecordFields.h"

namespace LumoCore::EndSession {

enum class CardsModelType : int { None = -1, CrossPromotion = 0, RateUs = 1 };

// A member name of CardsModelType, case ignored; numbers are no names.
std::optional<CardsModelType> CardsModelTypeFromName(const std::string& name);

class CardsDataBase {
public:
    virtual ~CardsDataBase() = default;
    int id = 0;
    virtual const char* DataTypeName() const { return "CardsDataBase"; }
    LUMO_RECORD_FIELDS(id)
};

class CardsDataSimpleBase : public CardsDataBase {
public:
    std::string imageUrl;
    std::string audioUrl;
    const char* DataTypeName() const override { return "CardsDataSimpleBase"; }
    template <class V>
    void LumoVisitFields(V& v) {
        v("id", id);
        v("imageUrl", imageUrl);
        v("audioUrl", audioUrl);
    }
};

class RateUsData final : public CardsDataSimpleBase {
public:
    const char* DataTypeName() const override { return "RateUsData"; }
};

class LibrarySceneData final : public CardsDataSimpleBase {
public:
    const char* DataTypeName() const override { return "LibrarySceneData"; }
};

class CustomUrlData final : public CardsDataSimpleBase {
public:
    std::string url;
    const char* DataTypeName() const override { return "CustomUrlData"; }
    template <class V>
    void LumoVisitFields(V& v) {
        CardsDataSimpleBase::LumoVisitFields(v);
        v("url", url);
    }
};

// One card set.
struct CardsModel {
    int id = 0;
    CardsModelType cardsModelType = CardsModelType::None;
    std::shared_ptr<CardsDataBase> data;
    int64_t timeOfCreation = 0;  // whole seconds since the app started

    CardsModel() = default;
    CardsModel(CardsModelType type, std::shared_ptr<CardsDataBase> cardsData);
};

}  // namespace LumoCore::EndSession

namespace LumoCore::EndSession::Serializable {

class CrossPromotionData final : public CardsDataSimpleBase {
public:
    struct Game {
        struct Assets {
            std::string snapshotCardCoverPhoto;
            LUMO_RECORD_FIELDS(snapshotCardCoverPhoto)
        };
        int localId = 0;
        int gameId = 0;
        std::optional<Assets> assets;
        LUMO_RECORD_FIELDS(localId, gameId, assets)
    };
    // The rotation as it was last shown.
    struct State {
        std::vector<int> lastGamesIndexes;
        int64_t lastGameSetTime = 0;  // Unix seconds
        LUMO_RECORD_FIELDS(lastGamesIndexes, lastGameSetTime)
    };

    static constexpr const char* PREFS_KEY_PREFIX = "LumoCore_EndSession_CrossPromotion_Status_";

    std::vector<Game> games;
    int64_t rotationInterval = 0;  // seconds
    int numOfCards = 0;

    const char* DataTypeName() const override { return "CrossPromotionData"; }
    template <class V>
    void LumoVisitFields(V& v) {
        CardsDataSimpleBase::LumoVisitFields(v);
        v("games", games);
        v("rotationInterval", rotationInterval);
        v("numOfCards", numOfCards);
    }

    // The games the cards show now (Unix seconds `now`); null when the set cannot show any.
    // The first answer is kept for the life of the record.
    const std::vector<Game>* GetGamesToShow(int64_t now);
    // The same at the clock's current time.
    const std::vector<Game>* GetGamesToShow();
    const std::string& GetPrefsKey();
    const Game* FindGame(int localId) const;

private:
    std::optional<std::string> _prefsKey;
    std::optional<std::vector<Game>> _gamesToShow;
};

}  // namespace LumoCore::EndSession::Serializable

namespace LumoCore::EndSession {

struct CardsDataItem {
    std::string type;
    std::string data;  // JSON text of the card data record
    LUMO_RECORD_FIELDS(type, data)
};

class EndSessionBaseData {
public:
    struct LocalizationText {
        std::string key;
        std::string value;
        LUMO_RECORD_FIELDS(key, value)
    };
    int snapshotVersion = 0;
    std::string dateModified;
    std::vector<LocalizationText> localizationTexts;
    std::string languageCode;
    std::string requestedLanguageCode;
    LUMO_RECORD_FIELDS(snapshotVersion, dateModified, localizationTexts, languageCode, requestedLanguageCode)

    // The server's text for `key`; the fallback, or the key itself, when it has none.
    std::string GetLocalizationText(const std::string& key, const std::optional<std::string>& fallBackText = std::nullopt);

private:
    std::optional<std::unordered_map<std::string, std::string>> _texts;
};

struct EndSessionResponseData {
    int id = 0;
    // A null item in the reply stays a null entry here.
    std::vector<std::optional<CardsDataItem>> cards;
    std::optional<EndSessionBaseData> baseData;
    int64_t snapshotCardsInterval = 0;  // milliseconds between automatic scroll steps
    std::string snapshotTopSectionTitleKey;
    std::string snapshotBottomSectionTitleKey;
    LUMO_RECORD_FIELDS(id, cards, baseData, snapshotCardsInterval, snapshotTopSectionTitleKey, snapshotBottomSectionTitleKey)
};

}  // namespace LumoCore::EndSession

LUMO_ENUM_NAMES(LumoCore::EndSession::CardsModelType, {LumoCore::EndSession::CardsModelType::None, "None"},
                {LumoCore::EndSession::CardsModelType::CrossPromotion, "CrossPromotion"},
                {LumoCore::EndSession::CardsModelType::RateUs, "RateUs"})
