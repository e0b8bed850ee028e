#pragma once
// One entry of the games library document: one of the maker's apps (or a
// bundle of them) with its pictures and its record in each store. Store links
// and rate-the-app read it here; the library service fills it from its document.
#include <string>
#include <vector>

#include "engine/util/JsonRecord.h"

namespace LumoCore::Library {

struct LibraryGame {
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
        struct AppGalleryInfo : StoreInfo {};

        IOSInfo ios;
        StoreInfo googlePlay;
        StoreInfo amazon;
        AppGalleryInfo appGallery;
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
    Platforms platforms;
    LUMO_RECORD_FIELDS(id, displayNameKey, coverPhotoUrl, roundUrl, regularUrl, iconUrl, videoUrl, skills, isEditorChoice, isNew,
                       games, platforms)

    // 1000001 to 1999999, both included.
    static bool IsBundleId(int gameId) { return gameId > IdStart::GAME_BUNDLE && gameId < IdStart::GAME_BUNDLE + IdStart::TYPE_RANGE; }
    bool IsBundle() const { return IsBundleId(id); }
};

}  // namespace LumoCore::Library
