#pragma once
// One entry of the games library (a single game or a bundle of games) with its
// store records per platform and store, as the library document carries it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/StoreLinks.h"
#include "engine/util/EnumNames.h"
#include "engine/util/RecordFields.h"

namespace LumoCore::Library {

enum class GameSkillType : int {
    GrossMotor = 1,
    FineMotor = 2,
    Coordination = 3,
    Exploring = 4,
    Visual = 5,
    Creativity = 6,
    Imagination = 7,
    Emotion = 8,
    ProblemSolving = 9,
};

class LibraryGame {
public:
    enum class AppearanceType : int { Regular = 0, Round = 1, Numbered = 2, RegularBig = 3, RoundBig = 4, NumberedBig = 5 };

    struct IdStart {
        static constexpr int TYPE_RANGE = 1000000;
        static constexpr int GAME = 0;
        static constexpr int GAME_BUNDLE = 1000000;
    };

    struct Platforms {
        struct StoreInfo {
            std::string bundleId;
            bool isComingSoon = false;
            std::string storeUrl;
            std::string storeId;
            LUMO_RECORD_FIELDS(bundleId, isComingSoon, storeUrl, storeId)
        };
        struct IOSInfo : StoreInfo {
            std::string urlScheme;
            std::string itunesLink;
            LUMO_RECORD_FIELDS(bundleId, isComingSoon, storeUrl, storeId, urlScheme, itunesLink)
        };
        struct AppGalleryInfo : StoreInfo {
            LUMO_RECORD_FIELDS(bundleId, isComingSoon, storeUrl, storeId)
        };
        // A record the document leaves out stays absent (no store record there).
        std::optional<IOSInfo> ios;
        std::optional<StoreInfo> googlePlay;
        std::optional<StoreInfo> amazon;
        std::optional<AppGalleryInfo> appGallery;
        LUMO_RECORD_FIELDS(ios, googlePlay, amazon, appGallery)
    };

    int id = 0;
    std::string displayNameKey;
    std::string coverPhotoUrl;
    std::string roundUrl;
    std::string regularUrl;
    std::string iconUrl;
    std::string videoUrl;
    std::vector<int> skills;
    bool isEditorChoice = false;
    bool isNew = false;
    std::vector<int> games;
    std::optional<Platforms> platforms;
    LUMO_RECORD_FIELDS(id, displayNameKey, coverPhotoUrl, roundUrl, regularUrl, iconUrl, videoUrl, skills, isEditorChoice, isNew,
                       games, platforms)

    static bool IsGameBundle(int gameId) { return gameId >= IdStart::GAME_BUNDLE + 1 && gameId <= 2 * IdStart::TYPE_RANGE - 1; }
    bool IsGameBundle() const { return IsGameBundle(id); }

    // The record of the running platform and configured store; null without one.
    const Platforms::StoreInfo* GetStoreInfo() const;
    // Text answers are null (nullopt) without a store record.
    std::optional<std::string> GetBundleId() const;
    std::optional<std::string> GetStoreUrl() const;
    bool IsComingSoon() const;
    // Store ids are 64-bit (AppGallery's and iOS ids outgrow 32 bits); -1 when missing or not a number.
    int64_t GetStoreID() const;
    // The ids the Android store links are made from.
    StoreLinks GetStoreLinks() const;
    std::string GetScrollItemTextureUrl(AppearanceType appearance) const;
    // Opens a bundle's store page; false when nothing was opened. Callers show the gate first.
    bool OpenBundleAppStore() const;
};

namespace LibraryGameAppearanceTypeExtensionMethods {
inline bool IsNumbered(LibraryGame::AppearanceType appearance) {
    return appearance == LibraryGame::AppearanceType::Numbered || appearance == LibraryGame::AppearanceType::NumberedBig;
}
}  // namespace LibraryGameAppearanceTypeExtensionMethods

// Text keys the library screens look up in the library's own texts.
struct GlobalLocalizationTextKeys {
    static constexpr const char* COMING_SOON_CTA = "library_coming_soon_cta";
    static constexpr const char* GAMEPAGE_SKILLS_TITLE = "library_gamepage_skills_title";
    static constexpr const char* GAMEBUNDLEPAGE_GAMES_TITLE = "library_gamebundlepage_games_title";
};

}  // namespace LumoCore::Library

LUMO_ENUM_NAMES(LumoCore::Library::GameSkillType, {LumoCore::Library::GameSkillType::GrossMotor, "GrossMotor"},
                {LumoCore::Library::GameSkillType::FineMotor, "FineMotor"},
                {LumoCore::Library::GameSkillType::Coordination, "Coordination"},
                {LumoCore::Library::GameSkillType::Exploring, "Exploring"}, {LumoCore::Library::GameSkillType::Visual, "Visual"},
                {LumoCore::Library::GameSkillType::Creativity, "Creativity"},
                {LumoCore::Library::GameSkillType::Imagination, "Imagination"},
                {LumoCore::Library::GameSkillType::Emotion, "Emotion"},
                {LumoCore::Library::GameSkillType::ProblemSolving, "ProblemSolving"})
LUMO_ENUM_NAMES(LumoCore::Library::LibraryGame::AppearanceType, {LumoCore::Library::LibraryGame::AppearanceType::Regular, "Regular"},
                {LumoCore::Library::LibraryGame::AppearanceType::Round, "Round"},
                {LumoCore::Library::LibraryGame::AppearanceType::Numbered, "Numbered"},
                {LumoCore::Library::LibraryGame::AppearanceType::RegularBig, "RegularBig"},
                {LumoCore::Library::LibraryGame::AppearanceType::RoundBig, "RoundBig"},
                {LumoCore::Library::LibraryGame::AppearanceType::NumberedBig, "NumberedBig"})
