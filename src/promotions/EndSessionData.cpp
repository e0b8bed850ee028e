#include "promotions/EndSessionData.h"

#include <cctype>

#include "core/Utils.h"
#include "core/UtilsJson.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/util/Clock.h"

namespace LumoCore::EndSession {

// Both sides are lowered before comparing, so "rateus" gives RateUs, while "1" matches no member
// and gives nullopt.
std::optional<CardsModelType> CardsModelTypeFromName(const std::string& name) {
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string wanted = lower(name);
    for (const auto& [value, member] : Engine::EnumNames<CardsModelType>::Entries())
        if (lower(member) == wanted) return value;
    return std::nullopt;
}

// The id is read before the pointer is moved into data. This relies on id being declared ahead of
// data, since members initialise in declaration order.
CardsModel::CardsModel(CardsModelType type, std::shared_ptr<CardsDataBase> cardsData)
    : id(cardsData ? cardsData->id : 0),
      cardsModelType(type),
      data(std::move(cardsData)),
      timeOfCreation(static_cast<int64_t>(Engine::Time::realtimeSinceStartup())) {}

std::string EndSessionBaseData::GetLocalizationText(const std::string& key, const std::optional<std::string>& fallBackText) {
    if (key.empty()) {
        Utils::SystemLogError("key is null or empty!");
        return "";
    }
    // With no texts at all a missing key is expected, so it is not logged and gives the fallback
    // or "", not the key.
    if (localizationTexts.empty()) return fallBackText.value_or("");
    if (!_texts) {
        _texts.emplace();
        // emplace keeps the first value when a key occurs twice.
        for (const LocalizationText& t : localizationTexts) _texts->emplace(t.key, t.value);
    }
    if (auto it = _texts->find(key); it != _texts->end()) return it->second;
    if (fallBackText) return *fallBackText;
    Utils::SystemLogError("No text found for key[" + key + "]");
    return key;
}

}  // namespace LumoCore::EndSession

namespace LumoCore::EndSession::Serializable {

const std::string& CrossPromotionData::GetPrefsKey() {
    if (!_prefsKey) _prefsKey = PREFS_KEY_PREFIX + std::to_string(id);
    return *_prefsKey;
}

const CrossPromotionData::Game* CrossPromotionData::FindGame(int localId) const {
    for (const Game& game : games)
        if (game.localId == localId) return &game;
    return nullptr;
}

const std::vector<CrossPromotionData::Game>* CrossPromotionData::GetGamesToShow() {
    return GetGamesToShow(Engine::Clock::NowUnixSeconds());
}

// Null means the set cannot be shown and leaves nothing cached, so a later call checks again.
const std::vector<CrossPromotionData::Game>* CrossPromotionData::GetGamesToShow(int64_t now) {
    if (_gamesToShow) return &*_gamesToShow;
    const int count = static_cast<int>(games.size());
    if (count == 0) {
        Utils::SystemLogError("games == null || games.Length == 0");
        return nullptr;
    }
    if (numOfCards > count) {
        Utils::SystemLogError("numOfCards > games.Length! numOfCards[" + std::to_string(numOfCards) + "] games.Length[" +
                              std::to_string(count) + "]");
        return nullptr;
    }
    if (numOfCards < 0) {
        Utils::SystemLogError("numOfCards < 0! numOfCards[" + std::to_string(numOfCards) + "]");
        return nullptr;
    }
    // Every game fits, so there is nothing to rotate and the store is not touched.
    if (numOfCards == count) {
        _gamesToShow = games;
        return &*_gamesToShow;
    }

    std::vector<Game> result(static_cast<size_t>(numOfCards));
    std::shared_ptr<State> saved;
    const std::string& key = GetPrefsKey();
    if (Engine::Prefs::HasKey(key)) Utils::TryLoadSerializableClassFromPrefs(key, saved);
    // A state of another card count (the server changed numOfCards) or with an index
    // that names no game cannot be stepped on: the rotation starts again.
    if (saved) {
        // Indexes past the end are accepted because they are wrapped with % count below; a
        // negative one would stay negative and index outside games.
        bool usable = static_cast<int>(saved->lastGamesIndexes.size()) == numOfCards;
        for (int index : saved->lastGamesIndexes) usable = usable && index >= 0;
        if (!usable) {
            Utils::SystemLogError("Saved rotation does not fit numOfCards[" + std::to_string(numOfCards) +
                                  "], starting again. key[" + key + "]");
            saved.reset();
        }
    }

    State state;
    if (!saved) {
        for (int i = 0; i < numOfCards; ++i) {
            result[static_cast<size_t>(i)] = games[static_cast<size_t>(i)];
            state.lastGamesIndexes.push_back(i);
        }
        state.lastGameSetTime = now;
    } else if (now - saved->lastGameSetTime < rotationInterval) {
        // Still within the interval: the same games again, wrapped in case the list shrank. Saved
        // index 6 with 5 games shows game 1.
        state = *saved;
        for (size_t i = 0; i < state.lastGamesIndexes.size() && i < result.size(); ++i)
            result[i] = games[static_cast<size_t>(state.lastGamesIndexes[i] % count)];
    } else {
        state = *saved;
        // Continues after the last game shown. With 5 games and 2 cards, [0, 1] is followed by [2,
        // 3] and then [4, 0]. However many intervals have passed, this advances by one set.
        int d = state.lastGamesIndexes.empty() ? -1 : state.lastGamesIndexes.back() % count;
        for (size_t i = 0; i < state.lastGamesIndexes.size(); ++i) {
            d = (d + 1) % count;
            state.lastGamesIndexes[i] = d;
            if (i < result.size()) result[i] = games[static_cast<size_t>(d)];
        }
        state.lastGameSetTime = now;
    }
    Engine::Prefs::SetString(key, Engine::Json::Serialize(state));
    _gamesToShow = std::move(result);
    return &*_gamesToShow;
}

}  // namespace LumoCore::EndSession::Serializable
