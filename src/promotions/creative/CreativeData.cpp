/*
 * Chooses what a creative shows and remembers it between runs in Prefs. Choosing a game or a
 * bundle follows the same path: filter the list by what is installed, load the saved rotation
 * step, let Rotate pick the index, save the step and cache the choice. Games are also stripped of
 * the featured one and may be ordered by downloads before the rotation. Auto-pop timing keeps its
 * own last-shown time, and texts, conversion periods and pop sources are parsed on first use and
 * then kept, so the raw fields must be filled before the first call.
 */
#include "promotions/creative/CreativeData.h"

#include <algorithm>

#include "core/Utils.h"
#include "core/UtilsJson.h"
#include "engine/prefs/Prefs.h"
#include "engine/util/Clock.h"
#include "library/LibraryDataManager.h"
#include "online/analytics/AnalyticsManager.h"

namespace LumoCore::Creative::Serializable {

using Library::LibraryDataManager;

namespace {

template <class T>
void SaveState(const std::string& key, const T& state) {
    Engine::Prefs::SetString(key, Engine::Json::Write(state).dump());
}

// The index to show out of `count` entries for a saved rotation step, and the step
// to keep: a step older than the interval moves on by one. A saved index below zero
// is a broken record: it counts as the first entry.
struct Rotation {
    int index = 0;
    bool changed = false;
};
// `count` must be above zero, since it is the divisor. With 3 entries and an interval of 86400, a
// saved index 2 set 1000 s ago stays at 2, while one set 90000 s ago gives (2 + 1) % 3 = 0 and is
// marked changed. The remainder also covers a list that has shrunk: a saved 4 out of 3 entries
// shows entry 1.
Rotation Rotate(bool hasState, int64_t lastIndex, int64_t lastSetTime, int64_t rotationInterval, int64_t now, size_t count,
                const char* what) {
    if (!hasState) return {0, true};
    if (lastIndex < 0) {
        Utils::SystemLogError(std::string("Saved ") + what + " index is negative! index[" + std::to_string(lastIndex) + "]");
        // Reset before the remainder is taken, because in C++ -1 % 3 is -1, which is no valid
        // index. If the interval has also passed, the step then moves on from 0 to 1.
        lastIndex = 0;
    }
    const auto n = static_cast<int64_t>(count);
    if (now - lastSetTime < rotationInterval) return {static_cast<int>(lastIndex % n), false};
    return {static_cast<int>((lastIndex + 1) % n), true};
}

// Without a library manager nothing counts as installed, so the installed filter empties the list
// and the uninstalled filter keeps it whole.
bool IsInstalled(int gameId) { return LibraryDataManager::Instance && LibraryDataManager::Instance->IsGameInstalled(gameId); }
bool IsBundleInstalled(int bundleId) {
    return LibraryDataManager::Instance && LibraryDataManager::Instance->IsGameBundleInstalled(bundleId);
}

template <class Entry, class IdOf, class Installed>
void ApplyFilter(std::vector<Entry>& entries, const std::string& filter, IdOf idOf, Installed installed) {
    // Any other filter text leaves the list as it is.
    if (filter != CrossPromotionData::FILTER_INSTALLED && filter != CrossPromotionData::FILTER_UNINSTALLED) return;
    const bool keepInstalled = filter == CrossPromotionData::FILTER_INSTALLED;
    std::vector<Entry> kept;
    for (const Entry& e : entries)
        if (installed(idOf(e)) == keepInstalled) kept.push_back(e);
    entries = std::move(kept);
}

}  // namespace

// ---------------------------------------------------------------- base data

std::string CreativeBaseData::GetLocalizationText(const std::string& key, const std::optional<std::string>& fallBackText) {
    if (key.empty()) {
        Utils::SystemLogError("key is null or empty!");
        return "";
    }
    // With no table at all the fallback or an empty string is returned without logging; a key
    // missing from an existing table is logged and returned itself when there is no fallback.
    if (!localizationTexts) return fallBackText.value_or("");
    if (!_localizationTexts) {
        _localizationTexts.emplace();
        // Keys are expected to be unique; the first of a repeated key stands.
        for (const auto& t : *localizationTexts) _localizationTexts->emplace(t.key, t.value);
    }
    auto it = _localizationTexts->find(key);
    if (it != _localizationTexts->end()) return it->second;
    if (fallBackText) return *fallBackText;
    Utils::SystemLogError("No text found for key[" + key + "]");
    return key;
}

int64_t CreativeBaseData::GetConversionPeriod(CreativeType creativeType) {
    if (!conversionPeriods) return DEFAULT_CONVERSION_PERIOD;
    if (!_conversionPeriods) {
        _conversionPeriods.emplace();
        // Names that do not parse are skipped. If a type is repeated the last period wins, unlike
        // the texts above, where the first stands.
        for (const auto& p : *conversionPeriods)
            if (auto type = ParseDefinedEnum<CreativeType>(p.creativeType)) (*_conversionPeriods)[*type] = p.period;
    }
    // A type without an entry is given the default, which stays in the map for later calls.
    auto [it, inserted] = _conversionPeriods->try_emplace(creativeType, DEFAULT_CONVERSION_PERIOD);
    return it->second;
}

// ---------------------------------------------------------------- creative base record

int64_t CreativeDataBase::Now() { return Engine::Clock::NowUnixSeconds(); }

const std::set<Analytics::SceneName>& CreativeDataBase::GetAutoPopSources() {
    if (!_autoPopSources) {
        _autoPopSources.emplace();
        for (const auto& name : autoPopSources)
            if (auto scene = ParseDefinedEnum<Analytics::SceneName>(name)) _autoPopSources->insert(*scene);
    }
    return *_autoPopSources;
}

const std::string& CreativeDataBase::GetPrefsKey() {
    // The timestamp is part of the key, so a creative with the same id but a new timestamp starts
    // with fresh state. Id 12 and timestamp 1700 give the prefix followed by "12_1700".
    if (_prefsKey.empty()) _prefsKey = std::string(PREFS_KEY_PREFIX) + std::to_string(id) + "_" + std::to_string(timestamp);
    return _prefsKey;
}

bool CreativeDataBase::ShouldShowAutoPopNow() {
    if (!showPopupFirst || !HasAutoPopSources()) return false;
    auto* analytics = Analytics::AnalyticsManager::Instance;
    const Analytics::SceneName previous = analytics ? analytics->PreviousSceneName() : Analytics::SceneName::None;
    // The pop-up depends on the scene the user came from; without an analytics manager that scene
    // counts as None.
    if (!GetAutoPopSources().count(previous)) return false;
    std::shared_ptr<State> state;
    // No readable record means the pop-up has not been noted as shown, so it is due at once. The
    // calls name the base's GetPrefsKey so that a derived record's own version is not used;
    // OnShowAutoPop must use the same one.
    if (!Engine::Prefs::HasKey(CreativeDataBase::GetPrefsKey()) ||
        !Utils::TryLoadSerializableClassFromPrefs(CreativeDataBase::GetPrefsKey(), state))
        return true;
    // The comparison is strict: with a cooldown of 3600, exactly 3600 s later is still too early
    // and 3601 s is enough.
    return Now() - state->autoPopLastShowTime > autoPopCooldown;
}

void CreativeDataBase::OnShowAutoPop() {
    // Loads the record first so that only the show time is replaced; a missing or unreadable one
    // starts from defaults.
    std::shared_ptr<State> state;
    if (!Engine::Prefs::HasKey(CreativeDataBase::GetPrefsKey()) ||
        !Utils::TryLoadSerializableClassFromPrefs(CreativeDataBase::GetPrefsKey(), state))
        state = std::make_shared<State>();
    state->autoPopLastShowTime = Now();
    SaveState(CreativeDataBase::GetPrefsKey(), *state);
}

// ---------------------------------------------------------------- cross-promotion

const std::string& CrossPromotionData::GetPrefsKey() {
    if (_prefsKey.empty()) _prefsKey = std::string(PREFS_KEY_PREFIX) + std::to_string(id) + "_" + std::to_string(timestamp);
    return _prefsKey;
}

CTAType CrossPromotionData::GetCTAType() const { return ParseDefinedEnum<CTAType>(ctaType, CTAType::LibraryGamePage); }

const CrossPromotionData::Game* CrossPromotionData::GetGameToShow() {
    // Once chosen, the game stays for the life of this object, even if the interval passes or the
    // game gets installed meanwhile.
    if (_gameToShow) return &*_gameToShow;
    if (games.empty()) {
        // The filters below shrink `games` itself, so a list they emptied arrives here on the next
        // call. The flag keeps that case, and repeated calls, from being logged.
        if (!_didTryToChooseGame) Utils::SystemLogError("games == null || games.Length == 0");
        _didTryToChooseGame = true;
        return nullptr;
    }
    _didTryToChooseGame = true;
    ApplyFilter(games, filter, [](const Game& g) { return g.gameId; }, IsInstalled);
    if (games.empty()) return nullptr;

    Library::LibraryData* library = LibraryDataManager::Instance ? LibraryDataManager::Instance->CurrentData() : nullptr;
    // Without library data the featured and ordering steps are skipped and the rotation runs on
    // the filtered list.
    if (library) {
        if (const Library::LibraryGame* featured = library->GetFeaturedGame()) {
            const int featuredId = featured->id;
            // The featured game is left out of the rotation, and if it was the only one left there
            // is nothing to show.
            std::erase_if(games, [featuredId](const Game& g) { return g.gameId == featuredId; });
            if (games.empty()) return nullptr;
        }
        // Unranked games have position -1 and so come before every ranked one.
        if (orderBy == ORDER_BY_DOWNLOADS && games.size() > 1 && !library->top10Games.empty()) {
            const std::vector<int>& top = library->top10Games;
            auto position = [&top](int id) {
                auto it = std::find(top.begin(), top.end(), id);
                return it == top.end() ? -1 : static_cast<int>(it - top.begin());
            };
            // With a top list of 7, 3 the games 3, 9, 7 get positions 1, -1, 0 and end up as 9, 7,
            // 3. The stable sort keeps the given order among unranked games.
            std::stable_sort(games.begin(), games.end(),
                             [&](const Game& a, const Game& b) { return position(a.gameId) < position(b.gameId); });
        }
    }

    const int64_t now = Now();
    std::shared_ptr<State> state;
    const bool hasState = Engine::Prefs::HasKey(GetPrefsKey()) && Utils::TryLoadSerializableClassFromPrefs(GetPrefsKey(), state);
    // The saved step is an index, not a game id, so it applies to the list as filtered and sorted
    // now; the same index can mean another game after an install.
    const Rotation r = Rotate(hasState, hasState ? state->lastGameIndex : 0, hasState ? state->lastGameSetTime : 0,
                              rotationInterval, now, games.size(), "game");
    State saved = hasState ? *state : State{};
    // The time is renewed only when the step changes, so the interval runs from the last change
    // and not from the last view.
    if (r.changed) saved = State{r.index, now};
    // Repairs a broken record that is still within its interval: a saved -1 shows entry 0 and is
    // stored as 0. An index past a shortened list is kept as saved.
    saved.lastGameIndex = std::max(saved.lastGameIndex, 0);
    SaveState(GetPrefsKey(), saved);

    if (r.index < 0 || static_cast<size_t>(r.index) >= games.size()) {
        Utils::SystemLogError("gameIndex >= games.Length");
        return nullptr;
    }
    // Stored as a copy, so the returned pointer does not depend on the `games` vector; it must not
    // be used after this object is gone.
    _gameToShow = games[static_cast<size_t>(r.index)];
    ExtraDataForTracking = std::to_string(_gameToShow->gameId);
    return &*_gameToShow;
}

// ---------------------------------------------------------------- bundle cross-promotion

const std::string& BundleCrossPromotionData::GetPrefsKey() {
    if (_prefsKey.empty()) _prefsKey = std::string(PREFS_KEY_PREFIX) + std::to_string(id) + "_" + std::to_string(timestamp);
    return _prefsKey;
}

CTAType BundleCrossPromotionData::GetCTAType() const { return ParseDefinedEnum<CTAType>(ctaType, CTAType::LibraryGamePage); }

// Works like GetGameToShow but with no featured or download step, so the bundles rotate in their
// given order.
const BundleCrossPromotionData::GameBundle* BundleCrossPromotionData::GetGameBundleToShow() {
    if (_gameBundleToShow) return &*_gameBundleToShow;
    if (bundles.empty()) {
        // As with games, a list emptied by the filter on an earlier call is not logged as missing
        // data.
        if (!_didTryToChooseGameBundle) Utils::SystemLogError("bundles == null || bundles.Length == 0");
        _didTryToChooseGameBundle = true;
        return nullptr;
    }
    _didTryToChooseGameBundle = true;
    ApplyFilter(bundles, filter, [](const GameBundle& b) { return b.bundleId; }, IsBundleInstalled);
    if (bundles.empty()) return nullptr;

    const int64_t now = Now();
    std::shared_ptr<State> state;
    const bool hasState = Engine::Prefs::HasKey(GetPrefsKey()) && Utils::TryLoadSerializableClassFromPrefs(GetPrefsKey(), state);
    // With a single bundle left, (0 + 1) % 1 is 0 again: the same bundle stays and only its set
    // time is renewed.
    const Rotation r = Rotate(hasState, hasState ? state->lastBundleIndex : 0, hasState ? state->lastBundleSetTime : 0,
                              rotationInterval, now, bundles.size(), "bundle");
    State saved = hasState ? *state : State{};
    if (r.changed) saved = State{r.index, now};
    // The clamp matters when the step did not change, since a negative index would otherwise be
    // written back from the loaded record.
    saved.lastBundleIndex = std::max(saved.lastBundleIndex, 0);
    SaveState(GetPrefsKey(), saved);

    if (r.index < 0 || static_cast<size_t>(r.index) >= bundles.size()) {
        Utils::SystemLogError("gameBundleIndex >= bundles.Length");
        return nullptr;
    }
    _gameBundleToShow = bundles[static_cast<size_t>(r.index)];
    ExtraDataForTracking = std::to_string(_gameBundleToShow->bundleId);
    return &*_gameBundleToShow;
}

}  // namespace LumoCore::Creative::Serializable
