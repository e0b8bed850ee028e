/*
 * Answers lookups in the library document and works out which games its sections and featured
 * place show. Init first writes the running game's store data, then drops games the platform's
 * store lacks, then builds the sections; the first step comes before the second so that the
 * running game has a store entry when the others are judged. Lookups and parsed names are cached
 * on first use, so code that changes a source list has to reset its cache. The featured index and
 * the time of its last change are kept in preferences, so the rotation carries on across launches.
 */
#include "library/LibraryData.h"

#include <algorithm>
#include <limits>
#include <random>

#include "core/SettingsManager.h"
#include "core/Utils.h"
#include "engine/prefs/Prefs.h"
#include "engine/util/Clock.h"
#include "library/LibraryDataManager.h"

namespace LumoCore::Library {

namespace {
// Only names of members count; a number that names no member is the default too.
template <class E>
E ParseMember(const std::string& text, E fallback) {
    E value = Utils::GetEnumFromString<E>(text, fallback);
    for (const auto& entry : Engine::EnumNames<E>::Entries())
        if (entry.first == value) return value;
    return fallback;
}

// Keeps the order of the ids that stay, and removes an id everywhere it occurs in the list.
void RemoveIds(std::vector<int>& list, const std::set<int>& removed) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](int id) { return removed.count(id) > 0; }), list.end());
}

}  // namespace

// ---------------------------------------------------------------- sections

LibraryGame::AppearanceType LibrarySection::GetGamesAppearanceType() const {
    // Parsed on the first call and kept, so a later change to templateName would not be noticed.
    if (!_gamesAppearanceType) _gamesAppearanceType = ParseMember(templateName, LibraryGame::AppearanceType::Regular);
    return *_gamesAppearanceType;
}

LibrarySection::Type LibrarySection::GetSectionType() const {
    if (!_type) _type = ParseMember(type, Type::None);
    return *_type;
}

const std::vector<SortType>& LibrarySection::GetSortTypes() const {
    if (!_sortTypes) _sortTypes = LibraryUtils::ParseSortTypes(sortBy);
    return *_sortTypes;
}

bool LibrarySection::ContainsGame(int gameId) const {
    // Built on the first question, so repeated checks do not walk the list.
    if (!_hashSetGames) _hashSetGames.emplace(games.begin(), games.end());
    return _hashSetGames->count(gameId) > 0;
}

void LibrarySection::SetGames(std::vector<int> ids) {
    games = std::move(ids);
    // Without this, ContainsGame would go on answering for the old list.
    _hashSetGames.reset();
}

std::set<LibrarySection::Type> LibraryStructureBase::GetGameSectionTypes(int gameId) const {
    auto it = _gamesSectionTypes.find(gameId);
    // Results are kept per game id, an empty set included.
    if (it != _gamesSectionTypes.end()) return it->second;
    std::set<LibrarySection::Type> types;
    for (const LibrarySection& section : sections) {
        LibrarySection::Type t = section.GetSectionType();
        // A section whose type text was not recognised parses as None and adds nothing.
        if (t != LibrarySection::Type::None && section.ContainsGame(gameId)) types.insert(t);
    }
    _gamesSectionTypes.emplace(gameId, types);
    return types;
}

const std::vector<SortType>& LibraryRegularStructure::Featured::GetSortTypes() const {
    if (!_sortTypes) _sortTypes = LibraryUtils::ParseSortTypes(sortBy);
    return *_sortTypes;
}

// ---------------------------------------------------------------- lookups

void LibraryData::EnsureHashedGames() {
    if (_hashedGames) return;
    // Created before the null test, so GetGame has a map to search even without games, and the
    // error is logged once rather than on each lookup.
    _hashedGames.emplace();
    if (!games) {
        Utils::SystemLogError("games is null!");
        return;
    }
    for (size_t i = 0; i < games->size(); ++i) {
        const int id = (*games)[i].id;
        // Stores positions, not pointers, because the vector may move its elements when it grows.
        // Any change to the order or number of games needs a reset of this map. emplace leaves the
        // first entry in place when an id repeats.
        if (!_hashedGames->emplace(id, i).second)
            Utils::SystemLogError("Duplicate gameId[" + std::to_string(id) + "] in library games; the first entry is used");
    }
}

LibraryGame* LibraryData::GetGame(int gameId) {
    EnsureHashedGames();
    auto it = _hashedGames->find(gameId);
    if (it == _hashedGames->end()) {
        Utils::SystemLogError("No game found for gameId[" + std::to_string(gameId) + "]");
        return nullptr;
    }
    // The pointer leads into the games vector and holds only until games are added or removed.
    return &(*games)[it->second];
}

std::string LibraryData::GetLocalizationText(const std::string& key, const std::optional<std::string>& fallBackText) {
    if (key.empty()) {
        Utils::SystemLogError("key is null or empty!");
        return "";
    }
    if (!_hashedLocalizationTexts) {
        _hashedLocalizationTexts.emplace();
        for (const LocalizationText& text : localizationTexts)
            if (!_hashedLocalizationTexts->emplace(text.key, text.value).second)
                Utils::SystemLogError("Duplicate key[" + text.key + "] in library texts; the first text is used");
    }
    auto it = _hashedLocalizationTexts->find(key);
    if (it != _hashedLocalizationTexts->end()) return it->second;
    // A given fallback, even an empty one, is returned without an error. Without one the key
    // itself is returned, so the caller still has something to show.
    if (fallBackText) return *fallBackText;
    Utils::SystemLogError("No text found for key[" + key + "]");
    return key;
}

LibraryStructureBase* LibraryData::GetStructure(int libraryType) {
    // A missing regular structure gives null without a log entry; only an unknown type number is
    // logged.
    if (libraryType == static_cast<int>(LibraryType::Regular)) return regularStructure ? &*regularStructure : nullptr;
    Utils::SystemLogError("No case found for libraryType[" + std::to_string(libraryType) + "]");
    return nullptr;
}

bool LibraryData::ShouldUseNativeAppstore() const {
    return regularStructure && regularStructure->gameWindow && regularStructure->gameWindow->openAppStoreInApp;
}

// ---------------------------------------------------------------- set-up of a document

void LibraryData::Init(bool ignoreTimers) {
    SyncCurrentGame();
    RemoveGamesThatAreNotInThisPlatform();
    BuildSections(false, ignoreTimers);
}

void LibraryData::SyncCurrentGame() {
    const GameSettings& settings = SettingsManager::CurrentMainSettings();
    if (!games) games.emplace();
    LibraryGame* game = nullptr;
    for (LibraryGame& g : *games)
        if (g.id == settings.gameId) {
            game = &g;
            break;
        }
    if (!game) {
        games->emplace_back();
        game = &games->back();
        // The map lacks the new entry, so it is built again at the next lookup.
        _hashedGames.reset();
    }
    game->id = settings.gameId;
    // Only the fields of the current store are overwritten; entries the document has for other
    // stores stay as they are.
    if (!game->platforms) game->platforms.emplace();
    LibraryGame::Platforms& p = *game->platforms;
    if (Utils::IsIOS) {
        if (!p.ios) p.ios.emplace();
        p.ios->bundleId = settings.iosIdentifier;
        p.ios->urlScheme = settings.schemeUrl;
        // The switch below is about Android stores only.
        return;
    }
    switch (settings.androidStore) {
        case GameSettings::AndroidStoreType::HUAWEIAppGallery:
            if (!p.appGallery) p.appGallery.emplace();
            p.appGallery->bundleId = settings.androidIdentifier;
            p.appGallery->storeId = settings.huaweiStoreId;
            break;
        case GameSettings::AndroidStoreType::AmazonAppStore:
            if (!p.amazon) p.amazon.emplace();
            p.amazon->bundleId = settings.androidIdentifier;
            break;
        case GameSettings::AndroidStoreType::GooglePlay:
            if (!p.googlePlay) p.googlePlay.emplace();
            p.googlePlay->bundleId = settings.androidIdentifier;
            break;
        default:
            Utils::SystemLogError("No case found for appstore[" + std::to_string(static_cast<int>(settings.androidStore)) + "]");
            break;
    }
}

void LibraryData::RemoveGamesThatAreNotInThisPlatform() {
    // On iOS the list is left whole.
    if (Utils::IsIOS || !games) return;
    std::set<int> removed;
    auto end = std::remove_if(games->begin(), games->end(), [&](const LibraryGame& g) {
        const LibraryGame::Platforms::StoreInfo* info = g.GetStoreInfo();
        const bool drop = g.IsGameBundle() || !info || info->bundleId.empty();
        // Ids are noted inside the predicate, because remove_if leaves the elements behind the new
        // end in an unspecified state.
        if (drop) removed.insert(g.id);
        return drop;
    });
    // With nothing removed, the new end is the old one and the map still fits.
    if (removed.empty()) return;
    games->erase(end, games->end());
    _hashedGames.reset();
    if (regularStructure) {
        RemoveIds(regularStructure->featured.games, removed);
        for (LibrarySection& section : regularStructure->sections) {
            // Filtered as a copy and handed back through SetGames, so the section's membership
            // cache is dropped as well.
            std::vector<int> ids = section.games;
            RemoveIds(ids, removed);
            section.SetGames(std::move(ids));
        }
    }
    // An id left in these lists would make GetGame log an error and return null.
    RemoveIds(relatedGames, removed);
    RemoveIds(top10Games, removed);
    RemoveIds(top10GamesFallback, removed);
}

// ---------------------------------------------------------------- featured rotation

int64_t LibraryData::GetFeaturedGameRotationInterval() const {
    const int64_t interval = regularStructure ? regularStructure->featured.rotationInterval : 0;
    // A missing structure, zero or a negative interval falls back to the default.
    return interval > 0 ? interval : DEFAULT_ROTATION_INTERVAL;
}

bool LibraryData::ShouldRecalculateFeaturedGame() {
    // Also refreshes the member from preferences. With nothing stored it is 0, so the difference
    // is the whole Unix time and exceeds any ordinary interval: the first run rotates.
    _lastFeaturedGameChangeTime = Utils::GetLongPrefs(FEATURED_GAME_CHANGED_TIME_KEY, 0);
    return Engine::Clock::NowUnixSeconds() - _lastFeaturedGameChangeTime > GetFeaturedGameRotationInterval();
}

void LibraryData::RefreshSectionsIfNeeded() {
    // A refresh rotates the featured game and related games but leaves the candidates' order and
    // the top ten alone.
    if (ShouldRecalculateFeaturedGame()) BuildSections(true, false);
}

void LibraryData::SyncFeaturedIndex(int& index, bool refreshOnly) {
    // The index is still -1 when none was stored and the timer has not run out; the modulo here
    // and in BuildSections needs it non-negative.
    if (index < 0) index = 0;
    if (!regularStructure) return;
    std::vector<int>& candidates = regularStructure->featured.games;
    if (candidates.empty()) return;
    const std::vector<int> installed = LibraryDataManager::Instance ? LibraryDataManager::Instance->GetInstalledGames()
                                                                    : std::vector<int>{};
    // Works on the document's own list, so a game found installed stays out of the candidates for
    // as long as this document is used.
    RemoveIds(candidates, std::set<int>(installed.begin(), installed.end()));
    if (candidates.empty()) return;  // the featured game comes from the related games
    // Sorted on a full build only. A refresh moves on by one place, which means the next candidate
    // only if the order has stayed the same.
    if (candidates.size() > 1 && !refreshOnly && !regularStructure->featured.GetSortTypes().empty())
        candidates = LibraryUtils::SortGameIds(candidates, regularStructure->featured.GetSortTypes());
    // Wraps round: index 7 with 3 candidates becomes 1. The caller's variable changes too, so
    // BuildSections stores the wrapped value.
    index = index % static_cast<int>(candidates.size());
    _featuredGameId = candidates[static_cast<size_t>(index)];
}

void LibraryData::BuildSections(bool refreshOnly, bool ignoreTimers) {
    int index = ignoreTimers ? -1 : Engine::Prefs::GetInt(FEATURED_GAME_INDEX_KEY, -1);
    // Cleared first, so that if no candidate is left the related games below supply the featured
    // one.
    _featuredGameId.reset();
    if (ignoreTimers || ShouldRecalculateFeaturedGame()) {
        // Index arithmetic stays on non-negative ints.
        index = index == std::numeric_limits<int>::max() ? 0 : index + 1;
        SyncFeaturedIndex(index, refreshOnly);
        _lastFeaturedGameChangeTime = Engine::Clock::NowUnixSeconds();
        Engine::Prefs::SetInt(FEATURED_GAME_INDEX_KEY, index);
        Utils::SetLongPrefs(FEATURED_GAME_CHANGED_TIME_KEY, _lastFeaturedGameChangeTime);
    } else {
        // The index does not advance, but it is fitted again to the candidates, which may have
        // become fewer.
        SyncFeaturedIndex(index, refreshOnly);
    }

    if (!relatedGames.empty()) {
        // The running game is not offered as related to itself.
        const int self = SettingsManager::CurrentMainSettings().gameId;
        auto own = std::find(relatedGames.begin(), relatedGames.end(), self);
        if (own != relatedGames.end()) relatedGames.erase(own);
        if (!relatedGames.empty()) {
            // Games not yet installed come first; within each group the document's order is kept.
            std::vector<int> related = LibraryUtils::SortGameIds(relatedGames, {SortType::Uninstalled});
            // One more is kept when a related game must fill the featured place: 11 less that one
            // leaves 10 for the section.
            const size_t keep = _featuredGameId ? 10 : 11;
            if (related.size() > keep) related.resize(keep);
            if (!_featuredGameId) {
                // Rotates among the first five, then fits a shorter list: index 8 gives 3, and
                // with only 2 related games it gives 1.
                const size_t at = static_cast<size_t>(index % 5) % related.size();
                _featuredGameId = related[at];
                related.erase(related.begin() + static_cast<std::ptrdiff_t>(at));
            }
            GiveToSections(LibrarySection::Type::RelatedGames, related);
        }
    }
    if (refreshOnly) return;

    // A short list is replaced whole by the fallback, not topped up from it. A fallback longer
    // than ten is cut in GiveToSections.
    if (top10Games.size() < 10)
        top10Games = top10GamesFallback;
    else if (top10Games.size() > 10)
        top10Games.resize(10);
    GiveToSections(LibrarySection::Type::Top10, top10Games);
}

void LibraryData::GiveToSections(LibrarySection::Type type, const std::vector<int>& ids) {
    if (!regularStructure) return;
    // At most ten ids are handed out, and each section of the type gets the same list.
    std::vector<int> copy(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(ids.size(), 10)));
    for (LibrarySection& section : regularStructure->sections)
        if (section.GetSectionType() == type) section.SetGames(copy);
}

LibraryGame* LibraryData::GetFeaturedGame() {
    // The rotation may happen during this call, so two calls in a row can return different games.
    RefreshSectionsIfNeeded();
    if (!_featuredGameId) {
        Utils::SystemLogError("Featured game was not assigned!");
        // Remembered so the error is not logged again until the next build clears it. GetGame then
        // looks for id 0 and returns null if there is no such game.
        _featuredGameId = 0;
    }
    return GetGame(*_featuredGameId);
}

// ---------------------------------------------------------------- utilities

std::vector<SortType> LibraryUtils::ParseSortTypes(const std::vector<std::string>& names) {
    std::vector<SortType> types;
    for (const std::string& name : names) {
        SortType t = ParseMember(name, SortType::None);
        // Unknown names are left out, so a list of nothing else counts as no sorting at all.
        if (t != SortType::None) types.push_back(t);
    }
    return types;
}

bool LibraryUtils::IsGameInstalled(int gameId) {
    // Without a data manager, every game counts as not installed.
    return LibraryDataManager::Instance && LibraryDataManager::Instance->IsGameInstalled(gameId);
}

// Gives each id one key per sort type and compares the key lists from the first key on, so later
// types only break ties. With Uninstalled and then Random, an installed game gets {1, r} and the
// others {0, r}: the others lead, shuffled among themselves.
std::vector<int> LibraryUtils::SortGameIds(const std::vector<int>& gameIds, const std::vector<SortType>& sortTypes) {
    constexpr int NO_RANDOM = std::numeric_limits<int>::max();
    std::mt19937 random{std::random_device{}()};
    // Draws stop one below NO_RANDOM, so a drawn key always sorts ahead of it.
    std::uniform_int_distribution<int> draw(0, NO_RANDOM - 1);
    struct Keyed {
        int id;
        std::vector<int> keys;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(gameIds.size());
    for (int id : gameIds) {
        Keyed k{id, {}};
        std::optional<bool> installed;
        // Asks for the installed state at most once per id, and only if a sort type needs it.
        auto isInstalled = [&] {
            if (!installed) installed = IsGameInstalled(id);
            return *installed;
        };
        for (SortType type : sortTypes) {
            switch (type) {
                case SortType::Random: k.keys.push_back(draw(random)); break;
                case SortType::Installed: k.keys.push_back(isInstalled() ? 0 : 1); break;
                case SortType::Uninstalled: k.keys.push_back(isInstalled() ? 1 : 0); break;
                // Games outside the shuffled group share the same key, so they follow it in their
                // given order unless a later type parts them.
                case SortType::InstalledRandom: k.keys.push_back(isInstalled() ? draw(random) : NO_RANDOM); break;
                case SortType::UninstalledRandom: k.keys.push_back(!isInstalled() ? draw(random) : NO_RANDOM); break;
                // No key is added, but this is so for every id alike, so the key lists stay
                // equally long and comparable.
                default: Utils::SystemLogError("No case found for sortType[" + std::to_string(static_cast<int>(type)) + "]"); break;
            }
        }
        keyed.push_back(std::move(k));
    }
    // Has to be stable: ids with equal keys keep the order they came in, and with no sort types
    // the whole list comes back unchanged.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.keys < b.keys; });
    std::vector<int> out;
    out.reserve(keyed.size());
    for (const Keyed& k : keyed) out.push_back(k.id);
    return out;
}

}  // namespace LumoCore::Library
