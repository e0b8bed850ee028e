/*
 * Holds the parsed document as plain records, with working data kept beside them in private
 * members that the field lists leave out, so it is neither read from nor written to the document.
 * The records store sort orders and the structure type in raw form, as strings and an int, and
 * typed getters and the parser in LibraryUtils turn them into enums. Const getters can fill their
 * caches because those are mutable. Code that changes a source field after its cache is filled
 * must also refresh that cache.
 */
#pragma once
// The games library document (operation "getLibrary") as records, and the
// rules that turn it into what the screens show: this app's own entry, the
// entries this store can offer, the featured game and its rotation over
// time, the related and top-ten lists, and the library's own texts.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "library/LibraryGame.h"

namespace LumoCore::Library {

enum class LibraryType : int { Regular = 1 };
// The document carries these as text in the sortBy lists, and the name table at the end of the
// file ties each value to its spelling.
enum class SortType : int { None = 0, Random = 1, Installed = 2, Uninstalled = 3, InstalledRandom = 4, UninstalledRandom = 5 };

class LibrarySection {
public:
    enum class Type : int { None = 0, Top10 = 1, New = 2, RelatedGames = 3 };

    // The key is a reserved word in C++, so the member needs another name.
    std::string templateName;  // key "template"
    std::string type;
    std::vector<std::string> sortBy;
    int id = 0;
    std::string titleTextKey;
    std::string iconUrl;
    std::vector<int> games;

    // Written out by hand because one key differs from its member name. The cache members are not
    // visited, so a freshly parsed section starts with them empty.
    template <class V>
    void LumoVisitFields(V& v) {
        v("template", templateName);
        v("type", type);
        v("sortBy", sortBy);
        v("id", id);
        v("titleTextKey", titleTextKey);
        v("iconUrl", iconUrl);
        v("games", games);
    }

    LibraryGame::AppearanceType GetGamesAppearanceType() const;
    Type GetSectionType() const;
    const std::vector<SortType>& GetSortTypes() const;
    bool ContainsGame(int gameId) const;
    // The ids change when a typed section gets its list; the membership set follows.
    void SetGames(std::vector<int> ids);

private:
    // An empty optional means not worked out yet, which differs from a result that is itself an
    // empty list or set. Being mutable, these can be filled from the const getters.
    mutable std::optional<LibraryGame::AppearanceType> _gamesAppearanceType;
    mutable std::optional<Type> _type;
    mutable std::optional<std::vector<SortType>> _sortTypes;
    mutable std::optional<std::set<int>> _hashSetGames;
};

class LibraryStructureBase {
public:
    // Kept as an int, so a number with no matching enumerator can still be held.
    int libraryType = static_cast<int>(LibraryType::Regular);
    std::vector<LibrarySection> sections;

    std::set<LibrarySection::Type> GetGameSectionTypes(int gameId) const;

private:
    // Keyed by game id. It depends on the id lists of all sections, so a list that changes later
    // makes the stored answers stale.
    mutable std::unordered_map<int, std::set<LibrarySection::Type>> _gamesSectionTypes;
};

class LibraryRegularStructure : public LibraryStructureBase {
public:
    struct Featured {
        std::vector<int> games;
        std::string buttonTextKey;
        std::vector<std::string> sortBy;
        int64_t rotationInterval = 0;
        LUMO_RECORD_FIELDS(games, buttonTextKey, sortBy, rotationInterval)
        const std::vector<SortType>& GetSortTypes() const;

    private:
        mutable std::optional<std::vector<SortType>> _sortTypes;
    };
    struct GameWindow {
        std::string buttonTextKey;
        std::string buttonPlayTextKey;
        bool openAppStoreInApp = false;
        LUMO_RECORD_FIELDS(buttonTextKey, buttonPlayTextKey, openAppStoreInApp)
    };
    struct GameBundleWindow {
        std::string buttonTextKey;
        std::string buttonPlayTextKey;
        LUMO_RECORD_FIELDS(buttonTextKey, buttonPlayTextKey)
    };

    Featured featured;
    // Optional, unlike its two neighbours, so a document without this part can be told from one
    // whose texts are empty.
    std::optional<GameWindow> gameWindow;
    GameBundleWindow gameBundleWindow;
    // The base class has no field list of its own, so its two public fields are repeated here. A
    // field added to the base must be added here too, or it will not be read.
    LUMO_RECORD_FIELDS(libraryType, sections, featured, gameWindow, gameBundleWindow)
};

class LibraryData {
public:
    struct LocalizationText {
        std::string key;
        std::string value;
        LUMO_RECORD_FIELDS(key, value)
    };

    static constexpr const char* FEATURED_GAME_INDEX_KEY = "LumoCore_Library_LibraryData_FeaturedGameIndex";
    static constexpr const char* FEATURED_GAME_CHANGED_TIME_KEY = "LumoCore_Library_LibraryData_FeaturedGameChangedTime";
    static constexpr int64_t DEFAULT_ROTATION_INTERVAL = 1800;

    std::optional<LibraryRegularStructure> regularStructure;
    // Callers must test this before use: a document with no list at all is a different case from
    // an empty list.
    std::optional<std::vector<LibraryGame>> games;
    std::vector<LocalizationText> localizationTexts;
    std::string languageCode;
    std::string countryCode;
    // The manager treats this as an opaque version mark: it sends it with the next request,
    // compares it only for equality and refuses a downloaded document where it is empty.
    std::string dateModified;
    int cmsVersion = 0;
    std::vector<int> relatedGames;
    std::vector<int> top10Games;
    std::vector<int> top10GamesFallback;
    std::string countryLocalizedName;
    LUMO_RECORD_FIELDS(regularStructure, games, localizationTexts, languageCode, countryCode, dateModified, cmsVersion,
                       relatedGames, top10Games, top10GamesFallback, countryLocalizedName)

    void Init(bool ignoreTimers);
    // Returns a plain pointer that carries no ownership. The manager tests it for null and takes a
    // copy of the entry where a callback may need it later.
    LibraryGame* GetGame(int gameId);
    LibraryGame* GetFeaturedGame();
    void RefreshSectionsIfNeeded();
    int64_t GetFeaturedGameRotationInterval() const;
    bool ShouldRecalculateFeaturedGame();
    void BuildSections(bool refreshOnly, bool ignoreTimers);
    void SyncCurrentGame();
    void RemoveGamesThatAreNotInThisPlatform();
    LibraryStructureBase* GetStructure(int libraryType);
    bool ShouldUseNativeAppstore() const;
    std::string GetLocalizationText(const std::string& key, const std::optional<std::string>& fallBackText = std::nullopt);

    std::optional<int> FeaturedGameId() const { return _featuredGameId; }

private:
    void SyncFeaturedIndex(int& index, bool refreshOnly);
    void GiveToSections(LibrarySection::Type type, const std::vector<int>& ids);
    void EnsureHashedGames();

    // Positions survive a reallocation of the vector, but not an erase or a reorder, so a change
    // to the order or content of games calls for a new map.
    std::optional<std::unordered_map<int, size_t>> _hashedGames;  // id -> position in games
    std::optional<std::unordered_map<std::string, std::string>> _hashedLocalizationTexts;
    std::optional<int> _featuredGameId;
    int64_t _lastFeaturedGameChangeTime = 0;
};

class LibraryUtils {
public:
    static std::vector<int> SortGameIds(const std::vector<int>& gameIds, const std::vector<SortType>& sortTypes);
    static std::vector<SortType> ParseSortTypes(const std::vector<std::string>& names);
    static bool IsGameInstalled(int gameId);
};

}  // namespace LumoCore::Library

// These stand outside the namespace, hence the full names. A new enumerator needs its own pair
// here to have a text form.
LUMO_ENUM_NAMES(LumoCore::Library::LibraryType, {LumoCore::Library::LibraryType::Regular, "Regular"})
LUMO_ENUM_NAMES(LumoCore::Library::SortType, {LumoCore::Library::SortType::None, "None"},
                {LumoCore::Library::SortType::Random, "Random"}, {LumoCore::Library::SortType::Installed, "Installed"},
                {LumoCore::Library::SortType::Uninstalled, "Uninstalled"},
                {LumoCore::Library::SortType::InstalledRandom, "InstalledRandom"},
                {LumoCore::Library::SortType::UninstalledRandom, "UninstalledRandom"})
LUMO_ENUM_NAMES(LumoCore::Library::LibrarySection::Type, {LumoCore::Library::LibrarySection::Type::None, "None"},
                {LumoCore::Library::LibrarySection::Type::Top10, "Top10"},
                {LumoCore::Library::LibrarySection::Type::New, "New"},
                {LumoCore::Library::LibrarySection::Type::RelatedGames, "RelatedGames"})
